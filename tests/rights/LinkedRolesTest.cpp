// The roles the signed-in user's rights questions go by: those linked to the user directly and
// those of the user's posts, each once, for levels, control rights, data rights and field rights;
// on both engines.

#include "rights/CUser_cls.h"

#include "RightsTablesTest.h"

namespace {

const QString kLinkedTable = QStringLiteral("USE1");

class LinkedRolesTest : public RightsTablesTest
{
protected:
    void SetUp() override
    {
        RightsTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE USE1 (FXH INTEGER PRIMARY KEY AUTOINCREMENT, a VarWChar(255), b VarWChar(255))");
        // The role lets its holders modify the ledger, manage users, and see the ledger's rows of
        // region 1 without the field b.
        rows.threeRestrictedUsers(QStringLiteral("RoleClerk"),
                                  {{"RoleClerk", kLinkedTable, 3},
                                   {"RoleClerk", "CTRUserTool", 1},
                                   {"RoleClerk", kLinkedTable, 0, 2, "b", "region=1"}});
    }

    TestMessageHandler messages;
};

TEST_P(LinkedRolesTest, EveryQuestionGoesByTheRolesLinkedDirectlyAndThroughPosts)
{
    const struct
    {
        const char *user;
        qint32 level;
        bool userTool;
        bool dataRight;
        bool seesA;
        QString condition;
        QString roles;
    } cases[] = {
        {"postman", 3, true, true, true, "region=1", "Clerk"},
        {"linked", 3, true, true, true, "region=1", "Clerk"},
        {"plain", 0, false, false, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        const auto ask = [&c] {
            auto user = std::make_unique<CUser_cls>();
            user->uName = QString::fromLatin1(c.user);
            return user;
        };
        EXPECT_EQ(ask()->GetUserLevelByKey(kLinkedTable), c.level);
        EXPECT_EQ(ask()->HasControlPowByKey(QStringLiteral("CTRUserTool")), c.userTool);
        EXPECT_EQ(ask()->HasUserRight(kLinkedTable, 2), c.dataRight);
        EXPECT_EQ(ask()->HasUserFieldRight(kLinkedTable, QStringLiteral("a")), c.seesA);
        EXPECT_FALSE(ask()->HasUserFieldRight(kLinkedTable, QStringLiteral("b")));
        EXPECT_EQ(ask()->GetRoleStr(), c.roles);
        const auto holder = ask();
        EXPECT_EQ(holder->HasKeybyRKey(QStringLiteral("CTRUserTool")), c.userTool);
        holder->GetAllUserRoles();
        EXPECT_EQ(holder->GetUserDataSQL(kLinkedTable, 5, 2), c.condition);
        EXPECT_EQ(ask()->GetFieldSqlTex(kLinkedTable, "*"), c.seesA ? "USE1.[a]" : "");
    }
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

TEST_P(LinkedRolesTest, EachRoleIsHeldOnceAndALinkToARemovedRoleGrantsNothing)
{
    rows.addPost(QStringLiteral("PostC"));
    rows.addRole(QStringLiteral("PostC"), QStringLiteral("RoleBoss"), {{"RoleBoss", kLinkedTable, 8}});
    rows.linkRoleToUser(QStringLiteral("plain"), QStringLiteral("RoleBoss"));
    rows.linkRoleToUser(QStringLiteral("postman"), QStringLiteral("RoleClerk"));
    rows.linkRoleToUser(QStringLiteral("postman"), QStringLiteral("RoleClerk"));
    rows.linkRoleToUser(QStringLiteral("orphan"), QStringLiteral("RoleGone"));
    exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsLevel, RR_RightsTypeData) "
         "VALUES ('RoleGone', 'USE1', 15, 1)");
    const struct
    {
        const char *user;
        QStringList roles;
        qint32 level;
    } cases[] = {
        {"postman", {"RoleClerk"}, 3}, // linked twice and through the post: held once
        {"plain", {"RoleBoss"}, 8},    // linked to the role of a post he does not stand on
        {"orphan", {}, 0},             // the role row is gone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        CUser_cls user;
        user.uName = QString::fromLatin1(c.user);
        EXPECT_EQ(user.GetUserLevelByKey(kLinkedTable), c.level);
        QStringList held;
        if (user.CU_UserRoles) {
            for (const auto &role : *user.CU_UserRoles)
                held << role->crKey;
        }
        EXPECT_EQ(held, c.roles);
    }
    // A user linked directly and standing on a post with another role gets the better level.
    rows.placeUser(QStringLiteral("plain"), QStringLiteral("PostA"));
    CUser_cls both;
    both.uName = QStringLiteral("plain");
    EXPECT_EQ(both.GetUserLevelByKey(kLinkedTable), 8);
    EXPECT_EQ(both.GetRoleStr(), "Boss\\Clerk");
    EXPECT_TRUE(errorLogRows().isEmpty()) << errorLogRows().join('\n').toStdString();
}

KORVANE_INSTANTIATE_ON_ENGINES(LinkedRolesTest);

} // namespace
