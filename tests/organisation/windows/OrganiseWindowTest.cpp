// The organisation window on both engines: opening on an empty and on a stored chart, the layout
// in a very small window, apply with its pieces in order and a failing piece, closing with and
// without pending changes, and the refused opening.

#include "OrganiseWindowFixture.h"

#include "controls/QvButton.h"
#include "core/Twips.h"
#include "rights/CheckBoxArray.h"
#include "platform/spread/SheetView.h"

#include <QComboBox>

namespace {

// SetUp adds two roles but no chart is saved, so the tree ends after RoleList and the title is the
// general one instead of a company's name. The lookup by the company's key gives 0, the answer for
// a box that is not on the sheet.
TEST_P(OrganiseWindowTest, AnEmptyDatabaseShowsTheRolesAndNoChart)
{
    Frm_Organise &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("公司组织机构"));
    EXPECT_EQ(treeEntries(), (QStringList{"RoleList", ">Role出纳", ">Role会计"}));
    EXPECT_EQ(w.TVRightType->topLevelItem(0)->text(0), QStringLiteral("角色列表"));
    EXPECT_FALSE(st.anyChanged());
    EXPECT_EQ(w.sheet().maxRows(), 19);
    EXPECT_EQ(w.sheet().maxCols(), 10);
    EXPECT_FALSE(w.sheet().settings().gridShown);
    EXPECT_FALSE(w.sheet().settings().colHeadersShown);
    EXPECT_FALSE(w.sheet().settings().rowHeadersShown);
    EXPECT_EQ(st.FindColInLevel(QStringLiteral("华东,公司"), OrPartVare_Cls::Company), 0);
    // The panel at rest.
    EXPECT_FALSE(w.ComRefuse->isEnabled());
    EXPECT_FALSE(w.ComTable->isEnabled());
    EXPECT_FALSE(w.CheRight->Visible(0));
    EXPECT_FALSE(w.QvButSetRight->isVisible());
    EXPECT_EQ(w.ComRefuse->count(), 2);
    EXPECT_EQ(w.ComDataCon->itemText(0), QStringLiteral("数据权限"));
}

TEST_P(OrganiseWindowTest, AStoredChartIsDrawnFromColumnTwoWithTheWholeTree)
{
    storeChart();
    Frm_Organise &w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("华东"));
    // A node's key is its own name and type followed by its parent's key, so the post 经理 carries
    // 研发部,部门,华东,公司 behind it. The > signs come from treeEntries and give the depth, not part of
    // the key.
    EXPECT_EQ(treeEntries(), (QStringList{"RoleList", ">Role出纳", ">Role会计", "华东,公司",
                                          ">研发部,部门,华东,公司", ">>经理,岗位,研发部,部门,华东,公司",
                                          ">>>alice,职员,经理,岗位,研发部,部门,华东,公司", ">销售部,部门,华东,公司"}));
    // The company's branch opened: its departments stand on the sheet.
    EXPECT_TRUE(st.OrRootBut->bVarObject->OrExpand);
    EXPECT_GT(st.FindColInLevel(keyOf(research), OrPartVare_Cls::Department), 0);
    EXPECT_FALSE(st.anyChanged());
}

TEST_P(OrganiseWindowTest, ACompanyAloneStandsAtColumnTwoWhateverColumnWasStored)
{
    root = makeNode(QStringLiteral("华东"), OrPartVare_Cls::Company);
    root->bVarObject->OrRow = 2;
    root->bVarObject->OrCol = 5;
    ASSERT_TRUE(root->OrSaveToDBAll());
    open();
    // The place is held twice, by the box on the sheet and by the node's own OrCol. The stored 5
    // has to give way to 2 in both, or the two would disagree about where the company stands.
    EXPECT_EQ(st.FindColInLevel(keyOf(root), OrPartVare_Cls::Company), 2);
    EXPECT_EQ(st.OrRootBut->bVarObject->OrCol, 2);
}

TEST_P(OrganiseWindowTest, AVerySmallWindowSkipsOnlyThePlacementsThatFail)
{
    storeChart();
    Frm_Organise &w = open();
    // Taken before the window shrinks, because the check below needs the last geometry that could
    // be applied.
    const QRect grid = w.fpSpread1->geometry();
    w.resize(40, 40);
    // The grid cannot take a negative size and keeps its place; the panel and its controls follow.
    EXPECT_EQ(w.fpSpread1->geometry(), grid);
    EXPECT_EQ(w.TVRightType->x(), tw(50));
    EXPECT_EQ(w.ComDataCon->x(), w.ComRefuse->x() + w.ComRefuse->width() + tw(50));
}

TEST_P(OrganiseWindowTest, ClosingWithoutAChangeAsksNothing)
{
    storeChart();
    open().close();
    EXPECT_TRUE(boxPrompts().isEmpty());
    // Closing may delete the window or just hide it. The QPointer turns null on deletion, so the
    // null test has to come before isVisible.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}

TEST_P(OrganiseWindowTest, CancelOnClosingDiscardsAndTheNextOpeningReadsTheDatabase)
{
    storeChart();
    open();
    // The rows are noted before the edit. The new name is set on the node in memory alone, and the
    // flag is raised by hand because the edit does not go through the window's controls.
    const QStringList before = everyRow();
    st.OrRootBut->bVarObject->OrName = QStringLiteral("改名");
    st.OrChanged = true;
    // The question is asked inside close(), so its answer must be waiting already: 2 is Cancel
    // here, 1 is OK in the next test.
    MessageBoxService::queueAnswer(2);
    window->close();
    EXPECT_EQ(boxPrompts(), QStringList{QStringLiteral("刚才的设置还没有保存,是否保存?")});
    EXPECT_EQ(MessageBoxService::requests().value(0).buttons(), 1);
    EXPECT_EQ(everyRow(), before);
    EXPECT_FALSE(st.anyChanged());
    // The QPointer does not own the window, and open() overwrites it, so the old window has to go
    // first or TearDown could no longer reach it. The state st outlives both windows; finding 华东
    // in it again shows that the discarded name was replaced from the database.
    delete window.data();
    Frm_Organise &again = open();
    EXPECT_EQ(again.windowTitle(), QStringLiteral("华东"));
    EXPECT_EQ(st.OrRootBut->bVarObject->OrName, QStringLiteral("华东"));
}

TEST_P(OrganiseWindowTest, OkOnClosingAppliesAndAReopeningKeepsTheChartInMemory)
{
    storeChart();
    open();
    st.OrRootBut->bVarObject->OrPhone = QStringLiteral("010-8");
    st.OrChanged = true;
    MessageBoxService::queueAnswer(1);
    window->close();
    EXPECT_EQ(noticeTexts(), QStringList{QStringLiteral("保存提示：|保存结构成功！")});
    EXPECT_EQ(rows("SELECT COM_OrPhone FROM TSysOrCompanys"), QStringList{"010-8"});
    delete window.data();
    // A copy of the pointer, not of the values: the comparison after reopening passes only if the
    // very same root object is still in use, which a fresh read of an equal chart would not give.
    const auto held = st.OrRootBut;
    open();
    EXPECT_EQ(st.OrRootBut, held);
    EXPECT_FALSE(st.anyChanged());
}

TEST_P(OrganiseWindowTest, ApplyWritesThePiecesInOrderAndAFailedPieceKeepsItsFlag)
{
    storeChart();
    open();
    // The post is looked up in the chart the window loaded, going down from the root by key. The
    // fixture's own post is the object the chart was saved from, and a change to it would not
    // reach the window.
    auto station = st.OrRootBut->SysButtons_().Item(keyOf(research))->SysButtons_().Item(keyOf(post));
    ASSERT_TRUE(station->GetStationRole());
    // Takes away the post's one role after its roles were fetched, so a successful apply must
    // leave no role link for the post.
    station->bVarObject->StationRoleCol->Remove(QStringLiteral("Role出纳"));
    auto role = std::make_shared<Role_Cls>();
    role->crKey = QStringLiteral("Role会计");
    role->AddRoleRightByControlKey(QStringLiteral("CTRA"), 15, QStringLiteral("甲"));
    role->CRName = QStringLiteral("会计");
    auto clerk = std::make_shared<CUser_cls>();
    clerk->uName = QStringLiteral("clerk");
    clerk->AddSelfRightByControlKey(QStringLiteral("CTRA"), 15, QStringLiteral("甲"));
    // The notices are listed in the order of writing: post roles, user rights, role rights,
    // structure. In the second case just the user-rights notice is absent, so a failing piece must
    // not stop the two that follow it.
    const struct
    {
        const char *name;
        bool userFails;
        QStringList notices;
    } cases[] = {
        {"all written", false, {"保存岗位角色成功！", "保存用户权限成功！", "保存角色权限成功！", "保存结构成功！"}},
        {"user rights fail", true, {"保存岗位角色成功！", "保存角色权限成功！", "保存结构成功！"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages->notices.clear();
        st.CurStation = station;
        st.CurUser = clerk;
        st.CurRole = role;
        st.CurRightClass = 1;
        st.CurRightSource = 3;
        st.CurRightKey = QStringLiteral("CTRA");
        // Raised anew in each round, since the apply lowers the flag of every piece it has
        // written.
        st.StaRoleChanged = st.UserRightChanged = st.RoleRightChanged = st.OrChanged = true;
        if (c.userFails) {
            // The first round left a CTRA row here; without the delete it would look as if the
            // failing round had written it. The delete must run before the failure is set up,
            // because it names the same table.
            exec(QStringLiteral("DELETE FROM TSysUserRights"));
            failStatementsWith(QStringLiteral("TSysUserRights"));
        }
        clickWidget(window->QvButSave);
        // Lifted straight after the click, so that the queries on TSysUserRights further down can
        // run.
        ado::SetStatementObserver({});
        QStringList shown;
        for (const TestMessageHandler::Tip &tip : messages->notices) {
            EXPECT_EQ(tip.kind, 2);
            EXPECT_EQ(tip.title, QStringLiteral("保存提示："));
            shown << tip.text;
        }
        EXPECT_EQ(shown, c.notices);
        // Cleared in the first round, still set in the second, so the unsaved rights stay marked
        // as pending.
        EXPECT_EQ(st.UserRightChanged, c.userFails);
        EXPECT_FALSE(st.StaRoleChanged || st.RoleRightChanged || st.OrChanged);
        EXPECT_EQ(rows("SELECT URs_RightsKey FROM TSysUserRights"),
                  c.userFails ? QStringList() : QStringList{QStringLiteral("CTRA")});
        EXPECT_EQ(roleLinks(keyOf(post)), QStringList());
        // Both rounds write the same right for the same role, and still one CTRA row may stand:
        // saving again must not add a second.
        EXPECT_EQ(rows("SELECT RR_RightsKey FROM TSysRoleRights WHERE RR_RoleKey = 'Role会计'"),
                  QStringList{QStringLiteral("CTRA")});
    }
    // A user-rights flag with no right class writes nothing and is cleared without a notice.
    messages->notices.clear();
    st.UserRightChanged = true;
    st.CurRightClass = 0;
    clickWidget(window->QvButSave);
    EXPECT_FALSE(st.UserRightChanged);
    EXPECT_TRUE(messages->notices.isEmpty());
}

// The database is empty and no post was ever chosen, so there is nothing to write the roles to.
// Unlike the user-rights flag without a right class, this flag stays set.
TEST_P(OrganiseWindowTest, PostRolesWithoutAPostKeepTheirFlag)
{
    open();
    st.StaRoleChanged = true;
    clickWidget(window->QvButSave);
    EXPECT_TRUE(st.StaRoleChanged);
    EXPECT_TRUE(messages->notices.isEmpty());
}

TEST_P(OrganiseWindowTest, AUserWithoutTheUserToolRightIsRefused)
{
    storeChart();
    user.uName = QStringLiteral("tester");
    MessageBoxService::queueAnswer(1);
    window = new Frm_Organise(st, nullptr);
    // The refused window closes itself during show(). Were it deleted on closing, the pointer
    // would be null and the calls on it below would crash.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(boxPrompts(), QStringList{QStringLiteral("您没有用户管理的权限。")});
    EXPECT_FALSE(st.OrRootBut);
    // Apply asks again before it writes.
    st.OrRootBut = root;
    // The refused window loaded no chart, so the fixture's tree was put into the state to give the
    // apply something it could write.
    st.OrRootBut->bVarObject->OrPhone = QStringLiteral("999");
    st.OrChanged = true;
    // The first answer was used up by the refusal on opening; the apply brings up its own message
    // and needs another.
    MessageBoxService::queueAnswer(1);
    window->Apply(); // no one can press it in the refused window: the code asks all the same
    EXPECT_TRUE(st.OrChanged);
    EXPECT_EQ(rows("SELECT COM_OrPhone FROM TSysOrCompanys"), QStringList{""});
}

// The tests above are patterns with a parameter; they run once for each engine supplied here.
KORVANE_INSTANTIATE_ON_ENGINES(OrganiseWindowTest);

} // namespace
