// The start pages' refresher and ledger joiner as the shell installs them: which loaded page of
// which interface mode they reach and what they call on it, and the join of a new function into the
// stored function list of the selected menu, or the first one.

#include "MainWindowDouble.h"

#include "base/Globals.h"
#include "core/TrappedError.h"
#include "ledger/TTable_Cls.h"
#include "shell/StartPageHooks.h"
#include "shell/StartPageTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"
#include "widgets/MenuSub_Cls.h"
#include "widgets/Menus_Cls.h"
#include "widgets/StartPages.h"
#include "widgets/SysButtons.h"

#include <QWidget>

namespace {

// Records what the hooks call on it by name, into one list shared by every stand-in.
class HookedPage : public QWidget
{
    Q_OBJECT

public:
    static inline QStringList calls;
    static inline qint16 menuIndex = 1; // what GetCurrMenuIndex answers

    explicit HookedPage(const QString &name) { setObjectName(name); }

protected:
    void record(const QString &call) { calls << objectName() + ":" + call; }
};

class HookedDesk : public HookedPage
{
    Q_OBJECT

public:
    HookedDesk() : HookedPage(QStringLiteral("Frm_StartTwo")) {}
    Q_INVOKABLE qint16 GetCurrMenuIndex() { return menuIndex; }
    Q_INVOKABLE void ReFalsh_subMenu_pro(qint16 index) { record("ReFalsh_subMenu_pro|" + QString::number(index)); }
    Q_INVOKABLE void ChangeMenu_StartTwo(const QString &kind) { record("ChangeMenu_StartTwo|" + kind); }
    Q_INVOKABLE void ReFalshMainMenu() { record("ReFalshMainMenu"); }
};

class HookedClassicPage : public HookedPage
{
    Q_OBJECT

public:
    HookedClassicPage() : HookedPage(QStringLiteral("Frm_Star")) {}
    Q_INVOKABLE qint16 GetCurrMenuIndex() { return menuIndex; }
    Q_INVOKABLE void Pic_Main_Click(qint16 index) { record("Pic_Main_Click|" + QString::number(index)); }
    Q_INVOKABLE void ChangeMenu(const QString &kind) { record("ChangeMenu|" + kind); }
    Q_INVOKABLE void ReFalshMenu(qint16 index) { record("ReFalshMenu|" + QString::number(index)); }
    Q_INVOKABLE void ReFalshMainMenu() { record("ReFalshMainMenu"); }
};

class HookedTree : public HookedPage
{
    Q_OBJECT

public:
    HookedTree() : HookedPage(QStringLiteral("frm_toolbox")) {}
    Q_INVOKABLE void ReFalsh_subMenu(qint16 index) { record("ReFalsh_subMenu|" + QString::number(index)); }
    Q_INVOKABLE void ReFalshMainMenu_toolbox() { record("ReFalshMainMenu_toolbox"); }
    // What the other start areas answer: never reached in mode 1.
    Q_INVOKABLE void ChangeMenu(const QString &kind) { record("ChangeMenu|" + kind); }
};

// A page that has none of the members.
class HookedMutePage : public HookedPage
{
    Q_OBJECT

public:
    explicit HookedMutePage(const QString &name) : HookedPage(name) {}
};

class StartPageHooksTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        createStartPageTables([this](const QString &sql) { exec(sql); });
        // The ledger's default view, the number the join lists.
        storeStartFunction([this](const QString &sql) { exec(sql); }, 7, QStringLiteral("货物"), 9,
                           QStringLiteral("USE_Goods"));
        ledger = std::make_shared<TTable_Cls>();
        ledger->TableName_str = QStringLiteral("USE_Goods");
        HookedPage::calls.clear();
        HookedPage::menuIndex = 1;
        gMenus.reset();
        gSysButtons.reset();
        main = installer.show();
        ASSERT_NE(main, nullptr);
        hooks = InstallStartPageHooks();
    }

    void TearDown() override
    {
        hooks.reset();
        gMenus.reset();
        gSysButtons.reset();
        GlobalsTest::TearDown();
    }

    // The menus as the flow desktop reads them: the saved ones, each a node of gSysButtons.
    void readMenus()
    {
        gMenus.reset();
        gSysButtons = std::make_shared<SysButtons>();
        gSysButtons->InitSysMenu();
    }

    // The 1-based place of the node with the caption; one past the last when none has it.
    static qint16 nodeOf(const QString &caption)
    {
        qint16 index = 1;
        for (const SysButtons::Ptr &node : *gSysButtons) {
            if (node->bCaption == caption)
                return index;
            ++index;
        }
        return index;
    }

    QString storedFunctions(const QString &menu)
    {
        return scalar("SELECT Mextend FROM TSysViewMenu WHERE MName = '" + menu + "'").toString();
    }

    MainWindowDoubleInstaller installer;
    MainWindowDouble *main = nullptr;
    std::unique_ptr<StartPageHooks> hooks;
    std::shared_ptr<TTable_Cls> ledger;
    HookedDesk desk;
    HookedClassicPage classic;
    HookedTree tree;
};

TEST_P(StartPageHooksTest, EachModeReachesItsLoadedPage)
{
    storeStartMenu(QStringLiteral("台帐信息"), 1);
    readMenus();
    HookedMutePage mute(QStringLiteral("Frm_Star"));
    const struct {
        const char *name;
        qint32 mode;
        QHash<QString, QPointer<QWidget>> pages;
        QStringList calls; // a refresh of kind "3", then a join
    } cases[] = {
        {"the flow desktop", 2, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}},
         {"Frm_StartTwo:ChangeMenu_StartTwo|3", "Frm_StartTwo:ReFalsh_subMenu_pro|1"}},
        {"the classic page", 0, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}},
         {"Frm_Star:ChangeMenu|3", "Frm_Star:ReFalshMenu|1", "Frm_Star:Pic_Main_Click|1"}},
        {"the function tree", 1, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}, {"frm_toolbox", &tree}},
         {"frm_toolbox:ReFalsh_subMenu|1"}},
        {"the flow desktop not loaded", 2, {{"Frm_Star", &classic}}, {}},
        {"the classic page not loaded", 0, {{"Frm_StartTwo", &desk}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HookedPage::calls.clear();
        main->mode = c.mode;
        main->startWindows = c.pages;
        RefreshStartPages(QStringLiteral("3"));
        JoinLedgerToStartPage(ledger);
        EXPECT_EQ(HookedPage::calls, c.calls);
    }

    // A page that cannot refresh is left as it is; one that cannot join says so to the caller.
    main->mode = 0;
    main->startWindows = {{"Frm_Star", &mute}};
    EXPECT_NO_THROW(RefreshStartPages(QStringLiteral("1")));
    EXPECT_THROW(JoinLedgerToStartPage(ledger), TrappedError);

    // Without a main window there is no page.
    main->startWindows = {{"Frm_Star", &classic}};
    HookedPage::calls.clear();
    delete main;
    RefreshStartPages(QStringLiteral("1"));
    JoinLedgerToStartPage(ledger);
    EXPECT_TRUE(HookedPage::calls.isEmpty());
}

TEST_P(StartPageHooksTest, TheMenuReloadTheRebuildAndTheFunctionJoinReachThePageOfTheMode)
{
    storeStartMenu(QStringLiteral("查询信息"), 1, QStringLiteral("3"));
    readMenus();
    const struct {
        const char *name;
        qint32 mode;
        QHash<QString, QPointer<QWidget>> pages;
        QStringList calls; // a reload of menu 2, a rebuild, then a join of function 12
    } cases[] = {
        {"the flow desktop", 2, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}},
         {"Frm_StartTwo:ReFalsh_subMenu_pro|2", "Frm_StartTwo:ReFalshMainMenu", "Frm_StartTwo:ReFalsh_subMenu_pro|1"}},
        {"the classic page", 0, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}},
         {"Frm_Star:ReFalshMenu|2", "Frm_Star:ReFalshMainMenu", "Frm_Star:ReFalshMenu|1", "Frm_Star:Pic_Main_Click|1"}},
        {"the function tree", 1, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}, {"frm_toolbox", &tree}},
         {"frm_toolbox:ReFalsh_subMenu|2", "frm_toolbox:ReFalshMainMenu_toolbox", "frm_toolbox:ReFalsh_subMenu|1"}},
        {"the function tree not loaded", 1, {{"Frm_StartTwo", &desk}, {"Frm_Star", &classic}}, {}},
        {"no page loaded", 2, {{"Frm_Star", &classic}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HookedPage::calls.clear();
        main->mode = c.mode;
        main->startWindows = c.pages;
        ReloadStartPageMenu(2);
        RebuildStartPageMainMenus();
        JoinFunctionToStartPage(QStringLiteral("12"));
        EXPECT_EQ(HookedPage::calls, c.calls);
    }
    EXPECT_EQ(storedFunctions(QStringLiteral("查询信息")), "3,12,12,12") << "joined once in each mode with a page";
}

TEST_P(StartPageHooksTest, AFunctionJoinsTheSelectedFlowMenuAndAFailingSaveLeavesTheList)
{
    storeStartMenu(QStringLiteral("台帐信息"), 1);
    storeStartMenu(QStringLiteral("查询信息"), 2, QStringLiteral("3"));
    readMenus();
    main->mode = 2;
    main->startWindows = {{"Frm_StartTwo", &desk}};
    const struct {
        const char *selected; // none: no menu selected
        const char *menu;     // the one that takes the function
        const char *stored;
    } cases[] = {{"台帐信息", "台帐信息", "40"}, {"查询信息", "查询信息", "3,40"}, {nullptr, "台帐信息", "40,40"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu);
        HookedPage::calls.clear();
        HookedPage::menuIndex = c.selected ? nodeOf(QString::fromUtf8(c.selected)) : 0;
        JoinFunctionToStartPage(QStringLiteral("40"));
        EXPECT_EQ(storedFunctions(QString::fromUtf8(c.menu)), QString::fromUtf8(c.stored));
        EXPECT_EQ(HookedPage::calls, QStringList{"Frm_StartTwo:ReFalsh_subMenu_pro|"
                                                 + QString::number(nodeOf(QString::fromUtf8(c.menu)))});
    }
    HookedPage::calls.clear();
    TestMessageHandler messages;
    exec("ALTER TABLE TSysViewMenu RENAME TO TSysViewMenuGone");
    JoinFunctionToStartPage(QStringLiteral("41"));
    exec("ALTER TABLE TSysViewMenuGone RENAME TO TSysViewMenu");
    EXPECT_EQ(storedFunctions(QStringLiteral("查询信息")), "3,40");
    EXPECT_TRUE(HookedPage::calls.isEmpty()) << "nothing shown without the saved list";
}

TEST_P(StartPageHooksTest, TheHooksBeforeComeBackWhenTheInstallationGoes)
{
    QStringList before;
    SetStartPageRefresher([&before](const QString &menu) { before << "refresh " + menu; });
    SetStartPageLedgerJoiner([&before](const std::shared_ptr<TTable_Cls> &) { before << "join"; });
    main->mode = 0;
    main->startWindows = {{"Frm_Star", &classic}};
    {
        const std::unique_ptr<StartPageHooks> inner = InstallStartPageHooks();
        RefreshStartPages(QStringLiteral("2"));
    }
    RefreshStartPages(QStringLiteral("2"));
    JoinLedgerToStartPage(ledger);
    EXPECT_EQ(HookedPage::calls, QStringList{"Frm_Star:ChangeMenu|2"});
    EXPECT_EQ(before, QStringList({"refresh 2", "join"}));
    hooks.reset(); // the fixture's installation gives back what was there at its start
    RefreshStartPages(QStringLiteral("2"));
    EXPECT_EQ(before.size(), 2);
}

TEST_P(StartPageHooksTest, TheFlowDesktopListsTheLedgersViewInTheSelectedMenu)
{
    storeStartMenu(QStringLiteral("台帐信息"), 1);
    storeStartMenu(QStringLiteral("查询信息"), 2, QStringLiteral("3"));
    storeStartMenu(QStringLiteral("统计信息"), 3, QStringLiteral(","));
    readMenus();
    // A menu of the layout editor not saved yet.
    auto fresh = std::make_shared<MenuSub_Cls>();
    fresh->Name_Str = fresh->ViewName_str = QStringLiteral("新菜单");
    fresh->Pos = 4;
    fresh->State = MenuSub_Cls::New;
    gMenus->AddItem(fresh);
    gSysButtons->Add(QStringLiteral("MENnew"), QStringLiteral("新菜单"), SysButton::MainMenu, QString(), 0, 0);
    main->mode = 2;
    main->startWindows = {{"Frm_StartTwo", &desk}};

    const struct {
        const char *menu;
        const char *stored;
    } cases[] = {
        {"台帐信息", "7"},   // an empty list takes the number alone
        {"查询信息", "3,7"}, // appended after a comma
        {"统计信息", ",7"},  // only one leading comma goes
        {"新菜单", "7"},     // a new menu is added with it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu);
        const QString menu = QString::fromUtf8(c.menu);
        HookedPage::calls.clear();
        HookedPage::menuIndex = nodeOf(menu);
        JoinLedgerToStartPage(ledger);
        EXPECT_EQ(storedFunctions(menu), QString::fromUtf8(c.stored));
        EXPECT_EQ(gMenus->Item(menu)->State, MenuSub_Cls::Saved);
        EXPECT_EQ(HookedPage::calls,
                  QStringList{"Frm_StartTwo:ReFalsh_subMenu_pro|" + QString::number(HookedPage::menuIndex)});
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysViewMenu").toInt(), 4);

    // No menu selected, a selected place without a node, or a node without a menu (the document
    // group): the first menu takes the number and is shown.
    QList<qint16> unlisted{0, qint16(gSysButtons->Count() + 1)};
    if (gSysButtons->Exists(QStringLiteral("DBFile"))) // the file database's document group
        unlisted << nodeOf(QStringLiteral("文档管理"));
    QString first = QStringLiteral("7");
    for (const qint16 index : unlisted) {
        SCOPED_TRACE(index);
        HookedPage::calls.clear();
        HookedPage::menuIndex = index;
        JoinLedgerToStartPage(ledger);
        first += QStringLiteral(",7");
        EXPECT_EQ(storedFunctions(QStringLiteral("台帐信息")), first);
        EXPECT_EQ(HookedPage::calls, QStringList{"Frm_StartTwo:ReFalsh_subMenu_pro|1"});
    }
}

TEST_P(StartPageHooksTest, AFailedSaveKeepsTheMenusStateAndLeavesTheButtonsAlone)
{
    storeStartMenu(QStringLiteral("台帐信息"), 1, QStringLiteral("3"));
    readMenus();
    auto fresh = std::make_shared<MenuSub_Cls>();
    fresh->Name_Str = fresh->ViewName_str = QStringLiteral("新菜单");
    fresh->State = MenuSub_Cls::New;
    gMenus->AddItem(fresh);
    gSysButtons->Add(QStringLiteral("MENnew"), QStringLiteral("新菜单"), SysButton::MainMenu, QString(), 0, 0);
    main->mode = 2;
    main->startWindows = {{"Frm_StartTwo", &desk}};
    // The view number is read before the menu table goes.
    EXPECT_EQ(ledger->ReadSelKey(), "7");
    exec("DROP TABLE TSysViewMenu");

    TestMessageHandler messages;
    const struct {
        const char *menu;
        qint32 state;
    } cases[] = {
        {"台帐信息", MenuSub_Cls::Changed}, // a saved menu is marked changed
        {"新菜单", MenuSub_Cls::New},       // a new one stays new
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.menu);
        const QString menu = QString::fromUtf8(c.menu);
        HookedPage::calls.clear();
        HookedPage::menuIndex = nodeOf(menu);
        const int logged = errorLogRows().size();
        JoinLedgerToStartPage(ledger);
        EXPECT_EQ(gMenus->Item(menu)->State, c.state);
        EXPECT_EQ(errorLogRows().size(), logged + 1);
        EXPECT_TRUE(HookedPage::calls.isEmpty());
    }
}

KORVANE_INSTANTIATE_ON_ENGINES(StartPageHooksTest);

} // namespace

#include "StartPageHooksTest.moc"
