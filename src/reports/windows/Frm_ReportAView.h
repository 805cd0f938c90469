#pragma once

// The report window: one report definition in the kit's display viewer inside the workspace, a bar
// of buttons above it and, when the report's query or template names filter inputs, a filter bar of
// date and value panels between them. Every opening makes a new window.

#include "platform/ado/Recordset.h"
#include "widgets/DropDownCombo.h"
#include "widgets/FilterBarPanels.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QDateEdit;
class QGroupBox;
class QLabel;
class QTimer;
class QvButton;
class QvCheck;
class Report_Cls;
class TField;
class TTable_Cls;
class UserUIConFig_Cls;

namespace report {
class DisplayViewer;
class Report;
} // namespace report
namespace xtp {
class CommandBar;
class CommandBars;
} // namespace xtp

class Frm_ReportAView : public QWidget
{
    Q_OBJECT
public:
    // One date input: its year/month panel and its date-range panel; at most one is shown.
    struct DateSlot : filterbar::YearMonthPanel
    {
        QWidget *Pic_Date1 = nullptr;
        QLabel *Lab_Date1 = nullptr;
        QDateEdit *DTPK_Star = nullptr;
        QLabel *Label4 = nullptr;
        QDateEdit *DTPk_End = nullptr;
    };
    // One value-list input.
    using ListSlot = filterbar::ValueListPanel;

    explicit Frm_ReportAView(QWidget *parent = nullptr);
    ~Frm_ReportAView() override;

    Q_INVOKABLE void SetReport(const std::shared_ptr<Report_Cls> &pReport);
    // Binds the template, builds its parameter panels, chooses how the data reaches it (the record
    // set through FetchRecord, else the SQL on the program's data source with the condition put
    // into its outermost query) and starts the viewer.
    Q_INVOKABLE void InitView(report::Report *pReport, const ado::RecordsetPtr &tData, const QString &pSQL,
                              const QString &pWhere);
    // The template parameter named pKey takes the value.
    Q_INVOKABLE void SetParaValue(const QString &pKey, const QVariant &pValue);
    // One panel per template parameter named "Input_*".
    Q_INVOKABLE void GetInputByReport(report::Report *pReport);
    // The condition of the filter bar's choices (empty without any); date ranges and value lists
    // made from template parameters set those parameters instead. A choice that cannot be used adds
    // nothing and raises one balloon.
    Q_INVOKABLE QString GetFilterWhere();
    // Rebuilds the composed data under the condition (the group rows under pGRoupWhere) and shows it.
    Q_INVOKABLE void ReDBViewBySUM(const QString &pWhere, const QString &pGRoupWhere);
    // Shows the report again, read with the SQL when it is not empty.
    Q_INVOKABLE void ReDBView(const QString &pSQL);
    Q_INVOKABLE void Report_FetchRecord();
    Q_INVOKABLE void LetsfKey(const QString &lKey);

    // The timer's single run: builds the filter bar from the query's inputs.
    void Timer1_Timer();

    // The kit's preview; tests replace it to see the call.
    static std::function<void(report::Report &, bool modal)> &kitPreview();

    QString FunKey() const { return m_funKey; }
    report::Report *Report() const { return m_report; }
    const std::vector<DateSlot> &dateSlots() const { return m_dates; }
    const std::vector<ListSlot> &listSlots() const { return m_lists; }
    TTable_Cls *inputTable() const { return m_inputTable.get(); }

    QWidget *Pic1 = nullptr;
    QvButton *QvBut_Prw = nullptr;
    QvButton *QvBut_ExpExcel = nullptr;
    QvButton *QvButSel = nullptr;
    QvButton *QvButton1 = nullptr;
    QvCheck *QvChK = nullptr;
    QvButton *QvButton2 = nullptr;
    QvButton *QvButton3 = nullptr;
    QGroupBox *Fr1 = nullptr;
    QvButton *QvBut_AcSel = nullptr;
    report::DisplayViewer *GRDVdr = nullptr;
    QTimer *Timer1 = nullptr;
    xtp::CommandBars *CommandBars1 = nullptr;

    // Lays the window out again, as a resize does.
    void relayout();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void BuildFormatMenu();
    void BuildFilterBar(const QString &inputField);
    bool AddFilterPanel(const TField &field);
    void LoadDateSlot(int n);
    void loadListSlot(int m);
    void ShowYearMonthPanel(int slot, int left, int top, const TField &field);
    void ShowDateRangePanel(int slot, int left, int top, const TField &field);
    void FillYearMonthLists(int n);
    QDate GetSavedDate(const QString &fieldName, bool isStart);
    void LayoutFilterPanels();
    void fillValueList(int m);
    void convertFormat(int id);
    void saveFilterMemory();
    void releaseAll();
    void applyFilter();
    // A template without a box (a report finished in the wizard without 设计) shows nothing: the
    // viewer says so in place of the page. noDesignText is that text; sayNoDesign tells it in a
    // message box when the shown report has no design and answers whether it did.
    QString noDesignText() const;
    bool sayNoDesign() const;
    // 导出Excel: the report's workbook in a new temporary file, opened (or named when nothing opens it).
    void exportExcel();
    // The filter pieces of the year/month panels, the date ranges and the value lists; each sets
    // *failed when one of its choices cannot be used.
    QString yearMonthPieces(bool *failed);
    QString dateRangePieces(bool *failed);
    QString valueListPieces(bool *failed);
    // The input table's field named by a panel's tag; null when there is none.
    std::shared_ptr<TField> inputField(const QString &tag) const;
    QString formatKey(const QString &fieldName) const;
    void setDateRangeTags(int slot, const TField &field);
    void setYearMonthTags(int slot, const TField &field);

    QString m_funKey;
    std::shared_ptr<Report_Cls> m_def;
    QPointer<report::Report> m_report;
    QMetaObject::Connection m_fetch;
    ado::RecordsetPtr m_feed;
    std::shared_ptr<TTable_Cls> m_inputTable;
    std::vector<DateSlot> m_dates;
    std::vector<ListSlot> m_lists;
    int m_dateCount = 0;
    int m_listCount = 0;
    xtp::CommandBar *m_formatBar = nullptr;
    int m_clickedSlot = -1;
    int m_clickedKind = 0; // 1 year/month, 2 date range
    std::map<QString, std::shared_ptr<UserUIConFig_Cls>> m_formatItems; // by key, made or changed here
    bool m_converted = false;
    bool m_saved = false;
};
