// The signed-in user's effective level on a right key, from the user's own and refused rights and
// the roles linked to the user or to the user's posts, read from the rights tables on both engines.

#include "rights/CUser_cls.h"
#include "rights/Role_Cls.h"

#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "RightsTablesTest.h"

#include <QList>

namespace {

// Rows are stored first and a new CUser_cls is asked afterwards, because the account loads its
// rights at the first question and keeps what it found.
class UserLevelTest : public RightsTablesTest
{
protected:
    // Built with the fixture object, so it is in place before SetUp runs and stays until after
    // TearDown.
    TestMessageHandler messages;
};

// The cases pin the formula: the highest level among own and role rights, less the refused level,
// never below 0. Own 3 with a role's 8 gives 8, not 11; own 8 with 1 refused gives 7; own 3 with 4
// refused gives 0, not -1. The refused level is taken from the combined result, so refusing 8 also
// cancels a role's 8.
TEST_P(UserLevelTest, LevelCombinesOwnRoleAndRefusedRights)
{
    // Rights rows are owned by the user name with "User" in front, while the account itself
    // carries the bare name.
    const QString own = QStringLiteral("Usertester");
    const struct
    {
        const char *name;
        // The last two numbers of a row are its class and its source. Class 1 counts towards the
        // level and class 2 is a data right; source 3 marks an own right and source 4 a refused
        // one.
        QList<UserRight> userRights;
        QList<RoleRight> roleRights; // every role named here stands under the user's post
        qint32 expected;
    } cases[] = {
        {"nothing at all", {}, {}, 0},
        {"own alone", {{own, kLedger, 3, 1, 3}}, {}, 3},
        {"role above own", {{own, kLedger, 3, 1, 3}}, {{"RoleClerk", kLedger, 8}}, 8},
        {"role and refused alike", {{own, kLedger, 3, 1, 3}, {own, kLedger, 8, 1, 4}}, {{"RoleClerk", kLedger, 8}}, 0},
        {"refused view taken from add", {{own, kLedger, 8, 1, 3}, {own, kLedger, 1, 1, 4}}, {}, 7},
        {"refused beyond own", {{own, kLedger, 3, 1, 3}, {own, kLedger, 4, 1, 4}}, {}, 0},
        {"all levels held as 15", {{own, kLedger, kAllLevels, 1, 3}}, {}, 15},
        {"refused modify from all levels", {{own, kLedger, kAllLevels, 1, 3}, {own, kLedger, 2, 1, 4}}, {}, 13},
        {"refused level 0 takes nothing", {{own, kLedger, 8, 1, 3}, {own, kLedger, 0, 1, 4}}, {}, 8},
        {"own level 0 adds nothing", {{own, kLedger, 0, 1, 3}}, {{"RoleClerk", kLedger, 2}}, 2},
        {"best of several roles",
         {},
         {{"RoleClerk", kLedger, 2}, {"RoleChief", kLedger, 12}, {"RoleGuest", kLedger, 1}},
         12},
        {"role right of level 0", {}, {{"RoleClerk", kLedger, 0}}, 0},
        {"keys compare with letter case",
         {{own, kLedger.toLower(), 8, 1, 3}},
         {{"RoleClerk", kLedger.toLower(), 8}},
         0},
        {"data rights give no level", {{own, kLedger, 8, 2, 3}}, {{"RoleClerk", kLedger, 8, 2}}, 0},
        {"rows of unknown source or class are skipped", {{own, kLedger, 8, 1, 5}, {own, kLedger, 8, 3, 3}}, {}, 0},
        {"other users' rows", {{"UserAnn", kLedger, 8, 1, 3}}, {}, 0},
        {"other keys", {{own, "CTRSumTool", 8, 1, 3}}, {{"RoleClerk", "Sel12", 8}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of the previous case would otherwise add to this one, for example a role's 12
        // hiding an expected 0.
        clearTables();
        addPost("Post1");
        placeUser("tester", "Post1");
        for (const UserRight &r : c.userRights)
            addUserRight(r);
        // Rights are grouped by role first, so that a role with several rights is still added
        // once, with its whole list, in the order the case names it.
        QList<QString> roles;
        for (const RoleRight &r : c.roleRights) {
            if (!roles.contains(r.role))
                roles << r.role;
        }
        for (const QString &role : roles) {
            QList<RoleRight> rights;
            for (const RoleRight &r : c.roleRights) {
                if (r.role == role)
                    rights << r;
            }
            addRole("Post1", role, rights);
        }

        // A new account for each case, since one that has already loaded rights would answer from
        // the previous case's rows.
        CUser_cls user;
        user.uName = QStringLiteral("tester");
        EXPECT_EQ(user.GetUserLevelByKey(kLedger), c.expected);
    }
    // Several cases expect 0, which alone can't show that the tables were read properly, so the
    // error log must be empty as well.
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// The role is reached through the link between user and post, or directly through the user; a row
// for the post itself isn't needed. Post1 is not added in any case here: the station table holds
// PostOther or nothing, and the level is still 8.
TEST_P(UserLevelTest, RolesComeFromTheUsersPosts)
{
    const struct
    {
        const char *name;
        bool stationRow;
        bool linkedToPost;
        bool linkedToUser;
        qint32 expected;
    } cases[] = {
        {"role of the post", true, true, false, 8},
        {"no station row at all", false, true, false, 8},
        {"role linked to the user alone", true, false, true, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        if (c.stationRow)
            addPost("PostOther");
        placeUser("tester", "Post1");
        // An empty post name adds the role without tying it to a post, which leaves the direct
        // link below as the only way to it.
        addRole(c.linkedToPost ? "Post1" : "", "RoleClerk", {{"RoleClerk", kLedger, 8}});
        if (c.linkedToUser)
            exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('tester', 'RoleClerk')");

        CUser_cls user;
        user.uName = QStringLiteral("tester");
        EXPECT_EQ(user.GetUserLevelByKey(kLedger), c.expected);
    }
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// The owner key gets "User" in front unless the name already starts with exactly that, so "Ann"
// and "UserAnn" share the key "UserAnn", while "userBob" becomes "UseruserBob".
TEST_P(UserLevelTest, NamesWithQuotesAndTheUserPrefixFindTheirRows)
{
    const struct
    {
        const char *name;
        const char *owner; // the owner key of the stored rows
    } cases[] = {
        {"O'Brien", "UserO'Brien"},
        {"Ann", "UserAnn"},
        {"UserAnn", "UserAnn"},
        {"userBob", "UseruserBob"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        clearTables();
        const QString name = QString::fromUtf8(c.name);
        addUserRight({QString::fromUtf8(c.owner), kLedger, 3, 1, 3});
        addUserRight({QString::fromUtf8(c.owner), kLedger, 1, 1, 4});
        // The post and role keys carry a quote too, so each lookup on the way from user to post to
        // role to right has to cope with one.
        const QString post = QStringLiteral("Post'") + name;
        addPost(post);
        placeUser(name, post);
        addRole(post, QStringLiteral("Role'Q"), {{QStringLiteral("Role'Q"), kLedger, 8}});

        CUser_cls user;
        user.uName = name;
        // Own 3 and the role's 8 give 8, less the refused 1 is 7. The number shows which lookup
        // failed: without the role it would be 2, without the refused row 8.
        EXPECT_EQ(user.GetUserLevelByKey(kLedger), 7);
        ASSERT_TRUE(user.CU_UserRoles);
        EXPECT_EQ(user.CU_UserRoles->Count(), 1);
    }
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// One account object is used throughout, because what it keeps between questions is the point
// here.
TEST_P(UserLevelTest, EmptyHoldersAreReadAgainAtTheNextQuestion)
{
    placeUser("tester", "Post1");
    CUser_cls user;
    user.uName = QStringLiteral("tester");
    EXPECT_EQ(user.GetUserLevelByKey(kLedger), 0);
    // Both holders exist after the first question although they are empty, so a non-null pointer
    // doesn't mean that rights were found.
    ASSERT_TRUE(user.CU_UserRights);
    ASSERT_TRUE(user.CU_UserRefuseRights);
    EXPECT_FALSE(user.CU_UserRoles); // a post without roles makes no collection

    // Rights and roles stored since then reach the user while the holders are empty.
    addUserRight({"Usertester", kLedger, 3, 1, 3});
    addPost("Post1");
    addRole("Post1", "RoleClerk", {{"RoleClerk", kLedger, 8}, {"RoleClerk", "Sel7", 2}});
    EXPECT_EQ(user.GetUserLevelByKey(kLedger), 8);

    // Loaded holders stay as they are: later rows wait for the next sign-in.
    addUserRight({"Usertester", "Sel7", 4, 1, 3});
    // The 2 comes from the role's rights loaded by the previous question; had the own right of 4
    // been read, the answer would be 4.
    EXPECT_EQ(user.GetUserLevelByKey("Sel7"), 2);
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// Duplicates arise in two ways: the user is placed in Post1 twice, and RoleClerk hangs on both
// posts. Neither may be counted twice.
TEST_P(UserLevelTest, ARoleFromSeveralPostsIsHeldOnce)
{
    addPost("Post1");
    addPost("Post2");
    placeUser("tester", "Post1");
    placeUser("tester", "Post1");
    placeUser("tester", "Post2");
    addRole("Post1", "RoleClerk", {{"RoleClerk", kLedger, 2}});
    exec("INSERT INTO TSysOrStaRoles (SR_STaKey, SR_RoleKey) VALUES ('Post2', 'RoleClerk')");
    addRole("Post2", "RoleChief", {{"RoleChief", kLedger, 4}});

    CUser_cls user;
    user.uName = QStringLiteral("tester");
    const auto posts = user.GetStationByUname();
    ASSERT_TRUE(posts);
    // Three placements yield two posts, as the repeated Post1 is merged.
    EXPECT_EQ(posts->Count(), 2);
    // The best role wins, so 2 and 4 give 4 rather than their sum.
    EXPECT_EQ(user.GetUserLevelByKey(kLedger), 4);
    ASSERT_TRUE(user.CU_UserRoles);
    QStringList keys;
    for (const auto &role : *user.CU_UserRoles)
        keys << role->crKey + ":" + role->CRName;
    // The order is checked too: RoleClerk, met under the first post, stays ahead of RoleChief.
    EXPECT_EQ(keys, QStringList({"RoleClerk:Clerk", "RoleChief:Chief"}));
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// Class 1 rows go to the control rights and class 2 rows to the data rights; the class 3 row for
// "Sel3" lands in neither. That leaves two control rights and one data right from four rows.
TEST_P(UserLevelTest, ARoleLoadsItsRightsByClass)
{
    addRole("", "RoleClerk",
            {{"RoleClerk", kLedger, 8, 1}, {"RoleClerk", kLedger, 0, 2}, {"RoleClerk", "Sel3", 8, 3},
             {"RoleClerk", "CTRSumTool", kAllLevels, 1}});
    Role_Cls role;
    role.crKey = QStringLiteral("RoleClerk");
    // This call has to come before the counts below, since it is what fills the role's
    // collections.
    EXPECT_TRUE(role.HasRoleCTRight(kLedger)); // loads: the role held no control right
    EXPECT_EQ(role.CRRights->RControlRight->Count(), 2);
    EXPECT_EQ(role.CRRights->RDataRight->Count(), 1);
    // The data right was stored with level 0, yet it counts as present: presence doesn't depend on
    // the level.
    EXPECT_TRUE(role.CRRights->HasDataRight(kLedger));
    EXPECT_FALSE(role.CRRights->HasControlRight("Sel3"));
    EXPECT_EQ(role.GetRoleControlLevel("CTRSumTool"), 15);
    EXPECT_FALSE(role.HasRoleCTRight(kLedger.toLower()));
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// The account is asked through the SignedInUser pointer that the installed reader returns, so
// callers need not know CUser_cls.
TEST_P(UserLevelTest, TheSignedInUserAnswersThroughItsInterface)
{
    addUserRight({"UserADMIN", kLedger, 2, 1, 3});
    user.uName = QStringLiteral("ADMIN");
    SetCurrentSignedInUserReader([]() -> SignedInUser * { return gCurrUser; });
    SignedInUser *signedIn = CurrentSignedInUser();
    // The cast makes both sides pointers to the same interface before they are compared.
    ASSERT_EQ(signedIn, static_cast<SignedInUser *>(&user));
    EXPECT_TRUE(signedIn->IsSupMan());
    EXPECT_EQ(signedIn->GetUserLevelByKey(kLedger), 2); // the tables decide, even for the super user
    // The reader outlives this test's objects, so it is removed before the fixture's user goes
    // away.
    SetCurrentSignedInUserReader(nullptr);
}

// Unlike the level, this is a yes or no with an order of precedence. A refused right wins at any
// level, even 0; an own control right grants by its mere presence, even at 0; a role's right
// grants only with a level above 0. The super user is granted the key without a single row,
// although the same user's level is still taken from the tables.
TEST_P(UserLevelTest, ControlRightFromOwnRefusedAndRoleRights)
{
    const QString key = QStringLiteral("CTRDataBupRsume");
    const struct
    {
        const char *name;
        const char *user;
        QList<UserRight> userRights;
        QList<RoleRight> roleRights; // every role named here stands under the user's post
        bool expected;
    } cases[] = {
        {"nothing at all", "tester", {}, {}, false},
        {"super user without rights", "Admin", {}, {}, true},
        {"own right of level 0", "tester", {{"Usertester", key, 0, 1, 3}}, {}, true},
        {"own data right only", "tester", {{"Usertester", key, 1, 2, 3}}, {}, false},
        {"refused of level 0 outweighs own", "tester", {{"Usertester", key, 1, 1, 3}, {"Usertester", key, 0, 1, 4}}, {},
         false},
        {"refused outweighs a role", "tester", {{"Usertester", key, 1, 1, 4}}, {{"RoleClerk", key, 1}}, false},
        {"role with a level", "tester", {}, {{"RoleClerk", key, 1}}, true},
        {"role with level 0", "tester", {}, {{"RoleClerk", key, 0}}, false},
        {"key compared exactly", "tester", {{"Usertester", "ctrdatabuprsume", 1, 1, 3}}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        onlyTheseRights(c.userRights, c.roleRights);

        CUser_cls user;
        user.uName = QString::fromUtf8(c.user);
        EXPECT_EQ(user.HasControlPowByKey(key), c.expected);
    }
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

// Without this line the TEST_P bodies above would have no engine to run on; the plain TESTs below
// need no database.
KORVANE_INSTANTIATE_ON_ENGINES(UserLevelTest);

// The level is converted between writing and reading: AllLevels comes back as 15 and 64 + 3 as 3,
// while 24 and -1 pass unchanged. A level must therefore be read through RRightLevel() before it
// is compared.
TEST(RightVar, AllLevelsReadBackAsFifteen)
{
    const struct
    {
        qint32 written;
        qint32 read;
    } cases[] = {{0, 0}, {9, 9}, {15, 15}, {-1, -1}, {RightVar_Cls::AllLevels, 15}, {24, 24}, {64 + 3, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        RightVar_Cls right;
        right.setRRightLevel(c.written);
        EXPECT_EQ(right.RRightLevel(), c.read);
    }
}

// Presence and granting are separate questions: a right of level 0 is held but grants nothing.
TEST(Rights, PresenceComparesKeysExactly)
{
    Rights_Cls rights;
    auto right = std::make_shared<RightVar_Cls>();
    right->RRightKey = QStringLiteral("CTRSumTool");
    rights.RControlRight->Add(right, right->RRightKey);
    EXPECT_TRUE(rights.HasControlRight("CTRSumTool"));
    EXPECT_FALSE(rights.HasControlRight("ctrsumtool"));
    EXPECT_FALSE(rights.HasDataRight("CTRSumTool"));
    EXPECT_FALSE(rights.GrantingControlRight("CTRSumTool")); // level 0 grants nothing
    // A missing collection must answer like an empty one, with false instead of a null access.
    rights.RDataRight.reset();
    EXPECT_FALSE(rights.HasDataRight("CTRSumTool"));
}

} // namespace
