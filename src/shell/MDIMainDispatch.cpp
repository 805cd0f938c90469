// The command dispatcher: every command id of the bars, the start pages, the panes and the user
// list ends here and opens its window or runs its action. Windows of other subsystems are made by
// name through the window registry, and what is set on them before they show goes by member name,
// so a window that a subsystem registers later needs nothing here.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/Messages.h"
#include "base/ServiceContact.h"
#include "base/UnsavedChanges.h"
#include "common/PublicFunction_Bas.h"
#include "core/CallByName.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "reports/Reports_cls.h"
#include "platform/xtp/TabWorkspace.h"
#include "rights/CUser_cls.h"
#include "rights/RightsGuard.h"
#include "rights/UserUIConFig_Cls.h"
#include "rights/UserUIConfigs_Cls.h"
#include "rights/WindowRights.h"
#include "shell/Main_bas.h"
#include "shell/SavedQueryOpener.h"
#include "shell/UIModeRow_p.h"
#include "shell/frmLogin.h"
#include "stats/AnlySumData.h"
#include "widgets/HelpPage.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButtons.h"
#include "widgets/WindowHelpers.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>

#include <exception>
#include <memory>

namespace {

const QString kDispatchPosition = QStringLiteral("in [MDIMain:ActionFunRun]");

// Workspace: a maximised child window of the main window, one tab of the workspace.
enum class Show { Modal, Modeless, Workspace };

// What a command sets on its window before showing it, by member name.
using Prepare = MDIMain::WindowPrepare;

// A command that shows one window of another subsystem.
struct WindowCommand {
    qint32 id;
    const char *window;
    Show show;
    bool single; // the window's one instance, shown again; else a new window released after it closes
    Prepare prepare;
};

// Sets a declared property of the window; a window without it raises the missing-member error, as a
// call by name does.
void setMember(QObject *window, const char *name, const QVariant &value)
{
    if (window->metaObject()->indexOfProperty(name) < 0)
        throw TrappedError::runtime(438, QStringLiteral("Object doesn't support this property or method"));
    window->setProperty(name, value);
}

// The function's own key: the part of the function key after its last ",".
QString ownKey(const QString &sfKey)
{
    return PublicFunction_Bas::GetAfterLast(sfKey, QStringLiteral(","));
}

// The design windows preselect the function they were called for, when there is one.
void setDesignKey(QObject *window, const char *name, const QString &sfKey)
{
    if (!sfKey.isEmpty())
        setMember(window, name, ownKey(sfKey));
}

template <qint32 Mode>
void setUpLedger(QObject *window, const QString &)
{
    setMember(window, "tSetUpMode", Mode);
}

template <qint32 ItemIndex>
void setUpAttributes(QObject *window, const QString &sfKey)
{
    setMember(window, "RightKeyAT", sfKey);
    setMember(window, "ItemIndexAC", ItemIndex);
}

template <qint32 Mode>
void setUpFormChooser(QObject *window, const QString &)
{
    CallByName(window, "InitMode", {Mode});
}

const WindowCommand kWindowCommands[] = {
    // System items.
    {1, "Frm_DBSetting", Show::Modal, true, nullptr},
    {3, "Frm_DataInput", Show::Modal, true, nullptr},
    {4, "Frm_EditOneTable", Show::Modal, true, nullptr},
    {7, "Frm_ChangePDW", Show::Modal, true, nullptr},
    {99, "Frm_MailServer", Show::Modal, true, nullptr},
    {103, "Frm_Menu", Show::Modal, false, nullptr},
    {400, "Frm_SetSortGroup", Show::Modal, true, nullptr},
    // Ledger design.
    {36, "Frm_Setup", Show::Modal, true, setUpLedger<1>},
    {37, "Frm_Setup", Show::Modal, true,
     [](QObject *window, const QString &sfKey) {
         setUpLedger<2>(window, sfKey);
         setDesignKey(window, "DataKeySU", sfKey);
     }},
    {94, "Frm_Setup", Show::Modal, true, setUpLedger<3>},
    {38, "Frm_Dialog", Show::Modal, true, nullptr},
    {81, "Frm_SetRelation", Show::Modal, true, [](QObject *window, const QString &) { CallByName(window, "SetTables", {}); }},
    {109, "Frm_unitTable", Show::Modal, true, nullptr},
    // Queries and reminders.
    {89, "Frm_SelectSetup", Show::Modal, true, [](QObject *window, const QString &) { setMember(window, "tState", 1); }},
    {95, "Frm_SelectSetup", Show::Modal, true,
     [](QObject *window, const QString &sfKey) {
         setMember(window, "tState", 2);
         setDesignKey(window, "DataKeySSU", sfKey);
     }},
    {96, "Frm_DelSelect", Show::Modal, true, nullptr},
    {39, "Frm_Remind", Show::Modal, true, nullptr},
    // Statistics.
    {98, "Frm_SumSetup", Show::Modal, true, nullptr},
    {101, "Frm_SumSetup", Show::Modal, true,
     [](QObject *window, const QString &sfKey) {
         CallByName(window, "SetOPtional", {6});
         setDesignKey(window, "DataKeySumSU", sfKey);
     }},
    {102, "Frm_DelSum", Show::Modal, true, nullptr},
    {84, "frm_StatCount", Show::Workspace, true, nullptr},
    {85, "Frm_StatSum", Show::Workspace, true, nullptr},
    {116, "Frm_DBSumSQL", Show::Modal, true, nullptr},
    // Reports.
    {104, "Frm_RManage", Show::Modal, true, nullptr},
    {105, "Frm_Report_Setup", Show::Modal, true, [](QObject *window, const QString &) { CallByName(window, "InitSetup", {false}); }},
    {107, "Frm_Report_Setup", Show::Modal, true,
     [](QObject *window, const QString &sfKey) {
         CallByName(window, "InitSetup", {true});
         setDesignKey(window, "DataReportSU", sfKey);
     }},
    {106, "Frm_DelReport", Show::Modal, true, nullptr},
    // Designed forms: a new designer or chooser each time.
    {115, "Frm_GridDes", Show::Modal, false,
     [](QObject *window, const QString &) { CallByName(window, "InitGridSheet", {QString(), 5, false}); }},
    {118, "frm_GridOpen", Show::Modal, false, setUpFormChooser<2>},
    {119, "frm_GridOpen", Show::Modal, false, setUpFormChooser<3>},
    // Users, rights and function properties.
    {90, "Frm_User", Show::Modal, true, [](QObject *window, const QString &) { CallByName(window, "ShowUserByMode", {1, QString()}); }},
    {91, "Frm_UserPaw", Show::Modal, true, nullptr},
    {93, "Frm_UserPaw", Show::Modal, true, nullptr},
    {6, "Frm_UserManage", Show::Workspace, true, nullptr},
    {92, "Frm_UserMag", Show::Workspace, true, nullptr},
    {121, "Frm_OSetRight", Show::Modeless, true, nullptr},
    {300, "Frm_Organise", Show::Workspace, true, nullptr},
    {301, "Frm_AttributeC", Show::Modeless, true, setUpAttributes<2>},
    {323, "Frm_AttributeC", Show::Modeless, true, setUpAttributes<1>},
    {324, "Frm_AttributeC", Show::Modeless, true, setUpAttributes<3>},
    // Help, service and documents.
    {120, "Frm_HelpWord", Show::Modeless, true, nullptr},
    {35, "frmAbout", Show::Modal, true, nullptr},
    {122, "frm_ServerPeople", Show::Modal, true, nullptr},
    {25, "frm_FileManage", Show::Workspace, true, [](QObject *window, const QString &sfKey) { CallByName(window, "LetsfKey", {sfKey}); }},
};

// A window that its own code does not place opens over the main window at its first showing,
// not where the window manager happens to put it (the screen's top left, over the menu bar).
void placeOverMainWindow(QWidget *window)
{
    if (window->isVisible() || window->testAttribute(Qt::WA_Moved))
        return;
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    centreOnOwner(window);
}

// Shows the window modally and returns when it has closed. A window that is open already (a
// command from a modeless window while it runs) is only brought to the front.
void showModal(QWidget *window)
{
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
        return;
    }
    placeOverMainWindow(window);
    execModal(window);
}

void showModeless(QWidget *window)
{
    placeOverMainWindow(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void showUnknownId(qint32 id)
{
    PublicFunction_Bas::ShowMsg(QStringLiteral("Unknow ID [") + QString::number(id) + QStringLiteral("] "), 64, QString());
}

void showBalloon(const QString &text)
{
    Main_bas::ShowToolTipMessage(text, 2, QString());
}

// The forum for every help and service id; a help link that is itself a web address opens that.
QString serviceAddress(qint32 id, const QString &pInfo)
{
    const QString link = pInfo.trimmed();
    if (id == 27
        && (link.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || link.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)))
        return link;
    return ServiceContact::ForumAddress();
}

} // namespace

void MDIMain::ActionFunRun(qint32 id, const QString &pInfo, bool pReadOnly, const QString &sfKey)
{
    // A window that fails while it is made, set up or shown is reported; the program goes on.
    try {
        if (!dispatch(id, pInfo, pReadOnly, sfKey))
            showUnknownId(id);
    } catch (const TrappedError &e) {
        PublicFunction_Bas::LogError(e, kDispatchPosition, 1);
    } catch (const std::exception &e) {
        PublicFunction_Bas::LogError(TrappedError::runtime(5, QString::fromLocal8Bit(e.what())), kDispatchPosition, 1);
    }
}

bool MDIMain::dispatch(qint32 id, const QString &pInfo, bool pReadOnly, const QString &sfKey)
{
    // Whoever raised the id, a command the user may not run stops here, told why.
    if (!RightsGuard::MayRun(id))
        return true;
    switch (id) {
    case 8:
        close();
        return true;
    case 32:
    case 33:
    case 34:
    case 86:
        return true; // accepted and ignored
    case 123:
        if (frmLogin::CheckForUpdate)
            frmLogin::CheckForUpdate(QString()); // the design information's update address
        else
            WindowRegistry::ShowNotProvided();
        return true;
    case 325: {
        // Once only: no design id is 325.
        const qint32 designId = GetDesignActionId(ownKey(sfKey));
        if (!dispatch(designId, pInfo, pReadOnly, sfKey))
            showUnknownId(designId);
        return true;
    }
    case 5111:
    case 5112:
    case 5120:
        switchUIMode(id == 5111 ? 0 : id == 5112 ? 1 : 2);
        return true;
    default:
        break;
    }
    if (id >= 26 && id <= 30) {
        OpenHelpPage(serviceAddress(id, pInfo));
        return true;
    }
    if (id >= 4000 && id <= 5000) {
        // The store's popup commands go to the store's window, the workspace tab command 25 opened.
        if (QWidget *store = workspaceWindow(QStringLiteral("frm_FileManage")))
            CallByName(store, "ActionFun", {id});
        return true;
    }
    return runDataCommand(id, pInfo, pReadOnly, sfKey) || runStartPageCommand(id) || runWindowCommand(id, sfKey);
}

bool MDIMain::runDataCommand(qint32 id, const QString &pInfo, bool pReadOnly, const QString &sfKey)
{
    switch (id) {
    case 87:
        openLedger(pInfo, pReadOnly, sfKey);
        return true;
    case 82:
        openSavedQuery(pInfo, pReadOnly, sfKey);
        return true;
    case 100:
        if (!Main_bas::ActivateOpenTab(sfKey))
            openStatistic(pInfo, sfKey);
        return true;
    case 108:
        if (!Main_bas::ActivateOpenTab(sfKey)) {
            bool readTimes = false;
            ViewReport(gReports ? gReports->Item(pInfo) : nullptr, sfKey, readTimes);
        }
        return true;
    default:
        return false;
    }
}

void MDIMain::openLedger(const QString &pInfo, bool pReadOnly, const QString &sfKey)
{
    if (pInfo.isEmpty() || Main_bas::ActivateOpenTab(sfKey))
        return;
    if (!gDBBase || !gDBBase->UserTable || !gDBBase->UserTable->HasTable(pInfo)) {
        showBalloon(QStringLiteral("检测不到该台帐信息。"));
        return;
    }
    std::unique_ptr<QWidget> grid(WindowRegistry::Create(QStringLiteral("Frm_Grid")));
    if (!grid)
        return;
    CallByName(grid.get(), "LetsfKey", {sfKey});
    CallByName(grid.get(), "IniConfigByTable", {pInfo, pReadOnly}); // the window reports its own failure
    setMember(grid.get(), "fMain", QVariant::fromValue<QWidget *>(this));
    ShowInWorkspace(grid.release(), sfKey);
}

void MDIMain::openSavedQuery(const QString &pInfo, bool pReadOnly, const QString &sfKey)
{
    if (pInfo.isEmpty() || Main_bas::ActivateOpenTab(sfKey))
        return;
    const SavedQueryOpener::Opener &opener = SavedQueryOpener::Installed();
    if (!opener) {
        WindowRegistry::ShowNotProvided();
        return;
    }
    // The opener unloads the window itself when its set-up fails half way.
    const QPointer<QWidget> grid(WindowRegistry::Create(QStringLiteral("Frm_Grid")));
    if (!grid)
        return;
    bool ready = false;
    try {
        CallByName(grid, "LetsfKey", {sfKey});
        ready = opener(pInfo, grid, pReadOnly);
    } catch (...) {
        delete grid.data();
        throw;
    }
    if (!ready) {
        delete grid.data();
        showBalloon(QStringLiteral("查询有误请重新查询。"));
        return;
    }
    grid->setWindowIcon(QApplication::windowIcon());
    ShowInWorkspace(grid, sfKey);
}

void MDIMain::openStatistic(const QString &pInfo, const QString &sfKey)
{
    std::unique_ptr<QWidget> view(WindowRegistry::Create(QStringLiteral("Frm_SumView")));
    if (!view)
        return;
    CallByName(view.get(), "LetsfKey", {sfKey});
    std::shared_ptr<AnalyzeData_Cls> statistic;
    if (gAnlySumData) {
        try {
            statistic = gAnlySumData->Item(pInfo);
        } catch (const TrappedError &) {
            // Not listed: told below as a statistic that cannot be configured.
        }
    }
    if (!statistic || !CallByName(view.get(), "SetConfig", {QVariant::fromValue(statistic)}).toBool()) {
        showBalloon(QStringLiteral("统计有误，请重新设置统计。"));
        return;
    }
    ShowInWorkspace(view.release(), sfKey);
}

bool MDIMain::runStartPageCommand(qint32 id)
{
    switch (id) {
    case 6102:
        CloseActiveChild();
        return true;
    case 124:
        ShowStartPage();
        return true;
    case 97:
        ShowClassicStartPage();
        return true;
    case 113:
    case 114: {
        // The start page renames or copies the function it last marked; the tree has none.
        if (gUIMode == 1)
            return true;
        const bool classic = gUIMode == 0;
        QWidget *page = StartWindow(classic ? QStringLiteral("Frm_Star") : QStringLiteral("Frm_StartTwo"));
        const char *member = id == 113 ? (classic ? "ChangeName" : "ChangeName_StartTwo")
                                       : (classic ? "CoypFun" : "CoypFun_StartTwo");
        if (page)
            CallByName(page, member, {id});
        return true;
    }
    default:
        break;
    }
    // The flow desk's design bar acts on the flow desk whatever the mode.
    if (id != 304 && id != 305 && id != 306 && id != 322 && (id < 308 || id > 319))
        return false;
    QWidget *desk = StartWindow(QStringLiteral("Frm_StartTwo"));
    if (!desk)
        return true;
    if (id == 304)
        CallByName(desk, "FChoosePic", {});
    else if (id == 305)
        CallByName(desk, "FDelBKPic", {});
    else if (id == 306)
        CallByName(desk, "FMoveImg", {});
    else if (id <= 312)
        CallByName(desk, "FSetColor", {id - 308});
    else if (id <= 319)
        CallByName(desk, "FShowTypeByCaption", {id});
    else
        importFunctions(desk);
    return true;
}

void MDIMain::importFunctions(QWidget *flowDesk)
{
    const qint32 index = CallByName(flowDesk, "GetCurrMenuIndex", {}).toInt();
    if (!gSysButtons)
        throw TrappedError::objectNotSet();
    const SysButtons::Ptr button = gSysButtons->Item(index);
    if (!button)
        throw TrappedError::objectNotSet();
    const Menus_Cls::Ptr menu = ProgramMenus().Item(button->bCaption);
    runSingleWindow(QStringLiteral("Frm_MenuFunSetting"), "InitMenu", {QVariant::fromValue(menu), index}, true);
}

void MDIMain::runSingleWindow(const QString &name, const char *member, const QVariantList &args, bool modal)
{
    QWidget *window = singleWindow(name);
    if (!window)
        return;
    CallByName(window, member, args);
    if (modal)
        showModal(window);
    else
        showModeless(window);
}

bool MDIMain::runWindowCommand(qint32 id, const QString &sfKey)
{
    const WindowCommand *command = nullptr;
    for (const WindowCommand &entry : kWindowCommands) {
        if (entry.id == id)
            command = &entry;
    }
    if (!command)
        return false;
    const QString name = QString::fromLatin1(command->window);
    if (!command->single) {
        const QPointer<QWidget> window(WindowRegistry::Create(name, this));
        if (!window)
            return true;
        window->setWindowFlag(Qt::Window);
        try {
            if (command->prepare)
                command->prepare(window, sfKey);
            showModal(window);
        } catch (...) {
            delete window.data();
            throw;
        }
        delete window.data();
        return true;
    }
    if (command->show == Show::Workspace) {
        showWorkspaceWindow(name, sfKey, command->prepare);
        return true;
    }
    QWidget *window = singleWindow(name);
    if (!window)
        return true;
    if (command->prepare)
        command->prepare(window, sfKey);
    if (command->show == Show::Modal)
        showModal(window);
    else
        showModeless(window);
    return true;
}

bool MDIMain::MayMakeWindow(const QString &name)
{
    // The record window opens the index settings for its own work, whoever the user is.
    if (name.compare(QLatin1String("Frm_SetSortGroup"), Qt::CaseInsensitive) == 0)
        return true;
    // The account window checks its own use when it comes up: anyone may look at his own account
    // (the flow desktop's banner offers it to everyone), adding and changing accounts take the
    // user administration right.
    if (name.compare(QLatin1String("Frm_User"), Qt::CaseInsensitive) == 0)
        return true;
    // The windows that change rights or the start pages' functions, which no command of the table
    // opens, need what they need wherever they show.
    if (WindowRights::Guards(name))
        return WindowRights::MayUse(name);
    // A window that some command opens for this user is made; one that only refused commands open
    // is refused as the first of them is.
    const WindowCommand *refused = nullptr;
    for (const WindowCommand &entry : kWindowCommands) {
        if (name.compare(QLatin1String(entry.window), Qt::CaseInsensitive) != 0)
            continue;
        if (RightsGuard::Permits(gCurrUser, entry.id))
            return true;
        if (!refused)
            refused = &entry;
    }
    return !refused || RightsGuard::MayRun(refused->id);
}

QWidget *MDIMain::singleWindow(const QString &name)
{
    QPointer<QWidget> &window = m_singleWindows[name.toLower()];
    if (!window) {
        // Owned by the main window, yet a window of its own.
        window = WindowRegistry::Create(name, this);
        if (!window)
            return nullptr;
        window->setWindowFlag(Qt::Window);
    }
    return window;
}

// The window's one instance as a tab of the workspace: made at its first use, added at the first
// command that shows it, its tab selected again at the next ones; closing the tab ends it.
QWidget *MDIMain::workspaceWindow(const QString &name)
{
    QPointer<QWidget> &window = m_workspaceWindows[name.toLower()];
    if (!window)
        window = WindowRegistry::Create(name, this); // hidden until its command shows it
    return window;
}

void MDIMain::showWorkspaceWindow(const QString &name, const QString &sfKey, WindowPrepare prepare)
{
    QWidget *window = workspaceWindow(name);
    if (!window)
        return;
    if (prepare)
        prepare(window, sfKey);
    if (!Workspace->SelectChild(window))
        ShowInWorkspace(window, sfKey);
}

void MDIMain::switchUIMode(qint32 mode)
{
    static const char *const values[] = {"Davozirizov_first", "Davozirizov_second", "Davozirizov_third"};
    // The flow desktop's design in progress is settled before its page goes.
    if (mode != gUIMode)
        UnsavedChanges::settleWindow(StartWindow(QStringLiteral("Frm_StartTwo")));
    // Written even when the mode does not change; the connection is closed afterwards.
    uimoderow::run(QStringLiteral("update TSysUserUIConfig set uic_value1 = ?1"), {QString::fromLatin1(values[mode])},
                   true, kDispatchPosition);
    // The user's settings store read the row at the login; its copy follows, or the store's save at
    // the end would write the old mode back over the one chosen now.
    if (gCurrUser && gCurrUser->UIConfigs().HasConfig(UIModeKey))
        gCurrUser->UIConfigs().Item(UIModeKey)->setValue(QString::fromLatin1(values[mode]));
    gUIMode = mode;
    ShowStartPage();
}
