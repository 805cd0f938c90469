// The roles of a post on both engines: loaded with their rights, asked, and stored as exactly the
// loaded collection, or not at all when a write fails.

#include "OrganisationTables.h"

#include "rights/Role_Cls.h"

#include <functional>

namespace {

// Drives a post's role collection through loading, editing and saving, and compares the link rows
// in TSysOrStaRoles with what should be left. The fixture gives the tests one post and three known
// roles, and the tests add link rows of their own. Loading fills StationRoleCol on the post's
// record, lookups and edits go to that collection, and saving writes it back as the post's links.
// A collection that was never loaded is null, which saving treats differently from a loaded but
// empty one.
class StationRolesTest : public OrganisationTest
{
protected:
    void SetUp() override
    {
        OrganisationTest::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked here before anything touches the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The name holds a quote and a Chinese character, so SQL text built from it has to escape
        // the one and keep the other.
        post = makeNode(QStringLiteral("O'Neil岗"), OrPartVare_Cls::Post);
        // RoleGone, used in a case below, is deliberately not among these, so a link to it points
        // at no role.
        for (const char *role : {"RoleA", "RoleB", "RoleC"})
            addRole(QLatin1String(role), QStringLiteral("名") + QLatin1String(role));
        exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsLevel) "
             "VALUES ('RoleA', 'K1', 1, 3)");
    }

    // Gives an empty list when no collection has been loaded. The keys are sorted so that
    // comparisons don't depend on the order of loading.
    QStringList loadedRoles()
    {
        QStringList keys;
        if (post->bVarObject->StationRoleCol) {
            for (const std::shared_ptr<Role_Cls> &role : *post->bVarObject->StationRoleCol)
                keys << role->crKey;
        }
        keys.sort();
        return keys;
    }

    SysButtons::Ptr post;
};

TEST_P(StationRolesTest, LoadAskAndStore)
{
    const QString key = keyOf(post);
    // Each row is one round of link, load, edit, save and compare. In "three less one", RoleA,
    // RoleB and RoleC are linked and loaded, RoleB is removed from the collection, and the save
    // must leave the rows RoleA and RoleC.
    const struct
    {
        const char *name;
        QStringList linked;                    // links stored before
        std::function<void(SysButton &)> edit; // between loading and saving; null: no load
        bool loaded;                           // GetStationRole's answer
        bool saved;                            // SaveStationRole's answer
        QStringList stored;                    // links after the save
    } cases[] = {
        {"no links", {}, [](SysButton &) {}, false, true, {}},
        {"never loaded", {"RoleA"}, nullptr, false, false, {"RoleA"}},
        {"emptied collection deletes every link", {"RoleA", "RoleB"},
         [](SysButton &p) { p.bVarObject->StationRoleCol->Clear(); }, true, true, {}},
        {"three less one", {"RoleA", "RoleB", "RoleC"},
         [](SysButton &p) { p.bVarObject->StationRoleCol->Remove(QStringLiteral("RoleB")); }, true, true,
         {"RoleA", "RoleC"}},
        {"a link to a deleted role is dropped", {"RoleA", "RoleGone"}, [](SysButton &) {}, true, true, {"RoleA"}},
        {"a role ticked", {"RoleA"},
         [](SysButton &p) {
             // Setting crKey is enough for the save to store the link; the role's name and rights
             // stay unset.
             auto role = std::make_shared<Role_Cls>();
             role->crKey = QStringLiteral("RoleC");
             p.bVarObject->StationRoleCol->Add(role, role->crKey);
         },
         true, true, {"RoleA", "RoleC"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM TSysOrStaRoles");
        // The post is shared by all cases. Without this reset the "never loaded" case would still
        // hold the collection of the case before it.
        post->bVarObject->StationRoleCol.reset();
        for (const QString &role : c.linked)
            linkRole(key, role);
        // With a null edit GetStationRole is not called, so the collection stays null; the save
        // must then refuse and leave RoleA linked.
        if (c.edit) {
            EXPECT_EQ(post->GetStationRole(), c.loaded);
            // Checked even where loading answers false: a post without links still gets an empty
            // collection, and that is what lets its save succeed.
            ASSERT_TRUE(post->bVarObject->StationRoleCol);
            c.edit(*post);
        }
        EXPECT_EQ(post->SaveStationRole(), c.saved);
        EXPECT_EQ(roleLinks(key), c.stored);
    }
}

TEST_P(StationRolesTest, LoadedRolesCarryTheirRightsAndAnswerHasStationRole)
{
    EXPECT_FALSE(post->HasStationRole(QStringLiteral("RoleA"))); // never loaded
    linkRole(keyOf(post), "RoleA");
    linkRole(keyOf(post), "RoleB");
    ASSERT_TRUE(post->GetStationRole());
    EXPECT_EQ(loadedRoles(), QStringList({"RoleA", "RoleB"}));
    const std::shared_ptr<Role_Cls> role = post->bVarObject->StationRoleCol->Item(QStringLiteral("RoleA"));
    EXPECT_EQ(role->CRName, QStringLiteral("名RoleA"));
    EXPECT_EQ(role->GetRoleControlLevel(QStringLiteral("K1")), 3);

    // Lookup ignores case, so "rolea" finds RoleA. RoleC exists as a role but isn't linked to the
    // post, and an empty key is not held.
    const struct
    {
        const char *key;
        bool held;
    } asked[] = {{"RoleA", true}, {"rolea", true}, {"RoleC", false}, {"", false}};
    for (const auto &a : asked) {
        SCOPED_TRACE(a.key);
        EXPECT_EQ(post->HasStationRole(QLatin1String(a.key)), a.held);
    }
    // An entry without a key counts as not held.
    post->bVarObject->StationRoleCol->Add(std::make_shared<Role_Cls>(), QStringLiteral("Blank"));
    EXPECT_FALSE(post->HasStationRole(QStringLiteral("Blank")));
}

// A failing insert takes the deletions back: the old links stay and the caller learns of it.
TEST_P(StationRolesTest, AFailingInsertKeepsTheOldLinks)
{
    linkRole(keyOf(post), "RoleA");
    linkRole(keyOf(post), "RoleB");
    ASSERT_TRUE(post->GetStationRole());
    auto role = std::make_shared<Role_Cls>();
    role->crKey = QStringLiteral("RoleC");
    post->bVarObject->StationRoleCol->Add(role, role->crKey);
    // Refuses just the new link, so the save fails because of RoleC although RoleA and RoleB could
    // be written again.
    refuseInserts("TSysOrStaRoles", "SR_RoleKey", "RoleC");
    EXPECT_FALSE(post->SaveStationRole());
    EXPECT_EQ(roleLinks(keyOf(post)), QStringList({"RoleA", "RoleB"}));
}

// Tests written with TEST_P run only once their suite is instantiated with parameters.
KORVANE_INSTANTIATE_ON_ENGINES(StationRolesTest);

} // namespace
