// The questions the windows ask of a user's rights (levels by source, holding a right, the roles and
// the permission values), when they read the tables again, and the holder lists; on both engines.

#include "rights/CUser_cls.h"

#include "RightsTablesTest.h"
#include "support/db/StatementCounter.h"

namespace {

class RightsQuestionsTest : public RightsTablesTest
{
protected:
    TestMessageHandler messages;

    static QStringList keysOf(const std::shared_ptr<KeyedCollection<QString>> &keys)
    {
        QStringList texts;
        if (keys) {
            for (const auto &key : *keys)
                texts << *key;
        }
        return texts;
    }
};

TEST_P(RightsQuestionsTest, TheSuperUserIsLetThroughOnlyWhereTheQuestionSaysSo)
{
    addUserRight({"UserAdmin", kLedger, 2, 1, 3});
    for (const char *name : {"ADMIN", "Admin", "admin"}) {
        SCOPED_TRACE(name);
        CUser_cls admin;
        admin.uName = QString::fromLatin1(name);
        EXPECT_EQ(admin.GetTablePow(kLedger), 9);
        EXPECT_EQ(admin.GetSELPow("12"), 9);
        EXPECT_TRUE(admin.HasControlPowByKey("CTRSumTool"));
        EXPECT_TRUE(admin.HasPow(5));
        // The tables decide these, for him as for anyone.
        EXPECT_EQ(admin.GetUserLevelByKey(kLedger), 2);
        EXPECT_FALSE(admin.HasUserRight("CTRSumTool", 1));
    }
}

TEST_P(RightsQuestionsTest, TablesAndSavedQueriesAskTheirKeys)
{
    const QString own = QStringLiteral("Usertester");
    addUserRight({own, kLedger, kAllLevels, 1, 3});
    addUserRight({own, "Sel12", 3, 1, 3});
    addUserRight({own, "Report", 8, 1, 3});
    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    EXPECT_EQ(tester.GetTablePow(kLedger), 15); // all levels: the start page opens it for editing
    EXPECT_EQ(tester.GetSELPow("12"), 3);
    EXPECT_EQ(tester.GetSELPow("Sel12"), 3);
    EXPECT_EQ(tester.GetSELPow("Report"), 8); // a text that is not a number is the key itself
    EXPECT_EQ(tester.GetSELPow("13"), 0);
}

TEST(RightsPermissionValues, BoundsOfPowValueAndHasPow)
{
    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    tester.FunPow = QStringLiteral("0123456789");
    const struct
    {
        qint16 index;
        qint16 value;
        bool has;
    } cases[] = {{0, 0, true}, {-1, 0, true}, {1, 0, false}, {2, 1, true}, {10, 9, true},
                 {11, 0, false}, {999, 0, false}, {1000, 0, true}, {9999, 0, true}, {10000, 0, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(tester.PowValue(c.index), c.value);
        EXPECT_EQ(tester.HasPow(c.index), c.has);
    }
    // An empty text holds nothing, whatever another reader held before.
    tester.FunPow.clear();
    EXPECT_EQ(tester.PowValue(2), 0);
    EXPECT_FALSE(tester.HasPow(2));
}

TEST_P(RightsQuestionsTest, LevelsBySourceAndWhatTheHoldersHold)
{
    const QString own = QStringLiteral("Usertester");
    addPost("Post1");
    placeUser("tester", "Post1");
    addUserRight({own, kLedger, 8, 1, 3});
    addUserRight({own, kLedger, 1, 1, 4});
    addUserRight({own, "Sel1", 0, 2, 3});
    addRole("Post1", "RoleClerk", {{"RoleClerk", "Sel1", 0}, {"RoleClerk", "Sel1", 0, 2}});
    addRole("Post1", "RoleChief", {{"RoleChief", "Sel1", 4}, {"RoleChief", kLedger, 2, 2}});

    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 5), 0); // the roles are not loaded: nothing is read
    EXPECT_EQ(tester.GetSelfRightCU(), 0);
    EXPECT_FALSE(tester.HasUserRole("RoleClerk"));

    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 3), 8);
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 4), 1);
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 6), 0);
    EXPECT_EQ(tester.GetSelfRightCU(), 3);
    EXPECT_EQ(tester.GetRefuseRightCU(), 1);
    EXPECT_EQ(keysOf(tester.GetSelfControlRightListCU()), QStringList({kLedger}));
    EXPECT_EQ(keysOf(tester.GetSelfDataRightListCU()), QStringList({"Sel1"}));
    EXPECT_FALSE(tester.GetRefuseDataRightListCU());

    EXPECT_EQ(tester.GetRoleStr(), "Clerk\\Chief");
    EXPECT_TRUE(tester.HasUserRole("RoleChief"));
    EXPECT_FALSE(tester.HasUserRole("rolechief"));
    // The first role's entry answers, whatever its level.
    EXPECT_EQ(tester.GetUserControlLevel("Sel1", 5), 0);
    EXPECT_EQ(keysOf(tester.GetRoleControlRightListCU()), QStringList({"Sel1"}));
    EXPECT_EQ(keysOf(tester.GetRoleDataRightListCU()), QStringList({"Sel1", kLedger}));

    EXPECT_TRUE(tester.HasUserRight("Sel1", 2)); // own data right
    EXPECT_TRUE(tester.HasUserRight(kLedger, 2)); // a role's data right
    EXPECT_FALSE(tester.HasUserRight(kLedger, 1)); // refused, whatever its level
    EXPECT_TRUE(tester.HasUserRight("Sel1", 1)); // the second role grants it with a level
    EXPECT_FALSE(tester.HasUserRight("Sel1", 3));
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

TEST_P(RightsQuestionsTest, ARolesNameIsOneRoleOrSeveralJoined)
{
    addPost("Post1");
    placeUser("tester", "Post1");
    CUser_cls nobody;
    nobody.uName = QStringLiteral("tester");
    EXPECT_EQ(nobody.GetRoleStr(), QString());

    addRole("Post1", "RoleClerk", {});
    CUser_cls one;
    one.uName = QStringLiteral("tester");
    EXPECT_EQ(one.GetRoleStr(), "Clerk");
}

TEST_P(RightsQuestionsTest, RolesLinkedToTheUserTakeTheirNamesFromTheRoleRows)
{
    addRole("", "RoleClerk", {{"RoleClerk", kLedger, 2}});
    addRole("", "RoleO'Neil", {});
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('tester', 'RoleClerk')");
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('tester', 'RoleO''Neil')");
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('tester', 'RoleClerk')");
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('other', 'RoleOther')");

    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    tester.GetRoles();
    ASSERT_TRUE(tester.CU_UserRoles);
    EXPECT_EQ(tester.GetRoleStr(), "Clerk\\O'Neil");
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 5), 2);

    CUser_cls without;
    without.uName = QStringLiteral("nobody");
    without.GetRoles();
    ASSERT_TRUE(without.CU_UserRoles);
    EXPECT_EQ(without.CU_UserRoles->Count(), 0);
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

TEST_P(RightsQuestionsTest, EmptyHoldersAreReadAgainAndLoadedOnesAreNot)
{
    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    {
        // Nothing held: every level question reads the rights and the posts again.
        StatementCounter counter;
        EXPECT_EQ(tester.GetUserLevelByKey(kLedger), 0);
        const qsizetype rights = counter.on("TSysUserRights");
        const qsizetype posts = counter.on("TSysOrStaUsrs");
        EXPECT_GE(rights, 1);
        EXPECT_EQ(posts, 1);
        EXPECT_EQ(tester.GetUserLevelByKey(kLedger), 0);
        EXPECT_EQ(counter.on("TSysUserRights"), 2 * rights);
        EXPECT_EQ(counter.on("TSysOrStaUsrs"), 2);
        EXPECT_FALSE(tester.HasUserRight(kLedger, 1));
        EXPECT_EQ(tester.GetSelfRightCU(), 0);
    }
    {
        // The refused rights are loaded: an empty control list reads nothing, an empty data list
        // reads again.
        StatementCounter counter;
        EXPECT_FALSE(tester.HasRefuseCTRight(kLedger));
        EXPECT_EQ(counter.on("TSysUserRights"), 0);
        EXPECT_FALSE(tester.HasRefuseDARight(kLedger));
        EXPECT_EQ(counter.on("TSysUserRights"), 1);
    }
    // A loaded own control list is not read again: later rows wait for the next load.
    addUserRight({"Usertester", kLedger, 3, 1, 3});
    EXPECT_EQ(tester.GetUserLevelByKey(kLedger), 3);
    addUserRight({"Usertester", "Sel7", 4, 1, 3});
    StatementCounter counter;
    EXPECT_EQ(tester.GetUserLevelByKey("Sel7"), 0);
    EXPECT_EQ(counter.on("TSysUserRights"), 0);
    tester.GetSelfRight();
    EXPECT_EQ(tester.GetUserLevelByKey("Sel7"), 4);
}

TEST_P(RightsQuestionsTest, RightsEditedAndNotStoredSurviveTheQuestions)
{
    addUserRight({"Usertester", "Sel3", 0, 2, 3, "a"});
    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    // A refusal edited before anything was loaded stays while the own rights are read.
    tester.AddRefuseRightByControlKey(kLedger, 2);
    EXPECT_TRUE(tester.HasSelfDARight("Sel3"));
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 4), 2);

    // An own data edit, while the own control list is empty: the level questions keep it.
    tester.AddSelfRightByDataKey("Sel3", "a,b");
    EXPECT_EQ(tester.GetUserLevelByKey(kLedger), 0);
    EXPECT_FALSE(tester.HasSelfCTRight(kLedger));
    EXPECT_EQ(tester.GetUserDataSQL("Sel3", 3, 1), "a,b");
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 4), 2);

    // Once stored, the next reload reads them back from the table.
    tester.sSaveToDBByUDARightKey("Sel3", 3);
    tester.sSaveToDBByUCTRightKey(kLedger, 4, kLedger);
    addUserRight({"Usertester", "Sel9", 4, 1, 3});
    EXPECT_EQ(tester.GetUserLevelByKey("Sel9"), 4);
    EXPECT_EQ(tester.GetUserDataSQL("Sel3", 3, 1), "a,b");
    EXPECT_EQ(tester.GetUserControlLevel(kLedger, 4), 2);

    // GetSelfRight asked for explicitly drops what was not stored.
    tester.AddSelfRightByDataKey("Sel3", "c");
    tester.GetSelfRight();
    EXPECT_EQ(tester.GetUserDataSQL("Sel3", 3, 1), "a,b");
}

TEST_P(RightsQuestionsTest, HoldingAControlRight)
{
    const QString key = QStringLiteral("CTRSetAttion");
    const struct
    {
        const char *name;
        QList<UserRight> userRights;
        QList<RoleRight> roleRights; // the roles stand under the user's post
        bool expected;
    } cases[] = {
        {"refused of level 0 outweighs an own level", {{"Usertester", key, 4, 1, 3}, {"Usertester", key, 0, 1, 4}},
         {}, false},
        {"own level 0 and no role", {{"Usertester", key, 0, 1, 3}}, {}, false},
        {"own level 0 and a role with a level", {{"Usertester", key, 0, 1, 3}}, {{"RoleClerk", key, 1}}, true},
        {"an own level", {{"Usertester", key, 1, 1, 3}}, {}, true},
        {"a role of level 0", {}, {{"RoleClerk", key, 0}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        onlyTheseRights(c.userRights, c.roleRights);
        CUser_cls tester;
        tester.uName = QStringLiteral("tester");
        EXPECT_EQ(tester.HasKeybyRKey(key), c.expected);
    }
}

TEST_P(RightsQuestionsTest, ADataEntryWithNothingInItIsStillAnEntry)
{
    addUserRight({"Usertester", kLedger, 0, 2, 3});
    CUser_cls tester;
    tester.uName = QStringLiteral("tester");
    EXPECT_TRUE(tester.HasSelfDARight(kLedger));
    EXPECT_FALSE(tester.HasSelfDARight(kLedger.toLower()));
    EXPECT_FALSE(tester.HasRefuseDARight(kLedger));
}

TEST_P(RightsQuestionsTest, UserListsAndTheHoldersOfARight)
{
    const QString key = QStringLiteral("CTRRepTool");
    addUser("ADMIN");
    {
        const auto withoutSuper = CUser_cls::GetAllUsrs(false);
        ASSERT_TRUE(withoutSuper); // an empty list, not none
        EXPECT_EQ(withoutSuper->Count(), 0);
        EXPECT_FALSE(CUser_cls::GetUsrListByKey(key));
    }
    addUserRight({"UserADMIN", key, 8, 1, 3});
    addUser("ann");
    addUser("bob");
    addUser("carl");
    addUserRight({"Userann", key, 1, 1, 3});
    addUserRight({"Userbob", key, 1, 1, 3});
    addUserRight({"Userbob", key, 0, 1, 4});
    addPost("Post1");
    placeUser("carl", "Post1");
    addRole("Post1", "RoleClerk", {{"RoleClerk", key, 2}});

    const auto all = CUser_cls::GetAllUsrs(true);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Count(), 4);
    EXPECT_TRUE(all->Exists("admin"));
    const auto holders = CUser_cls::GetUsrListByKey(key);
    ASSERT_TRUE(holders);
    QStringList names;
    for (const auto &holder : *holders)
        names << holder->uName;
    EXPECT_EQ(names, QStringList({"ann", "carl"}));
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// The holder list reads every user's rights and roles at once; each user must come out as he would
// when asked on his own, in a number of statements that does not grow with the users.
TEST_P(RightsQuestionsTest, HoldersReadAtOnceAnswerAsEachUserAlone)
{
    const QString key = QStringLiteral("CTRRepTool");
    const struct
    {
        const char *name;
        QList<UserRight> rights;
        const char *linkedRole; // empty: none
        const char *post;       // empty: none
    } users[] = {
        {"ADMIN", {{"UserADMIN", key, 8, 1, 3}}, "", ""},
        {"ann", {{"Userann", key, 1, 1, 3}}, "", ""},
        {"BOB", {{"Userbob", key, 2, 1, 3}}, "", ""},                             // owner key in other case
        {"carl", {}, "", "Post1"},                                                // through his post's role
        {"dora", {{"Userdora", key, 1, 1, 3}, {"Userdora", key, 0, 1, 4}}, "", ""}, // refused at level 0
        {"ed", {}, "RoleClerk", "Post1"},                                         // the role twice, held once
        {"fay", {}, "RoleGone", ""},                                              // a link to no role row
        {"hal", {}, "", "Post2"},                                                 // two roles on one post
        {"ivy", {{"Userivy", key, 0, 1, 3}}, "", "Post3"},                        // level 0, a role without it
    };
    addRole("Post1", "RoleClerk", {{"RoleClerk", key, 2}});
    addRole("Post2", "RoleA", {{"RoleA", "Sel1", 1}});
    rows.linkRoleToUser("hal", "RoleA"); // linked and on a post: linked first
    exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES ('Post2', 'RoleClerk')");
    addRole("Post3", "RoleB", {{"RoleB", "Sel1", 1}});
    exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData) "
         "VALUES ('RoleGone', 'CTRRepTool', 1, 1)");
    for (const auto &u : users) {
        addUser(u.name);
        for (const UserRight &r : u.rights)
            addUserRight(r);
        if (*u.linkedRole)
            rows.linkRoleToUser(u.name, u.linkedRole);
        if (*u.post)
            placeUser(u.name, u.post);
    }

    qsizetype statements = 0;
    std::shared_ptr<KeyedCollection<CUser_cls>> holders;
    {
        StatementCounter counter;
        holders = CUser_cls::GetUsrListByKey(key);
        statements = counter.statements.size();
    }
    ASSERT_TRUE(holders);
    QStringList names;
    for (const auto &holder : *holders)
        names << holder->uName + "(" + holder->GetRoleStr() + ")";
    EXPECT_EQ(names, QStringList({"ann()", "BOB()", "carl(Clerk)", "ed(Clerk)", "hal(A\\Clerk)"}));
    for (const auto &u : users) {
        SCOPED_TRACE(u.name);
        CUser_cls alone;
        alone.uName = QString::fromLatin1(u.name);
        const bool holds = !alone.IsSupMan() && alone.HasKeybyRKey(key);
        EXPECT_EQ(holders->Exists(alone.uName), holds);
        if (holds) {
            EXPECT_EQ(holders->Item(alone.uName)->GetRoleStr(), alone.GetRoleStr());
            EXPECT_EQ(holders->Item(alone.uName)->GetUserControlLevel(key, 3), alone.GetUserControlLevel(key, 3));
        }
    }

    // More users, as many statements.
    for (const char *name : {"jo", "kim", "lu"}) {
        addUser(name);
        addUserRight({QStringLiteral("User") + name, key, 1, 1, 3});
        placeUser(name, "Post2");
    }
    {
        StatementCounter counter;
        holders = CUser_cls::GetUsrListByKey(key);
        EXPECT_EQ(counter.statements.size(), statements);
    }
    ASSERT_TRUE(holders);
    EXPECT_EQ(holders->Count(), 8);
}

KORVANE_INSTANTIATE_ON_ENGINES(RightsQuestionsTest);

} // namespace
