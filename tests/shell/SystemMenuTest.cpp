// The system menu: the items a user's rights, super-user status and database type allow, the help
// links, and the menu bar built from the tree with the captions and ids the context bars rely on.

#include "shell/SystemMenu.h"

#include "shell/RightsUser.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandBars.h"
#include "platform/xtp/CommandControl.h"
#include "platform/xtp/ImageList.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/ModalWatcher.h"
#include "widgets/SysButton.h"
#include "widgets/SysButtons.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QSet>

namespace {

// Checks the system menu in two stages: BuildTree turns an account's rights, super-user flag and
// database type into a tree of SysButton objects, and FillMenuBar turns that tree into command bar
// controls. The first two tests flatten the tree to text with outline and compare whole menus, so
// a missing, extra or misplaced item shows up. The last one fills a real window's menu bar and
// looks controls up by id. BuildTree also reads the help links from TSysViewElseMenu, so a test
// creates that table first unless the failing query is its subject.
const QStringList kTools = {"CTRTableTool", "CTRSelTool", "CTRSumTool", "CTRRepTool", "CTRSubConEdit"};
// Built from kTools, which therefore has to stay defined above it: constants in one source file
// are initialised in order of definition.
const QStringList kAllRights = kTools + QStringList{"CTRDataBupRsume", "CTRExcelDataIn", "CTRMailSer",
                                                    "CTRComInfoMa", "CTRUserTool"};

class SystemMenuTest : public GlobalsTest
{
protected:
    // "caption" of each top menu, and its items as "caption" (sub-menus "caption>a|b"), in order.
    static QStringList outline(SysButton &mainMenu)
    {
        // One line per top menu. A child without children gives its bare caption, one with
        // children gives for example "报表工具>增加报表|修改报表|删除报表|报表布局". A separator is an ordinary child
        // here and shows as "-".
        QStringList lines;
        for (const auto &top : mainMenu.SysButtons_()) {
            QStringList items;
            for (const auto &child : top->SysButtons_()) {
                QStringList grand;
                for (const auto &g : child->SysButtons_())
                    grand << g->bCaption;
                items << (grand.isEmpty() ? child->bCaption : child->bCaption + ">" + grand.join("|"));
            }
            lines << top->bCaption + ": " + items.join(", ");
        }
        return lines;
    }
};

TEST_P(SystemMenuTest, TheTreeHoldsOnlyWhatTheUserMayUse)
{
    // Left empty at first, so the query succeeds without rows and the help menu keeps its fixed
    // items.
    exec("CREATE TABLE TSysViewElseMenu (eMName VarWChar(255), eMPath VarWChar(255), eMPos Integer)");
    const QString help = QStringLiteral("帮助: 在线帮助, 疑问解答, 服务站点, 检测更新, 服务体系, 使用说明, 关于软件");
    const struct
    {
        const char *name;
        QStringList rights;
        bool super;
        // Handed straight to BuildTree, independent of the engine the suite runs on.
        int dbType;
        // The complete outline for ordinary users, but only the first menu for the super user.
        QStringList menus;
    } cases[] = {
        {"every right on the file database", kAllRights, false, 1,
         {QStringLiteral("系统: 开始页, 数据备份/恢复, Excel数据导入, 邮件服务器, -, 公司信息, 修改密码, 退出"),
          QStringLiteral("系统设计工具: 台帐工具>增加台帐|修改台帐|删除台帐|台帐关系, 查询工具>添加查询|修改查询|删除查询|提醒设置, "
                         "统计工具>新增统计|修改统计|删除统计, 报表工具>增加报表|修改报表|删除报表|报表布局, "
                         "表单工具>设计表单|修改表单|删除表单"),
          QStringLiteral("用户管理: 公司机构权限管理, 用户\\角色权限设置, 增加用户, 删除用户, 用户管理, 清空密码"), help}},
        {"no right", {}, false, 1, {QStringLiteral("系统: 开始页, -, 修改密码, 退出"), help}},
        {"only the report tools", {"CTRRepTool"}, false, 1,
         {QStringLiteral("系统: 开始页, -, 修改密码, 退出"),
          QStringLiteral("系统设计工具: 报表工具>增加报表|修改报表|删除报表|报表布局"), help}},
        {"the super user on the server database", {}, true, 2,
         {QStringLiteral("系统: 开始页, Excel数据导入, 功能布局, 多级筛选设置, 邮件服务器, -, 公司信息, 修改密码, 退出")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RightsUser account(c.rights, c.super);
        SysButton mainMenu;
        SystemMenu::BuildTree(mainMenu, account, c.dbType);
        const QStringList menus = outline(mainMenu);
        // The super user has an empty rights list here, so all four top menus must come from the
        // flag alone. Without it, the same empty list leaves only 系统 and 帮助.
        if (c.super) {
            EXPECT_EQ(menus.first(), c.menus.first());
            EXPECT_EQ(menus.size(), 4); // 系统, 系统设计工具, 用户管理, 帮助
        } else {
            EXPECT_EQ(menus, c.menus);
        }
        // Built again, the tree is the same: nothing is added twice.
        SystemMenu::BuildTree(mainMenu, account, c.dbType);
        EXPECT_EQ(outline(mainMenu), menus);
    }

    // With help links, they stand before 关于软件 instead of the six fixed items.
    exec("INSERT INTO TSysViewElseMenu (eMName, eMPath, eMPos) VALUES ('手册', 'http://x/manual', 7)");
    // A link with neither name nor path still takes its place, as the empty caption between 手册 and
    // 关于软件 below.
    exec("INSERT INTO TSysViewElseMenu (eMName, eMPath, eMPos) VALUES (NULL, NULL, 7)");
    // Its eMPos is 3, not 7, so it must stay out of the help menu.
    exec("INSERT INTO TSysViewElseMenu (eMName, eMPath, eMPos) VALUES ('别处', 'y', 3)");
    RightsUser account({}, false);
    SysButton mainMenu;
    SystemMenu::BuildTree(mainMenu, account, 1);
    EXPECT_EQ(outline(mainMenu).last(), QStringLiteral("帮助: 手册, , 关于软件"));
    const auto link = mainMenu.SysButtons_().Item("SysMenu(7)")->SysButtons_().Item("MS71");
    // The action number becomes the control's id on the menu bar, where the last test finds the
    // link with FindControl(27).
    EXPECT_EQ(link->Action_Fun(), 27);
    EXPECT_EQ(link->Tag, "http://x/manual");
}

TEST_P(SystemMenuTest, AFailingHelpLinkQueryGivesTheFixedHelpItems)
{
    ModalWatcher watcher;
    int shown = 0;
    watcher.onErrorWindow = [&shown](Frm_MsgBox *) { ++shown; };
    RightsUser account({}, false);
    SysButton mainMenu;
    SystemMenu::BuildTree(mainMenu, account, 1); // no TSysViewElseMenu table: the error is shown
    // Exactly one window: the failure is reported once, and the menu is still completed with the
    // fixed items.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(outline(mainMenu).last(),
              QStringLiteral("帮助: 在线帮助, 疑问解答, 服务站点, 检测更新, 服务体系, 使用说明, 关于软件"));
}

TEST_P(SystemMenuTest, TheMenuBarFollowsTheTree)
{
    exec("CREATE TABLE TSysViewElseMenu (eMName VarWChar(255), eMPath VarWChar(255), eMPos Integer)");
    exec("INSERT INTO TSysViewElseMenu (eMName, eMPath, eMPos) VALUES ('手册', 'http://x/manual', 7)");
    QMainWindow window;
    xtp::CommandBars bars(&window);
    bars.SetImageList(xtp::ImageList::menuImages());
    RightsUser account(kAllRights, false);
    SysButton mainMenu;
    SystemMenu::BuildTree(mainMenu, account, 1);
    // Needs the finished tree, since the controls are made from it.
    SystemMenu::FillMenuBar(mainMenu, bars);

    const QList<xtp::CommandControl *> top = bars.ActiveMenuBar()->Controls();
    QStringList captions;
    for (const xtp::CommandControl *control : top)
        captions << control->Caption();
    // Four top menus come from the tree; the fifth control, 开始页, is a separate button after them.
    // It shares its caption with an item of 系统 but has id 124, while that item is found under 97.
    EXPECT_EQ(captions, QStringList({"系统", "系统设计工具", "用户管理", "帮助", "开始页"}));
    // Each reads on the menu bar by its caption, those with an icon too.
    window.show();
    // The window is shown first so that the bar has laid out its actions and their geometry can be
    // measured.
    QMenuBar *bar = window.menuBar();
    for (xtp::CommandControl *control : top) {
        // A control drawn with its icon alone would be narrower than its caption's text.
        EXPECT_GE(bar->actionGeometry(control).width(), bar->fontMetrics().horizontalAdvance(control->Caption()))
            << control->Caption().toStdString();
    }
    const xtp::CommandControl *startButton = top.last();
    EXPECT_EQ(startButton->Id(), 124);
    EXPECT_EQ(startButton->Parameter(), QStringLiteral("显示开始页面"));
    EXPECT_TRUE(startButton->BeginGroup());

    // 开始页 opens the three interface modes; the separator makes 公司信息 begin a group.
    const xtp::CommandControl *startMenu = bars.FindControl(97);
    ASSERT_TRUE(startMenu);
    ASSERT_EQ(startMenu->Type(), xtp::ControlPopup);
    QSet<int> modes;
    for (const xtp::CommandControl *mode : startMenu->SubBar()->Controls())
        modes << mode->Id();
    // Compared as a set, so the order of the modes is not fixed by this test.
    EXPECT_EQ(modes, QSet<int>({5111, 5112, 5120}));
    const xtp::CommandControl *company = bars.FindControl(4);
    ASSERT_TRUE(company);
    // The "-" item of the tree stands just before 公司信息 and survives on the bar as this flag.
    EXPECT_TRUE(company->BeginGroup());
    EXPECT_EQ(company->IconId(), 8);
    EXPECT_EQ(company->Style(), xtp::StyleIconAndCaption);
    EXPECT_FALSE(bars.FindControl(7)->BeginGroup());

    // The tool sub-menus keep their captions; a help link carries its path as parameter.
    const xtp::CommandControl *design = top.at(1);
    QStringList tools;
    for (const xtp::CommandControl *tool : design->SubBar()->Controls())
        tools << tool->Caption();
    EXPECT_EQ(tools, QStringList({"台帐工具", "查询工具", "统计工具", "报表工具", "表单工具"}));
    EXPECT_EQ(bars.FindControl(27)->Parameter(), "http://x/manual");
    EXPECT_EQ(bars.FindControl(36)->IconId(), 3);
}

// The tests take the database engine as parameter and run only through this instantiation.
KORVANE_INSTANTIATE_ON_ENGINES(SystemMenuTest);

} // namespace
