// The user and role chooser: its lists, the choice, and the grant it stores, or does not store for
// a holder the opener already lists.

#include "ItemRightsFixture.h"

#include "controls/QvButton.h"
#include "rights/windows/Frm_AShowUsrAndRole.h"

namespace {

// Drives the chooser through its buttons and tree, then compares its public state and the stored
// right rows with what each path should leave. The set-up swaps the users for admin, li and wang
// and adds two roles, so the expected lists are fixed. A test opens a window with openChooser,
// brings up users or roles, chooses a node and clicks QvButAdd, which closes the window. Results
// are read from the closed window, so the fixture owns each one until TearDown.
class ChooserTest : public ItemRightsTest
{
protected:
    void SetUp() override
    {
        ItemRightsTest::SetUp();
        // A skip or fatal failure in the base only ends the base's SetUp, so it must be checked
        // again before exec touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("DELETE FROM TSysUser");
        addUser("admin");
        addUser("li");
        addUser("wang");
        addRole("Role1", "会计");
        addRole("Role2", "出纳");
    }
    void TearDown() override
    {
        // The windows must be destroyed while the base fixture still stands.
        choosers.clear();
        ItemRightsTest::TearDown();
    }

    // The key is set before show(), so the window has it when it comes up. The returned pointer
    // belongs to choosers; callers must not delete it.
    Frm_AShowUsrAndRole *openChooser(const QString &key = QStringLiteral("CTRMailSer"))
    {
        auto *w = new Frm_AShowUsrAndRole;
        choosers.emplace_back(w);
        w->RightKeySUR = key;
        w->show();
        return w;
    }

    std::vector<std::unique_ptr<Frm_AShowUsrAndRole>> choosers;
};

TEST_P(ChooserTest, ListsAndChoicesThatGrantNothing)
{
    Frm_AShowUsrAndRole *w = openChooser();
    EXPECT_EQ(w->windowTitle(), "添加");
    // GetType tells which list is up: 0 before any, 4 for users, 5 for roles.
    EXPECT_EQ(w->GetType(), 0);
    clickWidget(w->QvButAdd); // before any list
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->IsSaveSUR);

    w = openChooser();
    clickWidget(w->QvButCheckUsr);
    EXPECT_EQ(topTexts(w->TVUsrRole), QStringList({"li", "wang"})); // never the super user
    EXPECT_EQ(w->GetType(), 4);
    choose(w->TVUsrRole, w->UserNode("li"));
    clickWidget(w->QvButCheckUsr); // the same list again keeps list and choice
    EXPECT_EQ(topTexts(w->TVUsrRole), QStringList({"li", "wang"}));
    EXPECT_EQ(w->TVUsrRole->currentItem(), w->UserNode("li"));
    // Changing lists must also drop the choice of li, or the Add below would store a right for a
    // user no longer shown.
    clickWidget(w->QvButCheckRoles);
    EXPECT_EQ(topTexts(w->TVUsrRole), QStringList({"会计", "出纳"}));
    EXPECT_EQ(w->GetType(), 5);
    clickWidget(w->QvButAdd); // a user chosen, then the roles without a choice
    EXPECT_FALSE(w->IsSaveSUR);
    EXPECT_TRUE(userRightRows().isEmpty());
    EXPECT_TRUE(roleRightRows().isEmpty());

    // Empty tables give empty lists.
    exec("DELETE FROM TSysUser");
    exec("DELETE FROM TSysRolesBasic");
    w = openChooser();
    clickWidget(w->QvButCheckUsr);
    EXPECT_EQ(w->TVUsrRole->topLevelItemCount(), 0);
    clickWidget(w->QvButCheckRoles);
    EXPECT_EQ(w->TVUsrRole->topLevelItemCount(), 0);
    clickWidget(w->QvButAdd);
    EXPECT_FALSE(w->IsSaveSUR);
    EXPECT_FALSE(w->isVisible());
}

TEST_P(ChooserTest, GrantsViewAndDropsARefusal)
{
    // This row, level 15 with source 4, is the refusal. The grant removes it and stores level 1
    // with source 3, which gives "1|1|3" in the rows below.
    addUserRight("li", "CTRMailSer", 15, 1, 4);
    addUserRight("li", "CTRMailSer", 0, 2, 3, "SL"); // a data right of the key stays
    Frm_AShowUsrAndRole *w = openChooser();
    clickWidget(w->QvButCheckUsr);
    choose(w->TVUsrRole, w->UserNode("li"));
    clickWidget(w->QvButAdd);
    EXPECT_TRUE(w->IsSaveSUR);
    EXPECT_FALSE(w->IsHeldSUR);
    EXPECT_EQ(w->GetType(), 4);
    EXPECT_EQ(w->AddUsrSUR->uName, "li");
    EXPECT_EQ(w->AddUsrSUR->GetUserControlLevel("CTRMailSer", 3), 1);
    EXPECT_EQ(w->AddUsrSUR->GetUserControlLevel("CTRMailSer", 4), 0);
    EXPECT_EQ(userRightRows(), QStringList({"Userli|CTRMailSer|0|2|3|SL", "Userli|CTRMailSer|1|1|3|"}));

    w = openChooser();
    clickWidget(w->QvButCheckRoles);
    choose(w->TVUsrRole, w->RoleNode("Role2"));
    clickWidget(w->QvButAdd);
    EXPECT_TRUE(w->IsSaveSUR);
    EXPECT_EQ(w->GetType(), 5);
    EXPECT_EQ(w->AddRoleSUR->CRName, "出纳");
    EXPECT_EQ(roleRightRows(), QStringList({"Role2|CTRMailSer|1|1||"}));
}

TEST_P(ChooserTest, AHolderAlreadyListedIsReportedNotRewritten)
{
    addUserRight("li", "CTRMailSer", 15, 1, 3);
    // Levels 7 here and 15 above differ from the level 1 a grant stores, so a rewrite would show
    // in the comparison at the end.
    exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsLevel) "
         "VALUES ('Role1', 'CTRMailSer', 1, 7)");
    const QStringList usersBefore = userRightRows();
    const QStringList rolesBefore = roleRightRows();
    const struct
    {
        const char *name;
        bool role;
    } cases[] = {{"user", false}, {"role", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Frm_AShowUsrAndRole *w = openChooser();
        // Held users are matched by name, held roles by key and not by caption.
        w->HeldUsersSUR = {"li"};
        w->HeldRolesSUR = {"Role1"};
        if (c.role) {
            clickWidget(w->QvButCheckRoles);
            choose(w->TVUsrRole, w->RoleNode("Role1"));
        } else {
            clickWidget(w->QvButCheckUsr);
            choose(w->TVUsrRole, w->UserNode("li"));
        }
        clickWidget(w->QvButAdd);
        EXPECT_TRUE(w->IsHeldSUR);
        EXPECT_FALSE(w->IsSaveSUR);
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(userRightRows(), usersBefore);
    EXPECT_EQ(roleRightRows(), rolesBefore);
}

TEST_P(ChooserTest, OnlyTheSuperUserSeesIt)
{
    signInAs("wang", "CTRUserTool");
    const QStringList before = userRightRows();
    // The refusal box comes up inside openChooser, during show(), so its answer must be queued
    // first.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    Frm_AShowUsrAndRole *w = openChooser();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(boxPrompts(), QStringList({"您没有权限设置的权限。"}));
    EXPECT_FALSE(w->IsSaveSUR);
    EXPECT_EQ(userRightRows(), before);
}

TEST_P(ChooserTest, Screenshot)
{
    Frm_AShowUsrAndRole *w = openChooser();
    clickWidget(w->QvButCheckUsr);
    choose(w->TVUsrRole, w->UserNode("wang"));
    screenshot(w, "Frm_AShowUsrAndRole");
}

KORVANE_INSTANTIATE_ON_ENGINES(ChooserTest);

} // namespace
