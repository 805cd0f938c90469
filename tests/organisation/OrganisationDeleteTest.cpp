// Deleting nodes of the organisation chart on both engines: the rows that go with a department, a
// post and a staff node, the siblings' positions in memory, a failure half way, and the roles that
// the rights engine no longer finds afterwards.

#include "OrganisationTables.h"

#include "rights/CUser_cls.h"

#include <functional>

namespace {

class OrganisationDeleteTest : public OrganisationTest
{
protected:
    // The company C with the departments D1 to D4 (positions 1 to 4), the post 经理 under D2 and
    // the post 会计 under D3, each with the staff node clerk; D2's post also has O'Hara and gives its
    // staff the role RoleA. Everything saved.
    void SetUp() override
    {
        OrganisationTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        root = makeNode(QStringLiteral("C"), OrPartVare_Cls::Company);
        for (int d = 1; d <= 4; ++d)
            departments << makeNode(QStringLiteral("D%1").arg(d), OrPartVare_Cls::Department, root, d);
        post = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, departments[1]);
        clerk = makeNode(QStringLiteral("clerk"), OrPartVare_Cls::Staff, post, 1);
        quoted = makeNode(QStringLiteral("O'Hara"), OrPartVare_Cls::Staff, post, 2);
        otherPost = makeNode(QStringLiteral("会计"), OrPartVare_Cls::Post, departments[2]);
        otherClerk = makeNode(QStringLiteral("clerk"), OrPartVare_Cls::Staff, otherPost, 1);
        ASSERT_TRUE(root->OrSaveToDBAll());
        addRole("RoleA", "甲");
        linkRole(keyOf(post), "RoleA");
    }

    // Whether a user of the name, signed in afresh, holds the role through the posts it stands on.
    static bool holdsRole(const QString &userName, const QString &roleKey)
    {
        CUser_cls account;
        account.uName = userName;
        account.GetAllStationRoles();
        return account.HasUserRole(roleKey);
    }

    QList<qint32> positions()
    {
        QList<qint32> result;
        for (const SysButtons::Ptr &d : root->SysButtons_())
            result << d->bVarObject->OrComPos;
        return result;
    }

    SysButtons::Ptr root, post, clerk, quoted, otherPost, otherClerk;
    QList<SysButtons::Ptr> departments;
};

TEST_P(OrganisationDeleteTest, ADepartmentGoesWithItsPostsStaffAndRoles)
{
    EXPECT_TRUE(holdsRole("clerk", "RoleA"));
    const QStringList laterRows =
        rows("SELECT Dep_OrKey, Dep_OrDepPos FROM TSysOrDepartMents WHERE Dep_OrName IN ('D3', 'D4') ORDER BY Dep_XH");

    ASSERT_TRUE(root->DelByTag(keyOf(departments[1])));
    // In memory the later siblings move up; their rows wait for the next save.
    EXPECT_FALSE(root->SysButtons_().Exists(keyOf(departments[1])));
    EXPECT_EQ(positions(), QList<qint32>({1, 2, 3}));
    EXPECT_EQ(rows("SELECT Dep_OrKey, Dep_OrDepPos FROM TSysOrDepartMents WHERE Dep_OrName IN ('D3', 'D4') ORDER BY "
                   "Dep_XH"),
              laterRows);

    EXPECT_EQ(rows("SELECT Dep_OrName FROM TSysOrDepartMents ORDER BY Dep_XH"), QStringList({"D1", "D3", "D4"}));
    EXPECT_EQ(count("TSysOrComDeps"), 3);
    EXPECT_EQ(rows("SELECT Sta_OrName FROM TSysOrStations"), QStringList{"会计"});
    EXPECT_EQ(rows("SELECT DS_OrStaKey FROM TSysOrDepStas"), QStringList{keyOf(otherPost)});
    EXPECT_EQ(rows("SELECT SU_OrStaKey FROM TSysOrStaUsrs"), QStringList{keyOf(otherPost)});
    EXPECT_EQ(count("TSysOrStaRoles"), 0);
    EXPECT_FALSE(holdsRole("clerk", "RoleA"));
}

TEST_P(OrganisationDeleteTest, APostGoesWithItsStaffAndRolesAndComesBackWithoutThem)
{
    ASSERT_TRUE(root->DelByTag(keyOf(post)));
    EXPECT_FALSE(departments[1]->SysButtons_().Exists(keyOf(post)));
    EXPECT_EQ(rows("SELECT Sta_OrName FROM TSysOrStations"), QStringList{"会计"});
    EXPECT_EQ(rows("SELECT DS_OrStaKey FROM TSysOrDepStas"), QStringList{keyOf(otherPost)});
    EXPECT_EQ(rows("SELECT SU_OrStaKey FROM TSysOrStaUsrs"), QStringList{keyOf(otherPost)});
    EXPECT_EQ(count("TSysOrStaRoles"), 0);

    // The same post made again starts without roles.
    const SysButtons::Ptr again = makeNode(QStringLiteral("经理"), OrPartVare_Cls::Post, departments[1]);
    makeNode(QStringLiteral("clerk"), OrPartVare_Cls::Staff, again);
    ASSERT_TRUE(root->OrSaveToDBAll());
    EXPECT_FALSE(again->GetStationRole());
    EXPECT_FALSE(holdsRole("clerk", "RoleA"));
}

TEST_P(OrganisationDeleteTest, AStaffNodeGoesFromItsPostOnly)
{
    ASSERT_TRUE(root->DelByTag(keyOf(quoted)));
    ASSERT_TRUE(root->DelByTag(keyOf(clerk)));
    EXPECT_EQ(post->SysButtons_().Count(), 0);
    EXPECT_EQ(rows("SELECT SU_OrStaKey, SU_OrUsrName FROM TSysOrStaUsrs"), QStringList{keyOf(otherPost) + "|clerk"});
    EXPECT_EQ(count("TSysOrStations"), 2);

    // A node added and deleted before any save has no rows: the delete still takes it out.
    const SysButtons::Ptr unsaved = makeNode(QStringLiteral("新"), OrPartVare_Cls::Staff, post);
    EXPECT_TRUE(root->DelByTag(keyOf(unsaved)));
    EXPECT_FALSE(post->SysButtons_().Exists(keyOf(unsaved)));
}

// A delete that fails half way, or whose key finds no node, leaves every row, the tree and the
// positions as they were.
TEST_P(OrganisationDeleteTest, AFailedDeleteChangesNothing)
{
    const struct
    {
        const char *name;
        QString failingStatement; // empty: nothing injected
        std::function<QString()> tag;
    } cases[] = {
        {"department, at its post rows", "delete from TSysOrStations", [this] { return keyOf(departments[1]); }},
        {"post, at its role links", "delete from TSysOrStaRoles", [this] { return keyOf(post); }},
        {"staff", "delete from TSysOrStaUsrs", [this] { return keyOf(clerk); }},
        {"company, at the staff rows", "delete from TSysOrStaUsrs", [this] { return keyOf(root); }},
        {"a name holding a comma", "", [] { return QStringLiteral("x,岗位,A,B,部门,C,公司"); }},
        {"a node already gone", "", [] { return QStringLiteral("x,岗位,D9,部门,C,公司"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = everyRow();
        const qsizetype logged = errorLogRows().size();
        if (!c.failingStatement.isEmpty())
            failStatementsWith(c.failingStatement);
        EXPECT_FALSE(root->DelByTag(c.tag()));
        ado::SetStatementObserver({});
        EXPECT_EQ(everyRow(), before);
        EXPECT_EQ(positions(), QList<qint32>({1, 2, 3, 4}));
        EXPECT_EQ(post->SysButtons_().Count(), 2);
        EXPECT_EQ(root->bVarObject->OrKey, QStringLiteral("C,公司"));
        EXPECT_EQ(errorLogRows().size() - logged, 1);
    }
    EXPECT_TRUE(holdsRole("clerk", "RoleA"));
}

TEST_P(OrganisationDeleteTest, TheCompanyTakesEveryOrganisationRowAndEmptiesTheRoot)
{
    ASSERT_TRUE(root->DelByTag(keyOf(root)));
    EXPECT_EQ(everyRow(), QStringList());
    EXPECT_TRUE(root->bVarObject->OrKey.isEmpty());
    EXPECT_FALSE(root->hasChildren());
    EXPECT_FALSE(holdsRole("clerk", "RoleA"));
}

// RemoveFromDB deletes by the key's type word and leaves the tree alone.
TEST_P(OrganisationDeleteTest, RemoveFromDBDeletesRowsOnly)
{
    EXPECT_FALSE(post->RemoveFromDB("x,小组," + keyOf(departments[0])));
    ASSERT_TRUE(post->RemoveFromDB(keyOf(post)));
    EXPECT_EQ(rows("SELECT Sta_OrName FROM TSysOrStations"), QStringList{"会计"});
    EXPECT_EQ(count("TSysOrStaRoles"), 0);
    EXPECT_TRUE(departments[1]->SysButtons_().Exists(keyOf(post)));
    ASSERT_TRUE(departments[3]->RemoveFromDB(keyOf(departments[3])));
    EXPECT_EQ(count("TSysOrDepartMents"), 3);
    EXPECT_EQ(positions(), QList<qint32>({1, 2, 3, 4}));
}

KORVANE_INSTANTIATE_ON_ENGINES(OrganisationDeleteTest);

} // namespace
