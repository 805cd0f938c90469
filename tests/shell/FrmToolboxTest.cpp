// The function tree pane: its groups drawn from the menu table on its first tick, the document group
// of the file database, the open groups kept per user, the functions its links open, the chooser on
// a right click, and the groups built again after the chooser or the menu layout changed them.

#include "MainWindowDouble.h"

#include "base/Globals.h"
#include "platform/xtp/TaskPanel.h"
#include "shell/StartPageHooks.h"
#include "shell/StartPageTables.h"
#include "shell/frm_toolbox.h"
#include "support/Screenshots.h"
#include "support/WidgetEvents.h"
#include "support/globals/GlobalsTest.h"
#include "widgets/Menus_Cls.h"
#include "widgets/StartPages.h"
#include "widgets/SysButtons.h"


#include <optional>

namespace {

// Exercises the function tree pane on a database that each test fills itself. Rows and user rights
// go in first; open() then builds the pane over a main window double and fires its tick, and the
// tests click headers and links and read what the double recorded in functionRuns, paneActions and
// calls. Menus and buttons live in the globals gMenus and gSysButtons, so a test that changes rows
// or levels between two panes resets the matching global before opening the next one.
class FrmToolboxTest : public GlobalsTest
{
protected:
    // A skip or fatal failure in the base set-up does not stop this override by itself, so it has
    // to check and leave before touching the database.
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createMainWindowTables([this](const QString &sql) { exec(sql); });
        toolboxUser.uName = QStringLiteral("tester");
        // The global points at the fixture's own member, so a later change to toolboxUser takes
        // effect without setting the pointer again.
        gCurrUser = &toolboxUser;
        gMenus.reset();
        gSysButtons.reset();
        main = installer.show();
        ASSERT_NE(main, nullptr);
        main->mode = 1;
    }
    void TearDown() override
    {
        // The pane goes first, so that whatever it queues for deferred deletion is already in the
        // queue when the next call empties it.
        box.reset();
        // Groups and links the panel dropped go once their events are over: here, before the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gMenus.reset();
        gSysButtons.reset();
        GlobalsTest::TearDown();
    }

    bool server() const { return GetParam() == Engine::PostgreSQL; }
    // The document group comes after the menus on the file database only.
    int extraGroups() const { return server() ? 0 : 1; }

    // The type decides the key under which the function later appears: 9 gives the main table's
    // name, 11 gives "Sel" plus the number, 8 gives "Sum" plus the name, and 12 gives "Rep" plus
    // the number. Function 2 of type 11 is therefore found as "Sel2".
    void storeFunction(int selXH, const QString &name, int type, const QString &mainTable = QString())
    {
        storeStartFunction([this](const QString &sql) { exec(sql); }, selXH, name, type, mainTable);
    }
    // Menus "菜单1".."菜单n" listing nothing.
    static void storeMenus(int count)
    {
        for (int n = 1; n <= count; ++n)
            storeStartMenu(QStringLiteral("菜单%1").arg(n), qint16(n));
    }
    // storeStartMenu is given no row number, so the number is read back from the table to form the
    // key that the pane passes along with a function.
    QString menuKey(const QString &name)
    {
        return "MEN" + scalar("SELECT Men_XH FROM TSysViewMenu WHERE MName = '" + name + "'").toString();
    }
    QVariant storedStates(const QString &user)
    {
        // Doubling the quote keeps a name such as o'hara inside its SQL literal: it is sent as
        // 'o''hara'.
        return scalar("SELECT UIC_Value1 FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'Davozirizov' AND UIC_User = '" +
                      QString(user).replace("'", "''") + "'");
    }

    // The pane in the main window, after its first tick.
    frm_toolbox &open()
    {
        // emplace destroys a pane still held before it makes the new one. The tick is then called
        // directly, so no test has to wait for a real timer.
        box.emplace(main);
        box->Timer1_Timer();
        box->resize(300, 500);
        box->show();
        return *box;
    }
    QStringList groups() const
    {
        QStringList captions;
        for (int g = 1; g <= box->TpMenu->GroupCount(); ++g)
            captions << box->TpMenu->Group(g)->Caption();
        return captions;
    }
    QStringList items(int group) const
    {
        QStringList captions;
        const xtp::TaskPanelGroup *g = box->TpMenu->FindGroup(group);
        // A group that is not there gives an empty list instead of a crash, so an empty result
        // alone does not prove that the group exists.
        for (int i = 1; g && i <= g->ItemCount(); ++i)
            captions << g->Item(i)->Caption();
        return captions;
    }
    QList<int> openGroups() const
    {
        // Collects ids in panel order, which lets the tests compare with a plain ascending list.
        QList<int> ids;
        for (int g = 1; g <= box->TpMenu->GroupCount(); ++g) {
            if (box->TpMenu->Group(g)->Expanded())
                ids << box->TpMenu->Group(g)->Id();
        }
        return ids;
    }
    xtp::TaskPanelItem *item(int group, const QString &tag) const
    {
        const xtp::TaskPanelGroup *g = box->TpMenu->FindGroup(group);
        for (int i = 1; g && i <= g->ItemCount(); ++i) {
            if (g->Item(i)->Tag() == tag)
                return g->Item(i);
        }
        // Null stands for a missing group as well as for a missing tag.
        return nullptr;
    }

    StartPageUser toolboxUser;
    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = nullptr;
    std::optional<frm_toolbox> box;
};

TEST_P(FrmToolboxTest, AnEmptyMenuTableGivesThreeStoredGroupsAndTheFileDatabaseItsDocumentGroup)
{
    open();
    EXPECT_EQ(box->size(), QSize(300, 500));
    // open() resizes the pane after the tick has built the panel, so this also shows that the
    // panel follows a later resize.
    EXPECT_EQ(box->TpMenu->geometry(), QRect(0, 0, 300, 500)) << "the panel fills the pane";
    QStringList expected{"台帐信息", "查询信息", "统计信息"};
    if (!server())
        expected << "文档管理";
    EXPECT_EQ(groups(), expected);
    EXPECT_EQ(box->GroupCount, expected.size());
    EXPECT_EQ(box->ExtraGroupCount, extraGroups());
    // The count proves that the default menus were written to the table and not just drawn. On the
    // file database the pane shows four groups over these three rows, because the document group
    // has no row of its own.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysViewMenu").toInt(), 3);
    for (int g = 1; g <= 3; ++g)
        EXPECT_EQ(items(g), QStringList());
    if (server())
        return;

    EXPECT_EQ(items(4), QStringList{"文档管理"});
    xtp::TaskPanelItem *store = box->TpMenu->FindGroup(4)->Item(1);
    EXPECT_EQ(store->Id(), 25);
    EXPECT_EQ(store->IconIndex(), 5);
    clickWidget(store);
    clickWidget(store);
    // A run reads "id|info|read-only or edit|menu key,function key"; the document store has no
    // info, hence the two bars in a row.
    EXPECT_EQ(main->functionRuns, QStringList(2, "25||read-only|DBFile,FileMg"));
    EXPECT_EQ(main->paneActions, QStringList{"7003"}) << "the reminder pane closes on the first opening only";

    // No chooser for the document group, even for the super user.
    toolboxUser.superUser = true;
    clickWidget(box->TpMenu->FindGroup(4)->header(), Qt::RightButton);
    EXPECT_EQ(main->calls, QStringList());
}

TEST_P(FrmToolboxTest, OpenGroupsAreReadPerUserWhenThePaneIsMade)
{
    // The stored text lists the numbers of the open groups, separated by commas. "10," must open
    // group 10 alone, although the text also contains the digit 1. A missing row and an empty text
    // are different inputs with the same result: all groups open.
    const struct
    {
        const char *name;
        int groups;
        std::optional<QString> stored; // none: no row
        QList<int> open;               // empty: all
    } cases[] = {
        {"two of five", 5, QString("1,3,"), {1, 3}},
        {"the last one too", 5, QString("1,3,5"), {1, 3, 5}},
        {"ten of twelve", 12, QString("10,"), {10}},
        {"no row", 5, std::nullopt, {}},
        {"none open last time", 5, QString(""), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysViewMenu");
        exec("DELETE FROM TSysUserUIConfig");
        // Without this the next pane could still be given the menus of the previous case, whose
        // rows have just been deleted.
        gMenus.reset();
        // The document group counts as one of the wanted groups: five groups take four rows on the
        // file database and five on the server.
        storeMenus(c.groups - extraGroups());
        if (c.stored) {
            conn->ExecuteBound("INSERT INTO TSysUserUIConfig (UIC_KeyIndex, UIC_User, UIC_Value1) VALUES (?1, ?2, ?3)",
                               {QStringLiteral("Davozirizov"), toolboxUser.uName, *c.stored});
        }
        open();
        ASSERT_EQ(box->GroupCount, c.groups);
        QList<int> all;
        for (int g = 1; g <= c.groups; ++g)
            all << g;
        EXPECT_EQ(openGroups(), c.open.isEmpty() ? all : c.open);
        box.reset();
    }
}

TEST_P(FrmToolboxTest, OpenGroupsAreStoredWhenThePaneCloses)
{
    storeMenus(5 - extraGroups());
    // A comma follows each open group except the last group of the pane. With five groups, 1 and 3
    // open give "1,3,", while 1, 3 and 5 open give "1,3,5".
    const struct
    {
        const char *name;
        QString user;
        QList<int> open;
        QString stored;
    } cases[] = {
        {"two of five", "tester", {1, 3}, "1,3,"},
        {"the last one too", "tester", {1, 3, 5}, "1,3,5"},
        {"none", "tester", {}, ""},
        {"a name with a quote", "o'hara", {2}, "2,"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        toolboxUser.uName = c.user;
        open();
        // A new pane starts from what the previous case stored, so each group is set explicitly,
        // closed ones included.
        for (int g = 1; g <= 5; ++g)
            box->TpMenu->FindGroup(g)->SetExpanded(c.open.contains(g));
        // Closing is the step that stores the groups; the pane then drops them, which is why
        // GroupCount falls to 0.
        box->close();
        EXPECT_EQ(box->GroupCount, 0);
        EXPECT_EQ(storedStates(c.user).toString(), c.stored);
        box.reset();
    }
    // Four closings by two users leave two rows, so a later closing replaces the user's row and
    // does not add another.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'Davozirizov'").toInt(), 2)
        << "one row per user";

    // The user with the quote reads his own row back; the one who closed all sees all open.
    toolboxUser.uName = QStringLiteral("o'hara");
    open();
    EXPECT_EQ(openGroups(), QList<int>{2});
    box.reset();
    toolboxUser.uName = QStringLiteral("tester");
    open();
    // The last closing as tester stored the empty text, and that reads back as all groups open.
    EXPECT_EQ(openGroups(), QList<int>({1, 2, 3, 4, 5}));
    box.reset();

    // A pane closed before its first tick built nothing and leaves the stored groups alone.
    toolboxUser.uName = QStringLiteral("o'hara");
    // open() would fire the tick, so the pane is made by hand here. With no groups built, closing
    // it must not overwrite the "2," stored earlier.
    box.emplace(main);
    box->close();
    EXPECT_EQ(storedStates(QStringLiteral("o'hara")).toString(), "2,");
}

TEST_P(FrmToolboxTest, LinksOpenTheirFunctionsWithTheRightsOfTheUser)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeFunction(3, "月合计", 8);
    storeFunction(4, "报表", 12);
    storeFunction(5, "SumA", 8);
    storeFunction(6, "隐藏", 9, "USE_Hidden");
    storeStartMenu("业务", 1, "1,2,3,4,5,6");
    const QString menu = menuKey("业务");

    // The id follows the type: 87 for type 9, 82 for 11, 100 for 8 and 108 for 12. Level 1 opens
    // the ledger read-only and level 2 opens it for editing, while the sums and the report stay
    // read-only even at levels 3 and 4.
    const struct
    {
        const char *key;
        qint32 level;
        int picture;
        const char *run; // "id|info|read-only or edit"
    } cases[] = {
        {"USE_Goods", 1, 1, "87|USE_Goods|read-only"},
        {"USE_Goods", 2, 1, "87|USE_Goods|edit"},
        {"Sel2", 2, 2, "82|2|edit"},
        {"Sum月合计", 3, 3, "100|月合计|read-only"},
        {"SumSumA", 3, 3, "100|SumA|read-only"}, // only the leading "Sum" goes
        {"Rep4", 4, 6, "108|4|read-only"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.level));
        toolboxUser.levels = {{"USE_Hidden", 0}};
        toolboxUser.levels.insert(QString::fromUtf8(c.key), c.level);
        // The buttons carry the user's levels, so they are dropped to have the pane build them
        // from this case's level.
        gSysButtons.reset();
        open();
        xtp::TaskPanelItem *link = item(1, QString::fromUtf8(c.key));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->IconIndex(), c.picture);
        main->functionRuns.clear();
        clickWidget(link);
        EXPECT_EQ(main->functionRuns, QStringList{QString(c.run) + "|" + menu + "," + c.key});
        box.reset();
    }

    // Level 0: no caption and no click, unless for the super user.
    for (bool super : {false, true}) {
        SCOPED_TRACE(super ? "super user" : "level 0");
        toolboxUser.superUser = super;
        gSysButtons.reset();
        open();
        // The link is still in the panel at level 0 and can be found by its tag; it merely loses
        // its caption and is disabled.
        xtp::TaskPanelItem *hidden = item(1, QStringLiteral("USE_Hidden"));
        ASSERT_NE(hidden, nullptr);
        EXPECT_EQ(hidden->isEnabled(), super);
        EXPECT_EQ(hidden->Caption(), super ? "隐藏" : "");
        main->functionRuns.clear();
        if (super)
            clickWidget(hidden);
        else
            EXPECT_FALSE(whyUnreachable(hidden, hidden->rect().center()).isEmpty()) << "no click reaches it";
        EXPECT_EQ(main->functionRuns.size(), super ? 1 : 0);
        box.reset();
    }
}

TEST_P(FrmToolboxTest, ARightClickOnAMenuGroupOpensTheChooserForAUserWithTheRight)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeStartMenu("业务", 1, "1");
    storeStartMenu("其他", 2);
    // The pane is built for the super user and the rights are cut down afterwards, so the right to
    // the chooser has to be checked at the click and not when the pane is built.
    toolboxUser.superUser = true;
    open();
    // The table keeps pointers to widgets of the open pane, so it must come after open(), and the
    // pane must not be rebuilt while the loop runs.
    const struct
    {
        const char *name;
        QStringList rights;
        QWidget *where;
        QStringList calls;
    } cases[] = {
        {"a menu group with the right", {"CTRSubConEdit"}, box->TpMenu->FindGroup(2)->header(),
         {"window|Frm_MenuFunSetting|InitMenu|其他|2|modal"}},
        {"an item", {"CTRSubConEdit"}, item(1, "USE_Goods"), {}},
        {"without the right", {"CTRSelTool"}, box->TpMenu->FindGroup(2)->header(), {}},
    };
    toolboxUser.superUser = false;
    toolboxUser.levels = {{"USE_Goods", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        toolboxUser.rights = c.rights;
        main->calls.clear();
        ASSERT_NE(c.where, nullptr);
        clickWidget(c.where, Qt::RightButton);
        EXPECT_EQ(main->calls, c.calls);
    }
}

TEST_P(FrmToolboxTest, TheHooksShowTheChoosersListAndTheNewMenuLayout)
{
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "查询", 11);
    storeStartMenu("业务", 1, "1");
    storeStartMenu("其他", 2);
    storeStartMenu("旧菜单", 3);
    toolboxUser.superUser = true;
    open();
    const std::unique_ptr<StartPageHooks> hooks = InstallStartPageHooks();
    // The hooks know nothing of this pane; they reach it by name through the start windows of the
    // main window.
    main->startWindows = {{"frm_toolbox", &*box}};

    // The chooser saved the menu's new list and asks for the reload.
    const Menus_Cls::Ptr menu = ProgramMenus().Item(QStringLiteral("业务"));
    // Tag holds the numbers of the listed functions. It was stored as "1", so the reloaded group
    // gains function 2.
    menu->Tag = QStringLiteral("1,2");
    menu->State = MenuSub_Cls::Changed;
    ASSERT_TRUE(menu->SavetoDB());
    ReloadStartPageMenu(1);
    EXPECT_EQ(items(1), QStringList({"货物", "查询"}));

    // The layout editor added, removed, renamed and moved menus.
    exec("DELETE FROM TSysViewMenu WHERE MName = '旧菜单'");
    // Each menu is looked up by its old name and then renamed. With the new menu stored at
    // position 1 below, the order becomes 新菜单, 其他, 业务二.
    const struct
    {
        const char *name;
        const char *newName;
        qint16 position;
    } moves[] = {{"业务", "业务二", 3}, {"其他", "其他", 2}};
    for (const auto &m : moves) {
        const Menus_Cls::Ptr moved = ProgramMenus().Item(QString::fromUtf8(m.name));
        moved->Name_Str = moved->ViewName_str = QString::fromUtf8(m.newName);
        moved->Pos = m.position;
        moved->State = MenuSub_Cls::Changed;
        ASSERT_TRUE(moved->SavetoDB());
    }
    storeStartMenu("新菜单", 1);
    RebuildStartPageMainMenus();
    QStringList expected{"新菜单", "其他", "业务二"};
    if (!server())
        expected << "文档管理";
    EXPECT_EQ(groups(), expected);
    // The list "1,2" belongs to the menu and not to the position, so it has moved with the renamed
    // menu from group 1 to group 3.
    EXPECT_EQ(items(3), QStringList({"货物", "查询"}));
    EXPECT_EQ(box->GroupCount, expected.size());
}

TEST_P(FrmToolboxTest, Screenshot)
{
    if (server())
        GTEST_SKIP() << "one picture is enough";
    storeFunction(1, "货物", 9, "USE_Goods");
    storeFunction(2, "库存查询", 11);
    storeFunction(3, "月合计", 8);
    storeFunction(4, "销售报表", 12);
    storeFunction(5, "隐藏台帐", 9, "USE_Hidden");
    storeStartMenu("台帐信息", 1, "1,5");
    storeStartMenu("查询信息", 2, "2");
    storeStartMenu("统计信息", 3, "3");
    storeStartMenu("报表信息", 4, "4");
    // Group 5 is the document group, which follows the four stored menus.
    conn->ExecuteBound("INSERT INTO TSysUserUIConfig (UIC_KeyIndex, UIC_User, UIC_Value1) VALUES (?1, ?2, ?3)",
                       {QStringLiteral("Davozirizov"), toolboxUser.uName, QStringLiteral("1,3,5")});
    toolboxUser.levels = {{"USE_Goods", 2}, {"Sel2", 1}, {"Sum月合计", 1}, {"Rep4", 1}};
    open();
    box->resize(220, 420);
    EXPECT_EQ(openGroups(), QList<int>({1, 3, 5}));
    EXPECT_FALSE(item(1, "USE_Hidden")->isEnabled());
    EXPECT_TRUE(saveScreenshot(&*box, QStringLiteral("frm_toolbox")));
}

} // namespace

// A TEST_P runs only where its fixture is instantiated; running on more than one engine is what
// puts both sides of server() to use.
KORVANE_INSTANTIATE_ON_ENGINES(FrmToolboxTest);
