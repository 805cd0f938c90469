// The rights panel of the organisation window on both engines: the chain of choices, the function
// lists and their keys, the level and field boxes of each source with what apply stores, the roles
// of a post, conditions, the rights window of a node, the tree tied to the chart, and the guard
// that keeps anyone but the super user from granting himself.

#include "OrganiseRightsFixture.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "controls/QvButton.h"
#include "rights/windows/PostRoleBoxes.h"
#include "core/Twips.h"
#include "support/WidgetEvents.h"


#include <QTest>

namespace {

TEST_P(OrganiseRightsTest, EachChoiceEnablesTheNextBoxAndDisablesTheLaterOnes)
{
    Frm_Organise &w = open();
    EXPECT_EQ(w.ComRefuse->currentIndex(), -1);
    EXPECT_EQ(w.ComRefuse->placeholderText(), QStringLiteral("权限类型1"));
    EXPECT_FALSE(w.ComRefuse->isEditable());
    const struct
    {
        std::function<void()> step;
        const char *combos;
        int source, rightClass;
    } chain[] = {
        {[&] { clickEntry(entryKey(alice)); }, "1000", 0, 0},
        {[&] { choose(w.ComRefuse, "特殊权限"); }, "1100", 3, 0},
        {[&] { choose(w.ComDataCon, "功能权限"); }, "1110", 3, 1},
        {[&] { choose(w.ComSort, "台帐列表"); }, "1111", 3, 1},
        {[&] { choose(w.ComTable, "宽表"); }, "1111", 3, 1},
        {[&] { choose(w.ComRefuse, "拒绝权限"); }, "1100", 4, 1},
        {[&] { choose(w.ComDataCon, "数据权限"); }, "1110", 4, 2},
        {[&] { clickEntry(entryKey(post)); }, "0000", 0, 0},
        {[&] { clickEntry("Role会计"); }, "0100", 0, 0},
        {[&] { choose(w.ComDataCon, "功能权限"); }, "0110", 0, 1},
        {[&] { clickEntry(entryKey(research)); }, "0000", 0, 1},
    };
    int n = 0;
    for (const auto &link : chain) {
        link.step();
        SCOPED_TRACE(n++);
        EXPECT_EQ(enabledCombos(), QLatin1String(link.combos));
        EXPECT_EQ(st.CurRightSource, link.source);
        EXPECT_EQ(st.CurRightClass, link.rightClass);
    }
    // A class chosen again keeps the old items of ComTable while it is disabled.
    EXPECT_EQ(items(w.ComTable), (QStringList{"物品", "物品", "宽表", "名称表"}));
    EXPECT_FALSE(st.anyChanged());
    EXPECT_TRUE(boxPrompts().isEmpty());
}

TEST_P(OrganiseRightsTest, TheListsNameTheirItemsAndKeysAsTheGlobalListsHoldThem)
{
    Frm_Organise &w = open();
    const struct
    {
        int kind;
        QStringList texts;
        QString text, key;
    } lists[] = {
        {8, {"物品", "物品", "宽表", "名称表"}, "物品", "USE1"}, // two ledgers of one caption: the first
        {9, {"物品查询"}, "物品查询", "Sel5"},
        {10, {"物品统计"}, "物品统计", "Sum物品统计"},
        {11, {"物品报表"}, "物品报表", "Rep7"},
        {12, {}, "物品", ""},
        {8, {"物品", "物品", "宽表", "名称表"}, "物 品", ""},
    };
    for (const auto &list : lists) {
        SCOPED_TRACE(list.kind);
        w.ComTable->clear();
        w.GetSubMenuNode(list.kind, 0);
        EXPECT_EQ(items(w.ComTable), list.texts);
        EXPECT_EQ(Frm_Organise::ItemRightKey(list.kind, list.text), list.key);
    }
    clickEntry(entryKey(alice));
    choose(w.ComRefuse, "特殊权限");
    choose(w.ComDataCon, "数据权限");
    EXPECT_EQ(items(w.ComSort), (QStringList{"台帐列表", "查询列表", "统计列表", "报表列表"}));
    choose(w.ComDataCon, "功能权限");
    EXPECT_EQ(w.ComSort->count(), 15);
    EXPECT_EQ(w.ComSort->itemText(14), QStringLiteral("报表列表"));
    EXPECT_EQ(w.CatalogueKeyByName(QStringLiteral("用户管理(添 修 删)")), QStringLiteral("CTRUserTool"));
    EXPECT_EQ(w.CatalogueKeyByName(QStringLiteral("none")), QString());
}

TEST_P(OrganiseRightsTest, ALedgerGivesAFunctionRightOrADataRightByTheClassChosenBefore)
{
    addUserRight("alice", "USE1", 3, 1, 3);
    addUserRight("alice", "USE1", 0, 2, 3, "SL");
    Frm_Organise &w = open();
    chooseRight(entryKey(alice), "特殊权限", "功能权限", "台帐列表", "物品");
    EXPECT_EQ(st.CurRightKey, QStringLiteral("USE1"));
    EXPECT_EQ(st.CurFunKind, 8);
    EXPECT_EQ(shownBoxes(), (QStringList{"选择权限级别=0", "查看=1", "修改=1", "删除=0", "添加=0"}));
    choose(w.ComDataCon, "数据权限");
    choose(w.ComSort, "台帐列表");
    choose(w.ComTable, "物品");
    EXPECT_TRUE(w.QvButWhere->isEnabled());
    EXPECT_EQ(shownBoxes(), (QStringList{"选择所有字段=0", "MC名=1", "SL名=0", "RQ名=1"}));
    // A catalogue right shows its boxes at once, disables ComTable and keeps the list kind.
    choose(w.ComDataCon, "功能权限");
    choose(w.ComSort, "用户管理(添 修 删)");
    EXPECT_FALSE(w.ComTable->isEnabled());
    EXPECT_EQ(st.CurFunKind, 8);
    EXPECT_EQ(st.CurRightKey, QStringLiteral("CTRUserTool"));
    EXPECT_EQ(shownBoxes(), (QStringList{"选择权限级别=0", "查看=0", "修改=0", "删除=0", "添加=0"}));
    // Making rights present changes nothing that apply would store.
    EXPECT_FALSE(st.anyChanged());
}

// The level a sequence of box clicks gives, for each holder, and what apply then stores and the
// boxes show when the subject is loaded again.
TEST_P(OrganiseRightsTest, LevelBoxesGiveTheLevelBitsAndApplyStoresWhatTheyShow)
{
    const struct
    {
        qint64 start;
        QStringList clicks;
        qint32 level;
    } cases[] = {
        {0, {"删除"}, 5},
        {0, {"添加", "修改"}, 10},
        {3, {"查看"}, 2},
        {0, {"选择权限级别"}, 15},
        {15, {"选择权限级别", "选择权限级别"}, 0},
    };
    const struct
    {
        const char *source; // empty: the role 会计
    } holders[] = {{"特殊权限"}, {"拒绝权限"}, {""}};
    Frm_Organise &w = open();
    int n = 0;
    for (const auto &holder : holders) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QString("%1 %2").arg(QString::fromUtf8(holder.source), c.clicks.join(",")).toStdString());
            const QString key = QStringLiteral("USE%1").arg(100 + n++);
            const QString source = QString::fromUtf8(holder.source);
            const int self = source == "拒绝权限" ? 4 : 3;
            if (c.start) {
                if (source.isEmpty())
                    addRoleRight("Role会计", key, c.start, 1);
                else
                    addUserRight("bob", key, c.start, 1, self);
            }
            addLedger(key, "L" + key, {"A"});
            const QString subject = source.isEmpty() ? QStringLiteral("Role会计") : entryKey(bob);
            chooseRight(subject, source, "功能权限", "台帐列表", "L" + key);
            for (const QString &box : c.clicks)
                clickBox(box);
            EXPECT_EQ(w.CurRightLevel, c.level);
            apply();
            EXPECT_FALSE(st.UserRightChanged || st.RoleRightChanged);
            const QString stored = source.isEmpty()
                                       ? rows("SELECT RR_RightsLevel FROM TSysRoleRights WHERE RR_RightsKey = '" + key + "'").join(",")
                                       : rows(QStringLiteral("SELECT URs_RightsLevel FROM TSysUserRights WHERE URs_RightsKey = '%1' "
                                                             "AND URs_RightsTypeSelf = %2").arg(key).arg(self)).join(",");
            EXPECT_EQ(stored.toDouble(), c.level);
            // Loaded again from the database, the right shows the same level boxes (the all box
            // aside, which is never ticked from a level).
            clickEntry(entryKey(post));
            chooseRight(subject, source, "功能权限", "台帐列表", "L" + key);
            // Shown from a level, modify and delete bring view with them.
            const auto bit = [&](int b) { return QString::number((c.level & b) ? 1 : 0); };
            EXPECT_EQ(shownBoxes(), (QStringList{"选择权限级别=0", "查看=" + QString::number((c.level & 7) ? 1 : 0),
                                                 "修改=" + bit(2), "删除=" + bit(4), "添加=" + bit(8)}));
        }
    }
}

TEST_P(OrganiseRightsTest, FieldBoxesEditTheRightsOwnListByWholeNames)
{
    addUserRight("bob", "USE3", 0, 2, 3, "MC2");
    addUserRight("alice", "USE1", 0, 2, 3, "SL,RQ");
    Frm_Organise &w = open();
    // Another right's list is never carried over into this one.
    chooseRight(entryKey(alice), "特殊权限", "数据权限", "台帐列表", "物品");
    clickBox("MC名");
    EXPECT_EQ(w.CurRightFields, QStringLiteral("SL,RQ,MC"));
    apply();
    const struct
    {
        const char *source;
        QStringList clicks;
        QStringList boxes;
        QString stored;
    } cases[] = {
        {"特殊权限", {}, {"选择所有字段=0", "MC名=1", "MC2名=0"}, "MC2"},
        {"特殊权限", {"MC名"}, {"选择所有字段=0", "MC名=0", "MC2名=0"}, "MC2,MC"},
        {"特殊权限", {"MC2名"}, {"选择所有字段=0", "MC名=0", "MC2名=1"}, "MC"},
        {"特殊权限", {"选择所有字段"}, {"选择所有字段=1", "MC名=1", "MC2名=1"}, "TxtNone"},
        {"拒绝权限", {"MC名"}, {"选择所有字段=0", "MC名=1", "MC2名=0"}, "MC"},
        {"拒绝权限", {"MC2名"}, {"选择所有字段=0", "MC名=1", "MC2名=1"}, "MC,MC2"},
        {"拒绝权限", {"选择所有字段", "选择所有字段"}, {"选择所有字段=0", "MC名=0", "MC2名=0"}, "TxtNone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QString::fromUtf8(c.source) + c.clicks.join(",")).toStdString());
        chooseRight(entryKey(bob), QString::fromUtf8(c.source), "数据权限", "台帐列表", "名称表");
        for (const QString &box : c.clicks)
            clickBox(box);
        EXPECT_EQ(shownBoxes(), c.boxes);
        apply();
        const int self = QString::fromUtf8(c.source) == "拒绝权限" ? 4 : 3;
        if (!c.clicks.isEmpty()) {
            EXPECT_EQ(rows(QStringLiteral("SELECT URs_RightsSQLTxt FROM TSysUserRights WHERE URs_UserName = 'Userbob' "
                                          "AND URs_RightsKey = 'USE3' AND URs_RightsTypeSelf = %1").arg(self)),
                      QStringList{c.stored});
        }
        clickEntry(entryKey(post));
        chooseRight(entryKey(bob), QString::fromUtf8(c.source), "数据权限", "台帐列表", "名称表");
        QStringList again = shownBoxes();
        QStringList expected = c.boxes;
        again.removeFirst();
        expected.removeFirst();
        EXPECT_EQ(again, expected);
    }
    EXPECT_EQ(rows("SELECT URs_RightsSQLTxt FROM TSysUserRights WHERE URs_UserName = 'Useralice' AND URs_RightsKey = 'USE1'"),
              QStringList{"SL,RQ,MC"});
}

TEST_P(OrganiseRightsTest, APostShowsOneBoxPerRoleAndApplyStoresTheTickedOnes)
{
    Frm_Organise &w = open();
    // The field boxes of a 20-column ledger first: 21 boxes exist afterwards.
    chooseRight(entryKey(alice), "特殊权限", "数据权限", "台帐列表", "宽表");
    ASSERT_EQ(w.CheRight->Count(), 21);
    clickEntry(entryKey(post));
    EXPECT_EQ(shownBoxes(), (QStringList{"选择所有角色=0", "出纳=1", "会计=0", "审计=0"}));
    EXPECT_EQ(w.CheRight->Count(), 21);
    clickBox("会计");
    clickBox("出纳");
    EXPECT_EQ(roleLinks(keyOf(post)), QStringList{"Role出纳"});
    apply();
    EXPECT_EQ(roleLinks(keyOf(post)), QStringList{"Role会计"});
    // Select-all adds the three roles and nothing for the hidden field boxes.
    clickEntry(entryKey(post));
    clickBox("选择所有角色");
    EXPECT_TRUE(st.StaRoleChanged);
    apply();
    EXPECT_EQ(roleLinks(keyOf(post)), (QStringList{"Role会计", "Role出纳", "Role审计"}));
    clickEntry(entryKey(research));
    clickEntry(entryKey(post));
    EXPECT_EQ(shownBoxes(), (QStringList{"选择所有角色=0", "出纳=1", "会计=1", "审计=1"}));
}

TEST_P(OrganiseRightsTest, WithoutRolesAPostShowsTheSelectAllBoxAlone)
{
    exec("DELETE FROM TSysRolesBasic");
    exec("DELETE FROM TSysOrStaRoles");
    Frm_Organise &w = open();
    EXPECT_EQ(treeEntries().mid(0, 2), (QStringList{"RoleList", "华东,公司"}));
    clickEntry(entryKey(post));
    EXPECT_EQ(shownBoxes(), QStringList{"选择所有角色=0"});
    clickBox(0);
    EXPECT_TRUE(st.StaRoleChanged);
    EXPECT_EQ(st.CurStation->bVarObject->StationRoleCol ? st.CurStation->bVarObject->StationRoleCol->Count() : 0, 0);
    // The role list offers adding a role but not deleting one.
    MessageBoxService::queueAnswer(2);
    clickEntry("RoleList");
    // A right click over another entry: the menu is the selected entry's, the selection stays.
    rightClickEntry(keyOf(root));
    EXPECT_EQ(KeyedTree::Key(w.TVRightType->currentItem()), QStringLiteral("RoleList"));
    EXPECT_EQ(st.TreeSelKey, QStringLiteral("RoleList"));
    EXPECT_TRUE(w.PopuBar->FindControl(305)->isEnabled());
    EXPECT_FALSE(w.PopuBar->FindControl(307)->isEnabled());
    EXPECT_FALSE(w.PopuBar->FindControl(304)->isEnabled());
    closeMenu();
}

TEST_P(OrganiseRightsTest, OnlyAUsersOwnChangeOfABoxCounts)
{
    Frm_Organise &w = open();
    chooseRight(entryKey(bob), "特殊权限", "功能权限", "用户管理(添 修 删)");
    QCheckBox *view = w.CheRight->box(1);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        clickWidget(view, button);
        EXPECT_EQ(w.CheRight->Value(1), 0);
        EXPECT_FALSE(st.UserRightChanged);
    }
    // A tick from the keyboard changes the right as a click does.
    pressKey(view, Qt::Key_Space);
    EXPECT_EQ(w.CheRight->Value(1), 1);
    EXPECT_EQ(w.CurRightLevel, 1);
    EXPECT_TRUE(st.UserRightChanged);
}

TEST_P(OrganiseRightsTest, CancellingTheSavePromptKeepsAPendingStructureChange)
{
    open();
    chooseRight(entryKey(bob), "特殊权限", "功能权限", "用户管理(添 修 删)");
    clickBox("删除");
    st.OrChanged = true;
    MessageBoxService::queueAnswer(2);
    clickEntry("Role会计");
    EXPECT_EQ(boxPrompts(), QStringList{QStringLiteral("刚才的设置还没有保存,是否保存?")});
    EXPECT_EQ(MessageBoxService::requests().value(0).buttons(), 1);
    EXPECT_FALSE(st.UserRightChanged);
    EXPECT_TRUE(st.OrChanged);
    EXPECT_EQ(count("TSysUserRights"), 0);
    apply();
    EXPECT_FALSE(st.OrChanged);
}

TEST_P(OrganiseRightsTest, OkBeforeARoleClickSavesTheStaffRightUnderTheOldKeyClassAndSource)
{
    open();
    chooseRight(entryKey(bob), "拒绝权限", "功能权限", "台帐列表", "宽表");
    clickBox("删除");
    MessageBoxService::queueAnswer(1);
    clickEntry("Role会计");
    EXPECT_EQ(rows("SELECT URs_UserName, URs_RightsKey, URs_RightsTypeSelf, URs_RightsLevel FROM TSysUserRights"),
              QStringList{"Userbob|USE9|4|5"});
    EXPECT_EQ(st.CurRole->crKey, QStringLiteral("Role会计"));
    EXPECT_EQ(st.CurRightSource, 0);
    EXPECT_FALSE(st.anyChanged());
}

TEST_P(OrganiseRightsTest, ConditionsGoIntoTheDataRightOfTheChosenSource)
{
    Frm_Organise &w = open();
    // No data right chosen: the message, no window.
    chooseRight(entryKey(bob), "特殊权限", "功能权限", "用户管理(添 修 删)");
    MessageBoxService::queueAnswer(1);
    clickWidget(w.QvButWhere);
    EXPECT_EQ(boxPrompts(), QStringList{QStringLiteral("选择数据权限才能设置条件权限!!!")});
    EXPECT_EQ(OrganiseWhereStandIn::made, 0);
    // A saved query's data right offers the query's main table.
    choose(w.ComDataCon, "数据权限");
    choose(w.ComSort, "查询列表");
    choose(w.ComTable, "物品查询");
    OrganiseWhereStandIn::answer = "USE1.MC = 'a'";
    clickWidget(w.QvButWhere);
    EXPECT_EQ(OrganiseWhereStandIn::calls, QStringList{"SetMode2|USE1|"});
    EXPECT_TRUE(st.UserRightChanged);
    OrganiseWhereStandIn::answer = "USE1.MC = 'b'";
    clickWidget(w.QvButWhere);
    apply();
    EXPECT_EQ(rows("SELECT URs_RightsSQLWhere FROM TSysUserRights WHERE URs_RightsKey = 'Sel5'"),
              QStringList{"USE1.MC = 'b'"});
    // Closed without a condition: nothing changes; the window is made once and kept.
    OrganiseWhereStandIn::answer.clear();
    clickWidget(w.QvButWhere);
    EXPECT_FALSE(st.UserRightChanged);
    EXPECT_EQ(OrganiseWhereStandIn::made, 3);
    EXPECT_EQ(w.findChildren<OrganiseWhereStandIn *>().size(), 1);
    // A role's condition.
    chooseRight("Role会计", QString(), "数据权限", "统计列表", "物品统计");
    OrganiseWhereStandIn::answer = "USE1.SL > 1";
    clickWidget(w.QvButWhere);
    EXPECT_TRUE(st.RoleRightChanged);
    apply();
    EXPECT_EQ(rows("SELECT RR_RightsSQLWhere FROM TSysRoleRights WHERE RR_RightsKey = 'Sum物品统计'"),
              QStringList{"USE1.SL > 1"});
}

TEST_P(OrganiseRightsTest, TheRightsButtonAsksFirstAndOpensTheNodesRightsWindow)
{
    Frm_Organise &w = open();
    EXPECT_FALSE(w.QvButSetRight->isVisible()); // before the pointer has been over a box
    EXPECT_TRUE(OrganiseSetRightStandIn::calls.isEmpty());
    const int department = st.FindColInLevel(keyOf(research), OrPartVare_Cls::Department);
    chartClick(department + 2, OrganiseState::LevelRow(2) + 2); // its marker: the post's box shows
    clickEntry(entryKey(post));
    clickBox("审计");
    chartMove(st.FindColInLevel(keyOf(post), OrPartVare_Cls::Post) + 1, OrganiseState::LevelRow(3));
    ASSERT_TRUE(w.QvButSetRight->isVisible());
    MessageBoxService::queueAnswer(1);
    clickWidget(w.QvButSetRight);
    EXPECT_EQ(boxPrompts(), QStringList{QStringLiteral("刚才的设置还没有保存,是否保存?")});
    EXPECT_EQ(roleLinks(keyOf(post)), (QStringList{"Role出纳", "Role审计"}));
    EXPECT_EQ(OrganiseSetRightStandIn::calls,
              (QStringList{"SetOrgButton|" + keyOf(post), "SetShowMode|3", "exec"}));
    EXPECT_FALSE(w.QvButSetRight->isVisible());
}

TEST_P(OrganiseRightsTest, TheTreeActsOnTheChartOnlyWhileLinked)
{
    Frm_Organise &w = open();
    // The chart the window read from the database.
    root = st.OrRootBut;
    sales = root->SysButtons_().Item(keyOf(sales));
    QTreeWidgetItem *company = w.tree().Find(keyOf(root));
    QTreeWidgetItem *salesEntry = w.tree().Find(keyOf(sales));
    // After loading, the chart opened the company: linked, but nothing highlighted yet.
    ASSERT_TRUE(st.TreeLinked);
    ASSERT_TRUE(st.TreeSelKey.isEmpty());
    ASSERT_FALSE(salesEntry->isExpanded());
    clickArrow(keyOf(sales));
    EXPECT_TRUE(salesEntry->isExpanded());
    EXPECT_FALSE(sales->bVarObject->OrExpand);
    EXPECT_FALSE(st.OrChanged);
    ASSERT_TRUE(company->isExpanded());
    clickArrow(keyOf(root));
    EXPECT_FALSE(company->isExpanded());
    EXPECT_FALSE(root->bVarObject->OrExpand);
    EXPECT_EQ(st.TreeSelKey, keyOf(root));
    EXPECT_TRUE(st.OrChanged);
    // The chart's own state equal to the tree's: OrChanged all the same.
    st.OrChanged = false;
    clickArrow(keyOf(root));
    EXPECT_TRUE(root->bVarObject->OrExpand);
    EXPECT_TRUE(st.OrChanged);
    // A click on a box of the chart unlinks the tree.
    const int col = st.FindColInLevel(keyOf(research), OrPartVare_Cls::Department);
    chartClick(col, OrganiseState::LevelRow(2));
    EXPECT_FALSE(st.TreeLinked);
    clickArrow(keyOf(root));
    EXPECT_FALSE(company->isExpanded());
    EXPECT_TRUE(root->bVarObject->OrExpand);
}

TEST_P(OrganiseRightsTest, AStaffEntryWithoutABoxLoadsTheSubjectAndHighlightsNothing)
{
    Frm_Organise &w = open();
    QApplication::setActiveWindow(&w); // the focus moves only in the active window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // 研发部's branch is closed on the chart: alice has no box.
    clickEntry(entryKey(alice));
    EXPECT_EQ(st.CurUser->uName, QStringLiteral("Useralice"));
    EXPECT_TRUE(st.CurUser->HasUserRole(QStringLiteral("Role出纳")));
    EXPECT_EQ(st.SelCol, 0);
    EXPECT_EQ(st.LightCol, 0);
    EXPECT_EQ(st.SelType, 4);
    // With the focus gone to the chart, the selection keeps showing in the highlight colour.
    ASSERT_TRUE(w.TVRightType->hasFocus());
    chartClick(1, 1);
    EXPECT_FALSE(w.TVRightType->hasFocus());
    EXPECT_EQ(w.tree().Find(entryKey(alice))->background(0).color(), w.TVRightType->palette().color(QPalette::Highlight));
    // The role list entry moves the selection only.
    clickEntry("RoleList");
    EXPECT_EQ(st.TreeSelKey, QStringLiteral("RoleList"));
    EXPECT_EQ(st.ShowRightKey, entryKey(alice));
    EXPECT_EQ(enabledCombos(), QStringLiteral("1000"));
}

// Anyone but the super user is refused a change of his own rights, of a role he holds (through his
// post) and of his post's roles; the super user's account is refused to everyone.
TEST_P(OrganiseRightsTest, TheGuardRefusesSelfGrantingAtTheBoxAndAtApply)
{
    signInAs("alice");
    Frm_Organise &w = open();
    const struct
    {
        std::function<void()> choose;
        const char *box;
        QString refusal;
        bool refused;
    } cases[] = {
        {[&] { chooseRight(entryKey(alice), "特殊权限", "功能权限", "提醒设置"); }, "查看", "不允许修改自己的权限。", true},
        {[&] { chooseRight("Role出纳", QString(), "功能权限", "提醒设置"); }, "查看", "不允许修改自己的权限。", true},
        {[&] { clickEntry(entryKey(post)); }, "会计", "不允许修改自己的权限。", true},
        {[&] { chooseRight(entryKey(adminStaff), "拒绝权限", "功能权限", "提醒设置"); }, "查看", "不允许修改超级用户.", true},
        {[&] { chooseRight(entryKey(bob), "特殊权限", "功能权限", "提醒设置"); }, "查看", "", false},
        {[&] { clickEntry(entryKey(assistant)); }, "会计", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + c.refusal.toStdString());
        MessageBoxService::clear();
        c.choose();
        if (c.refused)
            MessageBoxService::queueAnswer(1);
        clickBox(QString::fromUtf8(c.box));
        const QStringList shown = shownBoxes();
        EXPECT_EQ(shown.contains(QString::fromUtf8(c.box) + "=1"), !c.refused);
        EXPECT_EQ(st.UserRightChanged || st.RoleRightChanged || st.StaRoleChanged, !c.refused);
        EXPECT_EQ(boxPrompts(), c.refused ? QStringList{c.refusal} : QStringList{});
        apply();
        st.clearChanged();
    }
    EXPECT_EQ(rows("SELECT URs_UserName FROM TSysUserRights WHERE URs_RightsKey = 'CTRSetAttion'"), QStringList{"Userbob"});
    EXPECT_EQ(roleLinks(keyOf(post)), QStringList{"Role出纳"});
    EXPECT_EQ(roleLinks(keyOf(assistant)), QStringList{"Role会计"});
    // A change that reached memory by another way is still refused where apply writes it.
    MessageBoxService::clear();
    chooseRight(entryKey(alice), "特殊权限", "功能权限", "提醒设置");
    st.CurUser->AddSelfRightByControlKey("CTRSetAttion", 15, QString());
    st.UserRightChanged = true;
    MessageBoxService::queueAnswer(1);
    apply();
    EXPECT_EQ(boxPrompts(), QStringList{"不允许修改自己的权限。"});
    EXPECT_EQ(count("TSysUserRights WHERE URs_UserName = 'Useralice' AND URs_RightsKey = 'CTRSetAttion'"), 0);
    // The refused piece stays pending. The same for the roles of his own post.
    EXPECT_TRUE(st.UserRightChanged);
    st.clearChanged();
    MessageBoxService::clear();
    clickEntry(entryKey(post));
    postroles::EditByBox(*w.CheRight, 0, *st.CurStation); // nothing ticked: every role goes
    st.StaRoleChanged = true;
    MessageBoxService::queueAnswer(1);
    apply();
    EXPECT_EQ(boxPrompts(), QStringList{"不允许修改自己的权限。"});
    EXPECT_EQ(roleLinks(keyOf(post)), QStringList{"Role出纳"});
}

TEST_P(OrganiseRightsTest, BoxesRunDownAColumnAndOpenANewOneAboveTheTreesBottom)
{
    Frm_Organise &w = open();
    w.loadCheRight(30);
    CheckBoxArray &boxes = *w.CheRight;
    ASSERT_EQ(boxes.Count(), 31);
    EXPECT_EQ(boxes.Left(0), twipsOf(w.ComRefuse->x()));
    EXPECT_EQ(boxes.Top(0), twipsOf(w.ComRefuse->y()) + twipsOf(w.ComRefuse->height()) + 100);
    EXPECT_EQ(boxes.Width(0), twipsOf(w.ComDataCon->x()) + twipsOf(w.ComDataCon->width()) - boxes.Left(0));
    const int h = boxes.Height(0);
    const int limit = twipsOf(w.TVRightType->y()) + twipsOf(w.TVRightType->height()) - 3 * h;
    int columns = 1;
    for (int i = 1; i < boxes.Count(); ++i) {
        SCOPED_TRACE(i);
        if (limit > boxes.Top(i - 1)) {
            EXPECT_EQ(boxes.Left(i), boxes.Left(i - 1));
            EXPECT_EQ(boxes.Top(i), boxes.Top(i - 1) + h + 20);
        } else {
            ++columns;
            EXPECT_EQ(boxes.Left(i), boxes.Left(i - 1) + boxes.Width(i - 1) + 20);
            EXPECT_EQ(boxes.Top(i), boxes.Top(0));
        }
        EXPECT_EQ(boxes.Width(i), boxes.Width(0));
        EXPECT_FALSE(boxes.Visible(i));
        EXPECT_TRUE(boxes.Enabled(i));
        EXPECT_EQ(boxes.Value(i), 0);
    }
    EXPECT_GT(columns, 1);
    // Boxes that exist keep their places when fewer are asked for.
    const int left = boxes.Left(30);
    w.loadCheRight(3);
    EXPECT_EQ(boxes.Count(), 31);
    EXPECT_EQ(boxes.Left(30), left);
}

// What names nothing does nothing: an item whose ledger was renamed after the list was filled, and
// a tree entry whose key names no node of the chart.
TEST_P(OrganiseRightsTest, AnItemOrEntryThatNamesNothingChangesNothing)
{
    Frm_Organise &w = open();
    chooseRight(entryKey(bob), "特殊权限", "功能权限", "台帐列表", "物品");
    const QStringList shown = shownBoxes();
    gDBBase->UserTable->Item(QStringLiteral("USE9"))->setTableCaption(QStringLiteral("改名"));
    choose(w.ComTable, "宽表");
    EXPECT_EQ(st.CurRightKey, QStringLiteral("USE1"));
    EXPECT_EQ(shownBoxes(), shown);
    EXPECT_FALSE(st.CurUser->CU_UserRights->HasControlRight(QString()));
    QTreeWidgetItem *department = w.tree().Find(keyOf(research));
    w.tree().Add(department, KeyedTree::Place::LastChild, QStringLiteral("幽灵,岗位"), QStringLiteral("幽灵"),
                 QStringLiteral("3"));
    clickEntry(entryKey(post));
    const auto held = st.CurStation;
    clickEntry(QStringLiteral("幽灵,岗位"));
    EXPECT_EQ(st.CurStation, held);
    EXPECT_TRUE(boxPrompts().isEmpty());
    EXPECT_TRUE(messages->errors.isEmpty());
}

KORVANE_INSTANTIATE_ON_ENGINES(OrganiseRightsTest);

} // namespace
