// Adding nodes to the chart on both engines: the company, departments placed slot by slot with the
// company re-centred, posts and staff, the sibling names, refused and cancelled names, the numbers
// of nodes added after a load, and adding by the parent's type.

#include "OrganiseEditFixture.h"

#include <QTreeWidget>

#include "platform/xtp/CommandBar.h"
#include "platform/xtp/CommandControl.h"

namespace {

using OrganiseAddTest = OrganiseEditTest;

TEST_P(OrganiseAddTest, TheFirstCompanyStandsAtTwoTwoAndASecondIsRefused)
{
    Frm_Organise &w = open();
    addCompanyByMenu();
    // Each recorded prompt reads "title|text", and one entry means the user was asked once.
    EXPECT_EQ(inputsShown, QStringList{"输入名称|请输入公司名称:"});
    const OrPartVare_Cls &com = *st.OrRootBut->bVarObject;
    EXPECT_EQ(com.OrKey, QStringLiteral("华东,公司"));
    EXPECT_EQ(com.OrId, 1);
    EXPECT_EQ(colOf(com.OrKey, 1), 2);
    EXPECT_EQ(w.sheet().text(3, 2), QStringLiteral("华东"));
    EXPECT_EQ(treeEntries(), (QStringList{"RoleList", ">Role出纳", ">Role会计", "华东,公司"}));
    // The tree entry carries the node's type as its tag: 1 for a company, 2 for a department.
    EXPECT_EQ(KeyedTree::Tag(w.tree().Find(com.OrKey)), QStringLiteral("1"));
    EXPECT_TRUE(st.OrChanged);
    // A second company: the chart's menu no longer offers it, and the command refuses it before any
    // prompt all the same.
    QMenu *menu = chartMenu();
    ASSERT_TRUE(menu);
    // 300 is the menu's command for adding a company, the same number that is sent directly below.
    EXPECT_FALSE(w.PopuBar->FindControl(300)->isEnabled());
    closeMenu();
    // The answer has to be queued first, because the message box opens inside the command.
    answerOk();
    w.PopupCommand(300);
    EXPECT_EQ(boxPrompts(), QStringList{"已经添加了公司,请请添加部门等下级单位!"});
    // Still the one prompt from the first company, so the refusal came before any name was asked
    // for.
    EXPECT_EQ(inputsShown.size(), 1);

    // The typed name outlives the chart: a company added again in the run is not asked for.
    delete window.data();
    // The chart state outlives the window, so both must go before a fresh start: the window first,
    // then the edits it left.
    st.DiscardEdits();
    open();
    chooseOnChart(QStringLiteral("添加公司"));
    EXPECT_EQ(inputsShown.size(), 1);
    EXPECT_EQ(st.OrRootBut->bVarObject->OrKey, QStringLiteral("华东,公司"));
    // The number goes on from the first company's 1. Discarding the edits does not set the count
    // back.
    EXPECT_EQ(st.OrRootBut->bVarObject->OrId, 2);
}

TEST_P(OrganiseAddTest, DepartmentsTakeSlotsRightwardAndTheCompanyStaysOverTheMiddle)
{
    Frm_Organise &w = open();
    addCompanyByMenu();
    // Department n stands at 2 + 6 * (n - 1), the sheet has 10 + 6 * (n - 1) columns, and the
    // company stands over department floor(n / 2) + 1. For n = 4 that gives 20, 28 and 14.
    const struct
    {
        int depCol;
        int comCol;
        int maxCols;
    } steps[] = {{2, 2, 10}, {8, 8, 16}, {14, 8, 22}, {20, 14, 28}};
    int n = 0;
    for (const auto &step : steps) {
        ++n;
        SCOPED_TRACE(n);
        // Names are queued before the menu choice, since the prompt is answered while the command
        // runs.
        typeNames({QStringLiteral("部%1").arg(n)});
        chooseForBox(company(), QStringLiteral("添加部门"));
        ASSERT_EQ(company()->SysButtons_().Count(), n);
        const SysButtons::Ptr dep = child(company(), n);
        EXPECT_EQ(dep->bVarObject->OrName, QStringLiteral("部%1").arg(n));
        EXPECT_EQ(dep->bVarObject->OrComPos, n);
        EXPECT_EQ(colOf(dep), step.depCol);
        EXPECT_EQ(colOf(company()), step.comCol);
        EXPECT_EQ(w.sheet().maxCols(), step.maxCols);
        // The company is highlighted, wherever it stands.
        EXPECT_EQ(st.LightCol, step.comCol);
        EXPECT_EQ(w.sheet().backColor(step.comCol + 1, 2), st.LightColor);
        // The bar over the departments and the drop to each.
        EXPECT_TRUE(lineAt(step.comCol + 3, 5, spread::BorderLeft));
        // Lines meet a box at the left edge of its column + 3, the centre of the box.
        EXPECT_TRUE(lineAt(step.depCol + 3, 6, spread::BorderLeft));
        // The first department opens the company, so its marker appears at 2 + 2, 2 + 2 with the
        // tag of an open branch.
        if (n == 1) {
            EXPECT_EQ(w.sheet().tag(4, 4), QStringLiteral("华东,公司,-"));
            EXPECT_FALSE(w.sheet().picture(4, 4).isNull());
        }
        if (n == 2) {
            // The active cell lies one slot right of and one level below the new department at 8,
            // 7, which gives 14, 12.
            EXPECT_EQ(w.fpSpread1->activeCol(), 14);
            EXPECT_EQ(w.fpSpread1->activeRow(), 12);
            // The company moved from 2 to 8, so the highlight at its old place must be gone.
            EXPECT_NE(w.sheet().backColor(3, 2), st.LightColor);
        }
    }
    // The bar joins the centres of the first and last departments, 2 + 3 = 5 and 20 + 3 = 23. Top
    // edges are drawn per column, so the last one is 22.
    EXPECT_TRUE(lineAt(5, 6, spread::BorderTop));
    EXPECT_TRUE(lineAt(22, 6, spread::BorderTop));
    EXPECT_FALSE(lineAt(23, 6, spread::BorderTop));
    const QTreeWidgetItem *entry = w.tree().Find(QStringLiteral("部4,部门,华东,公司"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(KeyedTree::Key(entry->parent()), QStringLiteral("华东,公司"));
    EXPECT_EQ(KeyedTree::Tag(entry), QStringLiteral("2"));
    EXPECT_EQ(st.DepCount, 4);
}

TEST_P(OrganiseAddTest, ANewDepartmentGoesRightOfTheLastShownPostOrStaffMember)
{
    const struct
    {
        const char *name;
        bool staff;
    } cases[] = {{"after the last post", false}, {"after that post's last staff member", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs its own chart. Deleting a null pointer does nothing, so a round that
        // starts without a window passes here too.
        delete window.data();
        st.DiscardEdits();
        Frm_Organise &w = open();
        addCompanyByMenu();
        typeNames({QStringLiteral("部1")});
        chooseForBox(company(), QStringLiteral("添加部门"));
        ASSERT_EQ(company()->SysButtons_().Count(), 1);
        const SysButtons::Ptr dep = child(company(), 1);
        typeNames({QStringLiteral("岗1"), QStringLiteral("岗2")});
        chooseForBox(dep, QStringLiteral("添加岗位"));
        chooseForBox(dep, QStringLiteral("添加岗位"));
        ASSERT_EQ(dep->SysButtons_().Count(), 2);
        const SysButtons::Ptr lastPost = child(dep, 2);
        // With posts at 2 and 8 the new department belongs at 14. A place counted from the
        // company's departments alone would fall inside the first department's branch.
        int expected = colOf(lastPost) + 6;
        if (c.staff) {
            typeNames({QStringLiteral("张三"), QStringLiteral("李四")});
            ASSERT_TRUE(w.AddUser(keyOf(lastPost), keyOf(dep)));
            ASSERT_TRUE(w.AddUser(keyOf(lastPost), keyOf(dep)));
            // The two staff members have widened the branch under the last post, so the limit is
            // read again from the last of them.
            expected = colOf(child(lastPost, 2)) + 6;
            // The staff row's active cell stays on the sheet.
            EXPECT_EQ(w.fpSpread1->activeRow(), w.sheet().maxRows());
        }
        typeNames({QStringLiteral("部2")});
        chooseForBox(company(), QStringLiteral("添加部门"));
        ASSERT_EQ(company()->SysButtons_().Count(), 2);
        EXPECT_EQ(colOf(child(company(), 2)), expected);
        // The open department was entered in the company's list of open branches.
        EXPECT_TRUE(OrganiseState::HasSubExpandItem(*company()->bVarObject->OrSubExpand,
                                                    QString::number(dep->bVarObject->OrId)));
        EXPECT_TRUE(errorLogRows().isEmpty());
        st.DiscardEdits();
        // The typed company name survives DiscardEdits, and the next round would then add its
        // company without a prompt.
        st.OrInput.ComName.clear();
    }
}

TEST_P(OrganiseAddTest, ANameEqualToASiblingsIsLengthenedInOnePass)
{
    const struct
    {
        QStringList siblings;
        QString result;
        QString keySuffix;
    } cases[] = {
        {{"A", "B"}, "A1", ""},
        {{"B", "A"}, "A2", ""},
        {{"A", "A1"}, "A12", ""},
        {{"A2", "A"}, "A2", "2"}, // sibling 1's name: its key is taken, "2" is appended to it
    };
    // The siblings are gone through once, and each match appends that sibling's number to the
    // name. With "A" and "A1" the typed "A" becomes "A1" at the first and "A12" at the second.
    // With "A2" and "A" it becomes "A2" at the second, and the first is not compared again.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.siblings.join(",").toStdString());
        delete window.data();
        st.DiscardEdits();
        st.OrInput.ComName.clear();
        openWithDepartments(c.siblings);
        typeNames({QStringLiteral("A")});
        chooseForBox(company(), QStringLiteral("添加部门"));
        ASSERT_EQ(company()->SysButtons_().Count(), 3);
        const SysButtons::Ptr added = child(company(), 3);
        EXPECT_EQ(added->bVarObject->OrName, c.result);
        // The suffix goes to the end of the whole key, not to the name, so the last case gives
        // "A2,部门,华东,公司2" while the box still reads "A2".
        const QString key = c.result + ",部门,华东,公司" + c.keySuffix;
        EXPECT_EQ(keyOf(added), key);
        // Sheet and tree must both hold the node under its final key, since either is searched by
        // that key.
        EXPECT_GT(colOf(key, 2), 0);
        EXPECT_NE(window->tree().Find(key), nullptr);
    }
}

TEST_P(OrganiseAddTest, ACancelledEmptyOrCommaNameChangesNothing)
{
    openWithDepartments({QStringLiteral("研发部")});
    // Snapshots of the sheet's tags and the tree, so that a leftover from a refused add shows up
    // wherever it is.
    const QStringList tags = sheetTags();
    const QStringList tree = treeEntries();
    const struct
    {
        const char *name;
        QString typed;
        QStringList boxes;
    } cases[] = {
        {"cancel", QString(), {}},
        {"empty", QStringLiteral(""), {}},
        {"comma", QStringLiteral("甲,乙"), {"名称中不能包含逗号(,)。"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxService::clear();
        // Each case adds twice, a department and then a post, so every expected message needs two
        // answers and the name is queued twice.
        answerOk(int(c.boxes.size()) * 2);
        typeNames({c.typed, c.typed});
        chooseForBox(company(), QStringLiteral("添加部门"));
        chooseForBox(QStringLiteral("研发部,部门,华东,公司"), OrPartVare_Cls::Department, QStringLiteral("添加岗位"));
        EXPECT_EQ(boxPrompts(), c.boxes + c.boxes);
        EXPECT_EQ(sheetTags(), tags);
        EXPECT_EQ(treeEntries(), tree);
        // The counts cover nodes added by hand. The one department that is already there does not
        // raise them.
        EXPECT_EQ(st.DepCount + st.StaCount, 0);
        EXPECT_EQ(company()->SysButtons_().Count(), 1);
    }
    // A comma in the company's name is refused and not kept for the next time.
    delete window.data();
    st.DiscardEdits();
    // With a stored company the chart would open with one, and the menu would not offer to add
    // another.
    exec("DELETE FROM TSysOrCompanys");
    open();
    answerOk();
    typeNames({QStringLiteral("华,东")});
    chooseOnChart(QStringLiteral("添加公司"));
    EXPECT_TRUE(st.OrInput.ComName.isEmpty());
    // The root node exists even without a company, and its empty key is what tells that none was
    // added.
    EXPECT_TRUE(st.OrRootBut->bVarObject->OrKey.isEmpty());
}

TEST_P(OrganiseAddTest, StaffNeedAPostAndNewNodesAfterALoadKeepTheirOwnNumbers)
{
    storeChart();
    Frm_Organise &w = open();
    // A department without posts: a message and no prompt.
    answerOk();
    // The sales department is found but has no posts. That is reported before the post's key
    // matters, so the made-up post "x" raises no error.
    EXPECT_FALSE(w.AddUser(QStringLiteral("x,岗位,销售部,部门,华东,公司"), QStringLiteral("销售部,部门,华东,公司")));
    EXPECT_EQ(boxPrompts(), QStringList{"还没有添加岗位,请首先添加岗位!"});
    EXPECT_TRUE(inputsShown.isEmpty());

    // The research department is opened and listed under its loaded number.
    research = child(company(), 1);
    // The click lands on the marker, two columns right of the box and two rows below row 7.
    chartClick(colOf(research) + 2, 9);
    ASSERT_TRUE(research->bVarObject->OrExpand);
    typeNames({QStringLiteral("新部")});
    chooseForBox(company(), QStringLiteral("添加部门"));
    ASSERT_EQ(company()->SysButtons_().Count(), 3);
    const SysButtons::Ptr added = child(company(), 3);
    // Two departments were loaded, so the added one must take 3. The list of open branches is
    // keyed by this number, and a repeated one would clash with a loaded department's entry.
    EXPECT_EQ(added->bVarObject->OrId, 3);
    typeNames({QStringLiteral("新岗"), QStringLiteral("又一岗")});
    chooseForBox(added, QStringLiteral("添加岗位"));
    chooseForBox(added, QStringLiteral("添加岗位"));
    EXPECT_EQ(added->SysButtons_().Count(), 2);
    EXPECT_TRUE(errorLogRows().isEmpty());
    const KeyedCollection<QString> &open = *company()->bVarObject->OrSubExpand;
    // Both entries have to lead to their own node: the loaded department under its old number and
    // the new one under 3.
    EXPECT_EQ(*open.Item(QString::number(research->bVarObject->OrId)), keyOf(research));
    EXPECT_EQ(*open.Item(QStringLiteral("3")), keyOf(added));
    EXPECT_EQ(child(added, 2)->bVarObject->OrId, 2);
}

TEST_P(OrganiseAddTest, AKeyNamingNoNodeIsLoggedAtTheOperationsPlace)
{
    storeChart();
    Frm_Organise &w = open();
    const QString nowhere = QStringLiteral("无,部门,华东,公司");
    typeNames({QStringLiteral("岗"), QStringLiteral("张")});
    EXPECT_FALSE(w.AddStation(nowhere));  // looked up after the prompt
    EXPECT_FALSE(w.AddUser(QStringLiteral("x,岗位,") + nowhere, nowhere)); // before it
    // Here the department exists and the post does not, so the name is asked for before the lookup
    // of the post fails.
    EXPECT_FALSE(w.AddUser(QStringLiteral("无,岗位,") + keyOf(research), keyOf(research)));
    // Two prompts for three calls: the call with an unknown department stopped before asking.
    EXPECT_EQ(inputsShown, (QStringList{"输入名称|请输入岗位名称:", "输入名称|请输入职员名称:"}));
    QStringList places;
    // Fields 1 and 2 of a log row, counted from 0, are the place and the error type.
    for (const QString &row : errorLogRows())
        places << row.section('|', 1, 2);
    EXPECT_EQ(places, (QStringList{"add Station|1", "Add User|1", "Add User|1"}));
    EXPECT_EQ(messages->questions.size(), 3);
    // A failed add must not use up a number, although a name had already been typed in two of the
    // calls.
    EXPECT_EQ(st.StaCount + st.UsrCount, 0);
}

TEST_P(OrganiseAddTest, AddingByTypeFollowsTheParentsType)
{
    Frm_Organise &w = open();
    // The empty root: the company.
    typeNames({QStringLiteral("华东")});
    // The type of the node passed in decides what is added below it, so each step hands over the
    // node that the step before created.
    w.AddChildByType(*st.OrRootBut);
    ASSERT_EQ(st.OrRootBut->bVarObject->OrKey, QStringLiteral("华东,公司"));
    // The company: a department; a department: a post.
    typeNames({QStringLiteral("研发部")});
    w.AddChildByType(*st.OrRootBut);
    const SysButtons::Ptr dep = child(company(), 1);
    EXPECT_EQ(keyOf(dep), QStringLiteral("研发部,部门,华东,公司"));
    typeNames({QStringLiteral("经理")});
    w.AddChildByType(*dep);
    const SysButtons::Ptr post = child(dep, 1);
    EXPECT_EQ(keyOf(post), QStringLiteral("经理,岗位,研发部,部门,华东,公司"));
    EXPECT_EQ(inputsShown, (QStringList{"输入名称|请输入公司名称:", "输入名称|请输入部门名称:",
                                        "输入名称|请输入岗位名称:"}));
    // A post or a staff member adds nothing and asks nothing.
    const QStringList tags = sheetTags();
    w.AddChildByType(*post);
    // This node is built directly instead of through the window, since just its type matters here.
    auto staff = makeNode(QStringLiteral("alice"), OrPartVare_Cls::Staff, post);
    w.AddChildByType(*staff);
    EXPECT_EQ(inputsShown.size(), 3);
    EXPECT_EQ(sheetTags(), tags);
    EXPECT_TRUE(errorLogRows().isEmpty());
    EXPECT_TRUE(st.OrChanged);
}

TEST_P(OrganiseAddTest, AClosedParentIsOpenedBeforeItsNewChildIsPlaced)
{
    storeChart();
    Frm_Organise &w = open();
    research = child(company(), 1);
    ASSERT_FALSE(research->bVarObject->OrExpand);
    // Column 0 means the post has no box yet, as its department was loaded closed.
    ASSERT_EQ(colOf(post), 0);
    typeNames({QStringLiteral("新岗")});
    w.AddChildByType(*research);

    ASSERT_GT(colOf(post), 0);
    // Opening first draws the existing post, and the new one then takes the slot after it. Placed
    // before the opening, it would have no sibling's column to count from.
    EXPECT_EQ(colOf(child(research, 2)), colOf(post) + 6);
    EXPECT_EQ(child(research, 2)->bVarObject->OrComPos, 2);
    // The department now stands over its second post.
    EXPECT_EQ(colOf(research), colOf(post) + 6);
}

TEST_P(OrganiseAddTest, LastAndMirrorChildColumns)
{
    // Both functions work on the stored columns and flags of the nodes, so no window is opened.
    root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
    root->bVarObject->OrCol = 20;
    const struct
    {
        int children;
        bool open;
        int last;
        int mirror;
    } cases[] = {{0, true, 20, 20}, {1, true, 20, 20}, {3, false, 20, 20}, {3, true, 38, 2}, {4, true, 44, -4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.children << (c.open ? " open" : " closed"));
        // The same root serves all cases, so the children of the case before have to go first.
        root->SysButtons_().Clear();
        for (int i = 1; i <= c.children; ++i)
            makeNode(QStringLiteral("部%1").arg(i), 2, root, i)->bVarObject->OrCol = 20 + 6 * i;
        root->bVarObject->OrExpand = c.open;
        EXPECT_EQ(Frm_Organise::LastChildCol(*root), c.last);
        EXPECT_EQ(Frm_Organise::MirrorChildCol(*root), c.mirror);
    }
}

// TEST_P only defines the tests. Without this line none of those above would run.
KORVANE_INSTANTIATE_ON_ENGINES(OrganiseAddTest);

} // namespace
