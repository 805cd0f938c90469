// Every window the program makes by name, opened as its opener opens it (or, for a window only other
// windows open, made by name and shown), and every button in it clicked with the mouse: a click must
// reach something beyond the button, and no click may show the database engine's own message.
// Message boxes and windows that come up are answered or closed.

#include "sweep/SweepFixture.h"
#include "BuildPaths.h"

#include "support/WidgetEvents.h"
#include "support/WindowChecks.h"

#include "platform/spread/SheetView.h"
#include "platform/xtp/TabWorkspace.h"
#include "records/grid/Frm_Grid.h"
#include "shell/MDIMain.h"
#include "shell/Main_bas.h"
#include "shell/frmLogin.h"
#include "widgets/GridPrintSettings.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>

#include <set>
#include <string>

const QList<sweep::AllowedButton> &allowedButtons()
{
    static const QList<sweep::AllowedButton> allowed = {
        // The combining window only shows the structure of the first ledger so far; what a
        // combination of ledgers is, and so editing, deleting and saving one, is not settled.
        {"Frm_unitTable", "QvBut_Edit", "no action of its own yet: the combining window only shows"},
        {"Frm_unitTable", "QvBut_Del", "no action of its own yet: the combining window only shows"},
        {"Frm_unitTable", "QvBut_Save", "no action of its own yet: the combining window only shows"},
        // The column choosers show buttons for moving all fields at once, with nothing behind them.
        {"Frm_ShowHidtField", "QvButAllRight", "no action of its own: moving all fields is not offered"},
        {"Frm_ShowHidtField", "QvButAllLeft", "no action of its own: moving all fields is not offered"},
        {"Frm_SelectField", "QvButAllRight", "no action of its own: moving all fields is not offered"},
        {"Frm_SelectField", "QvButAllLeft", "no action of its own: moving all fields is not offered"},
        {"Frm_SqlSetup", "QvButAllRight", "no action of its own: moving all fields is not offered"},
        {"Frm_SqlSetup", "QvButAllLeft", "no action of its own: moving all fields is not offered"},
        // The report layout keeps the stored condition of an attachment on this button and carries it
        // through unchanged; clicking it does nothing.
        {"Frm_RManage", "QvBut_Rale", "no action of its own: it only carries the stored condition"},
        // The plan adjustment window's "保存" does nothing yet.
        {"mFrm_JHXDdetails", "CmdSave", "no action of its own: the plan adjustments are not saved"},
        // The user rights window's "权限条件" has no condition editor behind it.
        {"Frm_UserMagNew", "QvButton3", "no action of its own: no condition editor behind it"},
    };
    return allowed;
}

const QList<sweep::KnownFault> &knownFaults()
{
    static const QList<sweep::KnownFault> known;
    return known;
}

namespace {

// The names of the windows the cases below sweep.
std::set<std::string> &sweptNames()
{
    static std::set<std::string> names;
    return names;
}

bool noteSwept(const char *name)
{
    return sweptNames().insert(name).second;
}

// The shown window of its own whose class is `name`.
QWidget *shownWindowOf(const char *name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->inherits(name))
            return window;
    }
    return nullptr;
}

class WindowSweepTest : public SweepTest
{
protected:
    // The record window of the ledger in its workspace tab, opened by the dispatcher when it is not
    // open yet, its rows read.
    Frm_Grid *ledgerWindow()
    {
        if (!Main_bas::ActivateOpenTab(QStringLiteral("台帐,USE1")))
            main->ActionFunRun(87, QStringLiteral("USE1"), false, QStringLiteral("台帐,USE1"));
        auto *grid = qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild());
        if (!grid)
            return nullptr;
        grid->waitForCount();
        // What it prints goes to a file.
        PublicFunction_Bas::GridPrinter(*grid->fpSpd_Grid).setOutputFileName(printedFile());
        return grid;
    }

    // A window the record window opens for one of its commands, as its bars run the command; a
    // modal one is swept inside its own event loop.
    sweep::Opening recordCommand(const QString &label, qint16 id, const char *windowClass, bool modal)
    {
        sweep::Opening opening;
        opening.label = label;
        if (modal)
            opening.modalClass = QString::fromLatin1(windowClass);
        opening.open = [this, id, windowClass, modal]() -> QWidget * {
            Frm_Grid *grid = ledgerWindow();
            if (!grid)
                return nullptr;
            grid->ActionaFunbyID(id, true);
            return modal ? nullptr : shownWindowOf(windowClass);
        };
        opening.close = [](QWidget *window) {
            const QPointer<QWidget> guard(window);
            if (guard && guard->isVisible())
                dismissWindow(guard);
            if (guard && guard->isVisible())
                guard->hide();
        };
        return opening;
    }
};

// A window made by name and shown, prepared by the function after the name (none: as made), as the
// window that opens it prepares it.
#define SWEEP_REGISTERED(test, name, ...)                                                                       \
    [[maybe_unused]] const bool swept_##test = noteSwept(name);                                                \
    TEST_P(WindowSweepTest, test)                                                                               \
    {                                                                                                           \
        sweep(registered(QStringLiteral(name), __VA_ARGS__));                                                   \
    }

// A window the record window of the ledger opens for its command.
#define SWEEP_RECORD_COMMAND(test, name, id, modal)                                                            \
    [[maybe_unused]] const bool swept_##test = noteSwept(name);                                                \
    TEST_P(WindowSweepTest, test)                                                                               \
    {                                                                                                           \
        sweep(recordCommand(QStringLiteral(#test), id, name, modal));                                           \
    }

// A window the main window's dispatcher shows modally for the command.
#define SWEEP_MODAL_COMMAND(test, name, id, key)                                                               \
    [[maybe_unused]] const bool swept_##test = noteSwept(name);                                                \
    TEST_P(WindowSweepTest, test)                                                                               \
    {                                                                                                           \
        sweep(modalCommand(QStringLiteral(#test), id, QString(), QStringLiteral(key), QStringLiteral(name)));   \
    }

// A window the main window's dispatcher opens for the command without waiting for it.
#define SWEEP_COMMAND(test, name, id, key)                                                                     \
    [[maybe_unused]] const bool swept_##test = noteSwept(name);                                                \
    TEST_P(WindowSweepTest, test)                                                                               \
    {                                                                                                           \
        sweep(command(QStringLiteral(#test), id, QString(), QStringLiteral(key), [] { return shownWindowOf(name); })); \
    }

// A window the main window's dispatcher opens as a tab of its workspace: the selected tab's window.
#define SWEEP_TAB_COMMAND(test, name, id, key)                                                                 \
    [[maybe_unused]] const bool swept_##test = noteSwept(name);                                                \
    TEST_P(WindowSweepTest, test)                                                                               \
    {                                                                                                           \
        sweep(command(QStringLiteral(#test), id, QString(), QStringLiteral(key), [this]() -> QWidget * {         \
            QWidget *tab = main->Workspace->ActiveChild();                                                      \
            return tab && tab->isVisible() && tab->inherits(name) ? tab : nullptr;                              \
        }));                                                                                                    \
    }

const std::function<void(QWidget *)> kAsMade;

// --- the windows of the dispatcher's commands ---------------------------------------------------------

SWEEP_MODAL_COMMAND(Frm_DBSetting, "Frm_DBSetting", 1, "")
SWEEP_MODAL_COMMAND(Frm_DataInput, "Frm_DataInput", 3, "")
SWEEP_MODAL_COMMAND(Frm_EditOneTable, "Frm_EditOneTable", 4, "")
SWEEP_MODAL_COMMAND(Frm_ChangePDW, "Frm_ChangePDW", 7, "")
SWEEP_MODAL_COMMAND(Frm_MailServer, "Frm_MailServer", 99, "")
SWEEP_MODAL_COMMAND(Frm_Menu, "Frm_Menu", 103, "")
SWEEP_MODAL_COMMAND(Frm_SetSortGroup, "Frm_SetSortGroup", 400, "")
SWEEP_MODAL_COMMAND(Frm_Setup_AddLedger, "Frm_Setup", 36, "")
SWEEP_MODAL_COMMAND(Frm_Setup_ChangeLedger, "Frm_Setup", 37, "台帐,USE1")
SWEEP_MODAL_COMMAND(Frm_Setup_AddDictionary, "Frm_Setup", 94, "")
SWEEP_MODAL_COMMAND(Frm_Dialog, "Frm_Dialog", 38, "")
SWEEP_MODAL_COMMAND(Frm_SetRelation, "Frm_SetRelation", 81, "")
SWEEP_MODAL_COMMAND(Frm_unitTable, "Frm_unitTable", 109, "")
SWEEP_MODAL_COMMAND(Frm_SelectSetup_Add, "Frm_SelectSetup", 89, "")
SWEEP_MODAL_COMMAND(Frm_SelectSetup_Change, "Frm_SelectSetup", 95, "")
SWEEP_MODAL_COMMAND(Frm_DelSelect, "Frm_DelSelect", 96, "")
SWEEP_MODAL_COMMAND(Frm_Remind, "Frm_Remind", 39, "")
SWEEP_MODAL_COMMAND(Frm_SumSetup_Add, "Frm_SumSetup", 98, "")
SWEEP_MODAL_COMMAND(Frm_SumSetup_Change, "Frm_SumSetup", 101, "")
SWEEP_MODAL_COMMAND(Frm_DelSum, "Frm_DelSum", 102, "")
SWEEP_MODAL_COMMAND(Frm_DBSumSQL, "Frm_DBSumSQL", 116, "")
SWEEP_MODAL_COMMAND(Frm_RManage, "Frm_RManage", 104, "")
SWEEP_MODAL_COMMAND(Frm_Report_Setup_Add, "Frm_Report_Setup", 105, "")
SWEEP_MODAL_COMMAND(Frm_Report_Setup_Change, "Frm_Report_Setup", 107, "")
SWEEP_MODAL_COMMAND(Frm_DelReport, "Frm_DelReport", 106, "")
SWEEP_MODAL_COMMAND(Frm_GridDes, "Frm_GridDes", 115, "")
SWEEP_MODAL_COMMAND(frm_GridOpen_Change, "frm_GridOpen", 118, "")
SWEEP_MODAL_COMMAND(frm_GridOpen_Delete, "frm_GridOpen", 119, "")
SWEEP_MODAL_COMMAND(Frm_User, "Frm_User", 90, "")
SWEEP_MODAL_COMMAND(Frm_UserPaw, "Frm_UserPaw", 91, "")
SWEEP_MODAL_COMMAND(frmAbout, "frmAbout", 35, "")
SWEEP_MODAL_COMMAND(frm_ServerPeople, "frm_ServerPeople", 122, "")
// The flow desk's "import functions" of its current menu.
SWEEP_MODAL_COMMAND(Frm_MenuFunSetting, "Frm_MenuFunSetting", 322, "")

SWEEP_TAB_COMMAND(frm_StatCount, "frm_StatCount", 84, "")
SWEEP_TAB_COMMAND(Frm_StatSum, "Frm_StatSum", 85, "")
SWEEP_TAB_COMMAND(Frm_UserManage, "Frm_UserManage", 6, "")
SWEEP_TAB_COMMAND(Frm_UserMag, "Frm_UserMag", 92, "")
SWEEP_COMMAND(Frm_OSetRight, "Frm_OSetRight", 121, "")
SWEEP_TAB_COMMAND(Frm_Organise, "Frm_Organise", 300, "")
SWEEP_COMMAND(Frm_AttributeC_Functions, "Frm_AttributeC", 301, "")
SWEEP_COMMAND(Frm_AttributeC_Ledgers, "Frm_AttributeC", 323, "台帐,USE1")
SWEEP_COMMAND(Frm_AttributeC_Other, "Frm_AttributeC", 324, "")
SWEEP_COMMAND(Frm_HelpWord, "Frm_HelpWord", 120, "")
SWEEP_TAB_COMMAND(frm_FileManage, "frm_FileManage", 25, "")

// The record window of the ledger, in its workspace tab; the start pages in theirs.
[[maybe_unused]] const bool swept_Frm_Grid = noteSwept("Frm_Grid");
TEST_P(WindowSweepTest, Frm_Grid)
{
    sweep(command(QStringLiteral("Frm_Grid"), 87, QStringLiteral("USE1"), QStringLiteral("台帐,USE1"),
                  [this]() -> QWidget * { return qobject_cast<Frm_Grid *>(main->Workspace->ActiveChild()); }));
}

// The record entry window, with its sheet editor, as a double click on a row of the record window
// opens it for that record.
[[maybe_unused]] const bool swept_Frm_EditRecord = noteSwept("Frm_EditRecord");
[[maybe_unused]] const bool swept_Frm_EditGrid = noteSwept("Frm_EditGrid");
TEST_P(WindowSweepTest, Frm_EditRecord)
{
    sweep::Opening opening;
    opening.label = QStringLiteral("Frm_EditRecord");
    opening.modalClass = QStringLiteral("Frm_EditRecord");
    opening.open = [this]() -> QWidget * {
        Frm_Grid *grid = ledgerWindow();
        if (!grid)
            return nullptr;
        doubleClickItem(grid->fpSpd_Grid, grid->fpSpd_Grid->model()->index(0, 1));
        return nullptr;
    };
    opening.close = [](QWidget *) {};
    sweep(opening);
}

SWEEP_RECORD_COMMAND(Frm_ShowHidtField, "Frm_ShowHidtField", 54, false)
SWEEP_RECORD_COMMAND(Frm_FindRecord, "Frm_FindRecord", 55, false)
SWEEP_RECORD_COMMAND(Frm_ReplaceWord, "Frm_ReplaceWord", 56, false)
SWEEP_RECORD_COMMAND(Frm_GridPrint, "Frm_GridPrint", 59, true)
SWEEP_RECORD_COMMAND(Frm_SendMail, "Frm_SendMail", 60, true)
SWEEP_RECORD_COMMAND(Frm_SelValueColor, "Frm_SelValueColor", 137, true)
SWEEP_RECORD_COMMAND(Frm_InputWhere, "Frm_InputWhere", 138, true)
SWEEP_RECORD_COMMAND(Frm_Sort, "Frm_Sort", 139, true)
SWEEP_RECORD_COMMAND(Frm_SelWhere, "Frm_SelWhere", 140, true)

[[maybe_unused]] const bool swept_Frm_Star = noteSwept("Frm_Star");
TEST_P(WindowSweepTest, Frm_Star)
{
    sweep(command(QStringLiteral("Frm_Star"), 97, QString(), QString(),
                  [this] { return main->StartWindow(QStringLiteral("Frm_Star")); }));
}

[[maybe_unused]] const bool swept_Frm_StartTwo = noteSwept("Frm_StartTwo");
TEST_P(WindowSweepTest, Frm_StartTwo)
{
    sweep(command(QStringLiteral("Frm_StartTwo"), 124, QString(), QString(),
                  [this] { return main->StartWindow(QStringLiteral("Frm_StartTwo")); }));
}

// --- the windows other windows open: made by name and shown ----------------------------------------

SWEEP_REGISTERED(Uc_InputList, "Uc_InputList", kAsMade)
SWEEP_REGISTERED(Frm_DBEdit, "Frm_DBEdit", kAsMade)
SWEEP_REGISTERED(Frm_GroupSetting, "Frm_GroupSetting", kAsMade)
SWEEP_REGISTERED(Frm_EditGridList, "Frm_EditGridList", kAsMade)
SWEEP_REGISTERED(frm_RaleData, "frm_RaleData", kAsMade)
SWEEP_REGISTERED(Frm_RalaValue, "Frm_RalaValue", kAsMade)
SWEEP_REGISTERED(Frm_TreeView, "Frm_TreeView", kAsMade)
SWEEP_REGISTERED(Frm_SelectField, "Frm_SelectField", kAsMade)
SWEEP_REGISTERED(Frm_GridView, "Frm_GridView", kAsMade)
SWEEP_REGISTERED(Frm_EditRows, "Frm_EditRows", kAsMade)
SWEEP_REGISTERED(ExcelOptions, "ExcelOptions", kAsMade)
SWEEP_REGISTERED(Frm_RaleShow, "Frm_RaleShow", kAsMade)
SWEEP_REGISTERED(Frm_InputSetting, "Frm_InputSetting", kAsMade)
SWEEP_REGISTERED(Frm_InputConfig, "Frm_InputConfig", kAsMade)
SWEEP_REGISTERED(Frm_InputEventConfig, "Frm_InputEventConfig", kAsMade)
SWEEP_REGISTERED(Frm_SumView, "Frm_SumView", kAsMade)
SWEEP_REGISTERED(Frm_GridAView, "Frm_GridAView", kAsMade)
SWEEP_REGISTERED(mFrm_JHXD, "mFrm_JHXD", kAsMade)
SWEEP_REGISTERED(mFrm_JHXDdetails, "mFrm_JHXDdetails", kAsMade)
SWEEP_REGISTERED(mFrm_GLFY, "mFrm_GLFY", kAsMade)
SWEEP_REGISTERED(Frm_ConnectionSetting, "Frm_ConnectionSetting", kAsMade)
SWEEP_REGISTERED(Frm_Updata, "Frm_Updata", kAsMade)
SWEEP_REGISTERED(Frm_UserMagNew, "Frm_UserMagNew", kAsMade)
SWEEP_REGISTERED(Frm_UserLog, "Frm_UserLog", kAsMade)
SWEEP_REGISTERED(Frm_UserPow, "Frm_UserPow", kAsMade)
SWEEP_REGISTERED(Frm_ARightHeightSet, "Frm_ARightHeightSet", kAsMade)
SWEEP_REGISTERED(Frm_AShowUsrAndRole, "Frm_AShowUsrAndRole", kAsMade)
SWEEP_REGISTERED(Frm_ARightWinXP, "Frm_ARightWinXP", kAsMade)
SWEEP_REGISTERED(Frm_SqlSetup, "Frm_SqlSetup", kAsMade)
SWEEP_REGISTERED(Frm_PicTable, "Frm_PicTable", kAsMade)
SWEEP_REGISTERED(frmLogin, "frmLogin", [](QWidget *w) { qobject_cast<frmLogin *>(w)->INitForm(); })
SWEEP_REGISTERED(frm_toolbox, "frm_toolbox", kAsMade)
SWEEP_REGISTERED(frmEditorText, "frmEditorText", kAsMade)
SWEEP_REGISTERED(frmViewEvents, "frmViewEvents", kAsMade)
SWEEP_REGISTERED(frmViewPerspectives, "frmViewPerspectives", kAsMade)
SWEEP_REGISTERED(frmViewProperties, "frmViewProperties", kAsMade)
SWEEP_REGISTERED(frmViewTasks, "frmViewTasks", kAsMade)
SWEEP_REGISTERED(frmEditorBrowser, "frmEditorBrowser", kAsMade)
SWEEP_REGISTERED(Frm_GridPrintDlg, "Frm_GridPrintDlg", kAsMade)
SWEEP_REGISTERED(Frm_GridPrintSetup, "Frm_GridPrintSetup", kAsMade)
SWEEP_REGISTERED(frm_RemindAction, "frm_RemindAction", kAsMade)
SWEEP_REGISTERED(Frm_ReportView, "Frm_ReportView", kAsMade)
SWEEP_REGISTERED(Frm_ReportAView, "Frm_ReportAView", kAsMade)
SWEEP_REGISTERED(Frm_ReportDseG, "Frm_ReportDseG", kAsMade)
SWEEP_REGISTERED(Frm_MSqlLook, "Frm_MSqlLook", kAsMade)
SWEEP_REGISTERED(Frm_OrderEdit, "Frm_OrderEdit", kAsMade)
SWEEP_REGISTERED(Frm_UISetKey, "Frm_UISetKey", kAsMade)
SWEEP_REGISTERED(Frm_GridDataEdit, "Frm_GridDataEdit", kAsMade)

KORVANE_INSTANTIATE_ON_SQLITE(WindowSweepTest);

// Every name a subsystem registers its window under is among the cases above: a window registered
// later is swept as soon as it gets its case.
TEST(WindowSweepList, EveryWindowRegisteredByNameHasACase)
{
    static const QRegularExpression registration(QStringLiteral("Register\\(QStringLiteral\\(\"([^\"]+)\"\\)"));
    const QString sources = QDir(testsSourceDir() + QStringLiteral("/../src")).absolutePath();
    ASSERT_TRUE(QDir(sources).exists()) << sources.toStdString();
    QSet<QString> registered;
    for (QDirIterator files(sources, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         files.hasNext();) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = registration.globalMatch(text); match.hasNext();)
            registered.insert(match.next().captured(1));
    }
    EXPECT_GE(registered.size(), 90);
    for (const QString &name : registered)
        EXPECT_TRUE(sweptNames().count(name.toStdString())) << "no sweep case for " << name.toStdString();
    for (const std::string &name : sweptNames())
        EXPECT_TRUE(registered.contains(QString::fromStdString(name))) << name << " is not registered";
}

} // namespace
