#pragma once

// The report wizard "报表设计": four pages (the name; the data source: a copy of a saved query, a
// query built in the query editor, or a special SQL statement over a chosen ledger; the template,
// cloned from another report and drawn in the designer; the filter inputs) that store a new report
// or change a listed one. A changed report is edited as a copy: the listed definition takes the
// saved parts only once the save has succeeded. Modal; the opener calls InitSetup and, to propose
// a report, sets DataReportSU.

#include "base/UnsavedChanges.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <array>
#include <memory>

class InputSample;
class QComboBox;
class QGroupBox;
class QLabel;
class QTextEdit;
class QvButton;
class QvCheck;
class Report_Cls;

class Frm_Report_Setup : public QDialog, public UnsavedWork
{
    Q_OBJECT
    Q_PROPERTY(QString DataReportSU READ DataReportSU WRITE setDataReportSU)
public:
    static constexpr int PageCount = 4;
    // Item roles of the window's lists.
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int TagRole = Qt::UserRole + 1;

    explicit Frm_Report_Setup(QWidget *parent = nullptr);
    ~Frm_Report_Setup() override;

    // true: change a listed report (mode 2); false: a new one (mode 1).
    Q_INVOKABLE void InitSetup(bool pEdit);
    QString DataReportSU() const { return m_dataReportSU; }
    void setDataReportSU(const QString &value) { m_dataReportSU = value; }
    // Shows the data query's SQL; the query editor calls it by name when it finishes.
    Q_INVOKABLE void ChangeSQL();
    // Shows the SQL with the ledgers' table and field names turned into their captions.
    Q_INVOKABLE void BackWhereValue(const QString &pValue);

    // What the window does each time it becomes the active window.
    void Form_Activate();
    void QvBut_next_Click();
    void QvBut_Pro_Click();
    void QvBut_Find_Click();
    void QvBut_GetSQL_Click();
    void QvBut_Dsg_Click();
    void QvButElse_Click();
    void QvCk_Else_Click();
    void ImgSelList_Click();
    void ImgReportList_Click();
    void ImgCom_Input_Click(int index);

    qint32 Mode() const { return m_mode; }
    int Page() const { return m_page; }
    // The report the pages edit: a new one in mode 1, a copy of the listed one in mode 2; null
    // before the first page is passed.
    std::shared_ptr<Report_Cls> BoundReport() const { return m_report; }
    QString OtherInputs() const { return m_otherInputs; }

    QList<QGroupBox *> Fr;
    QLabel *Lab_SelName = nullptr;
    QComboBox *Txt_SelName = nullptr;
    QComboBox *ImgSelList = nullptr;
    QvButton *QvBut_GetSQL = nullptr;
    QTextEdit *Txt_SQL = nullptr;
    QvCheck *QvCk_Else = nullptr;
    QGroupBox *FrSQL = nullptr;
    QComboBox *ImgComb_Tables = nullptr;
    QTextEdit *Txt_SSQL = nullptr;
    QComboBox *ImgReportList = nullptr;
    QvButton *QvBut_Dsg = nullptr;
    std::array<QComboBox *, 6> ImgCom_Input{};
    QvButton *QvButElse = nullptr;
    QWidget *Pic_Field = nullptr;
    QLabel *Lab_Caption = nullptr;
    QComboBox *CMBList = nullptr;
    QWidget *Pic_Date = nullptr;
    QComboBox *Cmb_Year = nullptr;
    QComboBox *Cmb_Match = nullptr;
    QWidget *Pic_Opt = nullptr;
    QvButton *QvBut_Pro = nullptr;
    QvButton *QvBut_next = nullptr;
    QvButton *QvBut_cancel = nullptr;
    QvButton *QvBut_Find = nullptr;

    // What the pages and the template show differs from the report as it was opened: 是 runs 完成.
    bool hasUnsavedWork() override;
    bool saveUnsavedWork() override;
    void dropUnsavedWork() override { markClean(); }

protected:
    bool event(QEvent *event) override;
    // The window unloads: the report is let go.
    void done(int result) override;

private:
    void ShowPage(int page);
    bool CheckInput(int page);
    void ShowReportInfo();
    std::shared_ptr<Report_Cls> FindReportByName(const QString &name) const;
    // Whether a report other than the one numbered so (empty: a new one) holds the name; the
    // person is told so.
    bool NameTaken(const QString &name, const QString &ownNumber);
    void FillTableList();
    void FillInputLists();
    void ShowInputSample(int index);
    QString BuildInputField() const;
    // The special SQL pane over the place of the SQL display, or the display back.
    void ShowSpecialPane(bool special);
    void FillCloneList(QComboBox *list, bool reports);
    void fillCloneList(QComboBox *list, bool reports);
    bool editing() const { return m_mode == 2; }
    QString shownWork() const;
    void markClean() { m_cleanWork = shownWork(); }
    void markOpened();

    qint32 m_mode = 0;
    QString m_dataReportSU;
    int m_page = 1;
    std::shared_ptr<Report_Cls> m_report;
    std::shared_ptr<Report_Cls> m_listed; // mode 2: the definition gReports holds
    QString m_rales;
    QString m_otherInputs;
    std::unique_ptr<InputSample> m_sample;
    QString m_cleanWork;
    const Report_Cls *m_opened = nullptr; // the report the clean state was taken of
    bool m_activated = false;
};
