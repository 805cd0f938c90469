// The rights setting window: the holder tree by mode, the class switch and the rights list, the right
// keys, and the boxes it shows for users, roles and posts.

#include "SetRightFixture.h"

#include "rights/CUser_cls.h"
#include "rights/Role_Cls.h"
#include "widgets/KeyedTree.h"

namespace {

using SetRightWindowTest = SetRightTest;

// The cases share one database and one test body, so each one empties both tables, fills them and
// opens its own window. In both cases with users the first listed user is chosen on opening, even
// in the last case, where the signed-in admin has no row in the table.
TEST_P(SetRightWindowTest, HolderTreeOfModeZero)
{
    const struct
    {
        const char *name;
        QStringList users;
        QStringList roles;
        QStringList top;          // the top-level texts
        QString current;          // the user chosen on opening; empty: none
    } cases[] = {
        {"no users, no roles", {}, {}, {}, {}},
        {"roles only", {}, {"RoleA"}, {"角色列表"}, {}},
        {"users only", {"admin", "li"}, {}, {"用户列表"}, "admin"},
        // Users named like a role key or a root are listed beside them.
        {"names like keys", {"RoleA", "UserListSR"}, {"RoleA"}, {"用户列表", "角色列表"}, "RoleA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysUser");
        exec("DELETE FROM TSysRolesBasic");
        for (const QString &name : c.users)
            addUser(name);
        for (const QString &role : c.roles)
            addRole(role, "名" + role);
        Frm_OSetRight *w = openWindow();
        EXPECT_EQ(w->windowTitle(), "系统权限设置");
        EXPECT_EQ(topTexts(w->TVRoleSR), c.top);
        EXPECT_EQ(topTexts(w->TVDataControlSR), QStringList({"功能权限", "数据权限"}));
        EXPECT_EQ(w->TVRightsListSR->topLevelItemCount(), 0);
        // Kind 4 means a user is the holder and 0 that nobody is; the class switch is enabled only
        // in the first case.
        EXPECT_EQ(w->HolderKindSR, c.current.isEmpty() ? 0 : 4);
        EXPECT_EQ(w->EditUserSR ? w->EditUserSR->uName : QString(), c.current);
        EXPECT_EQ(w->TVDataControlSR->isEnabled(), !c.current.isEmpty());
        if (!c.users.isEmpty()) {
            // Reaching the list root through its first child checks which users it has and their
            // order, without relying on the root's key.
            EXPECT_EQ(childTexts(w->UserNode(c.users.first())->parent()), c.users);
        }
        if (!c.roles.isEmpty()) {
            // In the last case both a user and a role answer to RoleA. The text 名RoleA proves that
            // the lookup by role key did not land on the user's node, whose text is the bare name.
            EXPECT_EQ(w->RoleNode(c.roles.first())->text(0), "名" + c.roles.first());
            EXPECT_EQ(KeyedTree::Tag(w->RoleNode(c.roles.first())), "5");
        }
        EXPECT_TRUE(shownBoxes(w).isEmpty());
        windows.clear();
    }
}

TEST_P(SetRightWindowTest, FunctionListOnceAndRightKeysOfItsEntries)
{
    addUser("li");
    Frm_OSetRight *w = openWindow();
    // A catalogue entry chosen before any list root keeps its own key.
    chooseFunction(w, QString(), "CTRMailSer");
    EXPECT_EQ(w->RightKeySR, "CTRMailSer");
    EXPECT_EQ(topTexts(w->TVRightsListSR).size(), 15);
    EXPECT_EQ(w->TVRightsListSR->topLevelItem(0)->text(0), "数据备份与恢复");
    tickEntry(w, "CTRMailSer");
    // The item's address and the tick set just before serve together as proof: a rebuilt list
    // would have new items, and those would have lost the tick.
    QTreeWidgetItem *first = w->TVRightsListSR->topLevelItem(0);
    // "功能权限" again rebuilds nothing.
    chooseClass(w, 1);
    EXPECT_EQ(w->TVRightsListSR->topLevelItem(0), first);
    EXPECT_EQ(w->RightsEntry("CTRMailSer")->checkState(0), Qt::Checked);

    const struct
    {
        const char *root;
        const char *entry;
        const char *rightKey;
        const char *mainTable;
    } cases[] = {
        {"FirstSelect", "R5", "Sel5", "USE1"},
        // A ledger chosen after the query list was opened keeps its table name.
        {"FirstTable", "USE1", "USE1", "USE1"},
        {"", "FirstSum", "FirstSum", ""},
    };
    // The cases run on one window and depend on their order, since the state left by one is the
    // starting point of the next. Entry R5 under the query root gives the right key Sel5; USE1,
    // chosen after it, must not pick up that prefix.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        // An empty root means that the entry is clicked directly, without opening a list first.
        if (*c.root)
            chooseEntry(w, c.root);
        chooseEntry(w, c.entry);
        EXPECT_EQ(w->EntryKeySR, c.entry);
        EXPECT_EQ(w->RightKeySR, c.rightKey);
    }
    // Ticking a list root ticks its items.
    tickEntry(w, "FirstTable");
    EXPECT_EQ(w->RightsEntry("USE1")->checkState(0), Qt::Checked);
    // Ticks in the rights list do not count as an edit of the user's rights, so there is nothing
    // unsaved here.
    EXPECT_FALSE(w->UserChangedSR);
}

// With no usable row, a control right reads as all 0, but an own data right reads as all fields 1,
// because its row names the hidden fields. Refused data rights turn this round: with no row, all
// fields read 0.
TEST_P(SetRightWindowTest, RightsNotHeldReadAsNotHeldByKindAndRule)
{
    addUser("li");
    addRole("RoleA", "甲角色");
    // li holds a level-0 control right, which reads as not held.
    addUserRight("li", "CTRMailSer", 0, 1, 3);
    const struct
    {
        const char *name;
        bool refuse;
        bool role;
        bool data;
        QStringList boxes;
    } cases[] = {
        {"own control", false, false, false, {"选择权限级别=0", "查看=0", "修改=0", "删除=0", "添加=0"}},
        {"refused control", true, false, false, {"选择权限级别=0", "查看=0", "修改=0", "删除=0", "添加=0"}},
        {"own data", false, false, true, {"选择所有字段=0", "名称=1", "数量=1", "日期=1"}},
        {"refused data", true, false, true, {"选择所有字段=0", "名称=0", "数量=0", "日期=0"}},
        // A role after the refuse switch was ticked for a user still reads by the own rule.
        {"role data", true, true, true, {"选择所有字段=0", "名称=1", "数量=1", "日期=1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_OSetRight *w = openWindow();
        chooseUser(w, "li");
        if (c.refuse)
            clickWidget(w->CheRefuseSelfSR);
        if (c.data)
            chooseLedger(w);
        else
            chooseFunction(w, QString(), "CTRMailSer");
        // The role is chosen last, with the entry and the refuse switch already set. For li the
        // ledger would read 0 for each field under the refuse switch; RoleA has to bring them back
        // to 1.
        if (c.role)
            chooseRole(w, "RoleA");
        EXPECT_EQ(shownBoxes(w), c.boxes);
        windows.clear();
    }
}

TEST_P(SetRightWindowTest, AnotherHolderShowsTheSameRightOfTheQuery)
{
    addUser("li");
    addUser("wang");
    // Level 0, class 2 (data), source 3 (own), with SL as the hidden field. The query 5 lies over
    // USE1, so its boxes are the columns of that ledger and 数量 is the one to read 0.
    addUserRight("wang", "Sel5", 0, 2, 3, "SL");
    Frm_OSetRight *w = openWindow();
    chooseUser(w, "li");
    chooseClass(w, 2);
    chooseEntry(w, "FirstSelect");
    chooseEntry(w, "R5");
    EXPECT_EQ(shownBoxes(w), QStringList({"选择所有字段=0", "名称=1", "数量=1", "日期=1"}));
    // Only the holder is clicked; the chosen entry R5 stays, and its boxes must be read again for
    // wang.
    chooseUser(w, "wang");
    EXPECT_EQ(shownBoxes(w), QStringList({"选择所有字段=0", "名称=1", "数量=0", "日期=1"}));
}

// The chart: a company 总公司 with the department 财务部, its post 会计 with staff 张三 (no user of
// that name) and 李四.
class SetRightChartTest : public SetRightTest
{
protected:
    void SetUp() override
    {
        SetRightTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked again before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        company = makeNode("总公司", OrPartVare_Cls::Company);
        department = makeNode("财务部", OrPartVare_Cls::Department, company);
        post = makeNode("会计", OrPartVare_Cls::Post, department);
        makeNode("张三", OrPartVare_Cls::Staff, post);
        makeNode("李四", OrPartVare_Cls::Staff, post, 2);
        addUser("李四");
        // Level 3 of class 1 shows as 查看 and 修改 ticked, 删除 and 添加 not.
        addUserRight("李四", "USE1", 3, 1, 3);
        for (const char *role : {"RoleA", "RoleB", "RoleC"})
            addRole(QLatin1String(role), QStringLiteral("名") + QLatin1String(role));
        linkRole(keyOf(post), "RoleB");
    }

    // The windows are given plain pointers to these nodes. The base class's window list would
    // outlive these members, so it is TearDown, clearing that list, that makes the windows go
    // first.
    SysButtons::Ptr company, department, post;
};

TEST_P(SetRightChartTest, ModeThreeFindsThePostFromEachKindOfNode)
{
    const struct
    {
        const char *name;
        SysButton *node;
        QStringList top;
    } cases[] = {
        {"company", company.get(), {"总公司", "角色列表"}},
        {"department", department.get(), {"财务部", "角色列表"}},
        {"post", post.get(), {"会计", "角色列表"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_OSetRight *w = openOnNode(c.node);
        EXPECT_EQ(w->windowTitle(), c.node->bVarObject->OrName);
        EXPECT_EQ(topTexts(w->TVRoleSR), c.top);
        // Unlike mode 0, opening on a node chooses no holder; the post has to be clicked.
        EXPECT_EQ(w->HolderKindSR, 0);
        QTreeWidgetItem *postNode = w->OrgNode(keyOf(post));
        ASSERT_NE(postNode, nullptr);
        EXPECT_EQ(KeyedTree::Tag(postNode), "3");
        EXPECT_EQ(childTexts(postNode), QStringList({"张三", "李四"}));
        choose(w->TVRoleSR, postNode);
        EXPECT_EQ(w->PostNodeSR, post.get());
        // The boxes now stand for roles instead of fields or levels. Only RoleB is linked to the
        // post, so it alone reads 1.
        EXPECT_EQ(shownBoxes(w), QStringList({"选择所有角色=0", "名RoleA=0", "名RoleB=1", "名RoleC=0"}));
        EXPECT_FALSE(w->TVDataControlSR->isEnabled());
        EXPECT_FALSE(w->CheRefuseSelfSR->isEnabled());
        windows.clear();
    }
}

TEST_P(SetRightChartTest, StaffNodesAreUsersAndAPostAfterManyFieldsShowsOnlyItsRoles)
{
    // Forty columns give 41 boxes with the one for selecting all. The post needs only four, so the
    // other 37 must be hidden when it is chosen afterwards.
    QList<std::pair<QString, QString>> columns;
    for (int i = 1; i <= 40; ++i)
        columns.append({QStringLiteral("F%1").arg(i), QStringLiteral("字段%1").arg(i)});
    addLedger("USE40", "大表", columns);
    Frm_OSetRight *w = openOnNode(company.get());
    // 李四 holds level 3 on USE1; 张三 matches no user and holds nothing.
    choose(w->TVRoleSR, w->OrgNode(keyOf(post))->child(1));
    chooseFunction(w, "FirstTable", "USE1");
    EXPECT_EQ(shownBoxes(w), QStringList({"选择权限级别=0", "查看=1", "修改=1", "删除=0", "添加=0"}));
    choose(w->TVRoleSR, w->OrgNode(keyOf(post))->child(0));
    // A staff name without an account still becomes the edited user, by name only, and reads as
    // holding nothing.
    EXPECT_EQ(w->EditUserSR->uName, "张三");
    EXPECT_EQ(shownBoxes(w), QStringList({"选择权限级别=0", "查看=0", "修改=0", "删除=0", "添加=0"}));
    chooseClass(w, 2);
    chooseEntry(w, "FirstTable");
    chooseEntry(w, "USE40");
    EXPECT_EQ(shownBoxes(w).size(), 41);
    choose(w->TVRoleSR, w->OrgNode(keyOf(post)));
    EXPECT_EQ(shownBoxes(w), QStringList({"选择所有角色=0", "名RoleA=0", "名RoleB=1", "名RoleC=0"}));
    // A company or department node chooses no holder and hides the boxes.
    choose(w->TVRoleSR, w->OrgNode(keyOf(department)));
    EXPECT_TRUE(shownBoxes(w).isEmpty());
    // 3 is the tag of the post chosen just before.
    EXPECT_EQ(w->HolderKindSR, 3);
}

TEST_P(SetRightWindowTest, CommandAndChartOpenOnlyForUserAdministrators)
{
    addUser("li");
    const struct
    {
        const char *name;
        const char *user;
        const char *right;
        bool opens;
    } cases[] = {
        {"super user", "Admin", "", true},
        {"holder of the user tool", "li", "CTRUserTool", true},
        {"holder of another right", "wang", "CTRMailSer", false},
        {"no right at all", "zhao", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Signing in also drops the cached rights and roles of the previous case, so the new
        // user's rights are not judged by the old ones.
        signInAs(c.user, c.right);
        MessageBoxService::clear();
        if (!c.opens) {
            // One answer for each refused opening: the show inside openWindow and the exec below.
            // This is also why two requests are expected.
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
            MessageBoxService::queueAnswer(MessageBoxService::IdOk);
        }
        Frm_OSetRight *w = openWindow();
        EXPECT_EQ(w->isVisible(), c.opens);
        if (!c.opens) {
            EXPECT_EQ(w->exec(), QDialog::Rejected); // the chart's modal opening is refused too
        }
        if (c.opens) {
            EXPECT_TRUE(MessageBoxService::requests().isEmpty());
        } else {
            ASSERT_EQ(MessageBoxService::requests().size(), 2);
            EXPECT_EQ(MessageBoxService::requests().first().prompt, "您没有用户管理的权限。");
            EXPECT_EQ(MessageBoxService::requests().first().icon(), 64);
        }
        windows.clear();
    }
}

// The ledger entry, the refuse switch and a clicked box leave state in every part of the window.
// Hiding and showing the same object must reset all of it: class 0, source 3 (own), no entry and
// no boxes. li, the only user, is then chosen again as on a first opening.
TEST_P(SetRightWindowTest, TheSharedWindowStartsAfreshAtEveryOpening)
{
    addUser("li");
    Frm_OSetRight *w = openWindow();
    chooseLedger(w);
    clickWidget(w->CheRefuseSelfSR);
    clickBox(w, 1);
    w->hide();
    w->show();
    EXPECT_EQ(w->RightClassSR, 0);
    EXPECT_EQ(w->RightSourceSR, 3);
    EXPECT_FALSE(w->CheRefuseSelfSR->isChecked());
    EXPECT_FALSE(w->UserChangedSR);
    EXPECT_TRUE(w->EntryKeySR.isEmpty());
    EXPECT_EQ(w->TVRightsListSR->topLevelItemCount(), 0);
    EXPECT_TRUE(shownBoxes(w).isEmpty());
    EXPECT_EQ(w->EditUserSR->uName, "li");
}

TEST_P(SetRightWindowTest, ScreenshotOfAUsersDataRight)
{
    addUser("li");
    addUserRight("li", "USE1", 0, 2, 3, "SL");
    Frm_OSetRight *w = openWindow();
    chooseUser(w, "li");
    chooseLedger(w);
    // Checking the boxes first makes sure that the picture shows the stored right, with 数量 hidden
    // by SL.
    EXPECT_EQ(shownBoxes(w), QStringList({"选择所有字段=0", "名称=1", "数量=0", "日期=1"}));
    screenshot(w, "Frm_OSetRight");
}

// Parameterised tests run only when their suite is instantiated, so the chart suite needs its own
// line although its fixture derives from the same base.
KORVANE_INSTANTIATE_ON_ENGINES(SetRightWindowTest);
KORVANE_INSTANTIATE_ON_ENGINES(SetRightChartTest);

} // namespace
