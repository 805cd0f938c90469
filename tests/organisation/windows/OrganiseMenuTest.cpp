// The chart's popup menu on both engines: its refusals in their order, which items the sheet and
// the tree offer, deleting nodes (columns, lines, rows, a failing delete), the ancestor keys, and
// adding and deleting roles.

#include "OrganiseEditFixture.h"

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"
#include "rights/CUser_cls.h"
#include "rights/Role_Cls.h"

#include <QMenu>
#include <QTreeWidget>

#include <array>

namespace {

class OrganiseMenuTest : public OrganiseEditTest
{
protected:
    bool item(int id) { return window->PopuBar->FindControl(id)->isEnabled(); }

    // Selects the box of the node as a click on it does.
    void selectBox(const QString &key, int type)
    {
        chartClick(colOf(key, type), OrganiseState::LevelRow(type));
    }

    QStringList departmentCols()
    {
        QStringList cols;
        for (const auto &dep : company()->SysButtons_())
            cols << dep->bVarObject->OrName + "@" + QString::number(colOf(dep));
        return cols;
    }
};

TEST_P(OrganiseMenuTest, TheRefusalsComeInTheirOrder)
{
    Frm_Organise &w = open();
    ASSERT_EQ(w.PopuBar->Title(), QStringLiteral("Popu"));
    QStringList captions;
    for (xtp::CommandControl *control : w.PopuBar->Controls())
        captions << control->Caption() + "=" + QString::number(control->Id());
    EXPECT_EQ(captions, (QStringList{"添加公司=300", "添加部门=301", "添加岗位=303", "添加职员=302", "删除=304",
                                     "添加角色=305", "删除角色=307"}));
    // Without a company the chart's menu offers adding it alone; the other commands, run all the
    // same, refuse in their order.
    ASSERT_TRUE(chartMenu());
    for (int id : {301, 303, 302, 304})
        EXPECT_FALSE(w.PopuBar->FindControl(id)->isEnabled()) << id;
    EXPECT_TRUE(w.PopuBar->FindControl(300)->isEnabled());
    closeMenu();
    answerOk(3);
    st.SelType = 3;
    w.PopupCommand(301);
    w.PopupCommand(303); // no department comes before the selection
    w.PopupCommand(302); // a post selected but no tag remembered: nothing
    w.PopupCommand(304);
    EXPECT_EQ(boxPrompts(), (QStringList{"还没有添加了公司,请首先添加公司!", "还没有添加了部门,请首先添加部门!",
                                         "请选择需要删除的选项"}));
    MessageBoxService::clear();
    addCompanyByMenu();
    typeNames({QStringLiteral("研发部")});
    chooseForBox(company(), QStringLiteral("添加部门"));
    ASSERT_EQ(company()->SysButtons_().Count(), 1);
    // The menu offers none of these in the states set here (its items follow the selection); the
    // commands guard themselves all the same.
    answerOk(3);
    w.PopupCommand(300);
    st.SelType = 3;
    w.PopupCommand(303);
    st.SelType = 2;
    w.PopupCommand(302);
    EXPECT_EQ(boxPrompts(), (QStringList{"已经添加了公司,请请添加部门等下级单位!", "请选择需要添加岗位的部门",
                                         "请选择需要添加职员的岗位"}));
    // A department selected but a remembered cell without a tag: nothing at all.
    MessageBoxService::clear();
    st.SelCol = 1;
    st.SelRow = 1;
    w.PopupCommand(303);
    EXPECT_TRUE(boxPrompts().isEmpty());
    EXPECT_EQ(inputsShown.size(), 2);
    w.PopupCommand(999);
}

TEST_P(OrganiseMenuTest, TheSheetAndTheTreeOfferTheItemsOfTheSelection)
{
    storeChart();
    Frm_Organise &w = open();
    const QString staffKey = QStringLiteral("alice,职员,") + keyOf(post);
    const struct
    {
        const char *name;
        QString selected; // a tree key; empty: none
        std::array<bool, 6> sheet; // 300, 301, 303, 302, 304, 307
        std::array<bool, 6> tree;
    } cases[] = {
        {"none", QString(), {false, false, false, false, false, false}, {false, false, false, false, false, true}},
        {"company", keyOf(root), {false, true, false, false, true, false}, {false, true, false, false, true, false}},
        {"department", keyOf(research), {false, false, true, false, true, false}, {false, false, true, false, true, false}},
        {"post", keyOf(post), {false, false, false, true, true, false}, {false, false, false, true, true, false}},
        {"staff", staffKey, {false, false, false, false, true, false}, {false, false, false, false, true, false}},
        {"roles root", "RoleList", {false, false, false, false, false, false}, {false, false, false, false, false, true}},
        {"a role", "Role会计", {false, false, false, false, false, false}, {false, false, false, false, false, true}},
    };
    const int ids[] = {300, 301, 303, 302, 304, 307};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int id : ids)
            w.SetPopupItem(id, true);
        if (!c.selected.isEmpty()) // the first case: nothing selected yet
            clickEntry(c.selected);
        chartMenu();
        closeMenu();
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(item(ids[i]), c.sheet[i]) << "sheet " << ids[i];
        for (int id : ids)
            w.SetPopupItem(id, true);
        rightClickEntry(QStringLiteral("RoleList")); // the menu of the selected entry, wherever clicked
        closeMenu();
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(item(ids[i]), c.tree[i]) << "tree " << ids[i];
    }
    // Without a company only adding it is offered over the sheet; the tree offers no node item.
    delete window.data();
    st.DiscardEdits();
    exec("DELETE FROM TSysOrCompanys");
    open();
    clickEntry(QStringLiteral("RoleList"));
    chartMenu();
    closeMenu();
    EXPECT_TRUE(item(300));
    EXPECT_FALSE(item(301));
    rightClickEntry(QStringLiteral("RoleList"));
    closeMenu();
    EXPECT_FALSE(item(300));
    EXPECT_TRUE(item(307));
}

TEST_P(OrganiseMenuTest, TheCompanyIsNotDeletedAndCancellingDeletesNothing)
{
    storeChart();
    open();
    const QStringList stored = everyRow();
    const QStringList tags = sheetTags();
    selectBox(keyOf(root), 1);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    chooseOnChart(QStringLiteral("删除"));
    ASSERT_EQ(MessageBoxService::requests().size(), 2);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, QStringLiteral("你选择删除相关内容,是否确定?"));
    EXPECT_EQ(MessageBoxService::requests().at(0).buttons(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(1).prompt,
              QStringLiteral("不允许删除公司,如果需要更改公司名称,请双击公司!"));
    EXPECT_EQ(MessageBoxService::requests().at(1).icon(), 64);
    selectBox(keyOf(research), 2);
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    chooseOnChart(QStringLiteral("删除"));
    EXPECT_EQ(everyRow(), stored);
    EXPECT_EQ(sheetTags(), tags);
    EXPECT_EQ(company()->SysButtons_().Count(), 2);
}

TEST_P(OrganiseMenuTest, DeletingADepartmentTakesItsSlotOrLeavesItEmptyUnderTheCompany)
{
    const QStringList four = {"D1", "D2", "D3", "D4"};
    const struct
    {
        const char *name;
        QStringList names;
        QString deleted;
        QStringList cols; // departments left, name@column
        int companyCol;
        int maxColsChange;
    } cases[] = {
        {"first", four, "D1", {"D2@2", "D3@8", "D4@14"}, 8, -6},
        {"middle", four, "D2", {"D1@2", "D3@8", "D4@14"}, 8, -6},
        {"under the company", four, "D3", {"D1@2", "D2@8", "D4@20"}, 14, 0},
        {"last", four, "D4", {"D1@2", "D2@8", "D3@14"}, 14, -6},
        {"only", {"D1"}, "D1", {}, 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        delete window.data();
        st.DiscardEdits();
        openWithDepartments(c.names);
        Frm_Organise &w = *window;
        ASSERT_EQ(colOf(company()), c.names.size() == 4 ? 14 : 2);
        const int maxCols = w.sheet().maxCols();
        const QString key = c.deleted + ",部门,华东,公司";
        selectBox(key, 2);
        answerOk(2);
        chooseOnChart(QStringLiteral("删除"));
        EXPECT_EQ(boxPrompts().last(), QStringLiteral("删除成功"));
        MessageBoxService::clear();
        EXPECT_EQ(departmentCols(), c.cols);
        EXPECT_EQ(colOf(company()), c.companyCol);
        EXPECT_EQ(w.sheet().maxCols(), maxCols + c.maxColsChange);
        EXPECT_EQ(w.tree().Find(key), nullptr);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysOrDepartMents WHERE Dep_OrKey = " + literal(key)).toInt(), 0);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysOrDepartMents").toInt(), c.names.size() - 1);
        // Positions close up.
        int position = 1;
        for (const auto &dep : company()->SysButtons_())
            EXPECT_EQ(dep->bVarObject->OrComPos, position++);
        // The lines: the bar runs from the first drop to the last, the company's stem stays while
        // it has departments.
        const int stem = c.companyCol + 3;
        EXPECT_EQ(lineAt(stem, 5, spread::BorderLeft), !c.cols.isEmpty());
        if (!c.cols.isEmpty()) {
            const int first = c.cols.first().section('@', 1).toInt();
            const int last = c.cols.last().section('@', 1).toInt();
            for (int col = first + 3; col <= last + 2; ++col)
                EXPECT_TRUE(lineAt(col, 6, spread::BorderTop)) << col;
            EXPECT_FALSE(lineAt(last + 3, 6, spread::BorderTop));
            EXPECT_FALSE(lineAt(first + 2, 6, spread::BorderTop));
            for (const QString &dep : c.cols)
                EXPECT_TRUE(lineAt(dep.section('@', 1).toInt() + 3, 6, spread::BorderLeft)) << dep.toStdString();
        } else {
            EXPECT_FALSE(lineAt(stem, 6, spread::BorderLeft));
            EXPECT_EQ(colOf(key, 2), 0);
        }
    }
}

TEST_P(OrganiseMenuTest, AnOpenDepartmentGoesWithItsPostsAndAFailedDeleteBringsItBack)
{
    storeChart();
    Frm_Organise &w = open();
    research = child(company(), 1);
    chartClick(colOf(research) + 2, 9);
    ASSERT_GT(colOf(post), 0);
    const int researchCol = colOf(research);
    // A failing delete: "删除失败", the box back where it was, the rows and the tree entry kept.
    const QStringList stored = everyRow();
    selectBox(keyOf(research), 2);
    failStatementsWith(QStringLiteral("TSysOrDepartMents"));
    answerOk(2);
    chooseOnChart(QStringLiteral("删除"));
    ado::SetStatementObserver({});
    EXPECT_EQ(boxPrompts().last(), QStringLiteral("删除失败"));
    EXPECT_EQ(colOf(research), researchCol);
    EXPECT_EQ(everyRow(), stored);
    EXPECT_NE(w.tree().Find(keyOf(research)), nullptr);
    EXPECT_EQ(company()->SysButtons_().Count(), 2);

    MessageBoxService::clear();
    selectBox(keyOf(research), 2);
    answerOk(2);
    chooseOnChart(QStringLiteral("删除"));
    EXPECT_EQ(boxPrompts().last(), QStringLiteral("删除成功"));
    EXPECT_EQ(colOf(post), 0);
    EXPECT_EQ(st.FindColInLevel(QStringLiteral("alice,职员,") + keyOf(post), 4), 0);
    EXPECT_EQ(count("TSysOrStations"), 0);
    EXPECT_EQ(count("TSysOrStaUsrs"), 0);
    EXPECT_EQ(count("TSysOrStaRoles"), 0);
    EXPECT_EQ(w.tree().Find(keyOf(post)), nullptr);
    EXPECT_TRUE(st.TreeSelKey.isEmpty());
    // A second delete without a new selection offers the department that moved into the slot.
    EXPECT_EQ(w.sheet().tag(st.SelCol, st.SelRow), QStringLiteral("销售部,部门,华东,公司"));
}

TEST(OrganiseAncestorKey, TakesTheLastItemsOfTheLevel)
{
    const QString key = QStringLiteral("岗A,岗位,部B,部门,司C,公司");
    const struct
    {
        QString key;
        qint16 level;
        QString ancestor;
    } cases[] = {
        {key, 1, "司C,公司"},
        {key, 2, "部B,部门,司C,公司"},
        {key, 3, key},
        {"张,职员," + key, 5, "张,职员," + key},
        {key, 0, ""},
        {key, -1, ""},
        {"", 2, ""},
        {"  ", 1, ""},
        {",,x,公司", 2, ",,x,公司"}, // empty items count
    };
    for (const auto &c : cases)
        EXPECT_EQ(Frm_Organise::AncestorKey(c.key, c.level), c.ancestor) << c.key.toStdString() << " " << c.level;
}

TEST_P(OrganiseMenuTest, RolesAreAddedAndDeletedWithTheirRightsAndLinks)
{
    storeChart();
    Frm_Organise &w = open();
    // Cancel, then cancel the retry question: nothing.
    typeNames({QString()});
    MessageBoxService::queueAnswer(MessageBoxService::IdCancel);
    chooseOnChart(QStringLiteral("添加角色"));
    EXPECT_EQ(boxPrompts(), QStringList{"系统提示:没有角色名!是否重新输入角色名?"});
    EXPECT_EQ(count("TSysRolesBasic"), 2);
    // Cancel, OK and a name in the second box: the role is stored and listed.
    typeNames({QString(), QStringLiteral("审计")});
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    chooseOnChart(QStringLiteral("添加角色"));
    EXPECT_EQ(inputsShown.last(), QStringLiteral("增加角色|请输入角色名称:"));
    EXPECT_EQ(rows("SELECT RB_RoleKey, RB_RoleName FROM TSysRolesBasic ORDER BY RB_XH").last(),
              QStringLiteral("Role审计|审计"));
    EXPECT_EQ(treeEntries().mid(0, 4), (QStringList{"RoleList", ">Role出纳", ">Role会计", ">Role审计"}));
    EXPECT_EQ(KeyedTree::Key(w.TVRightType->currentItem()), QStringLiteral("Role审计"));
    ASSERT_TRUE(st.RoleList->Exists(QStringLiteral("Role审计")));
    // The same name again: stored once more, listed once.
    typeNames({QStringLiteral("审计")});
    chooseOnChart(QStringLiteral("添加角色"));
    EXPECT_EQ(treeEntries().count(">Role审计"), 1);
    EXPECT_EQ(st.RoleList->Count(), 3);

    // Deleting: a post selected, no menu offers it and the command refuses; the roles root does nothing.
    MessageBoxService::clear();
    answerOk();
    clickEntry(keyOf(post));
    rightClickEntry(keyOf(post));
    EXPECT_FALSE(item(307));
    closeMenu();
    w.PopupCommand(307);
    clickEntry(QStringLiteral("RoleList"));
    rightClickEntry(QStringLiteral("RoleList"));
    if (QMenu *menu = openMenu())
        chooseMenuItem(menu, QStringLiteral("删除角色"));
    EXPECT_EQ(boxPrompts(), QStringList{"请选择需要删除的角色!"});

    // The role being edited is deleted: its rights, links and pending edits go with it.
    const QString role = QStringLiteral("Role出纳");
    clickEntry(role);
    exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData) VALUES ('Role出纳', "
         "'CTRX', 1, 1)");
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('bob', 'Role出纳')");
    st.CurRole = std::make_shared<Role_Cls>();
    st.CurRole->crKey = role;
    st.CurRole->AddRoleRightByControlKey(QStringLiteral("CTRY"), 1, QStringLiteral("y"));
    st.CurRightClass = 1;
    st.CurRightKey = QStringLiteral("CTRY");
    st.RoleRightChanged = true;
    MessageBoxService::clear();
    answerOk();
    rightClickEntry(role);
    if (QMenu *menu = openMenu())
        chooseMenuItem(menu, QStringLiteral("删除角色"));
    EXPECT_EQ(boxPrompts(), QStringList{"删除角色成功"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSysRolesBasic WHERE RB_RoleKey = 'Role出纳'").toInt(), 0);
    EXPECT_EQ(count("TSysRoleRights"), 0);
    EXPECT_EQ(count("TSysUserRoles"), 0);
    EXPECT_TRUE(roleLinks(keyOf(post)).isEmpty());
    EXPECT_EQ(w.tree().Find(role), nullptr);
    EXPECT_FALSE(st.RoleList->Exists(role));
    EXPECT_FALSE(st.CurRole);
    EXPECT_FALSE(st.RoleRightChanged);
    clickWidget(w.QvButSave);
    EXPECT_EQ(count("TSysRoleRights"), 0);
}

KORVANE_INSTANTIATE_ON_ENGINES(OrganiseMenuTest);

} // namespace
