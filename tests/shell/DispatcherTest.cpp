// The main window's command dispatcher against a registry of recording windows: which window each
// command opens, how it shows it, what it sets on it by name, and the data windows, design, start
// page, range, mode, address and failure cases around them.

#include "shell/MDIMain.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "base/UserLog.h"
#include "common/DesktopOpen.h"
#include "controls/QvToolTip.h"
#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "platform/xtp/DockingPaneManager.h"
#include "platform/xtp/TabWorkspace.h"
#include "reports/Reports_cls.h"
#include "shell/Main_bas.h"
#include "shell/MainWindowPort.h"
#include "shell/RightsUser.h"
#include "rights/RightsTablesTest.h"
#include "shell/SavedQueryOpener.h"
#include "shell/SystemMenu.h"
#include "shell/StartPageTables.h"
#include "shell/WindowRegistration.h"
#include "stats/AnlySumData.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/Menus_Cls.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"
#include "widgets/StartPages.h"
#include "widgets/WindowRegistry.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMdiSubWindow>
#include <QSettings>
#include <QUrl>

#include <stdexcept>

namespace {

// A window that records, under its name, every member set on it and how it was shown. Modal
// windows return at once.
class RecordingWindow : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(qint32 tSetUpMode READ none WRITE settSetUpMode)
    Q_PROPERTY(QVariant DataKeySU READ none WRITE setDataKeySU)
    Q_PROPERTY(qint32 tState READ none WRITE settState)
    Q_PROPERTY(QVariant DataKeySSU READ none WRITE setDataKeySSU)
    Q_PROPERTY(QVariant DataKeySumSU READ none WRITE setDataKeySumSU)
    Q_PROPERTY(QVariant DataReportSU READ none WRITE setDataReportSU)
    Q_PROPERTY(QString RightKeyAT READ noText WRITE setRightKeyAT)
    Q_PROPERTY(qint32 ItemIndexAC READ none WRITE setItemIndexAC)
    Q_PROPERTY(QWidget *fMain READ noWidget WRITE setfMain)

public:
    // Static, so that all the windows write into one list and the order of calls across two
    // windows can be checked, as with Frm_StartTwo followed by Frm_MenuFunSetting. An entry is the
    // window's name, a colon and the member, then "=" and the value if there is one:
    // "Frm_Setup:tSetUpMode=1".
    static inline QStringList log;
    // Counts constructions under a name and is not lowered when a window dies. Together with the
    // children still found on the main window it tells a window that was used again (1) from one
    // made anew (2) or one made and thrown away.
    static inline QHash<QString, int> made;
    static inline bool configAnswer = true; // what SetConfig answers
    // Compared with the whole member name, and it stays set until someone clears it, so a window
    // made later would raise as well.
    static inline QString throwIn;          // the member that raises an error

    // The object name serves twice: record() puts it in front of its entries, and the tests look
    // for live windows with findChildren by it.
    RecordingWindow(const QString &name, QWidget *parent) : QDialog(parent)
    {
        setObjectName(name);
        ++made[name];
    }

    // QDialog::exec is left out on purpose: it would show the window and wait in its own event
    // loop for a user who isn't there. Hence a modal run logs "modal" and no "shown".
    int exec() override
    {
        record(QStringLiteral("modal"));
        return Accepted;
    }
    // Logs the change from hidden to visible, not each call to show. A window that is already in
    // view gives no second "shown", which the repeated Frm_HelpWord case relies on.
    void setVisible(bool visible) override
    {
        // Asked before the base class acts, because afterwards isVisible() could already be true
        // and the change would go unseen.
        if (visible && !isVisible())
            record(QStringLiteral("shown"));
        QDialog::setVisible(visible);
    }

    // A Q_PROPERTY without MEMBER needs a READ function even if nobody reads it. One int getter
    // does for the qint32 and QVariant properties, since int converts to both; QWidget * and
    // QString need their own.
    int none() const { return 0; }
    QWidget *noWidget() const { return nullptr; }
    QString noText() const { return QString(); }
    void settSetUpMode(qint32 v) { record("tSetUpMode", v); }
    void setDataKeySU(const QVariant &v) { record("DataKeySU", v); }
    void settState(qint32 v) { record("tState", v); }
    void setDataKeySSU(const QVariant &v) { record("DataKeySSU", v); }
    void setDataKeySumSU(const QVariant &v) { record("DataKeySumSU", v); }
    void setDataReportSU(const QVariant &v) { record("DataReportSU", v); }
    void setRightKeyAT(const QString &v) { record("RightKeyAT", v); }
    void setItemIndexAC(qint32 v) { record("ItemIndexAC", v); }
    // Logs the widget's object name instead of its address, so that the expectation can be plain
    // text such as "Frm_Grid:fMain=MDIMain". A null widget gives an empty value.
    void setfMain(QWidget *v) { record("fMain", v ? v->objectName() : QString()); }

    // This and the methods after it are Q_INVOKABLE because they are called by name: a plain
    // method would not be in the meta-object and could not be found there. Renaming one changes
    // both the call that finds it and the log entry.
    Q_INVOKABLE void LetsfKey(const QString &v) { record("LetsfKey", v); }
    // Both arguments go into one value, the flag as a word: table "usegoods" with true becomes
    // "usegoods,read-only".
    Q_INVOKABLE void IniConfigByTable(const QString &table, bool readOnly)
    {
        record("IniConfigByTable", table + (readOnly ? ",read-only" : ",edit"));
    }
    Q_INVOKABLE bool SetConfig(const QVariant &v)
    {
        // The variant must hold exactly a shared_ptr to AnalyzeData_Cls. With another type value()
        // returns an empty pointer, and there would be no Name to read.
        record("SetConfig", v.value<std::shared_ptr<AnalyzeData_Cls>>()->Name);
        return configAnswer;
    }
    // The comma logs the call and then answers false. The case for command 81 still expects
    // "modal" after it, so a false answer here does not keep Frm_SetRelation from being shown.
    Q_INVOKABLE bool SetTables() { return record("SetTables"), false; }
    Q_INVOKABLE void SetOPtional(qint32 v) { record("SetOPtional", v); }
    Q_INVOKABLE void InitSetup(bool v) { record("InitSetup", v); }
    Q_INVOKABLE void ShowUserByMode(qint32 mode, const QString &key) { record("ShowUserByMode", QString::number(mode) + "|" + key); }
    // Three arguments are joined by bars, so an empty key leaves a leading bar: key "", state 5
    // and false give "|5|false", as command 115 expects.
    Q_INVOKABLE void InitGridSheet(const QString &key, qint32 state, bool formatOnly)
    {
        record("InitGridSheet", key + "|" + QString::number(state) + "|" + (formatOnly ? "true" : "false"));
    }
    Q_INVOKABLE void InitMode(qint32 v) { record("InitMode", v); }
    Q_INVOKABLE void ActionFun(qint32 v) { record("ActionFun", v); }
    Q_INVOKABLE void InitMenu(const QVariant &menu, qint32 index)
    {
        record("InitMenu", menu.value<Menus_Cls::Ptr>()->Name_Str + "|" + QString::number(index));
    }
    Q_INVOKABLE void ChangeName(qint32 v) { record("ChangeName", v); }
    Q_INVOKABLE void CoypFun(qint32 v) { record("CoypFun", v); }
    Q_INVOKABLE void ChangeName_StartTwo(qint32 v) { record("ChangeName_StartTwo", v); }
    Q_INVOKABLE void CoypFun_StartTwo(qint32 v) { record("CoypFun_StartTwo", v); }
    Q_INVOKABLE void FChoosePic() { record("FChoosePic"); }
    Q_INVOKABLE void FDelBKPic() { record("FDelBKPic"); }
    Q_INVOKABLE void FMoveImg() { record("FMoveImg"); }
    Q_INVOKABLE void FSetColor(qint32 v) { record("FSetColor", v); }
    Q_INVOKABLE void FShowTypeByCaption(qint32 v) { record("FShowTypeByCaption", v); }
    // The answer is fixed at 2. The test for importing functions depends on it: it stores its
    // second menu under index 2 and expects that menu to be handed on.
    Q_INVOKABLE qint32 GetCurrMenuIndex() { return record("GetCurrMenuIndex"), 2; }
    Q_INVOKABLE void SetRemindCount(const QString &line, qint32 count)
    {
        record("SetRemindCount", line + "|" + QString::number(count));
    }
    Q_INVOKABLE void Let_StrKey(const QString &v) { record("Let_StrKey", v); }
    Q_INVOKABLE void ChangeMenu(const QString &v) { record("ChangeMenu", v); }
    Q_INVOKABLE void ChangeMenu_StartTwo(const QString &v) { record("ChangeMenu_StartTwo", v); }
    // The user travels as a raw CUser_cls pointer inside the variant. A caller has to wrap it as
    // that very type, as the test does with fromValue<CUser_cls *>; a null pointer is logged as
    // "null" and not followed.
    Q_INVOKABLE void IniUerLog(const QVariant &v)
    {
        const CUser_cls *user = v.value<CUser_cls *>();
        record("IniUerLog", user ? user->uName : QStringLiteral("null"));
    }

private:
    // The one place where entries are built. It writes the entry first and raises afterwards, so a
    // call that fails still appears in the log.
    void record(const char *member, const QVariant &value = QVariant())
    {
        QString entry = objectName() + ":" + QLatin1String(member);
        // An invalid variant means the call had no argument, and the entry then has no "=". An
        // empty string is a valid variant, so an empty key still shows as "Frm_Grid:LetsfKey=",
        // and the two cases stay apart.
        if (value.isValid())
            entry += "=" + (value.typeId() == QMetaType::Bool ? QString(value.toBool() ? "true" : "false") : value.toString());
        log << entry;
        // The error carries the text "the window failed", which the failure test looks for in the
        // question shown to the user.
        if (throwIn == QLatin1String(member))
            throw TrappedError(1004, QStringLiteral("Frm_Test"), QStringLiteral("the window failed"));
    }
    // Lets exec() and setVisible() pass a QString. The Latin-1 bytes live until the end of the
    // call, long enough because the other overload copies the name into its entry.
    void record(const QString &what) { record(what.toLatin1().constData()); }
};

// SetUp registers a recorder for each of these names. A name that is missing here gets the
// registry's notice instead of a window, so a new command's window must be added before its case
// can pass. Frm_NotYetMade is left out for that very purpose.
const char *const kRecorded[] = {
    "Frm_DBSetting", "Frm_DataInput", "Frm_EditOneTable", "Frm_ChangePDW", "Frm_MailServer", "Frm_Menu",
    "Frm_SetSortGroup", "Frm_Setup", "Frm_Dialog", "Frm_SetRelation", "Frm_unitTable", "Frm_SelectSetup",
    "Frm_DelSelect", "Frm_Remind", "Frm_SumSetup", "Frm_DelSum", "frm_StatCount", "Frm_StatSum", "Frm_DBSumSQL",
    "Frm_RManage", "Frm_Report_Setup", "Frm_DelReport", "Frm_GridDes", "frm_GridOpen", "Frm_User", "Frm_UserPaw",
    "Frm_UserManage", "Frm_UserMag", "Frm_UserLog", "Frm_OSetRight", "Frm_Organise", "Frm_AttributeC", "Frm_HelpWord", "frmAbout",
    "frm_ServerPeople", "frm_FileManage", "Frm_Grid", "Frm_SumView", "Frm_MenuFunSetting", "Frm_Star", "Frm_StartTwo",
};

// Records the addresses handed to the desktop.
class OpenedAddresses : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, so "open" must match the slot below. The file
    // scheme is caught too, so that a local path handed to the desktop by mistake would show up in
    // the list and not start a program.
    OpenedAddresses()
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // The handlers are set for the whole process, not for this object alone. Taking them back
    // keeps later tests from having their addresses caught here.
    ~OpenedAddresses() override
    {
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

// Puts a real MDIMain on top of recording windows: the dispatcher, its workspace and the registry
// run as they are, and just the windows they open are replaced. The current user is a super user,
// so rights do not get in the way unless a derived fixture or a test signs in someone else.
class DispatcherTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends that function but not this one, so it
        // has to be asked for. Going on would use a database that was never set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        createMainWindowTables([this](const QString &sql) { exec(sql); });
        // The apostrophe is there on purpose: SQL that pastes the user's name between quotes
        // without doubling it breaks on this user.
        admin.uName = QStringLiteral("o'neil");
        gCurrUser = &admin;
        m_previousLog = SetCurrLogWriter([](const QString &, qint32) {});
        // Emptied first, so that the recorders below are the sole windows to be had and no real
        // window opens during a test.
        WindowRegistry::Clear();
        for (const char *name : kRecorded) {
            const QString windowName = QString::fromLatin1(name);
            // windowName is captured by value because the factory runs long after this turn of the
            // loop has ended.
            WindowRegistry::Register(windowName, [windowName](QWidget *parent) { return new RecordingWindow(windowName, parent); });
        }
        // These members are static and outlive the test, so leftovers of the previous one, above
        // all a member set to raise, have to go before the main window is shown.
        RecordingWindow::log.clear();
        RecordingWindow::made.clear();
        RecordingWindow::configAnswer = true;
        RecordingWindow::throwIn.clear();
        // Written before the main window is shown, so that it starts from a known mode. The mode
        // test pairs this value with gUIMode 0, the classic page.
        storeMode(QStringLiteral("Davozirizov_first"));
        m_before = Main_bas::SetMainWindowFactory([] { return new MDIMain(); });
        ASSERT_TRUE(Main_bas::ShowMainWindow());
        // A QPointer assigned from the cast: null if the window shown is of another class, and the
        // assertion then stops the test before it is used.
        main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
        ASSERT_TRUE(main);
        RecordingWindow::log.clear(); // the classic start page
    }

    void TearDown() override
    {
        // The main window goes first, while the registry, the menus and the log writer it may use
        // are still in place. If a test has deleted it already, the pointer is null and the delete
        // does nothing.
        delete main.data();
        Main_bas::SetMainWindowFactory(m_before);
        // An opener installed by a test captures that test's local variables by reference. It must
        // not stay behind once they are gone.
        SavedQueryOpener::Install({});
        WindowRegistry::Clear();
        // Later tests in the same program expect the real windows, so they are registered again
        // after the recorders have been cleared.
        Main_bas::RegisterAllWindows();
        gMenus.reset();
        gSysButtons.reset();
        SetCurrLogWriter(m_previousLog);
        GlobalsTest::TearDown();
    }

    // Adds a row and does not look for an old one. SetUp has already written the row for o'neil,
    // so a test that calls this again should name another user, as the mode test does. The name is
    // bound as a parameter, so its apostrophe needs no doubling.
    void storeMode(const QString &value, const QString &userName = QStringLiteral("o'neil"))
    {
        conn->ExecuteBound("INSERT INTO TSysUserUIConfig (UIC_KeyIndex, UIC_User, UIC_Value1) VALUES "
                           "('Davozirizov_win', ?1, ?2)",
                           {userName, value});
    }

    void run(qint32 id, const QString &info = QString(), bool readOnly = false, const QString &key = QString())
    {
        main->ActionFunRun(id, info, readOnly, key);
    }

    // The prompts of the boxes recorded since the last clear, in order. Comparing the whole list
    // checks the number of boxes as well as their text, so a second, unwanted box fails the test
    // too.
    QStringList boxes() const
    {
        QStringList prompts;
        for (const auto &request : MessageBoxService::requests())
            prompts << request.prompt;
        return prompts;
    }

    QString balloon() const { return main->findChild<QvToolTip *>(QStringLiteral("QvTlip"))->TipText(); }

    // Holds no single right but is the super user. gCurrUser points at this member, so it has to
    // live as long as the test does.
    RightsUser admin{{}, true};
    // Turns null by itself when the window is destroyed. That is what lets a test delete the
    // window in its middle and TearDown delete it again.
    QPointer<MDIMain> main;

private:
    CurrLogWriter m_previousLog;
    Main_bas::MainWindowFactory m_before;
};

// Sends each command twice. The first round shows which window opens and with which settings, the
// second whether the window is used again or made anew.
TEST_P(DispatcherTest, EachWindowCommandOpensItsWindowByName)
{
    // The windows take different parts of this key. Command 37 passes what follows the comma,
    // "USEGoods", as DataKeySU, while 25, 301, 323 and 324 pass the whole "Menu,USEGoods".
    const QString key = QStringLiteral("Menu,USEGoods");
    const struct {
        qint32 id;
        const char *window;
        QStringList calls; // after the window's name, in order; the last says how it showed (a tab of
                           // the workspace: a maximised child window of the main window)
        bool single;
    } cases[] = {
        {1, "Frm_DBSetting", {"modal"}, true},
        {3, "Frm_DataInput", {"modal"}, true},
        {4, "Frm_EditOneTable", {"modal"}, true},
        {7, "Frm_ChangePDW", {"modal"}, true},
        {99, "Frm_MailServer", {"modal"}, true},
        {103, "Frm_Menu", {"modal"}, false},
        {400, "Frm_SetSortGroup", {"modal"}, true},
        {36, "Frm_Setup", {"tSetUpMode=1", "modal"}, true},
        {37, "Frm_Setup", {"tSetUpMode=2", "DataKeySU=USEGoods", "modal"}, true},
        {94, "Frm_Setup", {"tSetUpMode=3", "modal"}, true},
        {38, "Frm_Dialog", {"modal"}, true},
        {81, "Frm_SetRelation", {"SetTables", "modal"}, true},
        {109, "Frm_unitTable", {"modal"}, true},
        {89, "Frm_SelectSetup", {"tState=1", "modal"}, true},
        {95, "Frm_SelectSetup", {"tState=2", "DataKeySSU=USEGoods", "modal"}, true},
        {96, "Frm_DelSelect", {"modal"}, true},
        {39, "Frm_Remind", {"modal"}, true},
        {98, "Frm_SumSetup", {"modal"}, true},
        {101, "Frm_SumSetup", {"SetOPtional=6", "DataKeySumSU=USEGoods", "modal"}, true},
        {102, "Frm_DelSum", {"modal"}, true},
        {84, "frm_StatCount", {"tab"}, true},
        {85, "Frm_StatSum", {"tab"}, true},
        {116, "Frm_DBSumSQL", {"modal"}, true},
        {104, "Frm_RManage", {"modal"}, true},
        {105, "Frm_Report_Setup", {"InitSetup=false", "modal"}, true},
        {107, "Frm_Report_Setup", {"InitSetup=true", "DataReportSU=USEGoods", "modal"}, true},
        {106, "Frm_DelReport", {"modal"}, true},
        {115, "Frm_GridDes", {"InitGridSheet=|5|false", "modal"}, false},
        {118, "frm_GridOpen", {"InitMode=2", "modal"}, false},
        {119, "frm_GridOpen", {"InitMode=3", "modal"}, false},
        {90, "Frm_User", {"ShowUserByMode=1|", "modal"}, true},
        {91, "Frm_UserPaw", {"modal"}, true},
        {93, "Frm_UserPaw", {"modal"}, true},
        {6, "Frm_UserManage", {"tab"}, true},
        {92, "Frm_UserMag", {"tab"}, true},
        {121, "Frm_OSetRight", {"shown"}, true},
        {300, "Frm_Organise", {"tab"}, true},
        {301, "Frm_AttributeC", {"RightKeyAT=Menu,USEGoods", "ItemIndexAC=2", "shown"}, true},
        {323, "Frm_AttributeC", {"RightKeyAT=Menu,USEGoods", "ItemIndexAC=1", "shown"}, true},
        {324, "Frm_AttributeC", {"RightKeyAT=Menu,USEGoods", "ItemIndexAC=3", "shown"}, true},
        {120, "Frm_HelpWord", {"shown"}, true},
        {35, "frmAbout", {"modal"}, true},
        {122, "frm_ServerPeople", {"modal"}, true},
        {25, "frm_FileManage", {"LetsfKey=Menu,USEGoods", "tab"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const QString name = QString::fromLatin1(c.window);
        // "tab" is a marker of the table, not something a window records. It chooses the workspace
        // checks below and is left out of the expected log.
        const bool tab = c.calls.last() == QLatin1String("tab");
        QStringList expected;
        for (const QString &call : c.calls) {
            if (call != QLatin1String("tab"))
                expected << name + ":" + call;
        }
        for (int time = 1; time <= 2; ++time) {
            RecordingWindow::log.clear();
            // The info text and the read-only flag are given although these windows take neither.
            // If the dispatcher passed them on, an entry that is not in the table would appear.
            run(c.id, QStringLiteral("ignored"), true, key);
            if (tab) {
                // Made once, a tab of the workspace, its tab selected again at the second command.
                const auto live = main->findChildren<RecordingWindow *>(name);
                // Asserted, not just expected, because the lines below take the first element, and
                // an empty list has none.
                ASSERT_EQ(live.size(), 1);
                EXPECT_EQ(RecordingWindow::made.value(name), 1);
                // The window's parent is a QMdiSubWindow only if it sits in the workspace; one
                // shown on its own would have the main window as its parent.
                EXPECT_TRUE(qobject_cast<QMdiSubWindow *>(live.first()->parentWidget()));
                EXPECT_EQ(main->Workspace->ActiveChild(), live.first());
                QStringList calls = RecordingWindow::log;
                calls.removeAll(name + QStringLiteral(":shown")); // as the workspace shows its tab
                // Compared in both rounds. For command 25 this means LetsfKey is set again at the
                // second command although the window is not made again.
                EXPECT_EQ(calls, expected);
                continue;
            }
            // The exact order counts: settings have to come before "modal" or "shown", since a
            // modal window would otherwise be closed before it was set up.
            EXPECT_EQ(RecordingWindow::log, expected);
            // A single window is made once and shown again; the others anew, and gone after.
            EXPECT_EQ(RecordingWindow::made.value(name), c.single ? 1 : time);
            // For a window that is not single, such as Frm_Menu, the count rises from 1 to 2 and
            // no child is left after the command, so the dispatcher has removed it. A single
            // window remains as the one child.
            const auto live = main->findChildren<RecordingWindow *>(name);
            EXPECT_EQ(live.size(), c.single ? 1 : 0);
            if (c.single) {
                // It belongs to the main window but is still a window of its own, not a widget
                // placed inside it.
                EXPECT_TRUE(live.first()->isWindow());
                // Needed for the second round: a window still in view would not log "shown" again.
                live.first()->hide(); // the user closes it
            }
        }
        // Several rows share a window, 36, 37 and 94 for instance all use Frm_Setup. Without a
        // fresh count and a fresh window the next row would find 0 constructions where it expects
        // 1.
        RecordingWindow::made.clear();
        for (RecordingWindow *window : main->findChildren<RecordingWindow *>(name)) {
            // the next command with it starts afresh; a tab goes with its window
            if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
                delete frame;
            else
                delete window;
        }
    }
    EXPECT_TRUE(boxes().isEmpty());

    // Without a key the design windows preselect nothing.
    RecordingWindow::log.clear();
    run(37);
    EXPECT_EQ(RecordingWindow::log, QStringList({"Frm_Setup:tSetUpMode=2", "Frm_Setup:modal"}));
}

// The rows are run in order against the same workspace, and no tab is closed between them. A row
// "on the open key" therefore needs the row before it that opened the tab, so they can't be
// reordered freely.
TEST_P(DispatcherTest, DataWindowsLookForTheOpenTabThenTheirFunction)
{
    TestMessageHandler messages;
    auto goods = std::make_shared<TTable_Cls>();
    // The sole ledger known. The first opening asks for "usegoods" and succeeds, so the search
    // ignores case, while the window receives the name as it was typed.
    goods->TableName_str = QStringLiteral("USEGoods");
    gDBBase->UserTable = std::make_shared<TTables_cls>();
    gDBBase->UserTable->AddItem(goods);
    auto monthly = std::make_shared<AnalyzeData_Cls>();
    monthly->Name = QStringLiteral("月报");
    ASSERT_TRUE(gAnlySumData->AddItem(monthly));
    bool queryReady = true;
    // Stands in for the real opening of a saved query: it logs number, window and mode, and
    // answers queryReady. That is captured by reference, so the end of the test can turn the
    // answer to false without installing anything again.
    SavedQueryOpener::Install([&](const QString &number, QWidget *window, bool readOnly) {
        RecordingWindow::log << QStringLiteral("open R%1 %2 %3").arg(number, window->objectName(), readOnly ? "read-only" : "edit");
        return queryReady;
    });
    const int startTabs = main->workspaceTabCount();
    const struct {
        const char *name;
        qint32 id;
        QString info;
        bool readOnly;
        QString key;
        QStringList calls;
        QString balloon;
        int newTabs;
    } cases[] = {
        {"87 empty name: nothing", 87, "", false, "Menu,USEGoods", {}, "", 0},
        {"87 opens the ledger", 87, "usegoods", true, "Menu,USEGoods",
         {"Frm_Grid:LetsfKey=Menu,USEGoods", "Frm_Grid:IniConfigByTable=usegoods,read-only", "Frm_Grid:fMain=MDIMain", "Frm_Grid:shown"},
         "", 1},
        {"87 on the open key selects its tab", 87, "USEGoods", false, "Menu,USEGoods", {}, "", 0},
        {"87 without a key opens another", 87, "USEGoods", false, "",
         {"Frm_Grid:LetsfKey=", "Frm_Grid:IniConfigByTable=USEGoods,edit", "Frm_Grid:fMain=MDIMain", "Frm_Grid:shown"}, "", 1},
        {"87 and again", 87, "USEGoods", false, "",
         {"Frm_Grid:LetsfKey=", "Frm_Grid:IniConfigByTable=USEGoods,edit", "Frm_Grid:fMain=MDIMain", "Frm_Grid:shown"}, "", 1},
        {"87 missing ledger", 87, "USEGone", false, "Menu,USEGone", {}, "检测不到该台帐信息。", 0},
        {"82 empty number: nothing", 82, "", false, "Menu,Sel3", {}, "", 0},
        {"82 opens the query", 82, "3", true, "Menu,Sel3",
         {"Frm_Grid:LetsfKey=Menu,Sel3", "open R3 Frm_Grid read-only", "Frm_Grid:shown"}, "", 1},
        {"82 on the open key", 82, "3", false, "Menu,Sel3", {}, "", 0},
        {"100 unknown statistic", 100, "无此统计", false, "Menu,Sum无此统计", {"Frm_SumView:LetsfKey=Menu,Sum无此统计"},
         "统计有误，请重新设置统计。", 0},
        {"100 empty name", 100, "", false, "", {"Frm_SumView:LetsfKey="}, "统计有误，请重新设置统计。", 0},
        {"100 opens the statistic", 100, "月报", true, "Menu,Sum月报",
         {"Frm_SumView:LetsfKey=Menu,Sum月报", "Frm_SumView:SetConfig=月报", "Frm_SumView:shown"}, "", 1},
        {"100 on the open key", 100, "", false, "Menu,Sum月报", {}, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingWindow::log.clear();
        // The balloon keeps its last text. Without this a message from the previous row could pass
        // for one of this row.
        main->findChild<QvToolTip *>(QStringLiteral("QvTlip"))->setTipText(QString());
        const int tabs = main->workspaceTabCount();
        // Moves away from the tab in question, so that bringing it forward makes a visible
        // difference.
        main->Workspace->Select(0);
        run(c.id, c.info, c.readOnly, c.key);
        EXPECT_EQ(RecordingWindow::log, c.calls);
        EXPECT_EQ(balloon(), c.balloon);
        ASSERT_EQ(main->workspaceTabCount(), tabs + c.newTabs);
        if (c.newTabs) {
            // New tabs are added at the end, so the old count is the index of the new one: with 1
            // tab before, the new tab is at index 1. The tag holds the key by which a later
            // command finds it again; an empty key is stored as well but does not match later, so
            // each command without a key opens another tab.
            EXPECT_EQ(main->workspaceTabTag(tabs), c.key);
        } else if (!c.key.isEmpty() && c.calls.isEmpty() && c.balloon.isEmpty() && !c.info.isEmpty()) {
            // Reached where a key and an info text were given and neither a call nor a balloon was
            // expected: the tab must then have been selected. The last row has an empty info text
            // and is left out by the condition.
            EXPECT_EQ(main->workspaceTabTag(main->Workspace->SelectedIndex()), c.key); // brought forward
        }
    }
    // Three ledgers, one query and one statistic. The unknown statistic did make a Frm_SumView and
    // set its key, but it added no tab.
    EXPECT_EQ(main->workspaceTabCount(), startTabs + 5);

    // A query that cannot be set up: the balloon, and the window is gone.
    queryReady = false;
    RecordingWindow::made.clear();
    run(82, "4", false, "Menu,Sel4");
    EXPECT_EQ(balloon(), QStringLiteral("查询有误请重新查询。"));
    // One was made, yet four are left below, the three ledgers and the one query opened earlier.
    // So the window of the failed query was created first and then removed again.
    EXPECT_EQ(RecordingWindow::made.value("Frm_Grid"), 1);
    EXPECT_EQ(main->workspaceTabCount(), startTabs + 5);
    EXPECT_EQ(main->findChildren<RecordingWindow *>(QStringLiteral("Frm_Grid")).size(), 4); // the tabs' windows only

    // A report the list does not hold, an empty number too: the report window's error report.
    const auto reportErrors = [this] { return errorLogRows().filter(QStringLiteral("|IN Show Report |")).size(); };
    for (const QString &number : {QStringLiteral("99"), QString()}) {
        // Counted before and after, because the rows stay in the error log and the second number
        // must add one of its own.
        const qsizetype before = reportErrors();
        run(108, number, false, "Menu,Rep" + number);
        EXPECT_EQ(reportErrors(), before + 1);
    }
    EXPECT_EQ(main->workspaceTabCount(), startTabs + 5);
    EXPECT_TRUE(boxes().isEmpty());
}

// Command 325 has no window of its own. It turns the key into the design command of the item and
// runs that, so the expected calls are those of 37, 101, 95 and 107. If nothing fits, or the user
// lacks the right, the id becomes 0 and ends in the box for unknown ids.
TEST_P(DispatcherTest, TheDesignCommandRunsTheDesignIdOfTheKeyOnce)
{
    // Holds the ledger and statistics tools but not the query tool, so "查询,Sel3" fails for this
    // user and works for the super user.
    RightsUser designer({"CTRTableTool", "CTRSumTool"}, false);
    const struct {
        const char *key;
        bool super;
        QStringList calls;
    } cases[] = {
        {"台帐,USEGoods", false, {"Frm_Setup:tSetUpMode=2", "Frm_Setup:DataKeySU=USEGoods", "Frm_Setup:modal"}},
        {"统计,Sum月报", false, {"Frm_SumSetup:SetOPtional=6", "Frm_SumSetup:DataKeySumSU=Sum月报", "Frm_SumSetup:modal"}},
        {"查询,Sel3", false, {}},
        {"查询,Sel3", true, {"Frm_SelectSetup:tState=2", "Frm_SelectSetup:DataKeySSU=Sel3", "Frm_SelectSetup:modal"}},
        {"报表,Rep7", true, {"Frm_Report_Setup:InitSetup=true", "Frm_Report_Setup:DataReportSU=Rep7", "Frm_Report_Setup:modal"}},
        {"DBFile,FileMg", true, {}},
        {"", true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        gCurrUser = c.super ? static_cast<CUser_cls *>(&admin) : &designer;
        RecordingWindow::log.clear();
        MessageBoxService::clear();
        if (c.calls.isEmpty())
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        run(325, QStringLiteral("x"), false, QString::fromUtf8(c.key));
        EXPECT_EQ(RecordingWindow::log, c.calls);
        // The list must match as a whole, so a command that ran twice or gave a second box would
        // be caught.
        EXPECT_EQ(boxes(), c.calls.isEmpty() ? QStringList{QStringLiteral("Unknow ID [0] ")} : QStringList());
    }
    // designer is local to this test. The global pointer must not still point at it when TearDown
    // takes the main window down.
    gCurrUser = &admin;
}

// Rename and copy (113, 114) go to the page of the current mode and do nothing in mode 1. The
// commands of the design bar go to the flow desk in whatever mode.
TEST_P(DispatcherTest, StartPageCommandsFollowTheMode)
{
    ASSERT_TRUE(main->StartWindow("Frm_Star"));
    // The colour commands pass their distance from 308: 308 gives 0 and 312 gives 4. Commands 313
    // and 319 pass their own id unchanged, as 113 and 114 do.
    const struct {
        qint32 mode;
        qint32 id;
        QStringList calls;
    } cases[] = {
        {1, 113, {}},
        {1, 114, {}},
        {2, 113, {"Frm_StartTwo:ChangeName_StartTwo=113"}},
        {2, 114, {"Frm_StartTwo:CoypFun_StartTwo=114"}},
        // The design bar acts on the flow desk whatever the mode.
        {2, 304, {"Frm_StartTwo:FChoosePic"}},
        {2, 305, {"Frm_StartTwo:FDelBKPic"}},
        {2, 306, {"Frm_StartTwo:FMoveImg"}},
        {0, 308, {"Frm_StartTwo:FSetColor=0"}},
        {1, 312, {"Frm_StartTwo:FSetColor=4"}},
        {2, 313, {"Frm_StartTwo:FShowTypeByCaption=313"}},
        {2, 319, {"Frm_StartTwo:FShowTypeByCaption=319"}},
    };
    // Loads the flow desk next to the classic page, since the rows below need its window to exist.
    gUIMode = 2;
    main->ShowStartPage();
    ASSERT_TRUE(main->StartWindow("Frm_StartTwo"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        RecordingWindow::log.clear();
        // Set directly, without showing a start page, so that the desk stays loaded while the mode
        // says something else. This separates "the desk is there" from "the mode is 2".
        gUIMode = c.mode;
        run(c.id);
        EXPECT_EQ(RecordingWindow::log, c.calls);
    }

    // 307, 320 and 321 are no commands.
    for (const qint32 id : {307, 320, 321}) {
        // Each unknown id brings up a box, and each box needs an answer waiting. The boxes are not
        // cleared in between, so all three are compared at the end.
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        run(id);
    }
    EXPECT_EQ(boxes(), QStringList({"Unknow ID [307] ", "Unknow ID [320] ", "Unknow ID [321] "}));
}

TEST_P(DispatcherTest, TheClassicPageTakesRenameAndCopy)
{
    gUIMode = 0;
    for (const qint32 id : {113, 114})
        run(id);
    EXPECT_EQ(RecordingWindow::log, QStringList({"Frm_Star:ChangeName=113", "Frm_Star:CoypFun=114"}));
}

TEST_P(DispatcherTest, ImportingFunctionsOpensTheSettingOnTheFlowDesksMenu)
{
    // Two menus, so that taking the first one by default would be noticed. The recorder's
    // GetCurrMenuIndex answers 2, and the setting must therefore open on "查询信息" with index 2.
    storeStartMenu("台帐信息", 1);
    storeStartMenu("查询信息", 2);
    gSysButtons = std::make_shared<SysButtons>();
    gSysButtons->Add("M1", "台帐信息", 0, QString(), 0, 0);
    gSysButtons->Add("M2", "查询信息", 0, QString(), 0, 0);
    gUIMode = 2;
    main->ShowStartPage();
    // Showing the desk has logged entries of its own; just those of the command are wanted below.
    RecordingWindow::log.clear();
    run(322);
    EXPECT_EQ(RecordingWindow::log, QStringList({"Frm_StartTwo:GetCurrMenuIndex", "Frm_MenuFunSetting:InitMenu=查询信息|2",
                                                 "Frm_MenuFunSetting:modal"}));
}

TEST_P(DispatcherTest, TheFlowDeskRunsTheSingleWindowsByMember)
{
    // Called through the interface and not through MDIMain, so the test uses no more than a start
    // page can reach.
    MainWindowPort *port = main;
    const struct {
        const char *window;
        const char *member;
        QVariantList args;
        bool modal;
        QStringList calls;
    } cases[] = {
        {"Frm_HelpWord", "Let_StrKey", {"MEN3"}, false, {"Frm_HelpWord:Let_StrKey=MEN3", "Frm_HelpWord:shown"}},
        // The one help window again: set anew, already in view.
        {"Frm_HelpWord", "Let_StrKey", {"DBFile"}, false, {"Frm_HelpWord:Let_StrKey=DBFile"}},
        {"Frm_UserLog", "IniUerLog", {QVariant::fromValue<CUser_cls *>(&admin)}, true,
         {"Frm_UserLog:IniUerLog=o'neil", "Frm_UserLog:modal"}},
        {"Frm_User", "ShowUserByMode", {3, "o'neil"}, true, {"Frm_User:ShowUserByMode=3|o'neil", "Frm_User:modal"}},
        {"Frm_User", "ShowUserByMode", {3, "o'neil"}, true, {"Frm_User:ShowUserByMode=3|o'neil", "Frm_User:modal"}},
    };
    // The rows build on each other: the help window stays in view after the first, which is why
    // the second expects its member to be set but no "shown". A modal window logs "modal" each
    // time.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        RecordingWindow::log.clear();
        port->runSingleWindow(QString::fromLatin1(c.window), c.member, c.args, c.modal);
        EXPECT_EQ(RecordingWindow::log, c.calls);
    }
    EXPECT_EQ(RecordingWindow::made.value("Frm_HelpWord"), 1);
    EXPECT_EQ(RecordingWindow::made.value("Frm_User"), 1);
    // As a child of the main window it is destroyed together with it, and nobody else needs to
    // delete it.
    EXPECT_EQ(main->findChild<RecordingWindow *>("Frm_HelpWord")->parentWidget(), main.data());

    // A member the window lacks reaches the caller, and the window is not shown.
    RecordingWindow::log.clear();
    // The name asked for is "IniUserLog", while the recorder has "IniUerLog". The lookup by name
    // fails with a TrappedError, which runSingleWindow lets through to its caller.
    try {
        port->runSingleWindow(QStringLiteral("Frm_UserLog"), "IniUserLog", {}, true);
        ADD_FAILURE() << "no error";
    } catch (const TrappedError &e) {
        EXPECT_EQ(e.Number, 438);
    }
    // Still empty, so the member is called before the window is shown; the other order would have
    // left "modal" here.
    EXPECT_TRUE(RecordingWindow::log.isEmpty());

    // A window no subsystem offers yet: the registry's notice, nothing called.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    port->runSingleWindow(QStringLiteral("Frm_NotYetMade"), "Let_StrKey", {"MEN1"}, false);
    EXPECT_EQ(boxes(), QStringList{"此功能尚未提供。"});
    EXPECT_TRUE(RecordingWindow::log.isEmpty());
}

TEST_P(DispatcherTest, TheFlowDesksReminderCountReachesTheLoadedDesk)
{
    // No Frm_StartTwo is loaded at this point, so the call finds no receiver and must come back
    // without harm.
    main->setDeskRemind(QStringLiteral("3 条提醒"), 3); // the classic page: no desk
    gUIMode = 2;
    main->ShowStartPage();
    ASSERT_TRUE(main->StartWindow("Frm_StartTwo"));
    RecordingWindow::log.clear();
    main->setDeskRemind(QStringLiteral("3 条提醒"), 3);
    main->setDeskRemind(QString(), 0);
    // A count of zero is passed on like another, with its empty text, giving "|0". Otherwise the
    // desk would go on showing the old reminder.
    EXPECT_EQ(RecordingWindow::log, QStringList({"Frm_StartTwo:SetRemindCount=3 条提醒|3", "Frm_StartTwo:SetRemindCount=|0"}));
}

TEST_P(DispatcherTest, TheMainWindowHooksTheStartPagesWhileItStands)
{
    // The window from SetUp has already set its hook. It has to go first, so that the test's own
    // refresher is in place when the next window sets its hook over it.
    delete main.data();
    QStringList before;
    const StartPageRefresher previous =
        SetStartPageRefresher([&before](const QString &menu) { before << menu; });
    ASSERT_TRUE(Main_bas::ShowMainWindow());
    main = dynamic_cast<MDIMain *>(Main_bas::MainWindow());
    ASSERT_TRUE(main);
    RecordingWindow::log.clear();
    // The mode decides where a refresh goes. In the stored mode 0 the "2" reaches the classic page
    // as ChangeMenu; after the change to mode 2 the "3" reaches the flow desk as
    // ChangeMenu_StartTwo.
    RefreshStartPages(QStringLiteral("2"));
    gUIMode = 2;
    main->ShowStartPage();
    RefreshStartPages(QStringLiteral("3"));
    EXPECT_EQ(RecordingWindow::log,
              QStringList({"Frm_Star:ChangeMenu=2", "Frm_StartTwo:shown", "Frm_StartTwo:ChangeMenu_StartTwo=3"}));

    delete main.data();
    RecordingWindow::log.clear();
    RefreshStartPages(QStringLiteral("1"));
    EXPECT_TRUE(RecordingWindow::log.isEmpty());
    // Just the last refresh arrived here. The "2" and "3" went to the window alone, and its
    // destruction put this refresher back.
    EXPECT_EQ(before, QStringList{"1"});
    // The lambda refers to the local list, so it must be taken out before the test ends.
    SetStartPageRefresher(previous);
}

TEST_P(DispatcherTest, RangesIgnoredAndUnknownIds)
{
    // Checks the edges: 4000 and 5000 belong to the range sent to frm_FileManage, while 3999 and
    // 5001 do not. Ids 32, 33, 34 and 86 are known and do nothing, without a box, whereas their
    // neighbour 31 is unknown.
    const struct {
        qint32 id;
        QStringList calls;
        bool unknown;
    } cases[] = {
        {4000, {"frm_FileManage:ActionFun=4000"}, false},
        {4021, {"frm_FileManage:ActionFun=4021"}, false},
        {5000, {"frm_FileManage:ActionFun=5000"}, false},
        {3999, {}, true},
        {5001, {}, true},
        {32, {}, false},
        {33, {}, false},
        {34, {}, false},
        {86, {}, false},
        {31, {}, true},
        {0, {}, true},
        {-1, {}, true},
        {8000, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        RecordingWindow::log.clear();
        MessageBoxService::clear();
        if (c.unknown)
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        run(c.id, QStringLiteral("x"), false, QStringLiteral("Menu,USEGoods"));
        EXPECT_EQ(RecordingWindow::log, c.calls);
        if (c.unknown) {
            // Exactly one box, and asserted because the next line takes the first element.
            ASSERT_EQ(MessageBoxService::requests().size(), 1);
            const auto &box = MessageBoxService::requests().first();
            EXPECT_EQ(box.prompt, "Unknow ID [" + QString::number(c.id) + "] ");
            EXPECT_EQ(box.style, 64);
            EXPECT_EQ(box.title, SysInfo->sSysName);
        } else {
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        }
    }
    // The document store's one window served every tree command.
    EXPECT_EQ(RecordingWindow::made.value("frm_FileManage"), 1);
}

TEST_P(DispatcherTest, HelpAndServiceIdsOpenTheForum)
{
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    settings.setValue("Service/ForumAddress", "http://forum.example.org/bbs");
    // Writes the value out at once, so that another QSettings object in the program finds it.
    settings.sync();
    const QString forum = QStringLiteral("http://forum.example.org/bbs");
    const struct {
        qint32 id;
        QString info;
        QString opened;
    } cases[] = {
        {26, "", forum},
        {27, "", forum},
        {28, "帮助", forum},
        {29, "http://elsewhere.example.org", forum},
        {30, "3", forum},
        // A help link opens its own web address, nothing else of its text.
        {27, "https://help.example.org/page?a=1", "https://help.example.org/page?a=1"},
        {27, "HTTP://help.example.org", "http://help.example.org"},
        {27, "file:///etc/passwd", forum},
        {27, "/usr/bin/xterm", forum},
        {27, "httpx://odd", forum},
    };
    OpenedAddresses desktop;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.info.toStdString());
        desktop.opened.clear();
        run(c.id, c.info);
        EXPECT_EQ(desktop.opened, QStringList{c.opened});
    }
    // Settings outlast the test, so the address is removed. The command that follows also shows
    // what happens without one.
    settings.remove("Service/ForumAddress");
    settings.sync();
    desktop.opened.clear();
    run(29);
    ASSERT_EQ(desktop.opened.size(), 1);
    // Just the scheme is checked: with no address stored, the command must still open some web
    // address.
    EXPECT_TRUE(desktop.opened.first().startsWith("http")) << desktop.opened.first().toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(DispatcherTest, AHelpItemTheDesktopCannotOpenSaysSo)
{
    QSettings settings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"));
    settings.setValue("Service/ForumAddress", "http://forum.example.org/bbs");
    settings.sync();
    // Plays a desktop with no program for the address. The command then has to tell the user,
    // naming the address it tried.
    PublicFunction_Bas::SetDesktopOpener([](const QUrl &) { return false; });
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    run(28);
    // The replacement applies to the whole program and is taken out as soon as the command has
    // run.
    PublicFunction_Bas::SetDesktopOpener(nullptr);
    settings.remove("Service/ForumAddress");
    settings.sync();
    EXPECT_EQ(boxes(), QStringList{"无法打开[http://forum.example.org/bbs]：本机没有可以打开它的程序（如浏览器）。"});
}

// A TEST_P belongs to the fixture it names and is not run again for derived ones. The tests above
// therefore run on SQLite alone, and those that need both engines use the fixtures below.
KORVANE_INSTANTIATE_ON_SQLITE(DispatcherTest);

// The mode commands write the user's row: on both engines.
class DispatcherModeTest : public DispatcherTest
{
};

TEST_P(DispatcherModeTest, ModeCommandsStoreTheModeAndShowItsStartPage)
{
    // Another user's row stays as it is.
    storeMode(QStringLiteral("Davozirizov_third"), QStringLiteral("o'brien"));
    const struct {
        qint32 id;
        const char *stored;
        qint32 mode;
    } cases[] = {
        {5111, "Davozirizov_first", 0}, // the mode it already has: written again, the classic page again
        {5112, "Davozirizov_second", 1},
        {5120, "Davozirizov_third", 2},
        {5111, "Davozirizov_first", 0},
    };
    TestMessageHandler messages;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // Spoils the stored value before each command, so that finding the right one afterwards
        // proves a write. This matters for the first row, whose mode is already the current one.
        // In plain SQL the apostrophe of the name has to be doubled.
        exec("UPDATE TSysUserUIConfig SET UIC_Value1 = 'stale' WHERE UIC_User = 'o''neil'");
        run(c.id);
        EXPECT_EQ(gUIMode, c.mode);
        EXPECT_EQ(scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = 'o''neil' AND "
                         "UIC_KeyIndex = 'Davozirizov_win'")
                      .toString(),
                  QString::fromLatin1(c.stored));
        // Each mode shows itself differently: mode 1 by the function tree's pane, mode 0 by the
        // classic page as the active tab, mode 2 by the loaded flow desk.
        if (c.mode == 1) {
            ASSERT_TRUE(main->DocPaneMG()->Exists(MDIMain::FunctionTreePane));
            EXPECT_TRUE(main->DocPaneMG()->FindPane(MDIMain::FunctionTreePane)->isVisible());
        } else if (c.mode == 0) {
            EXPECT_EQ(main->Workspace->ActiveChild(), main->StartWindow("Frm_Star"));
        } else if (c.mode == 2) {
            EXPECT_TRUE(main->StartWindow("Frm_StartTwo"));
        }
    }
    // One row for each of the two users: the commands change the row that is there and do not add
    // another.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUserUIConfig").toInt(), 2);
    EXPECT_EQ(scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_User = 'o''brien'").toString(),
              QStringLiteral("Davozirizov_third"));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_P(DispatcherModeTest, AMissingOrFailingWindowIsReportedAndTheProgramGoesOn)
{
    TestMessageHandler messages;
    // A window no subsystem offers: the registry's notice, nothing else.
    WindowRegistry::Clear();
    // One id for each way a window is opened: 6 as a tab, 37 as a single modal window, 115 as one
    // made anew, 4001 through the file window's range, 82 as a data window. None of them may
    // stumble over getting no window.
    for (const qint32 id : {6, 37, 115, 4001, 82}) {
        SCOPED_TRACE(id);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        run(id, QStringLiteral("3"), false, QStringLiteral("Menu,Sel3"));
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("此功能尚未提供。")});
    }
    MessageBoxService::clear();
    // A window that isn't there is something the user is told, not an error, so the log must stay
    // empty.
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join("\n").toStdString();

    // A window that fails while it is made or set up: logged, and the next command works.
    const struct {
        const char *name;
        qint32 id;
        const char *window;
        // The factories set throwIn themselves, so the error is armed at the moment a window is
        // made and not before.
        std::function<QWidget *(QWidget *)> factory;
        QString shown;
    } cases[] = {
        {"a member raises", 36, "Frm_Setup",
         [](QWidget *parent) {
             RecordingWindow::throwIn = QStringLiteral("tSetUpMode");
             return new RecordingWindow(QStringLiteral("Frm_Setup"), parent);
         },
         "the window failed"},
        {"a new window raises", 118, "frm_GridOpen",
         [](QWidget *parent) {
             RecordingWindow::throwIn = QStringLiteral("InitMode");
             return new RecordingWindow(QStringLiteral("frm_GridOpen"), parent);
         },
         "the window failed"},
        {"the window cannot be made", 6, "Frm_UserManage",
         [](QWidget *) -> QWidget * { throw std::runtime_error("no memory for the window"); }, "no memory for the window"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WindowRegistry::Register(QString::fromLatin1(c.window), c.factory);
        const int rows = errorLogRows().size();
        messages.questions.clear();
        run(c.id);
        // Cleared before the next case, and before command 36 is sent again at the end.
        RecordingWindow::throwIn.clear();
        ASSERT_EQ(errorLogRows().size(), rows + 1);
        // Whether the window failed while being made or being set up, the error is caught in
        // ActionFunRun itself and does not reach the caller of run().
        EXPECT_TRUE(errorLogRows().last().contains(QStringLiteral("|in [MDIMain:ActionFunRun]|1|")))
            << errorLogRows().last().toStdString();
        ASSERT_EQ(messages.questions.size(), 1); // shown
        EXPECT_TRUE(messages.questions.first().prompt.contains(c.shown)) << messages.questions.first().prompt.toStdString();
    }
    // The window made for a single use is destroyed even when its setup raises; otherwise one
    // would pile up with each failure.
    EXPECT_TRUE(main->findChildren<RecordingWindow *>(QStringLiteral("frm_GridOpen")).isEmpty());
    RecordingWindow::log.clear();
    // Works although the factory for Frm_Setup is still the failing one. A newly made window would
    // set throwIn again and never reach "modal", so the window from the failed command was kept
    // and used again.
    run(36);
    EXPECT_EQ(RecordingWindow::log, QStringList({"Frm_Setup:tSetUpMode=1", "Frm_Setup:modal"}));
}

KORVANE_INSTANTIATE_ON_ENGINES(DispatcherModeTest);

// Rights checked where the work is done, for users whose rights live in the rights tables: on both
// engines.
class DispatcherRightsTest : public DispatcherTest
{
protected:
    // The base class has shown the main window as the super user by now. The rights tables and the
    // gate come after that, so they apply to what the tests do and not to the start.
    void SetUp() override
    {
        DispatcherTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RightsRows rows([this](const QString &sql) { exec(sql); });
        rows.createTables();
        // The role manages users and designs reports; nobody but the super user holds anything else.
        rows.threeRestrictedUsers(QStringLiteral("RoleClerk"),
                                  {{"RoleClerk", "CTRUserTool", 1}, {"RoleClerk", "CTRRepTool", 15}});
        // From here on the registry asks MayMakeWindow before it makes a window, so a window made
        // by name meets the same check as one opened by a command. The old gate is kept for
        // TearDown.
        m_gate = WindowRegistry::SetGate(&MDIMain::MayMakeWindow);
    }

    void TearDown() override
    {
        // The gate belongs to the whole program and goes back before the base class registers the
        // real windows again.
        WindowRegistry::SetGate(m_gate);
        MessageBoxService::clear();
        gCurrUser = &admin;
        DispatcherTest::TearDown();
    }

    // Signs the user in afresh, nothing of his rights loaded yet.
    void signIn(const QString &name)
    {
        // A plain CUser_cls, not a RightsUser with a given list, so that the rights come from the
        // tables. The assignment destroys the previous user, and gCurrUser must be set right
        // after.
        user = std::make_unique<CUser_cls>();
        user->uName = name;
        gCurrUser = user.get();
    }

    std::unique_ptr<CUser_cls> user;

private:
    WindowRegistry::Gate m_gate;
};

// Runs the same commands as three users with different rights and then as the super user. A
// refusal has to give exactly one box and leave the log empty, which means no window was touched.
TEST_P(DispatcherRightsTest, EachCommandRunsOrIsRefusedByTheUsersRights)
{
    // The window ran (its last call names it), or it is the workspace's selected tab.
    const auto opened = [this](const QString &window) {
        // The colon belongs to the comparison: without it a call to Frm_UserPaw would also count
        // as one to Frm_User.
        if (!RecordingWindow::log.isEmpty() && RecordingWindow::log.last().startsWith(window + ":"))
            return true;
        // A tab that is merely selected again may log nothing, so it is recognised by being the
        // workspace's active child.
        for (RecordingWindow *open : main->findChildren<RecordingWindow *>(window)) {
            if (qobject_cast<QMdiSubWindow *>(open->parentWidget()) && main->Workspace->ActiveChild() == open)
                return true;
        }
        return false;
    };
    const QString users[] = {"postman", "linked", "plain"};
    // Two pairs to note. Commands 323 and 324 open the same window, but just 324 is refused, so
    // the right hangs on the command. Command 325 refuses with the box for id 0, because the key
    // finds no design command the user may run.
    const struct
    {
        qint32 id;
        QString key;
        const char *window;
        bool allowed[3]; // postman, linked, plain
        QString refusal;
    } cases[] = {
        {6, {}, "Frm_UserManage", {true, true, false}, "您没有用户管理(添 修 删)的权限。"},
        {121, {}, "Frm_OSetRight", {true, true, false}, "您没有用户管理(添 修 删)的权限。"},
        {93, {}, "Frm_UserPaw", {true, true, false}, "您没有用户管理(添 修 删)的权限。"},
        {107, {}, "Frm_Report_Setup", {true, true, false}, "您没有报表工具(添 修 删)的权限。"},
        {325, "Menu,Rep5", "Frm_Report_Setup", {true, true, false}, "Unknow ID [0] "},
        {1, {}, "Frm_DBSetting", {false, false, false}, "您没有数据备份与恢复的权限。"},
        {38, {}, "Frm_Dialog", {false, false, false}, "您没有台帐工具(添 修 删 台帐关系)的权限。"},
        {115, {}, "Frm_GridDes", {false, false, false}, "您没有子功能功能布局(右击布局)的权限。"},
        {103, {}, "Frm_Menu", {false, false, false}, "您没有功能布局的权限。"},
        {324, "Menu,USEGoods", "Frm_AttributeC", {false, false, false}, "您没有权限设置的权限。"},
        {323, "Menu,USEGoods", "Frm_AttributeC", {true, true, true}, {}},
        {7, {}, "Frm_ChangePDW", {true, true, true}, {}},
    };
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(users[u].toStdString());
        signIn(users[u]);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.id);
            RecordingWindow::log.clear();
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            run(c.id, QString(), false, c.key);
            const QString window = QString::fromLatin1(c.window);
            if (c.allowed[u]) {
                EXPECT_TRUE(opened(window)) << RecordingWindow::log.join('|').toStdString();
                EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
            } else {
                EXPECT_TRUE(RecordingWindow::log.isEmpty()) << RecordingWindow::log.join('|').toStdString();
                EXPECT_EQ(boxes(), QStringList{c.refusal});
            }
            // The windows live on for the next user. Hidden, they log "shown" again when his
            // command opens them.
            for (RecordingWindow *open : main->findChildren<RecordingWindow *>(window))
                open->hide();
        }
    }
    // The super user runs everything.
    gCurrUser = &admin;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        RecordingWindow::log.clear();
        MessageBoxService::clear();
        run(c.id, QString(), false, c.key);
        EXPECT_TRUE(opened(QString::fromLatin1(c.window)));
        EXPECT_TRUE(boxes().isEmpty());
        for (RecordingWindow *open : main->findChildren<RecordingWindow *>(QString::fromLatin1(c.window)))
            open->hide();
    }
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// The banner's 用户 button shows everyone his own account: the account window checks its own use
// (anyone may look at his own account), so the window gate lets it be made for a user without the
// user administration right.
TEST_P(DispatcherRightsTest, TheFlowDesksOwnAccountIsAnyonesToLookAt)
{
    for (const QString user : {QStringLiteral("plain"), QStringLiteral("postman")}) {
        SCOPED_TRACE(user.toStdString());
        signIn(user);
        RecordingWindow::log.clear();
        MessageBoxService::clear();
        // Mode 3 comes with the user's own name, and it must work for "plain", who is refused
        // Frm_UserManage in the test above.
        main->runSingleWindow(QStringLiteral("Frm_User"), "ShowUserByMode", {3, user}, true);
        EXPECT_EQ(RecordingWindow::log, QStringList({"Frm_User:ShowUserByMode=3|" + user, "Frm_User:modal"}));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    }
}

TEST_P(DispatcherRightsTest, TheFlowDesksDesignBarIsTheSuperUsersAlone)
{
    // Done while the super user is still signed in, so the desk is loaded and the refusals below
    // can't come from a missing window.
    gUIMode = 2;
    main->ShowStartPage();
    const struct
    {
        qint32 id;
        QString refusal;
    } cases[] = {
        {304, "您没有选择图片的权限。"},
        {306, "您没有移动位置的权限。"},
        {308, "您没有颜色的权限。"},
        {319, "您没有直线的权限。"},
        {322, "您没有引入功能的权限。"},
    };
    // He holds the role's rights for users and reports, and even they do not open the design bar
    // to him.
    signIn(QStringLiteral("postman"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        RecordingWindow::log.clear();
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        run(c.id);
        EXPECT_TRUE(RecordingWindow::log.isEmpty()) << RecordingWindow::log.join('|').toStdString();
        EXPECT_EQ(boxes(), QStringList{c.refusal});
    }
    // The super user's own use of the bar is what the start-page commands' test drives.
}

TEST_P(DispatcherRightsTest, WindowsMadeByNameAskTheRightsOfTheirCommands)
{
    // Here no command is involved: the windows are asked of the registry directly. "frm_organise"
    // is written differently from the registered "Frm_Organise", so neither the lookup nor the
    // right may depend on case.
    const struct
    {
        const char *window;
        bool made[3]; // postman, linked, plain
        QString refusal;
    } cases[] = {
        {"Frm_UserManage", {true, true, false}, "您没有用户管理(添 修 删)的权限。"},
        {"frm_organise", {true, true, false}, "您没有用户管理(添 修 删)的权限。"},
        {"Frm_DBSetting", {false, false, false}, "您没有数据备份与恢复的权限。"},
        {"Frm_Dialog", {false, false, false}, "您没有台帐工具(添 修 删 台帐关系)的权限。"},
        {"Frm_Setup", {false, false, false}, "您没有台帐工具(添 修 删 台帐关系)的权限。"},
        {"frm_GridOpen", {false, false, false}, "您没有子功能功能布局(右击布局)的权限。"},
        {"Frm_Menu", {false, false, false}, "您没有功能布局的权限。"},
        // Some command opens these for anyone, or another window needs them for its own work.
        {"Frm_AttributeC", {true, true, true}, {}},
        {"Frm_SetSortGroup", {true, true, true}, {}},
        {"frmAbout", {true, true, true}, {}},
        {"Frm_Grid", {true, true, true}, {}},
    };
    const QString users[] = {"postman", "linked", "plain"};
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(users[u].toStdString());
        signIn(users[u]);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.window);
            MessageBoxService::clear();
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            // Made without a parent, so the unique_ptr owns it and deletes it after each row. A
            // refused window comes back as null, together with the box that gives the reason.
            const std::unique_ptr<QWidget> window(WindowRegistry::Create(QString::fromLatin1(c.window)));
            EXPECT_EQ(window != nullptr, c.made[u]);
            EXPECT_EQ(boxes(), c.made[u] ? QStringList() : QStringList{c.refusal});
        }
    }
    gCurrUser = &admin;
    MessageBoxService::clear();
    for (const auto &c : cases)
        EXPECT_TRUE(std::unique_ptr<QWidget>(WindowRegistry::Create(QString::fromLatin1(c.window)))) << c.window;
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_P(DispatcherRightsTest, TheSystemMenuShowsWhatTheUserMayRun)
{
    const struct
    {
        const char *user;
        bool userMenu;
        bool reportTools;
    } cases[] = {
        {"postman", true, true},
        {"linked", true, true},
        {"plain", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        signIn(QString::fromLatin1(c.user));
        SysButton mainMenu;
        // Builds the tree into a local button from the rights of the user just signed in; the main
        // window's own menu is not touched.
        SystemMenu::BuildTree(mainMenu, *user, 1);
        SysButtons &top = mainMenu.SysButtons_();
        EXPECT_EQ(top.Exists(QStringLiteral("SysUser")), c.userMenu);
        EXPECT_EQ(top.Exists(QStringLiteral("SysDMenu")), c.reportTools);
        // "plain" has no SysDMenu at all, so its contents can be looked at just for the other two.
        if (c.reportTools) {
            const SysButtons &tools = top.Item(QStringLiteral("SysDMenu"))->SysButtons_();
            // The role holds the report right and no other tool, so the tools menu has one entry,
            // and a second would mean a tool shown without its right.
            EXPECT_EQ(tools.Count(), 1);
            EXPECT_TRUE(tools.Exists(QStringLiteral("Report")));
        }
        const SysButtons &system = top.Item(QStringLiteral("SysMenu(1)"))->SysButtons_();
        // The system menu itself is there for all three users, but these entries need rights that
        // none of them has.
        for (const char *item : {"SysSubMenu(1)", "SysSubMenu(3)", "MainMenu", "SetSortGroup", "SmtpSetting"})
            EXPECT_FALSE(system.Exists(QString::fromLatin1(item))) << item;
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(DispatcherRightsTest);

} // namespace

#include "DispatcherTest.moc"
