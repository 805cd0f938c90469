#pragma once

// The data items page of the item properties dialog: how the data of one function is read (the
// signed-in user's own reading settings) and, for the super user, the default index field of a
// ledger or saved query, with the stored sort, filter-input fields and condition shown.

#include <QWidget>

#include <memory>

#include "rights/UserSetting_Cls.h"

class FunForm_cls;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTextEdit;
class QvButton;

class Frm_ADataItem : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_ADataItem(QWidget *parent = nullptr);
    ~Frm_ADataItem() override;

    // Keeps the function key (the text after its last ","); touches no control.
    Q_INVOKABLE void DataKeyAD(const QString &keyText);
    // The condition builder's answer for a saved query: the condition it put into the data object
    // is stored in the query's row.
    Q_INVOKABLE QVariant BackWhereValue(const QVariant &value);

    // Fills the page once: InitPage, then ShowUserSetting.
    void LoadPage();
    void InitPage();
    // The data object of a ledger (in the catalogue) or saved query; false for none.
    bool MakeDataObject();
    void FillIndexList();
    void ShowUserSetting();
    void FillSettingTexts();
    void Apply();
    // The sort of a saved query, through the sort dialog.
    void SetSort();
    // The filter-input fields of a saved query, statistic or report, through their chooser.
    void SetFilterFields();
    // The fixed condition of a saved query, statistic or report, through the condition builder.
    void SetCondition();

    QString PageKey() const { return m_pageKey; }
    const UserSetting_Cls &PageSetting() const { return m_setting; }
    bool IndexChanged() const { return m_indexChanged; }
    FunForm_cls *DataForm() const { return m_dataForm.get(); }

    // The display forms of stored texts over the main table's captions.
    static QString FilterDisplay(const QString &mainTable, const QString &list);
    static QString ConditionDisplay(const QString &mainTable, const QString &condition);
    static QString SortDisplay(const QString &mainTable, const QString &sort);

    // Named controls.
    QCheckBox *CheReadOrNot = nullptr;
    QLineEdit *TxtDataCount = nullptr;
    QComboBox *ImgCob = nullptr;
    QvButton *QvButSetPos = nullptr;
    QTextEdit *TxtSetPos = nullptr;
    QvButton *QvButSortWhere = nullptr;
    QTextEdit *TxtSortWhere = nullptr;
    QvButton *QvButton1 = nullptr;
    QTextEdit *TxtSetCondisition = nullptr;
    QvButton *QvButSave = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void countTextChanged(const QString &text);
    void countLeft();
    void indexChosen(int index);
    // The function still stands in its catalogue or list.
    bool functionExists() const;

    QString m_pageKey;
    UserSetting_Cls m_setting;
    bool m_hasSetting = false;
    std::shared_ptr<FunForm_cls> m_dataForm;
    bool m_indexChanged = false;
    bool m_loaded = false;
};
