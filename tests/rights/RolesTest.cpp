// Roles: their rights read by class, the questions asked of them, rights added in memory and
// stored, and roles created, listed and deleted with everything they own.

#include "rights/Role_Cls.h"

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "platform/msgbox/MessageBoxService.h"

namespace {

// Runs role rights through both of their homes, the objects in memory and the three tables created
// in SetUp. Tests seed rows with right() or through the role's own save calls, then ask the role
// in memory and read the tables back with rows() and scalar(). A role needs crKey set before its
// first question or save, since the key ties it to its rows. The tables come after the base SetUp
// and the message handler goes before the base TearDown.
class RolesTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal assertion in the base SetUp ends only that function, so without this
        // check the statements below would run on a fixture that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysRolesBasic (RB_XH INTEGER PRIMARY KEY AUTOINCREMENT, RB_RoleName VarWChar(255), "
             "RB_RoleKey VarWChar(255))");
        exec("CREATE TABLE TSysRoleRights (RR_XH INTEGER PRIMARY KEY AUTOINCREMENT, RR_RoleKey VarWChar(255), "
             "RR_RightsKey VarWChar(255), RR_RightsName VarWChar(255), RR_RightsSQLTxt VarWChar(255), "
             "RR_RightsSQLWhere VarWChar(255), RR_RightsTypeData Integer, RR_RightsLevel Double)");
        exec("CREATE TABLE TSysUserRoles (UR_XH INTEGER PRIMARY KEY AUTOINCREMENT, UR_UserName VarWChar(255), "
             "UR_RoleKey VarWChar(255))");
        messages.emplace();
    }
    void TearDown() override
    {
        messages.reset();
        GlobalsTest::TearDown();
    }

    // The level is text so that "Null" can be pasted in unquoted and stored as a real null. Texts
    // are not escaped here, so none may hold an apostrophe.
    void right(const char *role, const char *key, int kind, const char *level, const char *hidden = "")
    {
        // The two-argument call fills %1 and %2 together; each later call fills the lowest numbers
        // left, so the order of the calls must follow the columns.
        exec(QStringLiteral("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsLevel, "
                            "RR_RightsSQLTxt) VALUES ('%1', '%2', %3, %4, '%5')")
                 .arg(role, key)
                 .arg(kind)
                 .arg(level, hidden));
    }

    // "key:class:level:name" of the role's rows, sorted.
    QStringList rows(const QString &role)
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT * FROM TSysRoleRights WHERE RR_RoleKey = '" + role + "'",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            all << rs->Field("RR_RightsKey").Value().toString() + ":" + rs->Field("RR_RightsTypeData").Value().toString()
                       + ":" + rs->Field("RR_RightsLevel").Value().toString() + ":"
                       + rs->Field("RR_RightsName").Value().toString();
        // The select gives no order, so unsorted rows could differ between engines. A null level
        // reads as empty text, which leaves two colons side by side.
        all.sort();
        return all;
    }

    std::optional<TestMessageHandler> messages;
};

TEST_P(RolesTest, RightsAreReadByClassAndAnswerTheQuestions)
{
    right("RoleA", "USE1", 1, "3");
    right("RoleA", "USE1", 2, "Null", "Name,Memo");
    right("RoleA", "USE2", 1, "0");
    right("RoleA", "USE3", 3, "15"); // no such class: dropped
    right("RoleA", "USE4", 2, "Null", "TxtNone");
    Role_Cls role;
    role.crKey = "RoleA";
    EXPECT_TRUE(role.HasRoleCTRight("USE1")); // loads
    // Of the five rows, class 1 gives USE1 and USE2, and class 2 gives USE1 and USE4. Class 3
    // lands in neither list.
    EXPECT_EQ(role.CRRights->RControlRight->Count(), 2);
    EXPECT_EQ(role.CRRights->RDataRight->Count(), 2);
    // USE2 is in the list yet not held, because its level is 0. Keys are matched by letter case,
    // so "use1" finds nothing.
    const struct
    {
        const char *key;
        qint16 kind;
        bool held;
    } questions[] = {{"USE1", 1, true}, {"USE2", 1, false}, {"USE1", 2, true}, {"USE3", 1, false}, {"use1", 1, false}};
    for (const auto &q : questions)
        EXPECT_EQ(role.HasRoleRight(q.key, q.kind), q.held) << q.key << " " << q.kind;
    // Hidden fields are compared as whole names: "Name,Memo" hides Name but not Nam, and "TxtNone"
    // does not hide N. A ledger without a data right, such as USE9, shows no field.
    const struct
    {
        const char *ledger, *field;
        bool sees;
    } fields[] = {{"USE1", "Code", true}, {"USE1", "Name", false}, {"USE1", "Nam", true},
                  {"USE4", "N", true},    {"USE9", "Code", false}};
    for (const auto &f : fields)
        EXPECT_EQ(role.HasRoleFieldRight(f.ledger, f.field), f.sees) << f.ledger << "." << f.field;
    EXPECT_EQ(role.GetRoleDataSQL("USE1"), "Name,Memo");
    EXPECT_EQ(role.GetRoleControlLevel("USE1"), 3);

    std::shared_ptr<Role_Cls::KeyList> keys;
    // The list counts rights at level 0 too, so USE2 is in it although HasRoleRight denies it.
    role.GetControlRightsList(keys);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->Count(), 2);
}

TEST_P(RolesTest, RightsAreChangedInMemoryAndStoredOneRowPerKeyAndClass)
{
    Role_Cls role;
    role.crKey = "RoleB";
    role.CRName = "会计";
    role.sSaveToDB();
    role.CRName = "出纳";
    // The key is unchanged, so the second save renames the stored row instead of adding another.
    role.sSaveToDB();
    EXPECT_EQ(scalar("SELECT RB_RoleName FROM TSysRolesBasic WHERE RB_RoleKey = 'RoleB'").toString(), "出纳");
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysRolesBasic").toInt(), 1);

    role.AddRoleRightByControlKey("USE1", 9, "客户");
    role.AddRoleRightByControlKey("USE1"); // kept level and name
    EXPECT_EQ(role.GetRoleControlLevel("USE1"), 9);
    // The second argument is the template: its level 9 and name 客户 are copied to each key in the
    // first, in the table and in memory.
    EXPECT_TRUE(role.sSaveToDBByCTRightKey("USE1,USE2,USE3", "USE1"));
    EXPECT_TRUE(role.sSaveToDBByCTRightKey("USE1,USE2,USE3", "USE1")); // again: the same three rows
    EXPECT_EQ(rows("RoleB"), (QStringList{"USE1:1:9:客户", "USE2:1:9:客户", "USE3:1:9:客户"}));
    EXPECT_EQ(role.CRRights->RControlRight->Count(), 3);
    EXPECT_EQ(role.GetRoleControlLevel("USE3"), 9);

    role.AddRoleRightByDataKey("USE1", "Name", "Qty>0", "客户");
    role.AddRoleRightByDataKey("USE1", "", "", ""); // empty texts keep the values
    // Part 2 is the row condition; without the argument the same call answers the hidden fields.
    EXPECT_EQ(role.GetRoleDataSQL("USE1", 2), "Qty>0");
    role.sSaveToDBByDARightKey("USE1");
    role.sSaveToDBByDARightKey("USE1");
    // The data right sits in its own row beside the control right of the same key, with a null
    // level, hence "USE1:2::客户".
    EXPECT_EQ(rows("RoleB"), (QStringList{"USE1:1:9:客户", "USE1:2::客户", "USE2:1:9:客户", "USE3:1:9:客户"}));

    // Taking a function away: both rows of the key and both rights in memory.
    role.ReMoveCTRightByKey("USE1");
    EXPECT_EQ(rows("RoleB"), (QStringList{"USE2:1:9:客户", "USE3:1:9:客户"}));
    EXPECT_FALSE(role.HasRoleRight("USE1", 2));

    // A missing template stores nothing and says why.
    EXPECT_FALSE(role.sSaveToDBByCTRightKey("USE7", "USE9"));
    EXPECT_EQ(rows("RoleB").size(), 2);
    EXPECT_FALSE(messages->questions.isEmpty());
}

TEST_P(RolesTest, RolesAreListedAndDeletedWithWhatTheyOwn)
{
    // No roles gives a null pointer rather than an empty list, so callers must test it before
    // counting.
    EXPECT_EQ(Role_Cls::GetRoleLIst(), nullptr);
    for (const char *name : {"A", "B"}) {
        Role_Cls role;
        role.crKey = QStringLiteral("Role") + name;
        role.CRName = name;
        role.sSaveToDB();
    }
    right("RoleA", "USE1", 1, "1");
    // Level 0 means not held, so RoleB must stay out of the roles found by USE1.
    right("RoleB", "USE1", 1, "0");
    exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES ('li', 'RoleA')");
    const auto all = Role_Cls::GetRoleLIst();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->Count(), 2);
    const auto holding = Role_Cls::GetRoleLIstbyRKey("USE1");
    ASSERT_TRUE(holding);
    EXPECT_EQ(holding->Count(), 1);
    EXPECT_EQ(holding->Item(1)->crKey, "RoleA");
    EXPECT_EQ(Role_Cls::GetRoleLIstbyRKey("USE9"), nullptr);

    EXPECT_TRUE(Role_Cls::DelRoleByKey("RoleA"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysRoleRights WHERE RR_RoleKey = 'RoleA'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUserRoles").toInt(), 0);
    // The one row left is RoleB's, so the delete kept to its own role key.
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysRoleRights").toInt(), 1);
    // The answer is queued before the call because the second delete finds no role and raises a
    // message box.
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(Role_Cls::DelRoleByKey("RoleA"));
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().first().prompt, "Error:Kill1! Del Role False");
}

KORVANE_INSTANTIATE_ON_ENGINES(RolesTest);

} // namespace
