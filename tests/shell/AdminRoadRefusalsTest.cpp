// The restricted user of the administrator's road (the account li, who may look at one ledger) tries
// the design tools, the rights and the other accounts by every road that leads to them: the menu bar,
// the record window's bars, the flow desktop's menus, a command run by its number as a stored button
// runs it, a window made and shown by name as a script makes it. Each is absent or refused with a
// word, and the tables of designs, accounts and rights read back unchanged. His own password he
// changes, with his old one, and it is stored as a hash; nobody else's.

#include "AdminRoadRefusalsSteps.h"

#include "rights/windows/Frm_ARightWinXP.h"
#include "rights/windows/Frm_AttributeC.h"
#include "shell/Frm_ChangePDW.h"

#include <QTabWidget>

namespace adminroadrefusals {

using namespace adminroad;

namespace {

QString lacking(const char *right)
{
    return QStringLiteral("您没有") + QString::fromUtf8(right) + QStringLiteral("的权限。");
}

const char *const kLedgerTools = "台帐工具(添 修 删 台帐关系)";
const char *const kQueryTools = "查询工具(添 修 删)";
const char *const kStatisticTools = "统计工具(添 修 删)";
const char *const kReportTools = "报表工具(添 修 删)";
const char *const kFormTools = "子功能功能布局(右击布局)";
const char *const kUserTools = "用户管理(添 修 删)";

// The captions of the design tools, the user administration and the start pages' design items.
const QStringList kDesignCaptions = {
    QStringLiteral("系统设计工具"), QStringLiteral("台帐工具"), QStringLiteral("增加台帐"), QStringLiteral("修改台帐"),
    QStringLiteral("删除台帐"),     QStringLiteral("台帐关系"), QStringLiteral("查询工具"), QStringLiteral("添加查询"),
    QStringLiteral("修改查询"),     QStringLiteral("删除查询"), QStringLiteral("提醒设置"), QStringLiteral("统计工具"),
    QStringLiteral("新增统计"),     QStringLiteral("修改统计"), QStringLiteral("删除统计"), QStringLiteral("报表工具"),
    QStringLiteral("增加报表"),     QStringLiteral("修改报表"), QStringLiteral("删除报表"), QStringLiteral("报表布局"),
    QStringLiteral("表单工具"),     QStringLiteral("设计表单"), QStringLiteral("修改表单"), QStringLiteral("删除表单"),
    QStringLiteral("功能布局"),     QStringLiteral("用户管理"), QStringLiteral("公司机构权限管理"),
    QStringLiteral("用户\\角色权限设置"), QStringLiteral("增加用户"), QStringLiteral("删除用户"), QStringLiteral("清空密码"),
    QStringLiteral("修改名称"),     QStringLiteral("复制克隆"), QStringLiteral("修改设计"), QStringLiteral("权限设置"),
    QStringLiteral("引入功能"),     QStringLiteral("设计"),     QStringLiteral("流程设计"), QStringLiteral("管理按钮"),
    QStringLiteral("设计报表"),     QStringLiteral("修改栏目名称"),
};

// The texts among `texts` whose last part is a design caption.
QStringList designIn(const QStringList &texts)
{
    QStringList found;
    for (const QString &text : texts) {
        if (kDesignCaptions.contains(text.section(QLatin1Char('/'), -1)))
            found << text;
    }
    return found;
}

} // namespace

class AdminRoadRefusalsTest : public AdminRoadRefusalsSteps
{
};

TEST_P(AdminRoadRefusalsTest, EveryRoadToTheDesignToolsAndTheRightsIsClosedToTheRestrictedUser)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    const QString table = setUpRestrictedAccount();
    ASSERT_FALSE(table.isEmpty());
    MDIMain *main = startAs(kAccount, kAccountPassword);
    ASSERT_TRUE(main);
    ASSERT_TRUE(gCurrUser);
    ASSERT_EQ(gCurrUser->uName, kAccount);
    // Read once he is in: the login counts itself in his account.
    const QStringList stored = storedDesigns();
    ASSERT_FALSE(stored.filter(QStringLiteral("TSysUserRights:")).isEmpty()) << "li's rights are stored";

    // The menu bar, every menu and submenu: no design tool, no user administration; his own
    // password is his to change.
    const QStringList menus = menuItems(main->menuBar());
    EXPECT_EQ(designIn(menus), QStringList()) << menus.join(",").toStdString();
    EXPECT_TRUE(menus.contains(QStringLiteral("系统/修改密码"))) << menus.join(",").toStdString();

    // The record window's bar and its row menu hold no design item.
    Frm_Grid *window = openFromStartPage(main, kLedger);
    ASSERT_TRUE(window);
    EXPECT_EQ(designIn(barCaptions(window)), QStringList()) << barCaptions(window).join(",").toStdString();
    const QStringList rowMenu = menuAfter([window] {
        return RecordWindowClicks::clickGridCell(window, columnOf(window, QStringLiteral("姓名")), 1, Qt::RightButton);
    });
    EXPECT_TRUE(rowMenu.contains(QStringLiteral("刷新"))) << rowMenu.join(",").toStdString();
    EXPECT_EQ(designIn(rowMenu), QStringList()) << rowMenu.join(",").toStdString();
    closeTab(main, window);

    // The flow desktop: a right click on its canvas, on its backdrop (the column bar's place) and on
    // the menu's button brings up no design menu and no function chooser; the icon's menu has
    // nothing to design.
    Frm_StartTwo *desk = flowDesk(main);
    ASSERT_TRUE(desk);
    desk->Form_Activate();
    QCoreApplication::processEvents();
    const QPoint corner(desk->Pic_Main->width() - 5, desk->Pic_Main->height() - 5);
    QLabel *menuButton = desk->Pic_Button.value(std::max(0, desk->CurrMenuIndex - 1));
    ASSERT_TRUE(menuButton);
    const struct
    {
        const char *road;
        QWidget *control;
        QPoint at;
    } rightClicks[] = {
        {"the canvas", desk->Pic_Main, corner},
        {"the desktop's backdrop", desk->IMgB2, reachablePoint(desk->IMgB2)},
        {"the menu's button", menuButton, menuButton->rect().center()},
    };
    for (const auto &click : rightClicks) {
        SCOPED_TRACE(click.road);
        QStringList menu;
        const Outcome seen = take([&] { menu = rightClickMenu(click.control, click.at); });
        EXPECT_EQ(menu, QStringList{QStringLiteral("no menu")});
        EXPECT_EQ(seen.windows, QStringList());
        EXPECT_EQ(seen.prompts, QStringList());
    }
    QWidget *icon = nullptr;
    for (int n = 1; n < desk->Pic_Sub.size(); ++n) {
        if (!desk->Pic_Sub[n]->isHidden() && desk->Lab_Exp[n]->text() == kLedger)
            icon = desk->Pic_Sub[n];
    }
    ASSERT_TRUE(icon);
    EXPECT_EQ(rightClickMenu(icon, icon->rect().center()), QStringList({QStringLiteral("数据项"), QStringLiteral("属性")}));

    // Each design command and each command of the user administration, run by its number as a
    // stored button or a script runs it: refused with a word, no window comes up.
    const QString functionKey = QStringLiteral("Menu,") + table;
    struct Command
    {
        qint32 id;
        QString key;
        QString refusal;
    };
    QList<Command> commands;
    for (qint32 id : {36, 37, 94, 38, 81, 109})
        commands << Command{id, {}, lacking(kLedgerTools)};
    for (qint32 id : {89, 95, 96, 39})
        commands << Command{id, {}, lacking(kQueryTools)};
    for (qint32 id : {98, 101, 102, 116})
        commands << Command{id, {}, lacking(kStatisticTools)};
    for (qint32 id : {104, 105, 106, 107})
        commands << Command{id, {}, lacking(kReportTools)};
    for (qint32 id : {115, 118, 119})
        commands << Command{id, {}, lacking(kFormTools)};
    for (qint32 id : {300, 121, 90, 91, 6, 93, 92})
        commands << Command{id, {}, lacking(kUserTools)};
    commands << Command{103, {}, lacking("功能布局")} << Command{113, functionKey, lacking("修改名称")}
             << Command{114, functionKey, lacking("复制克隆")} << Command{324, functionKey, lacking("权限设置")}
             // 修改设计 of the ledger: the design id is the ledger wizard's for its designers alone.
             << Command{325, functionKey, QStringLiteral("Unknow ID [0] ")}
             << Command{322, {}, lacking("引入功能")} << Command{304, {}, lacking("选择图片")}
             << Command{305, {}, lacking("删除图片")} << Command{306, {}, lacking("移动位置")}
             << Command{308, {}, lacking("颜色")} << Command{319, {}, lacking("直线")};
    for (const Command &c : commands) {
        SCOPED_TRACE(c.id);
        const Outcome seen = take([&] { main->ActionFunRun(c.id, QString(), false, c.key); });
        EXPECT_EQ(seen.prompts, QStringList{c.refusal});
        EXPECT_EQ(seen.windows, QStringList());
    }

    // Each design window and each rights window made by name and shown, as a script does: refused
    // with a word, nothing shows.
    const struct
    {
        const char *window;
        QString refusal;
    } windows[] = {
        {"Frm_Setup", lacking(kLedgerTools)},
        {"Frm_Dialog", lacking(kLedgerTools)},
        {"Frm_SetRelation", lacking(kLedgerTools)},
        {"Frm_unitTable", lacking(kLedgerTools)},
        {"Frm_SelectSetup", lacking(kQueryTools)},
        {"Frm_DelSelect", lacking(kQueryTools)},
        {"Frm_Remind", lacking(kQueryTools)},
        {"Frm_SumSetup", lacking(kStatisticTools)},
        {"Frm_DelSum", lacking(kStatisticTools)},
        {"Frm_DBSumSQL", lacking(kStatisticTools)},
        {"Frm_RManage", lacking(kReportTools)},
        {"Frm_Report_Setup", lacking(kReportTools)},
        {"Frm_DelReport", lacking(kReportTools)},
        {"Frm_ReportDseG", lacking(kReportTools)},
        {"Frm_GridDes", lacking(kFormTools)},
        {"frm_GridOpen", lacking(kFormTools)},
        {"Frm_MenuFunSetting", lacking(kFormTools)},
        {"Frm_Menu", lacking("功能布局")},
        {"Frm_OrderEdit", lacking("管理按钮")},
        {"Frm_OSetRight", lacking(kUserTools)},
        {"Frm_User", lacking("用户管理")},
        {"Frm_UserPaw", lacking(kUserTools)},
        {"Frm_UserManage", lacking(kUserTools)},
        {"Frm_UserMag", lacking(kUserTools)},
        {"Frm_Organise", lacking(kUserTools)},
        {"Frm_UserPow", lacking("用户管理")},
        {"Frm_UserMagNew", lacking("用户管理")},
        {"Frm_ARightWinXP", lacking("权限设置")},
        {"Frm_ARightHeightSet", lacking("权限设置")},
        {"Frm_AShowUsrAndRole", lacking("权限设置")},
    };
    for (const auto &w : windows) {
        SCOPED_TRACE(w.window);
        std::unique_ptr<QWidget> made;
        const Outcome seen = take([&] { made = makeAndShow(main, QString::fromLatin1(w.window)); });
        EXPECT_EQ(seen.prompts, QStringList{w.refusal});
        EXPECT_EQ(seen.windows, QStringList());
    }

    // The properties window made by name and set, as a script sets it, to come up on its rights
    // page: it comes up on a page of his, with no rights page among its tabs and none showing.
    {
        std::unique_ptr<QWidget> made;
        const Outcome seen = take([&] {
            made.reset(WindowRegistry::Create(QStringLiteral("Frm_AttributeC"), main));
            ASSERT_TRUE(made);
            made->setProperty("RightKeyAT", functionKey);
            made->setProperty("ItemIndexAC", 3);
            made->setWindowFlag(Qt::Window);
            made->show();
            auto *properties = qobject_cast<Frm_AttributeC *>(made.get());
            ASSERT_TRUE(properties);
            QStringList tabs;
            for (int i = 0; i < properties->TControls->count(); ++i)
                tabs << properties->TControls->tabText(i);
            EXPECT_EQ(tabs, QStringList({QStringLiteral("常规"), QStringLiteral("数据项")}));
            EXPECT_EQ(properties->TControls->tabText(properties->TControls->currentIndex()), QStringLiteral("常规"));
            EXPECT_FALSE(properties->RightsPage() && properties->RightsPage()->isVisible());
        });
        EXPECT_EQ(seen.prompts, QStringList());
        EXPECT_EQ(seen.windows, QStringList{QStringLiteral("Frm_AttributeC")});
    }

    // Nothing of any design, account or right was stored on the way.
    EXPECT_EQ(storedDesigns(), stored);
}

// 系统 ▸ 修改密码 changes his own password alone: his old one is asked for, a wrong one is refused, the
// new one is stored as a hash and opens the program to him; the administrator's password is as it was.
TEST_P(AdminRoadRefusalsTest, TheRestrictedUserChangesHisOwnPasswordAlone)
{
    const auto closeMain = qScopeGuard([this] { stopProgram(); });
    ASSERT_FALSE(setUpRestrictedAccount().isEmpty());
    const QString passwords = QStringLiteral("SELECT UserName, UserPwd FROM TSysUser");
    const QStringList before = sortedRows(passwords);
    ASSERT_EQ(before.size(), 2) << before.join(",").toStdString();
    const QString newPassword = QStringLiteral("Li-Neu-2026");

    MDIMain *main = startAs(kAccount, kAccountPassword);
    ASSERT_TRUE(main);
    QStringList told;
    bool closed = false;
    answerModalWhenShown<Frm_ChangePDW>([&](Frm_ChangePDW *change) {
        // The administrator's password given as the old one is refused.
        typeInto(change->Txt_Old, road::kNewPassword);
        typeInto(change->TxtNew1, newPassword);
        typeInto(change->TxtNew2, newPassword);
        MessageBoxService::clear();
        MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        clickWidget(change->QvBut_Ok);
        told = prompts();
        EXPECT_TRUE(change->isVisible());
        EXPECT_EQ(sortedRows(passwords), before);
        // His own old one.
        typeInto(change->Txt_Old, kAccountPassword);
        clickWidget(change->QvBut_Ok);
        closed = !change->isVisible();
        if (!closed)
            clickWidget(change->QvBut_Colse);
    });
    ASSERT_TRUE(chooseFromMenuBar(main, {QStringLiteral("系统"), QStringLiteral("修改密码")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(told, QStringList{QStringLiteral(" 输入原来的密码错误! ")});
    EXPECT_TRUE(closed);

    const QStringList after = sortedRows(passwords);
    ASSERT_EQ(after.size(), 2);
    EXPECT_EQ(after.at(0), before.at(0)) << "the administrator's password";
    const QString hers = after.at(1).section(QLatin1Char('|'), 1);
    EXPECT_TRUE(after.at(1).startsWith(kAccount + QLatin1Char('|')));
    EXPECT_NE(after.at(1), before.at(1));
    EXPECT_TRUE(hers.startsWith(QStringLiteral("pbkdf2-sha256$"))) << hers.toStdString();
    EXPECT_FALSE(hers.contains(newPassword));

    // The new password opens the program to him.
    stopProgram();
    main = startAs(kAccount, newPassword);
    ASSERT_TRUE(main);
    ASSERT_TRUE(gCurrUser);
    EXPECT_EQ(gCurrUser->uName, kAccount);
}

KORVANE_INSTANTIATE_ON_ENGINES(AdminRoadRefusalsTest);

} // namespace adminroadrefusals
