/*
 * Runs a modal wizard that makes a new report definition or changes a stored one. The Next button
 * has CheckInput test the current page; page 1 puts the definition into m_report, and the later
 * pages work on that object through its query and template. When changing, m_report is a separate
 * copy and m_listed the original, which is updated only after QvBut_Find_Click has saved. A
 * baseline of the shown work, taken by markClean, tells whether closing would lose changes.
 * InitSetup is meant to come before the window is first activated, since Form_Activate otherwise
 * settles on making a new report.
 */
#include "reports/windows/Frm_Report_Setup.h"

#include "base/Globals.h"
#include "base/MessageHandler.h"
#include "base/Messages.h"
#include "common/FunctionKinds.h"
#include "controls/QvButton.h"
#include "controls/QvCheck.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "core/Twips.h"
#include "db/DB_Base_cls.h"
#include "db/SQLAnalyse_cls.h"
#include "ledger/TField.h"
#include "ledger/TFields.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/report/Report.h"
#include "platform/xtp/ImageList.h"
#include "query/RemindSub_Cls.h"
#include "query/SavedNames.h"
#include "query/reminds_cls.h"
#include "query/windows/ConditionText.h"
#include "query/windows/InputSample.h"
#include "reports/Report_Cls.h"
#include "reports/Reports_cls.h"
#include "reports/windows/ReportToolControls_p.h"
#include "widgets/InputFingerprint.h"
#include "widgets/StartPages.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>

#include <utility>

namespace {

// Key of the "[无]" entry in the filter lists; BuildInputField passes over it as if nothing were
// chosen.
const QString kSetupNoItemKey = QStringLiteral("KeyKong_Str");
// Key of the "<无>" entry that heads both clone lists. It has the same form as the other keys
// there, "R" and a number, so the click handlers must test for it by name.
const QString kSetupNoCloneKey = QStringLiteral("R0");
// Value of a report's Tag that marks its SQL as typed by hand; ShowReportInfo reads it to decide
// which pane to show.
const QString kSetupSpecialMode = QStringLiteral("ELSE");
// An InputField equal to this text is a setting, not a list of fields: FillInputLists does not
// split it, and the finish replaces it only after a Yes.
const QString kSetupSpecialInput = QStringLiteral("VInput_");
constexpr int kSetupFrameWidth = 7800;
constexpr int kSetupFrameHeight = 3900;
// Filter list i sits at top + i * step, so the third one (i = 2) is at 360 + 2 * 480 = 1320.
constexpr int kSetupInputTop = 360;
constexpr int kSetupInputStep = 480;

QLabel *setupLabel(QWidget *parent, const QString &name, const QString &text, int left, int top, int width)
{
    return reporttools::placed(new QLabel(text, parent), name, left, top, width, 255);
}

// The key and tag go in under their own item roles. An entry without a tag reads back as an empty
// string, which ShowInputSample takes to mean that there is no field behind it.
void setupAddItem(QComboBox *list, const QIcon &picture, const QString &key, const QString &text,
                  const QString &tag = QString())
{
    list->addItem(picture, text);
    list->setItemData(list->count() - 1, key, Frm_Report_Setup::KeyRole);
    if (!tag.isEmpty())
        list->setItemData(list->count() - 1, tag, Frm_Report_Setup::TagRole);
}

QString setupSelectedKey(const QComboBox *list)
{
    // With nothing selected the result is an empty key, which the callers treat as no choice.
    return list->currentIndex() < 0 ? QString() : list->currentData(Frm_Report_Setup::KeyRole).toString();
}

void setupTip(const QString &text)
{
    MessageHandler::current().showTip(text, 2, QString());
}

// A definition to edit in place of the listed one: the same row, its own query and its own
// template freshly loaded from storage, so nothing done in the wizard reaches the listed one.
std::shared_ptr<Report_Cls> setupWorkingCopy(Report_Cls &listed)
{
    auto copy = std::make_shared<Report_Cls>();
    copy->rID = listed.rID;
    copy->rName = listed.rName;
    copy->CreatDate = listed.CreatDate;
    copy->Tag = listed.Tag;
    copy->canFieldBound = listed.canFieldBound;
    // The query's number and creation time are carried over by hand so that the copy still stands
    // for the same stored query. ImgSelList_Click leaves them out, because there the clone becomes
    // a query of the report's own.
    const std::shared_ptr<RemindSub_Cls> query = listed.rSql()->Clone();
    query->RemindID = listed.rSql()->RemindID;
    query->RCreatTime = listed.rSql()->RCreatTime;
    copy->setRSql(query);
    copy->ReadReport();
    return copy;
}

} // namespace

// Builds the controls of all pages at once, with the page frames hidden, then shows page 1. The
// clean baseline is taken last, so that building the window does not count as a change.
Frm_Report_Setup::Frm_Report_Setup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Report_Setup"));
    setWindowTitle(QStringLiteral("报表设计"));
    setModal(true);
    // Closing unloads the wizard: the next opening starts afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    const xtp::ImageList pictures = xtp::ImageList::menuImages();

    const QStringList captions{QStringLiteral("模板名称 1/3"), QStringLiteral("资料源查询 2/3"),
                               QStringLiteral("模板样式设计 3/3"), QStringLiteral("提供过滤选择")};
    // The position in Fr is the page number less one; ShowPage relies on this order.
    for (int i = 0; i < captions.size(); ++i) {
        auto *frame = reporttools::placed(new QGroupBox(captions[i], this), QStringLiteral("Fr_") + QString::number(i),
                                          0, 0, kSetupFrameWidth, kSetupFrameHeight);
        frame->hide();
        Fr << frame;
    }

    // Page 1: the name.
    Lab_SelName =
        setupLabel(Fr[0], QStringLiteral("Lab_SelName"), QStringLiteral("请输入报表模板名称："), 480, 1200, 3000);
    Txt_SelName = reporttools::placed(new QComboBox(Fr[0]), QStringLiteral("Txt_SelName"), 480, 1560, 5400, 315);
    Txt_SelName->setEditable(true);
    // Typed text must not become a list entry: the entries added by Form_Activate carry a report
    // key, and a typed one would have none.
    Txt_SelName->setInsertPolicy(QComboBox::NoInsert);

    // Page 2: the data source.
    setupLabel(Fr[1], QStringLiteral("Lab_SelClone"), QStringLiteral("克隆:"), 240, 420, 600);
    ImgSelList = reporttools::placed(new QComboBox(Fr[1]), QStringLiteral("ImgSelList"), 840, 360, 3300, 315);
    QvBut_GetSQL = reporttools::button(Fr[1], QStringLiteral("QvBut_GetSQL"), QStringLiteral("获得资源"), 4380, 330);
    Txt_SQL = reporttools::placed(new QTextEdit(Fr[1]), QStringLiteral("Txt_SQL"), 240, 840, 7320, 2400);
    Txt_SQL->setReadOnly(true);
    QvCk_Else = reporttools::placed(new QvCheck(Fr[1]), QStringLiteral("QvCk_Else"), 240, 3420, 2400, 300);
    QvCk_Else->setCaption(QStringLiteral("特殊资源(SQL)"));
    // This group takes the same rectangle as Txt_SQL; ShowSpecialPane shows one of the two at a
    // time.
    FrSQL = reporttools::placed(new QGroupBox(QStringLiteral("SQL 查询语句"), Fr[1]), QStringLiteral("FrSQL"), 240, 840,
                                7320, 2400);
    setupLabel(FrSQL, QStringLiteral("Lab_MainTable"), QStringLiteral("请选择{主要的查询台帐}"), 120, 330, 2400);
    ImgComb_Tables = reporttools::placed(new QComboBox(FrSQL), QStringLiteral("ImgComb_Tables"), 2580, 270, 3000, 315);
    Txt_SSQL = reporttools::placed(new QTextEdit(FrSQL), QStringLiteral("Txt_SSQL"), 120, 660, 7080, 1620);
    FrSQL->hide();

    // Page 3: the template.
    setupLabel(Fr[2], QStringLiteral("Lab_ReportClone"), QStringLiteral("克隆:"), 240, 420, 600);
    ImgReportList = reporttools::placed(new QComboBox(Fr[2]), QStringLiteral("ImgReportList"), 840, 360, 3300, 315);
    QvBut_Dsg = reporttools::button(Fr[2], QStringLiteral("QvBut_Dsg"), QStringLiteral("设计"), 4380, 330);

    // Page 4: the filter inputs and the example of the chosen one.
    for (int i = 0; i < int(ImgCom_Input.size()); ++i) {
        QComboBox *list =
            reporttools::placed(new QComboBox(Fr[3]), QStringLiteral("ImgCom_Input_") + QString::number(i), 240,
                                kSetupInputTop + i * kSetupInputStep, 3300, 315);
        list->setPlaceholderText(QStringLiteral("请下拉选择-->"));
        ImgCom_Input[size_t(i)] = list;
        // The activated signal comes from the user's choice, not from setCurrentIndex, so filling
        // and preselecting the lists does not open the sample.
        connect(list, &QComboBox::activated, this, [this, i] { ImgCom_Input_Click(i); });
    }
    QvButElse = reporttools::button(Fr[3], QStringLiteral("QvButElse"), QStringLiteral("其他"), 240,
                                    kSetupInputTop + int(ImgCom_Input.size()) * kSetupInputStep);
    m_sample = std::make_unique<InputSample>(Fr[3], 3840, 120, kSetupInputTop);
    m_sample->exposeTo(*this);

    // The bar under the pages.
    Pic_Opt = reporttools::placed(new QWidget(this), QStringLiteral("Pic_Opt"), 0, 0, 5250, 480);
    QvBut_Pro = reporttools::button(Pic_Opt, QStringLiteral("QvBut_Pro"), QStringLiteral("上一步"), 0, 60);
    QvBut_next = reporttools::button(Pic_Opt, QStringLiteral("QvBut_next"), QStringLiteral("下一步"), 1290, 60);
    QvBut_cancel = reporttools::button(Pic_Opt, QStringLiteral("QvBut_cancel"), QStringLiteral("取消"), 2580, 60);
    QvBut_Find = reporttools::button(Pic_Opt, QStringLiteral("QvBut_Find"), QStringLiteral("完成"), 3870, 60);
    const std::pair<QvButton *, int> barPictures[] = {
        {QvBut_Pro, 7}, {QvBut_next, 8}, {QvBut_cancel, 16}, {QvBut_Find, 15}, {QvBut_GetSQL, 14}};
    for (const auto &[button, number] : barPictures)
        button->setPictureNormal(pictures.Icon(number).pixmap(16, 16));

    connect(QvBut_Pro, &QvButton::clicked, this, &Frm_Report_Setup::QvBut_Pro_Click);
    connect(QvBut_next, &QvButton::clicked, this, &Frm_Report_Setup::QvBut_next_Click);
    connect(QvBut_cancel, &QvButton::clicked, this, &QDialog::reject);
    connect(QvBut_Find, &QvButton::clicked, this, &Frm_Report_Setup::QvBut_Find_Click);
    connect(QvBut_GetSQL, &QvButton::clicked, this, &Frm_Report_Setup::QvBut_GetSQL_Click);
    connect(QvBut_Dsg, &QvButton::clicked, this, &Frm_Report_Setup::QvBut_Dsg_Click);
    connect(QvButElse, &QvButton::clicked, this, &Frm_Report_Setup::QvButElse_Click);
    connect(QvCk_Else, &QvCheck::Click, this, &Frm_Report_Setup::QvCk_Else_Click);
    connect(ImgSelList, &QComboBox::activated, this, &Frm_Report_Setup::ImgSelList_Click);
    connect(ImgReportList, &QComboBox::activated, this, &Frm_Report_Setup::ImgReportList_Click);

    // Load.
    m_rales.clear();
    m_page = 1;
    ShowPage(m_page);
    markClean();
}

Frm_Report_Setup::~Frm_Report_Setup() = default;

// Mode 2 changes a stored report and 1 makes a new one; 0 means that this was not called yet.
void Frm_Report_Setup::InitSetup(bool pEdit)
{
    m_mode = pEdit ? 2 : 1;
}

// The base class handles the event first. WindowActivate also arrives when the focus returns from
// another window, such as the query editor or the designer, so Form_Activate must bear being run
// again.
bool Frm_Report_Setup::event(QEvent *event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        Form_Activate();
    return handled;
}

void Frm_Report_Setup::Form_Activate()
{
    if (m_mode == 0)
        m_mode = 1;
    // True on the first activation only. Taking the baseline again later would make changes
    // already entered look saved.
    const bool first = !std::exchange(m_activated, true);
    if (!editing()) {
        setWindowTitle(QStringLiteral("新增报表"));
        if (first)
            markClean();
        return;
    }
    // Filled only while empty, so a later activation keeps the name that was chosen or typed.
    if (Txt_SelName->count() == 0 && gReports) {
        // Each name keeps its report's key, so two reports of one name stay apart.
        const QSignalBlocker quiet(Txt_SelName);
        for (const std::shared_ptr<Report_Cls> &report : *gReports)
            Txt_SelName->addItem(report->rName, QLatin1Char('R') + report->ReportID());
        // A combo box selects the first entry added to it when empty; both the selection and the
        // text are cleared so that the user has to name a report.
        Txt_SelName->setCurrentIndex(-1);
        Txt_SelName->setEditText(QString());
        // For this kind of value the report number follows the first three characters: if the rest
        // is "25", the entry with key "R25" is preselected. An unknown number leaves the box
        // empty.
        if (PublicFunction_Bas::GetFunType(m_dataReportSU) == 11) {
            const int index = Txt_SelName->findData(QLatin1Char('R') + m_dataReportSU.mid(3));
            if (index >= 0)
                Txt_SelName->setCurrentIndex(index);
        }
    }
    setWindowTitle(QStringLiteral("修改报表"));
    if (first)
        markClean();
}

QString Frm_Report_Setup::shownWork() const
{
    const std::shared_ptr<report::Report> layout = m_report ? m_report->Report() : nullptr;
    // The designer changes the template, not a control of this window, so the template's text has
    // to be part of the comparison.
    return InputFingerprint(this) + (layout ? layout->toText() : QString());
}

bool Frm_Report_Setup::hasUnsavedWork()
{
    return shownWork() != m_cleanWork;
}

// Hands over the handlers of the Next and Finish buttons, so that saving from outside passes the
// same page checks and name check as clicking through.
bool Frm_Report_Setup::saveUnsavedWork()
{
    return UnsavedChanges::finishWizard(
        *this, [this] { return int(m_page); }, PageCount, [this] { QvBut_next_Click(); }, [this] { QvBut_Find_Click(); });
}

// Shows one page, fits the window to it and sets the buttons and caption. It tests no input and
// leaves m_page alone; callers set that first.
void Frm_Report_Setup::ShowPage(int page)
{
    for (int i = 0; i < Fr.size(); ++i) {
        QGroupBox *frame = Fr[i];
        if (i != page - 1) {
            frame->hide();
            continue;
        }
        frame->move(0, 0);
        frame->show();
        // The extra room holds the margin and the button bar. A frame of 7800 by 3900 gives a
        // window of 7900 by 4800, with the 5250 wide bar at left 2650 and top 4000.
        const int width = twipsOf(frame->width()) + 100;
        const int height = twipsOf(frame->height()) + 900;
        setFixedSize(tw(width), tw(height));
        Pic_Opt->move(tw(width - twipsOf(Pic_Opt->width())), tw(height - 800));
        centreOnScreen(this);
    }
    QvBut_Pro->setEnabled(page > 1);
    QvBut_next->setEnabled(page < PageCount);
    QvBut_Find->setEnabled(page == PageCount);
    QvBut_cancel->setEnabled(true);

    const QString marker = QStringLiteral("        [") + QString::number(page) + QLatin1Char('/')
                           + QString::number(PageCount) + QLatin1Char(']');
    QString caption = windowTitle();
    // Cuts off the former page marker, which starts with eight spaces. One space is kept, and the
    // next cut finds the run at the same place, so the caption does not grow from page to page. A
    // base title must therefore not hold five spaces in a row.
    const int run = caption.indexOf(QStringLiteral("     "));
    if (run >= 0)
        caption = caption.left(run + 1);
    setWindowTitle(caption + marker);

    // The clone lists are filled on the first visit of their page. The "<无>" entry is put in even
    // when there is nothing to clone, so the count is no longer 0 afterwards.
    if (page == 2 && ImgSelList->count() == 0)
        FillCloneList(ImgSelList, false);
    if (page == 3 && ImgReportList->count() == 0)
        FillCloneList(ImgReportList, true);
}

void Frm_Report_Setup::FillCloneList(QComboBox *list, bool reports)
{
    // Filling the list changes nothing of the report.
    const bool clean = !hasUnsavedWork();
    fillCloneList(list, reports);
    // The state is read before filling: if there were unsaved changes already, the old baseline
    // stays and they still count.
    if (clean)
        markClean();
}

// Saved reports or saved queries go in under "R" and their number, the key by which the click
// handlers look them up. Signals are blocked while the list changes.
void Frm_Report_Setup::fillCloneList(QComboBox *list, bool reports)
{
    const QIcon picture = xtp::ImageList::menuImages().Icon(reports ? 22 : 21);
    const QSignalBlocker quiet(list);
    setupAddItem(list, picture, kSetupNoCloneKey, QStringLiteral("<无>"));
    if (reports && gReports) {
        for (const std::shared_ptr<Report_Cls> &report : *gReports)
            setupAddItem(list, picture, QLatin1Char('R') + report->ReportID(), report->rName);
    }
    if (!reports && gReminds) {
        for (const std::shared_ptr<RemindSub_Cls> &query : *gReminds)
            setupAddItem(list, picture, QLatin1Char('R') + query->RemindID, query->RemindName);
    }
    list->setCurrentIndex(0);
}

// Moves on only when CheckInput accepts the page. The filter lists are filled on arrival at the
// last page, because their fields depend on the main ledger chosen before.
void Frm_Report_Setup::QvBut_next_Click()
{
    if (!CheckInput(m_page))
        return;
    ++m_page;
    ShowPage(m_page);
    if (m_page == PageCount)
        FillInputLists();
}

// Going back needs no check, and what the later pages put into m_report stays there.
void Frm_Report_Setup::QvBut_Pro_Click()
{
    if (m_page <= 1)
        return;
    --m_page;
    ShowPage(m_page);
}

// Tells whether the page may be left, and also stores what was entered: page 1 sets up m_report
// and page 2 may write the query. A refusal shows its own tip; a trapped error is logged and
// counts as a refusal.
bool Frm_Report_Setup::CheckInput(int page)
{
    try {
        switch (page) {
        case 1: {
            const QString name = Txt_SelName->currentText().trimmed();
            if (name.isEmpty()) {
                setupTip(QStringLiteral("不能是空的标题，请输入。"));
                return false;
            }
            if (!editing()) {
                if (NameTaken(name, QString()))
                    return false;
                // Every pass starts a new definition; what later pages chose goes with the old one.
                m_report = std::make_shared<Report_Cls>();
                m_report->rName = name;
                return true;
            }
            // The copy is loaded once. Loading it again on a later pass of page 1 would throw away
            // the query and template changes made since.
            if (!m_report) {
                const std::shared_ptr<Report_Cls> listed = FindReportByName(name);
                if (!listed) {
                    setupTip(QStringLiteral("请选择有效的报表名称."));
                    return false;
                }
                // The original is kept aside, untouched, until the finish has saved the copy.
                m_listed = listed;
                m_report = setupWorkingCopy(*listed);
            }
            ShowReportInfo();
            return true;
        }
        case 2: {
            // Caught at the end of this method, so the user stays on the page and the error is
            // logged.
            if (!m_report)
                throw TrappedError::objectNotSet();
            const std::shared_ptr<RemindSub_Cls> query = m_report->rSql();
            // With the box ticked, the statement and main ledger come from the special pane and
            // both are required. Otherwise the query must already hold SQL, from a cloned query or
            // from the editor.
            if (QvCk_Else->Value() == QvFormControl::State::Checked) {
                const QString statement = Txt_SSQL->toPlainText();
                const QString table = setupSelectedKey(ImgComb_Tables);
                if (statement.isEmpty() || table.isEmpty()) {
                    setupTip(QStringLiteral("请选择,有效的数据资源,(请选择{主要的查询台帐})。"));
                    return false;
                }
                query->rMainTable = table;
                query->RSQLTxt = statement;
                // The main ledger may just have changed, so the filter lists are rebuilt from its
                // fields.
                FillInputLists();
                m_report->Tag = kSetupSpecialMode;
                return true;
            }
            if (query->RSQLTxt.isEmpty()) {
                setupTip(QStringLiteral("请选择,有效的数据资源,(点击[获得资源])。"));
                return false;
            }
            return true;
        }
        default:
            return true;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Setup CheckInput]"), 1);
        return false;
    }
}

// Finds the report for a name, or null when there is none. If two reports are both called "A",
// with keys R3 and R7, picking the second entry gives R7, while the name alone gives whichever
// comes first in gReports.
std::shared_ptr<Report_Cls> Frm_Report_Setup::FindReportByName(const QString &name) const
{
    if (!gReports)
        return nullptr;
    // The item picked from the list names its own report, also when another has the same name.
    const int index = Txt_SelName->currentIndex();
    // The box is editable, so its index can still point to an entry after the text was changed;
    // the entry counts only if its text still equals the name.
    if (index >= 0 && Txt_SelName->itemText(index).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
        if (const std::shared_ptr<Report_Cls> picked = gReports->Item(Txt_SelName->itemData(index).toString()))
            return picked;
    }
    for (const std::shared_ptr<Report_Cls> &report : *gReports) {
        if (report->rName.compare(name, Qt::CaseInsensitive) == 0)
            return report;
    }
    return nullptr;
}

void Frm_Report_Setup::ShowReportInfo()
{
    // This title has no page marker; on the way to the next page, ShowPage runs after CheckInput
    // and adds it.
    setWindowTitle(QStringLiteral("修改查询-") + m_report->rName);
    const std::shared_ptr<RemindSub_Cls> query = m_report->rSql();
    if (m_report->Tag == kSetupSpecialMode) {
        ShowSpecialPane(true);
        // A statement typed by hand is shown as it is stored, not through BackWhereValue, since it
        // is to be edited in this form.
        Txt_SSQL->setPlainText(query->RSQLTxt);
        if (ImgComb_Tables->count() == 0)
            FillTableList();
        // A ledger that is not in the list leaves the selection as it was.
        const int index = ImgComb_Tables->findData(query->rMainTable, KeyRole);
        if (index >= 0)
            ImgComb_Tables->setCurrentIndex(index);
        markOpened();
        return;
    }
    try {
        BackWhereValue(query->GetSQL(QString()));
    } catch (const TrappedError &) {
        // A query that cannot be shown leaves the display as it was.
    }
    markOpened();
}

// Takes a new baseline when m_report is another object than last time. The first pass finds a
// different pointer and marks the work clean; a second pass with the same copy changes nothing.
// The stored pointer is used for comparison only.
void Frm_Report_Setup::markOpened()
{
    // Passing the first page again keeps the changes made to the report so far.
    if (std::exchange(m_opened, m_report.get()) != m_report.get())
        markClean();
}

void Frm_Report_Setup::ShowSpecialPane(bool special)
{
    Txt_SQL->setReadOnly(!special);
    Txt_SQL->setVisible(!special);
    // Both panes are children of the same frame, so the geometry can be taken over without
    // converting coordinates.
    if (special)
        FrSQL->setGeometry(Txt_SQL->geometry());
    FrSQL->setVisible(special);
}

// The meaning is reversed because the value is read before it changes: a ticked box is being
// cleared and goes back to the normal query, an unticked one is being set and needs a confirmation
// first.
void Frm_Report_Setup::QvCk_Else_Click()
{
    // The box still shows its old value: the click is about to change it.
    if (QvCk_Else->Value() == QvFormControl::State::Checked) {
        if (m_report)
            m_report->Tag.clear();
        ShowSpecialPane(false);
        return;
    }
    // An answer other than 1 is a refusal and leaves before the Tag or the panes are touched.
    if (PublicFunction_Bas::ShowMsg(QStringLiteral("是否确认使用特殊的查询"), 1,
                                    QStringLiteral("清除原有的数据资源设置"))
        != 1) {
        // Refused: the click turns this back to unticked, the mode and the panes as they were.
        QvCk_Else->setValue(QvFormControl::State::Checked);
        return;
    }
    if (m_report)
        m_report->Tag = kSetupSpecialMode;
    ShowSpecialPane(true);
    if (ImgComb_Tables->count() == 0)
        FillTableList();
}

// Puts a copy of the chosen saved query in place of the report's present one and shows it. "<无>"
// or a query no longer in gReminds leaves the report as it is.
void Frm_Report_Setup::ImgSelList_Click()
{
    const QString key = setupSelectedKey(ImgSelList);
    if (key.isEmpty() || key == kSetupNoCloneKey || !m_report || !gReminds || !gReminds->Exists(key))
        return;
    // The report keeps a copy of its own; later changes of the saved query do not reach it.
    m_report->setRSql(gReminds->Item(key)->Clone());
    ChangeSQL();
}

// Takes over only the template of the chosen report; the query and name stay. Nothing on the page
// shows the change, but it counts as unsaved work because shownWork includes the template's text.
void Frm_Report_Setup::ImgReportList_Click()
{
    const QString key = setupSelectedKey(ImgReportList);
    if (key.isEmpty() || key == kSetupNoCloneKey || !m_report || !gReports)
        return;
    const std::shared_ptr<Report_Cls> source = gReports->Item(key);
    if (!source)
        return;
    // A template object of its own, so designing it leaves the source report's as it was.
    if (const std::shared_ptr<report::Report> copy = source->CloneReport())
        m_report->setReport(copy);
}

// Brings the text box in line with the report's query; needed after the query has been replaced.
void Frm_Report_Setup::ChangeSQL()
{
    if (m_report)
        BackWhereValue(m_report->rSql()->GetSQL(QString()));
}

// Changes the display only. The readable wording goes into the read-only box, while the query
// keeps its own SQL, which is what gets saved.
void Frm_Report_Setup::BackWhereValue(const QString &pValue)
{
    const QString ledger = m_report ? m_report->rSql()->rMainTable : QString();
    Txt_SQL->setPlainText(conditiontext::ReadableLedgerCondition(pValue, ledger, m_rales));
}

void Frm_Report_Setup::QvBut_GetSQL_Click()
{
    if (!m_report)
        return;
    std::unique_ptr<QWidget> editor(WindowRegistry::Create(QStringLiteral("Frm_SqlSetup"), this));
    if (!editor)
        return;
    try {
        // The editor is given the report's own query object, not a copy, along with this window.
        // If the call fails, the unique_ptr destroys the editor without its being shown.
        CallByName(editor.get(), "InitPara",
                   {QVariant::fromValue(m_report->rSql()), QVariant::fromValue<QObject *>(this)});
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Setup GetSQL]"), 1);
        return;
    }
    // Ownership of the editor passes to the call; the pointer must not be used after this.
    execModalOnce(std::move(editor));
}

void Frm_Report_Setup::QvBut_Dsg_Click()
{
    if (!m_report)
        return;
    try {
        // The designer gets a raw pointer to the template; this local shared_ptr keeps the object
        // alive until the modal call returns.
        std::shared_ptr<report::Report> layout = m_report->Report();
        if (!layout) {
            layout = std::make_shared<report::Report>();
            // Attached before the designer opens, so that what is drawn ends up in the report.
            m_report->setReport(layout);
        }
        // A template drawn afresh is headed by the report's name: the designer's standard parts put
        // the title at the top of every page.
        if (!layout->hasDetailGrid() && layout->title().isEmpty())
            layout->setTitle(m_report->rName);
        if (!gSQLAnalyse)
            throw TrappedError::objectNotSet();
        // The fields offered to the designer come from the report's SQL. When the analysis yields
        // no table, an empty collection is passed, so the designer still opens.
        std::shared_ptr<TTables_cls> tables;
        if (const std::shared_ptr<TTable_Cls> fields =
                gSQLAnalyse->GetTableBySQL(m_report->rSql()->GetSQL(QString()), QString()))
            tables = fields->ToTables();
        if (!tables)
            tables = std::make_shared<TTables_cls>();
        std::unique_ptr<QWidget> designer(WindowRegistry::Create(QStringLiteral("Frm_ReportDseG"), this));
        if (!designer)
            return;
        // A report without a number yet is passed as "0".
        CallByName(designer.get(), "InitReportDes",
                   {m_report->rID == 0 ? QStringLiteral("0") : m_report->ReportID(), QVariant::fromValue(tables),
                    QVariant::fromValue<report::Report *>(layout.get())});
        execModalOnce(std::move(designer));
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Deg]"), 1);
    }
}

// Offers the user ledgers for a statement typed by hand. When the catalogue is not loaded the list
// stays empty, and the callers, which test for a count of 0, try again next time.
void Frm_Report_Setup::FillTableList()
{
    const QSignalBlocker quiet(ImgComb_Tables);
    ImgComb_Tables->clear();
    if (!gDBBase || !gDBBase->UserTable)
        return;
    const QIcon picture = xtp::ImageList::menuImages().Icon(8);
    for (const std::shared_ptr<TTable_Cls> &table : *gDBBase->UserTable)
        setupAddItem(ImgComb_Tables, picture, table->TableName_str, table->TableCaption());
    // Nothing is preselected: CheckInput refuses page 2 without a ledger, so the choice has to be
    // made on purpose.
    ImgComb_Tables->setCurrentIndex(-1);
}

// Rebuilds the filter lists from the main ledger's fields and then selects the inputs stored in
// the query. Without a main ledger the lists keep their entries.
void Frm_Report_Setup::FillInputLists()
{
    if (!m_report)
        return;
    try {
        const std::shared_ptr<RemindSub_Cls> query = m_report->rSql();
        if (!query->rMainTable.isEmpty()) {
            const std::shared_ptr<TTable_Cls> main = conditiontext::CatalogueLedger(query->rMainTable);
            const QIcon picture = xtp::ImageList::menuImages().Icon(9);
            for (QComboBox *list : ImgCom_Input) {
                const QSignalBlocker quiet(list);
                list->clear();
                setupAddItem(list, QIcon(), kSetupNoItemKey, QStringLiteral("[无]"));
                list->setCurrentIndex(-1);
            }
            // By now the lists hold just the "[无]" entry; the throw leaves them that way and skips
            // the stored inputs.
            if (!main)
                throw TrappedError::objectNotSet();
            for (const std::shared_ptr<TField> &field : main->Fields_()) {
                for (QComboBox *list : ImgCom_Input) {
                    const QSignalBlocker quiet(list);
                    // The tag carries the field's table, which BuildInputField puts before the key
                    // and ShowInputSample needs to find the field.
                    setupAddItem(list, picture, field->Name_Str(), field->cViewName_str(), field->FatherTable);
                    list->setCurrentIndex(-1);
                }
            }
        }
        m_otherInputs.clear();
        // The report window's special setting is no field: carried as another input, it would
        // outlive the "Yes" that clears it at the finish.
        if (query->InputField.isEmpty() || query->InputField == kSetupSpecialInput)
            return;
        // Two views of the same inputs, matched by position: the names are looked up in the lists,
        // while the raw items keep the full text for those not found.
        const QStringList names = query->InputFields();
        const QStringList items = query->InputField.split(QLatin1Char(','));
        QStringList others;
        // Inputs past the sixth have no list to show them and are dropped.
        for (int i = 0; i < items.size() && i < int(ImgCom_Input.size()); ++i) {
            QComboBox *list = ImgCom_Input[size_t(i)];
            const int index = list->findData(names.value(i), KeyRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (index >= 0)
                list->setCurrentIndex(index);
            else
                others << items[i];
        }
        m_otherInputs = others.join(QLatin1Char(','));
    } catch (const TrappedError &) {
        // The lists keep what they got.
    }
}

void Frm_Report_Setup::ImgCom_Input_Click(int index)
{
    ShowInputSample(index);
}

// Shows the example for the field chosen in one filter list, passing on the list's top as its
// position. "[无]" has no table in its tag, so it changes nothing.
void Frm_Report_Setup::ShowInputSample(int index)
{
    const QComboBox *list = ImgCom_Input[size_t(index)];
    if (list->currentIndex() < 0)
        return;
    const QString table = list->currentData(TagRole).toString();
    if (table.isEmpty())
        return;
    if (const std::shared_ptr<TField> field = InputSample::CatalogueField(table, list->currentData(KeyRole).toString()))
        m_sample->Show(field->Type_int() == -5, twipsOf(list->y()), *field);
}

void Frm_Report_Setup::QvButElse_Click()
{
    // The present text is passed in and the result replaces it whole. BuildInputField appends it
    // as it stands, so several inputs must be separated by commas here.
    m_otherInputs = PublicFunction_Bas::InputText(QStringLiteral("其他表名和字段"),
                                                  QStringLiteral("输入关联的【表名.字段】"), m_otherInputs);
}

// Joins the choices as "table.field" with commas. Lists set to T1.A and T1.B with T2.C as other
// input give ",T1.A,T1.B,T2.C", and the first comma is then cut off. With nothing chosen the
// result is empty.
QString Frm_Report_Setup::BuildInputField() const
{
    QString inputs;
    for (const QComboBox *list : ImgCom_Input) {
        const QString key = setupSelectedKey(list);
        if (key.isEmpty() || key == kSetupNoItemKey)
            continue;
        inputs += QLatin1Char(',') + list->currentData(TagRole).toString() + QLatin1Char('.') + key;
    }
    if (!m_otherInputs.isEmpty())
        inputs += QLatin1Char(',') + m_otherInputs;
    if (inputs.size() > 1)
        inputs.remove(0, 1);
    return inputs;
}

// Shows the tip itself, so a caller only has to stop when the result is true.
bool Frm_Report_Setup::NameTaken(const QString &name, const QString &ownNumber)
{
    if (!SavedNames::taken(SavedNames::Kind::Report, name, ownNumber))
        return false;
    setupTip(SavedNames::takenMessage(SavedNames::Kind::Report, name));
    return true;
}

// Saves the definition first and updates the shared lists afterwards. If saving fails, a tip is
// shown and the wizard stays open with everything entered.
void Frm_Report_Setup::QvBut_Find_Click()
{
    if (!m_report)
        return;
    // A new report's name is checked again before anything is written: another report may have
    // taken it meanwhile. A changed report keeps the name it was found by.
    if (!editing() && NameTaken(m_report->rName, QString()))
        return;
    const std::shared_ptr<RemindSub_Cls> query = m_report->rSql();
    try {
        std::shared_ptr<report::Report> layout = m_report->Report();
        if (!layout) {
            layout = std::make_shared<report::Report>();
            m_report->setReport(layout);
        }
        // The title follows the report's name at each save, whatever was set in the designer.
        layout->setTitle(m_report->rName);
        if (query->InputField == kSetupSpecialInput) {
            // Yes, No, Cancel; information; the second button preselected.
            const int answer = PublicFunction_Bas::ShowMsg(QStringLiteral("输入提示是个特殊的设置，是否清除?\r\n"
                                                                          "建议不要清除特殊需要的设置,请选择否."),
                                                           3 + 64 + 256, QString());
            // Only 6, the Yes answer, replaces the special setting with the inputs chosen here;
            // otherwise it is saved unchanged.
            if (answer == 6)
                query->InputField = BuildInputField();
        } else {
            query->InputField = BuildInputField();
        }
        if (!m_report->SavetoDB()) {
            setupTip(QStringLiteral("保存失败."));
            return;
        }
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Setup Save]"), 1, true);
        setupTip(QStringLiteral("保存失败."));
        return;
    }
    if (editing() && m_listed) {
        // Only a saved change reaches the definition that the lists and the open windows hold; its
        // template object stays the same object with the saved layout in it.
        m_listed->rName = m_report->rName;
        m_listed->setRSql(m_report->rSql());
        m_listed->Tag = m_report->Tag;
        m_listed->AnyData.reset();
        // Loading the text into the held object keeps pointers to it valid; replacing the object
        // would leave other holders with the old layout.
        if (const std::shared_ptr<report::Report> held = m_listed->Report())
            held->loadFromText(m_report->Report()->toText());
        else
            m_listed->setReport(m_report->Report());
    } else if (!editing() && gReports) {
        // The report is already stored at this point, so a failure to add it to the list is logged
        // and the wizard still closes.
        try {
            gReports->AddReportItem(m_report);
        } catch (const TrappedError &e) {
            PublicFunction_Bas::LogError(e, QStringLiteral("[IN Report Setup Save]"), 1);
        }
        JoinFunctionToStartPage(m_report->ReportID());
    }
    accept();
}

// Both accept and reject end here, so one check covers Finish, Cancel and closing the window. The
// reports are released only after that check, because hasUnsavedWork still reads the template
// through m_report.
void Frm_Report_Setup::done(int result)
{
    if (!UnsavedChanges::mayEndDialog(*this, *this, result))
        return;
    m_report.reset();
    m_listed.reset();
    QDialog::done(result);
}
