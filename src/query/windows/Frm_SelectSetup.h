#pragma once

// The saved-query designer: five steps (name, main ledger and shown fields, condition and sort,
// filter-input fields, reminder and display options) that store a new saved query or change the
// one chosen by name. Modal; the opener sets tState (1 new, 2 modify) and, to propose a query,
// DataKeySSU.

#include "base/UnsavedChanges.h"
#include "query/windows/QueryChooser.h"

#include <QStringList>

#include <array>
#include <memory>

class InputSample;
class QvCheck;
class QvOption;
class TField;

class Frm_SelectSetup : public QueryChooser, public UnsavedWork
{
    Q_OBJECT
    Q_PROPERTY(qint32 tState READ tState WRITE settState)
    Q_PROPERTY(QString DataKeySSU READ DataKeySSU WRITE setDataKeySSU)
public:
    explicit Frm_SelectSetup(QWidget *parent = nullptr);
    ~Frm_SelectSetup() override;

    qint32 tState() const { return m_tState; }
    void settState(qint32 value) { m_tState = value; }
    QString DataKeySSU() const { return m_dataKeySSU; }
    void setDataKeySSU(const QString &value) { m_dataKeySSU = value; }

    // What the window does each time it becomes the active window.
    void Form_Activate();
    bool CheckStep(int step) override;
    // Builds the query object from the steps; false (logged and shown) on an error.
    bool GetSelectValue();
    // The chosen filter-input fields as "table.column" joined by ",".
    QString GetInputFields() const;
    void LoadQuery(const std::shared_ptr<RemindSub_Cls> &query) override;
    // The grouping dialog's answer; true lets it close.
    Q_INVOKABLE bool GroupSettingBack(const QString &list);
    void But_Group_Click();
    void ImgCom_Input_Click(int index);
    void ShowInputSample(bool isDate, int top, const std::shared_ptr<TField> &field);

    // The query object the finish check built; null before.
    std::shared_ptr<RemindSub_Cls> Query() const { return m_query; }
    QString GroupList() const { return m_groupStr; }

    // What the steps show differs from the query as it was opened: 是 runs 完成.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { markClean(); }
    void done(int result) override;

    QLabel *Lab_SelName = nullptr;
    QComboBox *Txt_SelName = nullptr;
    std::array<QComboBox *, 6> ImgCom_Input{};
    QLabel *Lab_Sample = nullptr;
    QWidget *Pic_Date = nullptr;
    QComboBox *Cmb_Year = nullptr;
    QComboBox *Cmb_Match = nullptr;
    QWidget *Pic_Field = nullptr;
    QLabel *Lab_Caption = nullptr;
    QComboBox *CMBList = nullptr;
    QvOption *QvOpt_NotRun = nullptr;
    QvOption *QvOpt_Run = nullptr;
    QTextEdit *Txt_Msg = nullptr;
    QvCheck *QvChk_CanEdit = nullptr;
    QvButton *But_Group = nullptr;

protected:
    bool event(QEvent *event) override;
    void FinishClicked() override;
    void ResourceFilled() override;
    QString ChooserName() const override { return QStringLiteral("Frm_SelectSetup"); }

private:
    bool modifying() const { return m_tState == 2; }
    // The query the name of step 1 names: the listed one chosen, else the first of that name.
    std::shared_ptr<RemindSub_Cls> NamedQuery() const;
    // Whether a saved query other than the one numbered so (empty: a new one) holds the name of
    // step 1; the person is told so.
    bool NameTaken(const QString &ownNumber);
    // Chooses the sort rows from the loaded query's sort text, once, after the sort lists are filled.
    void ApplyStoredSort();
    void RefreshAfterSave(bool added);
    QString shownInputs() const;
    void markClean() { m_cleanInputs = shownInputs(); }

    qint32 m_tState = 0;
    QString m_dataKeySSU;
    std::shared_ptr<RemindSub_Cls> m_query;
    QString m_groupStr;
    // Kept from the loaded query for what the steps do not show.
    QString m_storedSort;
    QString m_sortIndex;
    QStringList m_extraInputs;
    std::unique_ptr<InputSample> m_sample;
    QString m_cleanInputs;
    bool m_activated = false;
};
