#pragma once

// The condition builder "查询条件设置": five rows of field, operator and value joined by relation
// words, turned into a WHERE text on "应用" and handed back to the opener (BackWhereValue by name,
// ReturnSqlStr, IsSaveSW). Modal; each entry loads the window afresh.

#include "query/windows/ConditionText.h"

#include <QComboBox>
#include <QDialog>
#include <QIcon>
#include <QPointer>

#include <array>
#include <memory>

class FunForm_cls;
class QGroupBox;
class QLabel;
class QTextEdit;
class QvButton;
class RemindSub_Cls;
class TField;
class TTable_Cls;

// A value box whose list is rebuilt each time it drops down.
class SelWhereValueBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
signals:
    void aboutToDrop();
};

class Frm_SelWhere : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QObject *FarthForm READ FarthForm WRITE setFarthForm)
    Q_PROPERTY(QString ReturnSqlStr READ ReturnSqlStr WRITE setReturnSqlStr)
    Q_PROPERTY(bool IsSaveSW READ IsSaveSW WRITE setIsSaveSW)
public:
    explicit Frm_SelWhere(QWidget *parent = nullptr);
    ~Frm_SelWhere() override;

    // The opener to call back; without one set, the "FatherForm" its maker gave the window.
    QObject *FarthForm() const;
    void setFarthForm(QObject *value) { m_farthForm = value; }
    QString ReturnSqlStr() const { return m_returnSqlStr; }
    void setReturnSqlStr(const QString &value) { m_returnSqlStr = value; }
    bool IsSaveSW() const { return m_isSaveSW; }
    void setIsSaveSW(bool value) { m_isSaveSW = value; }

    // The record window's entry: the fields of its column set and related ledgers, its stored
    // condition shown. Errors are ignored.
    Q_INVOKABLE void SetMode(std::shared_ptr<FunForm_cls> config);
    // The fields of one ledger, with an existing condition shown when not blank.
    Q_INVOKABLE void SetMode2(const QString &table, const QString &condition);
    // The fields of one ledger; values may name the fields of the first table of the list.
    Q_INVOKABLE void SetMode3(const QString &table, const QString &tableList);
    // The fields of a saved query's ledgers, its condition shown.
    Q_INVOKABLE void SetModeByRemind(std::shared_ptr<RemindSub_Cls> query);

    // The rows as the condition text sees them.
    conditiontext::ConditionInput Input() const;
    void QvButFind_Click();
    void Layout();

    QGroupBox *Fr2 = nullptr;
    std::array<QComboBox *, 5> cbo_Field{};
    std::array<QComboBox *, 5> cbo_Con{};
    std::array<SelWhereValueBox *, 5> cbo_SearchValue{};
    std::array<QComboBox *, 5> cbo_Relation{};
    QTextEdit *Txt_oldSQL = nullptr;
    QWidget *Pic1 = nullptr;
    QvButton *QvButFind = nullptr;
    QvButton *QvButClose = nullptr;
    QList<QIcon> ImageList1;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Load();
    void ApplyRelation(int index);
    void FieldChosen(int row);
    void OperatorChosen(int row);
    void FillValueList(int row);
    std::shared_ptr<TField> RowField(int row) const;
    void AddTableFields(const TTable_Cls &table, bool tagged, const std::function<bool(const TField &)> &allowed = {});
    void ShowOldCondition(const QString &condition, const QList<std::shared_ptr<TTable_Cls>> &tables);
    std::shared_ptr<TTable_Cls> UserTable(const QString &name) const;

    QPointer<QObject> m_farthForm;
    std::shared_ptr<FunForm_cls> m_boundFunForm;
    QString m_returnSqlStr;
    bool m_isSaveSW = false;
    int m_builderMode = 0;
    QString m_secondTable;
    std::array<QString, 5> m_operatorMark{};
    bool m_loading = false;
};
