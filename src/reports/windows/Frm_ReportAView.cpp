/*
 * Shows one report in a viewer and, when its definition names input fields, builds a bar of filter
 * panels above it. The caller supplies the function key, the definition and then the report with
 * its data, and a short timer afterwards builds the bar. Pressing the filter button or Enter in a
 * value list turns the visible panels into one SQL condition plus template parameters and shows
 * the report again. A right click on a date panel swaps it between a date range and a year and
 * month. Dates and chosen formats are stored per user once, on closing or at the latest on
 * destruction.
 */
#include "reports/windows/Frm_ReportAView.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "base/UserLog.h"
#include "common/PublicFunction_Bas.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "core/VbValue.h"
#include "db/DB_Edit_Infa_Cls.h"
#include "db/ReportRecordsets.h"
#include "db/SQLAction_Cls.h"
#include "db/SQLAnalyse_cls.h"
#include "db/StoredFileOpener.h"
#include "ledger/TField.h"
#include "ledger/TTable_Cls.h"
#include "platform/report/DisplayViewer.h"
#include "platform/report/Report.h"
#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "query/MadeDataCls.h"
#include "reports/ReportFilterText.h"
#include "reports/Report_Cls.h"
#include "rights/CUser_cls.h"
#include "rights/UserUIConfigs_Cls.h"
#include "widgets/FilterBarPanels.h"
#include "widgets/TwipsPlacement.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <optional>

using twipsplace::placed;

namespace {

// Sizes here are in twips: tw() turns them into widget units and twipsOf() turns them back. The
// row step of 400 is smaller than the panel height of 435, so panels in neighbouring rows overlap
// by 35.
constexpr int kReportPanelWidth = 4095;
constexpr int kReportPanelHeight = 435;
constexpr int kReportFrameHeight = 1130;
constexpr int kReportRowStep = 400;
constexpr int kReportFormatCommand = 135;

// Runs one step of a sequence whose failures are ignored one by one.
template <typename F>
void reportViewStep(F &&step)
{
    // Only TrappedError is swallowed. Any other exception passes through and also ends the
    // caller's sequence.
    try {
        step();
    } catch (const TrappedError &) {
    }
}

// Panels start hidden, and the rest of the code reads isHidden() as "slot not in use". isHidden()
// reports only a panel's own hide, so a panel in use still counts while the whole frame Fr1 is
// hidden; isVisible() would not work for this.
QWidget *reportViewPanel(QWidget *parent, const QString &name, int r, int g, int b)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, QColor(r, g, b));
    panel->setPalette(palette);
    panel->setGeometry(0, 0, tw(kReportPanelWidth), tw(kReportPanelHeight));
    panel->hide();
    return panel;
}

// The group tag of a panel: table "." name (".name" for a field of no table).
QString reportViewGroupTag(const TField &field)
{
    // For table T and field Rq the tag is "T.Rq". convertFormat() cuts the name off after the last
    // point, or looks the whole tag up when the name alone finds nothing.
    return field.FatherTable + QLatin1Char('.') + field.Name_Str();
}

// Stored dates: written as yyyy-MM-dd, older short forms still read by the common date rules.
std::optional<QDate> reportViewStoredDate(const QString &text)
{
    // Blank text and text that is no date both give nullopt, which lets GetSavedDate() put its
    // default in place.
    if (text.trimmed().isEmpty() || !vb::IsDate(text))
        return std::nullopt;
    return vb::CDate(text).date();
}

} // namespace

// buildControls() must run first, because BuildFormatMenu(), the timer and QvButton2 all use what
// it creates. The timer can fire only once the event loop runs again, which leaves the caller room
// to call LetsfKey(), SetReport() and InitView() before the filter bar is built.
Frm_ReportAView::Frm_ReportAView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_ReportAView"));
    setWindowTitle(QStringLiteral("报表"));
    setWindowState(Qt::WindowMaximized);
    buildControls();
    // Load: the popup of the filter bar, the timer, and the super user's view of the SQL.
    BuildFormatMenu();
    Timer1->start();
    QvButton2->setVisible(gCurrUser && gCurrUser->IsSupMan());
}

Frm_ReportAView::~Frm_ReportAView()
{
    // Saving comes before releaseAll(), since it needs m_def and m_formatItems. The child widgets
    // still exist in a destructor body, so the date pickers can still be read here.
    if (!m_saved)
        saveFilterMemory();
    releaseAll();
}

std::function<void(report::Report &, bool)> &Frm_ReportAView::kitPreview()
{
    // The function is returned by reference, so assigning to it replaces the preview for every
    // window of this class. The preview button does nothing when an empty function has been
    // assigned.
    static std::function<void(report::Report &, bool)> preview = [](report::Report &report, bool modal) {
        report.preview(modal);
    };
    return preview;
}

void Frm_ReportAView::buildControls()
{
    resize(tw(11500), tw(7000));
    Pic1 = placed(new QWidget(this), "Pic1", 0, 0, 11055, 435);
    QvBut_Prw = twipsplace::button(Pic1, "QvBut_Prw", QStringLiteral("打印预览"), QRect(60, 60, 1215, 315));
    QvBut_ExpExcel = twipsplace::button(Pic1, "QvBut_ExpExcel", QStringLiteral("导出Excel"), QRect(1380, 60, 1215, 315));
    QvButSel = twipsplace::button(Pic1, "QvButSel", QStringLiteral("查找"), QRect(2640, 60, 975, 315));
    QvButton1 = twipsplace::button(Pic1, "QvButton1", QStringLiteral("帮助"), QRect(3720, 60, 975, 315));
    QvChK = placed(new QvCheck(Pic1), "QvChK", 5040, 120, 1935, 255);
    QvChK->setCaption(QStringLiteral("显示垂直分页线"));
    QFont checkFont(QStringLiteral("宋体"));
    checkFont.setPointSizeF(10.5);
    QvChK->setFont(checkFont);
    QvButton2 = twipsplace::button(Pic1, "QvButton2", QStringLiteral("查看SQL代码"), QRect(7140, 60, 1575, 315));
    QvButton2->hide();
    QvButton3 = twipsplace::button(Pic1, "QvButton3", QStringLiteral("建立筛选条件"), QRect(8880, 60, 1575, 315));
    QvButton3->hide();

    // Fr1 stays hidden until Timer1_Timer() has filled it. It must exist before the first slots
    // are loaded further down, because their panels are created as its children.
    Fr1 = placed(new QGroupBox(QStringLiteral("----筛选-----"), this), "Fr1", 0, 480, 8415, kReportFrameHeight);
    Fr1->setAutoFillBackground(true);
    QPalette white = Fr1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Fr1->setPalette(white);
    Fr1->hide();
    QvBut_AcSel = twipsplace::button(Fr1, "QvBut_AcSel", QStringLiteral("筛选"), QRect(7415, 840, 855, 315));

    GRDVdr = placed(new report::DisplayViewer(this), "GRDVdr", 240, 1920, 10500, 4500);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(300);
    CommandBars1 = new xtp::CommandBars(static_cast<QWidget *>(this));
    CommandBars1->setObjectName(QStringLiteral("CommandBars1"));

    // Element 0 of every panel array is part of the design.
    LoadDateSlot(0);
    loadListSlot(0);

    connect(Timer1, &QTimer::timeout, this, &Frm_ReportAView::Timer1_Timer);
    // The test for a missing design stands last because it shows a message, which should appear
    // only when there is a report and a preview to run.
    connect(QvBut_Prw, &QvButton::Click, this, [this] {
        if (report::Report *shown = GRDVdr->report(); shown && kitPreview() && !sayNoDesign())
            kitPreview()(*shown, true);
    });
    connect(QvBut_ExpExcel, &QvButton::Click, this, &Frm_ReportAView::exportExcel);
    connect(QvButSel, &QvButton::Click, this,
            [this] { GRDVdr->find(QString(), false, false, false, true, true, true); });
    connect(QvButton1, &QvButton::Click, this, [this] {
        // The help window is not modal and outlives this handler, so it deletes itself on closing.
        // The SQL window below is modal and is freed at the end of its handler instead.
        if (QWidget *help = WindowRegistry::Create(QStringLiteral("Frm_HelpWord"))) {
            help->setAttribute(Qt::WA_DeleteOnClose);
            CallByName(help, "Let_StrKey", {m_funKey});
            help->setWindowModality(Qt::NonModal);
            help->show();
            help->raise();
        }
    });
    connect(QvButton2, &QvButton::Click, this, [this] {
        // Shown to the super user only; a click that arrives otherwise is turned away here too.
        if (!m_def || !gCurrUser || !gCurrUser->IsSupMan())
            return;
        const QString relation = m_def->rSql()->RSQLRela;
        if (!vb::IsNumeric(relation))
            return;
        std::unique_ptr<QWidget> look(WindowRegistry::Create(QStringLiteral("Frm_MSqlLook")));
        if (!look)
            return;
        CallByName(look.get(), "SetTable", {relation});
        execModal(look.get());
    });
    // The box raises its click before its value turns: 1 is the state it leaves.
    connect(QvChK, &QvCheck::Click, this,
            [this] { GRDVdr->setPageBreakLines(QvChK->Value() != QvFormControl::State::Checked); });
    connect(QvBut_AcSel, &QvButton::Click, this, &Frm_ReportAView::applyFilter);
}

// The name comes from the definition when one is set, else from the report's title, else it stays
// empty. The text serves both as the viewer's notice and as the message of sayNoDesign().
QString Frm_ReportAView::noDesignText() const
{
    const QString name = m_def ? m_def->rName : (m_report ? m_report->title() : QString());
    return QStringLiteral("报表【") + name +
           QStringLiteral("】还没有设计，没有可显示的内容。\n请用【报表工具 - 修改报表】打开它，在“模板样式设计”一步点"
                          "【设计】排好栏目并保存，再打开报表。");
}

// True means the user has been told and the caller should stop. No report at all also gives false,
// so callers test for a null report themselves.
bool Frm_ReportAView::sayNoDesign() const
{
    const report::Report *shown = GRDVdr->report();
    if (!shown || shown->hasBoxes())
        return false;
    PublicFunction_Bas::ShowMsg(noDesignText(), PublicFunction_Bas::MsgInformation, windowTitle());
    return true;
}

void Frm_ReportAView::exportExcel()
{
    report::Report *shown = GRDVdr->report();
    if (!shown || sayNoDesign())
        return;
    try {
        const QString path = PublicFunction_Bas::MakeTempFileName(QStringLiteral("xlsx"));
        // The kit tells why nothing was exported; the name it was given is not left behind empty.
        if (!shown->exportTo(1, path, false, true)) {
            QFile::remove(path);
            return;
        }
        PublicFunction_Bas::OpenPathOrSay(path);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ExpExcel AView ]"), 1);
    }
}

// The popup is built once and shared by all date panels. Its command carries only an id, so
// eventFilter() notes the clicked slot before showing it.
void Frm_ReportAView::BuildFormatMenu()
{
    m_formatBar = CommandBars1->Add(QStringLiteral("PopuRala"), xtp::BarPopup);
    m_formatBar->Add(1, kReportFormatCommand, QStringLiteral("转换格式"));
    connect(CommandBars1, &xtp::CommandBars::Execute, this,
            [this](int id, const QString &, const QString &) { convertFormat(id); });
}

// Set the key before InitView(): panels are added from there on, and AddFilterPanel() looks up the
// user's stored date format under a key derived from this one.
void Frm_ReportAView::LetsfKey(const QString &lKey)
{
    m_funKey = lKey;
}

// Call this before InitView(), which uses the definition for the stored dates of template inputs
// and for the name in the notice, and before the timer fires, since without a definition no filter
// bar is built.
void Frm_ReportAView::SetReport(const std::shared_ptr<Report_Cls> &pReport)
{
    m_def = pReport;
}

// Data reaches the report in one of two ways: a given recordset is kept in m_feed and copied in on
// FetchRecord, or the SQL is handed to the report's detail to query itself. When a recordset is
// given, pSQL and pWhere are ignored. Any TrappedError is logged here and does not reach the
// caller.
void Frm_ReportAView::InitView(report::Report *pReport, const ado::RecordsetPtr &tData, const QString &pSQL,
                               const QString &pWhere)
{
    try {
        // The connection to an earlier report is cut first, so that a second call does not leave
        // the old report feeding from this window.
        if (m_report)
            disconnect(m_fetch);
        m_report = pReport;
        // A null report ends the call through the catch below: the error is logged, and the title
        // and viewer are left as they were.
        if (!m_report)
            throw TrappedError::objectNotSet();
        m_fetch = connect(m_report, &report::Report::FetchRecord, this, &Frm_ReportAView::Report_FetchRecord);
        GetInputByReport(pReport);
        m_feed = tData;
        if (!pSQL.isEmpty() && !tData) {
            m_report->detail().setConnection(report::ReportRecordset::programConnection());
            QString sql = pSQL;
            if (!pWhere.isEmpty()) {
                if (!gSQLAnalyse)
                    throw TrappedError::objectNotSet();
                sql = gSQLAnalyse->InsertWhereINLast(sql, pWhere);
            }
            m_report->detail().setQuerySql(sql);
        }
        const QString title = m_report->title();
        setWindowTitle(title + QStringLiteral("---报表"));
        GRDVdr->setReport(m_report);
        GRDVdr->setNotice(m_report->hasBoxes() ? QString() : noDesignText());
        GRDVdr->start();
        WriteCurrLog(QStringLiteral("打开表报 【") + title + QStringLiteral("】  "), 4);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IntView AView ]"), 1);
    }
}

void Frm_ReportAView::SetParaValue(const QString &pKey, const QVariant &pValue)
{
    if (m_report)
        m_report->setParameterValue(pKey, pValue);
}

// An empty pSQL keeps the query already set and only refreshes, which still picks up parameter
// values changed through SetParaValue().
void Frm_ReportAView::ReDBView(const QString &pSQL)
{
    try {
        if (!m_report)
            throw TrappedError::objectNotSet();
        if (!pSQL.isEmpty()) {
            m_report->detail().setConnection(report::ReportRecordset::programConnection());
            m_report->detail().setQuerySql(pSQL);
        }
        setWindowTitle(m_report->title() + QStringLiteral("---报表"));
        GRDVdr->refresh();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ReDBView AView ]"), 1);
    }
}

// Used for summary reports, whose rows are computed into a recordset. pWhere and pGRoupWhere are
// both passed on to SetDataTOReset().
void Frm_ReportAView::ReDBViewBySUM(const QString &pWhere, const QString &pGRoupWhere)
{
    try {
        if (!m_def || !m_report)
            throw TrappedError::objectNotSet();
        // The summary data object is created on first use and kept in the definition, so later
        // filters reuse it.
        if (!m_def->AnyData)
            m_def->ReadSUmData();
        m_def->AnyData->SetDataTOReset(pWhere, pGRoupWhere, this);
        // m_feed has to point at the new recordset before the refresh, because
        // Report_FetchRecord() copies from whatever m_feed holds at that moment.
        m_feed = m_def->AnyData->DBResource;
        GRDVdr->refresh();
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ReDBView AView ]"), 1);
    }
}

// Exists() is asked before Item(), so an unknown tag gives null. Callers treat null as a faulty
// condition and set their failed flag.
std::shared_ptr<TField> Frm_ReportAView::inputField(const QString &tag) const
{
    if (!m_inputTable || tag.isEmpty() || !m_inputTable->Fields_().Exists(tag))
        return nullptr;
    return m_inputTable->Fields_().Item(tag);
}

// Builds the conditions of the visible year and month panels. Every piece added must end in "and
// ", since GetFilterWhere() cuts the last four characters off. failed is only ever set to true
// here, so one flag can serve all three builders; it must not be null.
QString Frm_ReportAView::yearMonthPieces(bool *failed)
{
    using reportfilter::Piece;
    const QString none = filterbar::noChoice();
    QString where;
    for (const DateSlot &s : m_dates) {
        if (s.Pic_Date->isHidden())
            continue;
        const QString year = s.Cmb_Year->currentText().trimmed();
        if (!year.isEmpty() && year != none) {
            const std::shared_ptr<TField> field = inputField(s.Cmb_Year->property("tag").toString());
            if (field && reportfilter::isPlainNumber(year))
                where += reportfilter::opener(Piece::Year, *field) + field->Name_Str() + QStringLiteral(") = ") + year
                         + QStringLiteral(" and ");
            else
                *failed = true;
        }
        // The month closes a bracket around everything gathered so far. For field d with 2024 and
        // 5 the text runs "(…d) = 2024 and …d) = 5) and ", where the dots stand for what opener()
        // returns.
        const QString month = s.Cmb_Match->currentText().trimmed();
        if (!month.isEmpty() && month != none) {
            const std::shared_ptr<TField> field = inputField(s.Cmb_Match->property("tag").toString());
            if (field && reportfilter::isPlainNumber(month))
                where = QLatin1Char('(') + where + reportfilter::opener(Piece::Month, *field) + field->Name_Str()
                        + QStringLiteral(") = ") + month + QStringLiteral(") and ");
            else
                *failed = true;
        }
        // This catches a year chosen without a month. The text "…d) = 2024 and " does not contain
        // ") and ", so it becomes "(…d) = 2024) and ". Text already closed by a month, or by an
        // earlier slot, contains the mark and is left alone.
        if (!where.isEmpty() && !where.contains(QStringLiteral(") and "), Qt::CaseInsensitive))
            where = QLatin1Char('(') + QString(where).replace(QStringLiteral(" and "), QStringLiteral(") and "));
    }
    return where;
}

// A range on a table field becomes a Between condition, while a range on a template input sets two
// report parameters and adds no text. A slot that cannot be used sets failed and the loop goes on
// with the next one.
QString Frm_ReportAView::dateRangePieces(bool *failed)
{
    QString where;
    for (const DateSlot &s : m_dates) {
        if (s.Pic_Date1->isHidden())
            continue;
        const QString start = s.DTPK_Star->date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString end = s.DTPk_End->date().toString(QStringLiteral("yyyy-MM-dd"));
        const QString tag = s.DTPK_Star->property("tag").toString();
        // Only the start parameter has a panel, so the end's name is derived from it by swapping
        // the last letter: "Input_DateS" gives "Input_DateE".
        if (tag.startsWith(QLatin1String("Input_"))) {
            // Both ends or neither: a template without the end parameter gets no half range.
            const QString endKey = tag.chopped(1) + QLatin1Char('E');
            if (!m_report || !m_report->parameter(endKey)) {
                *failed = true;
                continue;
            }
            SetParaValue(tag, start);
            SetParaValue(endKey, end);
            continue;
        }
        const std::shared_ptr<TField> field = inputField(tag);
        if (!field) {
            *failed = true;
            continue;
        }
        where += reportfilter::opener(reportfilter::Piece::Range, *field) + field->Name_Str() + QStringLiteral(" Between ")
                 + gDBEdit->toSQLstrByType(start, -5) + QStringLiteral("  and ") + gDBEdit->toSQLstrByType(end, -5)
                 + QStringLiteral(") and ");
    }
    return where;
}

// The "no choice" entry means no condition. An empty box is different: for a table field it counts
// as an error, while for a template input it leaves the parameter as it was. A field that is not
// found, or a value that yields no piece, is an error too.
QString Frm_ReportAView::valueListPieces(bool *failed)
{
    const QString none = filterbar::noChoice();
    QString where;
    for (const ListSlot &s : m_lists) {
        if (s.Pic_Field->isHidden())
            continue;
        const QString tag = s.CMBList->property("tag").toString();
        const QString value = s.CMBList->currentText().trimmed();
        if (tag.startsWith(QLatin1String("Input_"))) {
            // A template's own input feeds its parameter, not the condition.
            if (!value.isEmpty() && value != none)
                SetParaValue(tag, value);
            continue;
        }
        if (value == none)
            continue;
        if (value.isEmpty()) {
            *failed = true;
            continue;
        }
        const std::shared_ptr<TField> field = inputField(tag);
        const QString piece = field ? reportfilter::valueListPiece(*field, value) : QString();
        if (piece.isEmpty())
            *failed = true;
        where += piece;
    }
    return where;
}

// Besides returning the condition, this sets the template's Input_ parameters, so it has to run
// before the report is refreshed. If a piece fails, a tip is shown and the pieces that were built
// are still returned. An empty result means no condition.
QString Frm_ReportAView::GetFilterWhere()
{
    bool failed = false;
    QString where;
    try {
        if (!gDBEdit)
            throw TrappedError::objectNotSet();
        where = yearMonthPieces(&failed);
        where += dateRangePieces(&failed);
        where += valueListPieces(&failed);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ReportAView Filter]"), 1);
        failed = true;
    }
    if (failed)
        MessageHandler::current().showTip(QStringLiteral("条件设置存在错误，请检测条件设置。"), 2, QString());
    // The last piece loses its "and ", keeping one blank.
    return where.isEmpty() ? where : where.chopped(4);
}

// Each run starts again from the definition's stored SQL and not from the last filtered one, so
// conditions do not pile up from one press to the next. Without a definition there is nothing to
// filter and the call ends at once.
void Frm_ReportAView::applyFilter()
{
    if (!m_def)
        return;
    const QString where = GetFilterWhere();
    const QString mode = m_def->Tag;
    try {
        // The definition's Tag picks the way: "ELSE" inserts the condition into the stored SQL
        // text, "SUMACT" recomputes the summary with a row and a group condition, and any other
        // value lets GetSQLPic() compose the SQL with the condition.
        if (mode == QLatin1String("ELSE")) {
            QString sql = m_def->rSql()->RSQLTxt;
            if (!where.isEmpty()) {
                if (!gSQLAnalyse)
                    throw TrappedError::objectNotSet();
                sql = gSQLAnalyse->InsertWhereINLast(sql, where);
            }
            ReDBView(sql);
        } else if (mode == QLatin1String("SUMACT")) {
            ReDBViewBySUM(where, m_inputTable ? reportfilter::groupCondition(where, m_inputTable->Fields_()) : QString());
        } else {
            ReDBView(m_def->rSql()->GetSQLPic(QString(), QString(), where));
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ReDBView AView ]"), 1);
    }
}

void Frm_ReportAView::Report_FetchRecord()
{
    // Without m_feed nothing is copied, and the detail relies on the query SQL set in InitView()
    // or ReDBView().
    if (m_feed && m_report)
        PublicFunction_Bas::FillReportRecordset(m_report->detail(), m_feed);
}

void Frm_ReportAView::Timer1_Timer()
{
    Timer1->stop();
    if (!m_def || m_def->rSql()->InputField.isEmpty())
        return;
    // This sets m_inputTable, which relayout() tests to decide whether to leave room for the
    // frame. The order of building, showing and laying out therefore matters.
    BuildFilterBar(m_def->rSql()->InputField);
    Fr1->show();
    relayout();
}

// ---- layout

void Frm_ReportAView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Places the toolbar, the filter frame and the viewer from top to bottom. With a window height of
// 7000, a toolbar of 435 and no filter, the viewer starts at 475 and is 7000 - 450 - 435 = 6115
// high. The max(0, …) calls keep sizes from going negative in a very small window.
void Frm_ReportAView::relayout()
{
    const int width = twipsOf(this->width());
    const int height = twipsOf(this->height());
    Pic1->setGeometry(tw(10), tw(20), tw(std::max(0, width - 200)), Pic1->height());
    const int pic1Height = twipsOf(Pic1->height());
    if (m_inputTable) {
        Fr1->setGeometry(Pic1->x(), tw(pic1Height + 50), Pic1->width(), Fr1->height());
        // The frame grows with its rows; the viewer lies under it.
        LayoutFilterPanels();
        // The frame's height is read only after LayoutFilterPanels() has set it. With the least
        // height of 1130 the frame runs from 485 to 1615, so the viewer starts at 1655.
        const int frameBottom = twipsOf(Fr1->y()) + twipsOf(Fr1->height());
        GRDVdr->setGeometry(tw(20), tw(frameBottom + 40), tw(std::max(0, width - 300)),
                            tw(std::max(0, height - 550 - frameBottom)));
    } else {
        GRDVdr->setGeometry(tw(20), tw(pic1Height + 40), tw(std::max(0, width - 300)),
                            tw(std::max(0, height - 450 - pic1Height)));
        LayoutFilterPanels();
    }
}

void Frm_ReportAView::LayoutFilterPanels()
{
    // Panels are gathered by sort: year and month first, then date ranges, then value lists. A
    // date slot has two panels but normally shows one of them, so it takes one place.
    std::vector<QWidget *> order;
    for (const DateSlot &slot : m_dates) {
        if (!slot.Pic_Date->isHidden())
            order.push_back(slot.Pic_Date);
    }
    for (const DateSlot &slot : m_dates) {
        if (!slot.Pic_Date1->isHidden())
            order.push_back(slot.Pic_Date1);
    }
    for (const ListSlot &slot : m_lists) {
        if (!slot.Pic_Field->isHidden())
            order.push_back(slot.Pic_Field);
    }
    const int frameWidth = twipsOf(Fr1->width());
    int left = 50;
    int top = 180;
    for (QWidget *panel : order) {
        // In a frame 9000 wide the first panel goes to 50 and the second to 4145, ending at 8240.
        // A third would end at 12335, so it starts a new row at 580.
        if (left + kReportPanelWidth <= frameWidth) {
            panel->move(tw(left), tw(top));
            left += kReportPanelWidth;
        } else {
            top += kReportRowStep;
            panel->move(tw(50), tw(top));
            left = 50 + kReportPanelWidth;
        }
    }
    int frameHeight = kReportFrameHeight;
    // Two rows need 580 + 435 + 100 = 1115 and keep the least height of 1130; a third row at 980
    // makes the frame 1515 high.
    if (!order.empty())
        frameHeight = std::max(frameHeight, top + kReportPanelHeight + 100);
    Fr1->resize(Fr1->width(), tw(frameHeight));
    QvBut_AcSel->move(tw(frameWidth - 1000), tw(840));
}

// ---- building the filter bar

QString Frm_ReportAView::formatKey(const QString &fieldName) const
{
    // The key joins what follows the last comma of the function key with the field name: "a,12"
    // and "Rq" give "12Rq". AddFilterPanel() reads the format under this key and convertFormat()
    // files it there, so both must go through this method.
    return PublicFunction_Bas::GetAfterLast(m_funKey, QStringLiteral(",")) + fieldName;
}

// Makes panels for the template's own parameters whose names start with "Input_". They carry no
// table, and their tags keep the "Input_" prefix by which the condition builders tell them from
// table fields. Parameters are counted from 1.
void Frm_ReportAView::GetInputByReport(report::Report *pReport)
{
    if (!pReport)
        return;
    int dates = 0;
    for (int i = 1; i <= pReport->parameterCount(); ++i) {
        const report::ReportParameter &parameter = pReport->parameter(i);
        if (!parameter.name.startsWith(QLatin1String("Input_")))
            continue;
        TField field;
        field.setName_Str(parameter.name);
        field.setcViewName_str(parameter.text);
        // The letter after the prefix decides: "Input_DateS" has D at position 6 and is a date.
        if (parameter.name.mid(6, 1) == QLatin1String("D")) {
            ++dates;
            // Date parameters come in pairs, start before end. The second, fourth and so on are
            // skipped because the start's panel already holds both pickers, so the template must
            // declare them in that order.
            if (dates % 2 == 0)
                continue;
            field.setType_int(-10);
        } else {
            field.setType_int(-2);
        }
        AddFilterPanel(field);
    }
}

void Frm_ReportAView::BuildFilterBar(const QString &inputField)
{
    // A fresh table is set even when there are no fields, so a null m_inputTable means the bar has
    // not been built.
    m_inputTable = std::make_shared<TTable_Cls>();
    if (inputField.isEmpty())
        return;
    if (inputField == QLatin1String("VInput_")) {
        reportViewStep([&] { m_inputTable->GetVTableByKEy(QStringLiteral("RpIput-") + m_def->ReportID()); });
        for (const std::shared_ptr<TField> &field : m_inputTable->Fields_())
            reportViewStep([&] { AddFilterPanel(*field); });
        return;
    }
    // Each item runs in its own step, so one that cannot be resolved does not cost the user the
    // remaining filters.
    for (const QString &item : inputField.split(QLatin1Char(','))) {
        reportViewStep([&] {
            std::shared_ptr<TField> field = gSQLAnalyse ? gSQLAnalyse->GetFieldByStr(item) : nullptr;
            // A field his rights hide is no filter of his.
            if (!field || (gCurrUser && gCurrUser->HidesField(field->FatherTable, field->Name_Str())))
                return;
            // The field goes into the table as well as onto a panel. inputField() looks it up
            // there by name later, and a panel without its entry could not form a condition.
            m_inputTable->AddField(field);
            AddFilterPanel(*field);
        });
    }
}

bool Frm_ReportAView::AddFilterPanel(const TField &field)
{
    // Types -5 and -10 both start out as a date range. In the branches below, -5 means a year and
    // month panel, chosen only when the user's stored format for this field is 1. All other types
    // get a value list.
    int kind = field.Type_int() == -5 ? -10 : field.Type_int();
    if (kind == -10 && gCurrUser) {
        UserUIConfigs_Cls &store = gCurrUser->UIConfigs();
        const QString key = formatKey(field.Name_Str());
        if (store.HasConfig(key) && store.Item(key)->TypeC() == 1)
            kind = -5;
    }
    if (kind == -10) {
        // Both kinds of date panel draw on one counter, so a slot number belongs to a single field
        // whichever of its two panels is shown.
        const int n = m_dateCount;
        LoadDateSlot(n);
        ShowDateRangePanel(n, 0, 0, field);
        ++m_dateCount;
    } else if (kind == -5) {
        const int n = m_dateCount;
        LoadDateSlot(n);
        ShowYearMonthPanel(n, 0, 0, field);
        ++m_dateCount;
    } else {
        const int m = m_listCount;
        loadListSlot(m);
        const ListSlot &slot = m_lists.at(size_t(m));
        slot.Lab_Caption->setText(field.cViewName_str());
        slot.CMBList->setProperty("tag", field.Name_Str());
        slot.CMBList->setEditText(filterbar::noChoice());
        slot.Pic_Field->show();
        ++m_listCount;
    }
    return true;
}

void Frm_ReportAView::LoadDateSlot(int n)
{
    // The list only grows, and a slot that exists is left untouched, so callers may ask for a slot
    // at any time. Every slot gets both the range and the year and month panel, which lets
    // convertFormat() swap them without creating widgets.
    while (int(m_dates.size()) < n + 1) {
        const int k = int(m_dates.size());
        DateSlot slot;
        slot.Pic_Date1 = reportViewPanel(Fr1, filterbar::elementName("Pic_Date1", k), 255, 224, 192);
        slot.Lab_Date1 = filterbar::label(slot.Pic_Date1, filterbar::elementName("Lab_Date1", k), QString(), QRect(0, 60, 1000, 300), false);
        slot.DTPK_Star = placed(new QDateEdit(slot.Pic_Date1), "", 1020, 45, 1440, 330);
        slot.DTPK_Star->setObjectName(filterbar::elementName("DTPK_Star", k));
        slot.Label4 = filterbar::label(slot.Pic_Date1, filterbar::elementName("Label4", k), QStringLiteral("至"), QRect(2470, 60, 180, 300), false);
        slot.DTPk_End = placed(new QDateEdit(slot.Pic_Date1), "", 2650, 45, 1440, 330);
        slot.DTPk_End->setObjectName(filterbar::elementName("DTPk_End", k));
        for (QDateEdit *picker : {slot.DTPK_Star, slot.DTPk_End}) {
            picker->setCalendarPopup(true);
            picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        }

        slot.Pic_Date = reportViewPanel(Fr1, filterbar::elementName("Pic_Date", k), 196, 223, 219);
        slot.Lab_Date = filterbar::label(slot.Pic_Date, filterbar::elementName("Lab_Date", k), QString(), QRect(0, 60, 1300, 300), true);
        slot.Cmb_Year = placed(new DropDownCombo(slot.Pic_Date), "", 1360, 45, 1000, 330);
        slot.Cmb_Year->setObjectName(filterbar::elementName("Cmb_Year", k));
        slot.Label6 = filterbar::label(slot.Pic_Date, filterbar::elementName("Label6", k), QStringLiteral("年"), QRect(2400, 60, 240, 300), false);
        slot.Cmb_Match = placed(new DropDownCombo(slot.Pic_Date), "", 2680, 45, 900, 330);
        slot.Cmb_Match->setObjectName(filterbar::elementName("Cmb_Match", k));
        slot.Label7 = filterbar::label(slot.Pic_Date, filterbar::elementName("Label7", k), QStringLiteral("月"), QRect(3620, 60, 240, 300), false);
        // A year or month may be typed as well as chosen.
        for (DropDownCombo *list : {slot.Cmb_Year, slot.Cmb_Match}) {
            list->setEditable(true);
            list->setInsertPolicy(QComboBox::NoInsert);
        }

        // eventFilter() sees right clicks only on the widgets registered here. The year and month
        // boxes are left out and keep their own menus.
        for (QWidget *part : {static_cast<QWidget *>(slot.Pic_Date), static_cast<QWidget *>(slot.Lab_Date),
                              static_cast<QWidget *>(slot.Label6), static_cast<QWidget *>(slot.Label7),
                              slot.Pic_Date1, static_cast<QWidget *>(slot.Lab_Date1),
                              static_cast<QWidget *>(slot.Label4), static_cast<QWidget *>(slot.DTPK_Star),
                              static_cast<QWidget *>(slot.DTPk_End)}) {
            part->installEventFilter(this);
        }
        // A picker's right click lands on its text box: it offers the conversion there too, in
        // place of the text box's own menu.
        for (QDateEdit *picker : {slot.DTPK_Star, slot.DTPk_End}) {
            picker->setContextMenuPolicy(Qt::NoContextMenu);
            if (QLineEdit *text = picker->findChild<QLineEdit *>()) {
                text->setContextMenuPolicy(Qt::NoContextMenu);
                text->installEventFilter(this);
            }
        }
        // An empty list clicked gets the years or the months alone, showing the current one.
        filterbar::fillYearsOnFirstDropDown(this, slot.Cmb_Year, false);
        filterbar::fillMonthsOnFirstDropDown(this, slot.Cmb_Match, false);
        // The slot holds plain pointers; the widgets belong to their Qt parents under Fr1 and are
        // freed with them.
        m_dates.push_back(slot);
    }
}

void Frm_ReportAView::loadListSlot(int m)
{
    while (int(m_lists.size()) < m + 1) {
        const int k = int(m_lists.size());
        ListSlot slot;
        slot.Pic_Field = reportViewPanel(Fr1, filterbar::elementName("Pic_Field", k), 191, 220, 234);
        slot.Lab_Caption = filterbar::label(slot.Pic_Field, filterbar::elementName("Lab_Caption", k), QString(), QRect(0, 60, 1400, 300), true);
        slot.CMBList = placed(new DropDownCombo(slot.Pic_Field), "", 1460, 45, 2560, 330);
        slot.CMBList->setObjectName(filterbar::elementName("CMBList", k));
        slot.CMBList->setEditable(true);
        slot.CMBList->setInsertPolicy(QComboBox::NoInsert);
        // Enter may arrive at the box or at the text field inside it, so both are watched.
        slot.CMBList->installEventFilter(this);
        if (slot.CMBList->lineEdit())
            slot.CMBList->lineEdit()->installEventFilter(this);
        // The slot's number is captured, not a reference to it, because m_lists may move its
        // elements as it grows.
        connect(slot.CMBList, &DropDownCombo::DropDown, this, [this, k] { fillValueList(k); });
        m_lists.push_back(slot);
    }
}

void Frm_ReportAView::setDateRangeTags(int slot, const TField &field)
{
    // The panel carries the table and field name, which conversion needs, and the pickers carry
    // the bare field name, which the condition and the stored dates use. setYearMonthTags()
    // follows the same split.
    const DateSlot &s = m_dates.at(size_t(slot));
    s.Lab_Date1->setText(field.cViewName_str());
    s.Pic_Date1->setProperty("tag", reportViewGroupTag(field));
    s.DTPK_Star->setProperty("tag", field.Name_Str());
    s.DTPk_End->setProperty("tag", field.Name_Str());
}

void Frm_ReportAView::setYearMonthTags(int slot, const TField &field)
{
    const DateSlot &s = m_dates.at(size_t(slot));
    s.Lab_Date->setText(field.cViewName_str());
    s.Pic_Date->setProperty("tag", reportViewGroupTag(field));
    s.Cmb_Year->setProperty("tag", field.Name_Str());
    s.Cmb_Match->setProperty("tag", field.Name_Str());
}

// left and top hold only until the next relayout(), so new panels simply pass 0, 0, while a
// converted one passes the place of the panel it replaces. If a stored date cannot be read, that
// picker keeps its present date and the panel is still shown.
void Frm_ReportAView::ShowDateRangePanel(int slot, int left, int top, const TField &field)
{
    LoadDateSlot(slot);
    const DateSlot &s = m_dates.at(size_t(slot));
    s.Pic_Date1->move(tw(left), tw(top));
    s.Pic_Date1->show();
    reportViewStep([&] { s.DTPK_Star->setDate(GetSavedDate(field.Name_Str(), true)); });
    reportViewStep([&] { s.DTPk_End->setDate(GetSavedDate(field.Name_Str(), false)); });
    setDateRangeTags(slot, field);
}

void Frm_ReportAView::ShowYearMonthPanel(int slot, int left, int top, const TField &field)
{
    LoadDateSlot(slot);
    const DateSlot &s = m_dates.at(size_t(slot));
    s.Pic_Date->move(tw(left), tw(top));
    s.Pic_Date->show();
    setYearMonthTags(slot, field);
    FillYearMonthLists(slot);
}

// Each list is filled only while empty, so converting a panel back and forth keeps what was
// chosen. In 2024 the years run from 2019 to 2029. The "no choice" entry is selected at first, so
// a new panel adds no condition.
void Frm_ReportAView::FillYearMonthLists(int n)
{
    const DateSlot &s = m_dates.at(size_t(n));
    const QString none = filterbar::noChoice();
    if (s.Cmb_Year->count() == 0) {
        const int now = QDate::currentDate().year();
        for (int y = now - 5; y <= now + 5; ++y)
            s.Cmb_Year->addItem(QString::number(y));
        s.Cmb_Year->addItem(none);
        s.Cmb_Year->setCurrentText(none);
    }
    if (s.Cmb_Match->count() == 0) {
        for (int m = 1; m <= 12; ++m)
            s.Cmb_Match->addItem(QString::number(m));
        s.Cmb_Match->addItem(none);
        s.Cmb_Match->setCurrentText(none);
    }
}

QDate Frm_ReportAView::GetSavedDate(const QString &fieldName, bool isStart)
{
    const QDate today = QDate::currentDate();
    // With nothing usable stored, a range runs from five years ago to today: on 2024-06-15 it
    // starts at 2019-06-15. The key and section names below must match those written by
    // saveFilterMemory().
    const QDate fallback = isStart ? today.addYears(-5) : today;
    if (!gCurrUser || !m_def)
        return fallback;
    const QString text = gCurrUser->GetPameStr(m_def->ReportID() + fieldName,
                                               isStart ? QStringLiteral("InputDateS") : QStringLiteral("InputDateE"));
    return reportViewStoredDate(text).value_or(fallback);
}

// ---- value lists

void Frm_ReportAView::fillValueList(int m)
{
    // Fills a value list the first time it is dropped down, so no values are read for lists that
    // are never opened. Any entry already present ends the call, which means the values are read
    // once per slot.
    DropDownCombo *list = m_lists.at(size_t(m)).CMBList;
    if (list->count() > 0)
        return;
    // Adding the first entry to an empty editable box selects it and overwrites the text. The
    // typed text is therefore kept here and put back at the end, also after an error.
    const QString typed = list->currentText();
    list->addItem(filterbar::noChoice());
    try {
        if (!m_inputTable)
            throw TrappedError::objectNotSet();
        const std::shared_ptr<TField> field = m_inputTable->Fields_().Item(list->property("tag").toString());
        ado::RecordsetPtr values;
        // With "VInput_" the values come from the query text stored with the field, and a blank
        // one leaves just the "no choice" entry. Otherwise the field reads its own distinct
        // values.
        if (!m_def || m_def->rSql()->InputField != QLatin1String("VInput_")) {
            values = field->ReadDistinctList();
        } else if (!field->cSelecr_Prompt_str().trimmed().isEmpty() && gSQLAction) {
            values = gSQLAction->SQLBakReSet(field->cSelecr_Prompt_str(), true);
        }
        if (values) {
            while (!values->Eof()) {
                list->addItem(vb::CStr(PublicFunction_Bas::NzValue(values->Field(0).Value(), QString())));
                values->MoveNext();
            }
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[in GetField ListValue With SumView]"), 1);
    }
    list->setEditText(typed);
}

// ---- the mouse and keys on the panels

bool Frm_ReportAView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (const ListSlot &slot : m_lists) {
                if (watched == slot.CMBList || watched == slot.CMBList->lineEdit()) {
                    applyFilter();
                    // Returning false lets the box handle the key as usual after the filter has
                    // run.
                    return false;
                }
            }
        }
    }
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        for (int n = 0; n < int(m_dates.size()); ++n) {
            const DateSlot &s = m_dates.at(size_t(n));
            // Kind 1 is the year and month panel, kind 2 the date range; 0 means the click was not
            // on this slot.
            int kind = 0;
            // A picker or the text box inside it.
            const auto onPicker = [watched](const QDateEdit *picker) {
                return watched == picker || (watched->parent() == picker && qobject_cast<QLineEdit *>(watched));
            };
            if (watched == s.Pic_Date || watched == s.Lab_Date || watched == s.Label6 || watched == s.Label7)
                kind = 1;
            else if (watched == s.Pic_Date1 || watched == s.Lab_Date1 || watched == s.Label4 || onPicker(s.DTPK_Star)
                     || onPicker(s.DTPk_End))
                kind = 2;
            if (kind != 0) {
                // Slot and kind are stored before the popup opens because convertFormat() reads
                // them when the command arrives. The click is then consumed, so no other menu
                // follows.
                m_clickedSlot = n;
                m_clickedKind = kind;
                m_formatBar->ShowPopup(QCursor::pos());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Replaces the clicked date panel by the other one of its slot and records the new format. Nothing
// happens before a date panel has been clicked, without a definition, or when the panel's field
// cannot be found.
void Frm_ReportAView::convertFormat(int id)
{
    if (m_clickedSlot < 0 || !m_def)
        return;
    try {
        // A template's own date panels can exist without a filter bar, so the input table is
        // loaded here when it is still missing.
        if (!m_inputTable) {
            m_inputTable = std::make_shared<TTable_Cls>();
            m_inputTable->GetVTableByKEy(QStringLiteral("RpIput-") + m_def->ReportID());
        }
        const DateSlot &s = m_dates.at(size_t(m_clickedSlot));
        QWidget *panel = m_clickedKind == 1 ? s.Pic_Date : s.Pic_Date1;
        const QString tag = panel->property("tag").toString();
        const QString name = PublicFunction_Bas::GetAfterLast(tag, QStringLiteral("."));
        std::shared_ptr<TField> field;
        // The name is compared without regard to case within the input table first; only then is
        // the full table and field tag resolved.
        for (const std::shared_ptr<TField> &candidate : m_inputTable->Fields_()) {
            if (candidate->Name_Str().compare(name, Qt::CaseInsensitive) == 0) {
                field = candidate;
                break;
            }
        }
        if (!field && gSQLAnalyse)
            field = gSQLAnalyse->GetFieldByStr(tag);
        if (!field)
            return;
        const QString key = formatKey(field->Name_Str());
        std::shared_ptr<UserUIConFig_Cls> item;
        // An item used earlier in this window comes first, then the user's stored one, then a new
        // one. Repeated conversions of a field thus change the same item and do not add another.
        if (auto own = m_formatItems.find(key); own != m_formatItems.end()) {
            item = own->second;
        } else if (gCurrUser && gCurrUser->UIConfigs().HasConfig(key)) {
            item = gCurrUser->UIConfigs().Item(key);
        } else {
            item = std::make_shared<UserUIConFig_Cls>();
            item->setKeyIndex(key);
        }
        m_formatItems[key] = item;
        if (id != kReportFormatCommand)
            return;
        // The place is taken from the old panel so that the new one appears exactly there.
        const int left = twipsOf(panel->x());
        const int top = twipsOf(panel->y());
        panel->hide();
        if (m_clickedKind == 1) {
            ShowDateRangePanel(m_clickedSlot, left, top, *field);
            // 2 stands for the range and 1 for year and month, the value AddFilterPanel() looks
            // for when the report is next opened.
            item->setTypeC(2);
        } else {
            ShowYearMonthPanel(m_clickedSlot, left, top, *field);
            item->setTypeC(1);
        }
        m_converted = true;
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[ReportAView Format]"), 1, true);
    }
}

// ---- unloading

void Frm_ReportAView::closeEvent(QCloseEvent *event)
{
    // The flag keeps the destructor from saving a second time after a normal close.
    if (!m_saved)
        saveFilterMemory();
    QWidget::closeEvent(event);
}

void Frm_ReportAView::saveFilterMemory()
{
    // The flag is set first, so even a save that ends early or fails in part is not repeated.
    m_saved = true;
    if (!gCurrUser || !m_def)
        return;
    // Each date range on show keeps its own dates; a hidden one (its slot shows a year and month,
    // or it was never used) leaves the stored dates alone.
    for (const DateSlot &s : m_dates) {
        if (s.Pic_Date1->isHidden())
            continue;
        // Start and end are stored in separate steps, so a failure of one does not lose the other.
        // Report "12" with field Rq uses the key "12Rq" in both sections, as GetSavedDate()
        // expects.
        reportViewStep([&] {
            gCurrUser->SetPameStr(m_def->ReportID() + s.DTPK_Star->property("tag").toString(), QStringLiteral("InputDateS"),
                                  s.DTPK_Star->date().toString(QStringLiteral("yyyy-MM-dd")));
        });
        reportViewStep([&] {
            gCurrUser->SetPameStr(m_def->ReportID() + s.DTPk_End->property("tag").toString(), QStringLiteral("InputDateE"),
                                  s.DTPk_End->date().toString(QStringLiteral("yyyy-MM-dd")));
        });
    }
    if (m_formatItems.empty())
        return;
    UserUIConfigs_Cls &store = gCurrUser->UIConfigs();
    for (const auto &[key, item] : m_formatItems) {
        reportViewStep([&] {
            // Only items the store does not know yet are added, which avoids a second entry under
            // the same key.
            if (!store.HasConfig(item->KeyIndex()))
                store.Add(item->TypeC(), item->Value(), item->KeyIndex(), item->KeyIndex(), item->AllUI);
        });
    }
    // The configuration is written out only if a panel was really converted; opening the popup
    // alone does not cause a write.
    if (m_converted) {
        reportViewStep([&] {
            store.State = 6;
            store.SaveConfig();
        });
    }
}

void Frm_ReportAView::releaseAll()
{
    // Runs after saving, as it drops the definition and the format items that saving reads. The
    // report is disconnected and its pointer cleared, but it is not deleted here.
    m_formatItems.clear();
    m_def.reset();
    if (m_report)
        disconnect(m_fetch);
    m_report = nullptr;
    m_feed.reset();
    m_inputTable.reset();
}
