#pragma once

// The find and filter dialog "查找/过滤": a fuzzy word looked for in every suitable field of a data
// window, or up to five rows of field, operator and value joined by and/or/xor. The condition it
// builds goes into the InputWhere of the bound function object (or table data set), and the
// opening window reads its data again through its ShowData.
//
// Each opener has an instance of its own: the record window keeps its dialog modeless, open between
// searches until "关闭" unloads it; the form entry window shows one modally for each search.

#include "ledger/TTable_Cls.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <memory>
#include <vector>

class DB_TableData;
class FunForm_cls;
class QComboBox;
class QGroupBox;
class QLabel;
class QvButton;
class TField;

class Frm_FindRecord : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FarthForm READ FarthForm WRITE setFarthForm)
public:
    explicit Frm_FindRecord(QWidget *parent = nullptr);
    ~Frm_FindRecord() override;

    // The window whose ShowData runs after a condition has been set; may be empty.
    QObject *FarthForm() const { return m_farthForm; }
    void setFarthForm(QObject *window) { m_farthForm = window; }

    // pMode 1 simple (the advanced frame hidden), 2 advanced, other values keep the frame as it is.
    // Binds the function object or the data set (the other one empty), fills the field lists
    // anew and loads the word list.
    Q_INVOKABLE void SetMode(int pMode, std::shared_ptr<FunForm_cls> pFunconfig,
                             std::shared_ptr<DB_TableData> pDBTable);

    // The condition of the current input; empty when there is none or a row is wrong (then the
    // user has been told).
    QString BuildCondition();
    // Builds the condition and applies it.
    void QvButFind_Click();
    void QvButAdvanced_Click();
    void QvClear_Click();
    // Shows or hides the row controls of the relation box k as its text says.
    void cbo_Relation_Click(int k);
    // Fills the operator list of row i for its chosen field.
    void cbo_Field_Click(int i);

    QGroupBox *Fr1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *CombSelTxt = nullptr;
    QvButton *QvClear = nullptr;
    QGroupBox *Fr2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label13 = nullptr;
    QComboBox *cbo_Field_0 = nullptr, *cbo_Field_1 = nullptr, *cbo_Field_2 = nullptr, *cbo_Field_3 = nullptr,
              *cbo_Field_4 = nullptr;
    QComboBox *cbo_Con_0 = nullptr, *cbo_Con_1 = nullptr, *cbo_Con_2 = nullptr, *cbo_Con_3 = nullptr,
              *cbo_Con_4 = nullptr;
    QComboBox *cbo_SearchValue_0 = nullptr, *cbo_SearchValue_1 = nullptr, *cbo_SearchValue_2 = nullptr,
              *cbo_SearchValue_3 = nullptr, *cbo_SearchValue_4 = nullptr;
    QComboBox *cbo_Relation_0 = nullptr, *cbo_Relation_1 = nullptr, *cbo_Relation_2 = nullptr,
              *cbo_Relation_3 = nullptr, *cbo_Relation_4 = nullptr;
    QWidget *Pic1 = nullptr;
    QvButton *QvButAdvanced = nullptr;
    QvButton *QvButFind = nullptr;
    QvButton *QvButClose = nullptr;

    // The control arrays by index.
    std::array<QComboBox *, 5> cbo_Field{};
    std::array<QComboBox *, 5> cbo_Con{};
    std::array<QComboBox *, 5> cbo_SearchValue{};
    std::array<QComboBox *, 5> cbo_Relation{};

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Unload();
    void LayoutWindow();
    std::shared_ptr<TTable_Cls> FieldSource();
    void FillFieldLists();
    QString AdvancedCondition();
    QString SimpleCondition();
    // The field chosen in row i; null without one.
    std::shared_ptr<TField> RowField(int i) const;
    void AddWordToList(const QString &word);

    QPointer<QObject> m_farthForm;
    std::shared_ptr<FunForm_cls> m_funConfig;
    std::shared_ptr<DB_TableData> m_dbTable;
    std::vector<std::shared_ptr<TField>> m_fieldItems; // the fields behind the items of the field lists
    bool m_wordsChanged = false;
    bool m_unloaded = false;
};
