// The rights setting window reopened on a holder shows what is stored for him: the level boxes of a
// function right, the field boxes and the row condition of a data right, for a user's own rights and
// for a role's, on both engines.

#include "rights/RestrictedStaffTest.h"

#include "platform/msgbox/MessageBoxService.h"
#include "query/RemindSub_Cls.h"
#include "query/reminds_cls.h"
#include "rights/windows/TreeInput.h"
#include "support/globals/TestMessageHandler.h"
#include "rights/CheckBoxArray.h"
#include "rights/windows/Frm_OSetRight.h"
#include "rights/windows/RightsWindows.h"
#include "support/WidgetEvents.h"
#include "widgets/WindowRegistry.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

// Fixture for tests that drive a real rights window by clicks. The helpers work on the window a
// test has put into the member below, so a test creates and shows it before calling shownBoxes.
class RightsWindowStoredTest : public RestrictedStaffTest
{
protected:
    // An ASSERT or skip in the base SetUp leaves only that function, so its outcome is tested here
    // before going on. Registration has to come before the tests, which create the window by its
    // name.
    void SetUp() override
    {
        RestrictedStaffTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        MessageBoxService::clear();
        rightswindows::RegisterWindows();
        WindowRegistry::SetGate({});
    }

    // GoogleTest calls this after a skipped or failed SetUp too, when the window is still null;
    // reset accepts that. The window goes before the base takes down what was set up beneath it.
    void TearDown() override
    {
        window.reset();
        MessageBoxService::clear();
        RestrictedStaffTest::TearDown();
    }

    // A failed ASSERT returns from this helper only; the calling test carries on and shows the
    // failure at its end.
    static void choose(QTreeWidget *tree, QTreeWidgetItem *node)
    {
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(clickItem(tree, tree->indexFromItem(node)));
    }

    // The shown boxes as "caption=0|1".
    QStringList shownBoxes() const
    {
        // isVisible is true only when the parents are shown as well, so before show() this list
        // would be empty. Hidden boxes are skipped, so a position in the list need not be the
        // box's index.
        QStringList boxes;
        for (int i = 0; i < window->CheRightSR->Count(); ++i) {
            QCheckBox *box = window->CheRightSR->box(i);
            if (box->isVisible())
                boxes << box->text() + "=" + (box->isChecked() ? "1" : "0");
        }
        return boxes;
    }

    std::unique_ptr<Frm_OSetRight> window;
};

TEST_P(RightsWindowStoredTest, TheWindowShowsTheStoredRightsOfAUserAndOfARole)
{
    for (Holder holder : {Holder::Own, Holder::Role}) {
        SCOPED_TRACE(holder == Holder::Own ? "own" : "role");
        // Both tables are emptied, so the role pass cannot pass on rows left over from the own
        // pass.
        exec("DELETE FROM TSysUserRights");
        exec("DELETE FROM TSysRoleRights");
        restrictZhangsan(holder);
        // 查看 and 修改.
        exec("UPDATE TSysUserRights SET URs_RightsLevel = 3 WHERE URs_RightsTypeData = 1");
        // Both tables are updated whichever holder is tested; where no row matches, nothing
        // changes. Level 3 is 查看 (1, as the last test stores it) plus 修改 (2). The class filter
        // leaves data rights alone.
        exec("UPDATE TSysRoleRights SET RR_RightsLevel = 3 WHERE RR_RightsTypeData = 1");
        signInAsAdmin();
        window.reset(qobject_cast<Frm_OSetRight *>(WindowRegistry::Create("Frm_OSetRight")));
        ASSERT_NE(window, nullptr);
        window->show();
        // The clicks go from holder to right class, group and entry. Each node is looked up only
        // after the previous click has been handled.
        choose(window->TVRoleSR,
               holder == Holder::Own ? window->UserNode("zhangsan") : window->RoleNode("Role人事"));
        choose(window->TVDataControlSR, window->TVDataControlSR->topLevelItem(0)); // 功能权限
        choose(window->TVRightsListSR, window->RightsEntry("FirstTable"));
        choose(window->TVRightsListSR, window->RightsEntry("USE7"));
        EXPECT_EQ(shownBoxes(), QStringList({"选择权限级别=0", "查看=1", "修改=1", "删除=0", "添加=0"}));

        choose(window->TVDataControlSR, window->TVDataControlSR->topLevelItem(1)); // 数据权限
        choose(window->TVRightsListSR, window->RightsEntry("FirstTable"));
        choose(window->TVRightsListSR, window->RightsEntry("USE7"));
        const QStringList fields = shownBoxes();
        // An unticked box means a hidden field: 工资 is withheld, 部门 is still shown.
        EXPECT_TRUE(fields.contains("工资=0")) << fields.join(",").toStdString();
        EXPECT_TRUE(fields.contains("部门=1")) << fields.join(",").toStdString();
        EXPECT_TRUE(window->TxtConditionSR->toPlainText().contains("销售部"))
            << window->TxtConditionSR->toPlainText().toStdString();
        window.reset();
    }
}

// Rights set and saved in the window are shown again by a window opened afterwards.
TEST_P(RightsWindowStoredTest, RightsSavedInTheWindowAreShownWhenItIsOpenedAgain)
{
    exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('人事', 'Role人事')");
    for (Holder holder : {Holder::Own, Holder::Role}) {
        SCOPED_TRACE(holder == Holder::Own ? "own" : "role");
        signInAsAdmin();
        // Opens a new window and walks to USE7; rightClass is the position of the top node, 0 for
        // function rights and 1 for data rights.
        const auto open = [&](int rightClass) {
            // The new window is created before reset destroys the previous one. Its boxes start
            // afresh, so what they show after a save comes from what was stored.
            window.reset(qobject_cast<Frm_OSetRight *>(WindowRegistry::Create("Frm_OSetRight")));
            ASSERT_NE(window, nullptr);
            window->show();
            choose(window->TVRoleSR,
                   holder == Holder::Own ? window->UserNode("zhangsan") : window->RoleNode("Role人事"));
            choose(window->TVDataControlSR, window->TVDataControlSR->topLevelItem(rightClass));
            choose(window->TVRightsListSR, window->RightsEntry("FirstTable"));
            choose(window->TVRightsListSR, window->RightsEntry("USE7"));
        };
        open(0);
        ASSERT_TRUE(clickWidget(window->CheRightSR->box(2))); // 修改, which brings 查看
        ASSERT_TRUE(clickWidget(window->QvButSaveSR));
        open(0);
        EXPECT_EQ(shownBoxes(), QStringList({"选择权限级别=0", "查看=1", "修改=1", "删除=0", "添加=0"}));

        open(1);
        // The field's box is found by caption, not by a fixed index. If none matches, pay stays -1
        // and the ASSERT stops the test before box(-1) is asked for.
        int pay = -1;
        for (int i = 0; i < window->CheRightSR->Count(); ++i) {
            if (window->CheRightSR->box(i)->isVisible() && window->CheRightSR->box(i)->text() == "工资")
                pay = i;
        }
        ASSERT_GE(pay, 0);
        // One click must leave the box at 0, so it starts ticked while nothing is stored for the
        // field.
        ASSERT_TRUE(clickWidget(window->CheRightSR->box(pay))); // 工资 hidden
        ASSERT_TRUE(clickWidget(window->QvButSaveSR));
        open(1);
        const QStringList fields = shownBoxes();
        EXPECT_TRUE(fields.contains("工资=0")) << fields.join(",").toStdString();
        EXPECT_TRUE(fields.contains("部门=1")) << fields.join(",").toStdString();
        window.reset();
    }
}

// A saved query ticked in the function list and saved without a level says what is missing and
// stores nothing; with 查看 ticked as well, the save stores it under "Sel" + its number.
TEST_P(RightsWindowStoredTest, ATickedQueryWithoutALevelSaysWhatIsMissing)
{
    exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('人事', 'Role人事')");
    // Added before any window is created. RemindID "5" gives the list entry "R5" and the stored
    // right key "Sel5".
    auto query = std::make_shared<RemindSub_Cls>();
    query->RemindID = "5";
    query->RemindName = "员工查询";
    query->rMainTable = "USE7";
    gReminds->AddItem(query);
    const struct
    {
        Holder holder;
        const char *stored; // counts the rows of the query's right
    } holders[] = {
        {Holder::Own, "SELECT COUNT(*) FROM TSysUserRights WHERE URs_RightsKey = 'Sel5' AND URs_RightsLevel = 1"},
        {Holder::Role, "SELECT COUNT(*) FROM TSysRoleRights WHERE RR_RightsKey = 'Sel5' AND RR_RightsLevel = 1"},
    };
    for (const auto &h : holders) {
        SCOPED_TRACE(h.holder == Holder::Own ? "own" : "role");
        signInAsAdmin();
        // Made anew in each pass, so the notice count starts at zero; a shared handler would hold
        // two by the role pass.
        TestMessageHandler messages;
        window.reset(qobject_cast<Frm_OSetRight *>(WindowRegistry::Create("Frm_OSetRight")));
        ASSERT_NE(window, nullptr);
        window->show();
        choose(window->TVRoleSR,
               h.holder == Holder::Own ? window->UserNode("zhangsan") : window->RoleNode("Role人事"));
        choose(window->TVDataControlSR, window->TVDataControlSR->topLevelItem(0)); // 功能权限
        choose(window->TVRightsListSR, window->RightsEntry("FirstSelect"));
        ASSERT_TRUE(clickCheckOf(window->TVRightsListSR, window->RightsEntry("R5")));
        ASSERT_TRUE(clickWidget(window->QvButSaveSR));
        // Has to be an ASSERT: first() on an empty list is not allowed.
        ASSERT_EQ(messages.notices.size(), 1);
        EXPECT_TRUE(messages.notices.first().text.contains("权限级别")) << messages.notices.first().text.toStdString();
        EXPECT_EQ(scalar(h.stored).toInt(), 0);

        // Selects the entry's row, so that the level box clicked next applies to R5; the earlier
        // click was on its check box.
        choose(window->TVRightsListSR, window->RightsEntry("R5"));
        ASSERT_TRUE(clickWidget(window->CheRightSR->box(1))); // 查看
        ASSERT_TRUE(clickWidget(window->QvButSaveSR));
        // Exactly one row at level 1: a save that inserted a duplicate would count 2.
        EXPECT_EQ(scalar(h.stored).toInt(), 1);
        window.reset();
    }
}

} // namespace

// TEST_P bodies run only for the parameters instantiated here. The fixture's unnamed namespace is
// still visible from this scope.
KORVANE_INSTANTIATE_ON_ENGINES(RightsWindowStoredTest);
