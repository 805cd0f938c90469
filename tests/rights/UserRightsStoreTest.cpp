// A user's own and refused rights edited in memory and stored per key, and the user's roles and
// their links, on both engines: the rows the rights windows' call sequences leave, the keep levels,
// the owner key rule, and failed saves that leave the stored rows as they were.

#include "rights/CUser_cls.h"

#include "RightsTablesTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "rights/CheckBoxArray.h"

namespace {

constexpr qint32 kKeepSelf = RightVar_Cls::KeepSelfLevel;
constexpr qint32 kKeepRefuse = RightVar_Cls::KeepRefuseLevel;

std::shared_ptr<RightVar_Cls> controlRight(const std::shared_ptr<Rights_Cls> &rights, const QString &key)
{
    return rights ? Rights_Cls::FindRight(rights->RControlRight.get(), key) : nullptr;
}

std::shared_ptr<RightVar_Cls> dataRight(const std::shared_ptr<Rights_Cls> &rights, const QString &key)
{
    return rights ? Rights_Cls::FindRight(rights->RDataRight.get(), key) : nullptr;
}

class UserRightsStoreTest : public RightsTablesTest
{
protected:
    void SetUp() override
    {
        RightsTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        li.uName = QStringLiteral("li");
        messages.emplace();
    }
    void TearDown() override
    {
        messages.reset();
        RightsTablesTest::TearDown();
    }

    // A stored right: owner key, right key, source, class and level (SQL text, "Null" for none).
    void addRow(const QString &owner, const QString &key, int source, int rightClass, const QString &level,
                const QString &hidden = QString())
    {
        exec(QStringLiteral("INSERT INTO TSysUserRights (URs_UserName, URs_RightsKey, URs_RightsTypeSelf, "
                            "URs_RightsTypeData, URs_RightsLevel, URs_RightsSQLTxt) VALUES (%1, %2, %3, %4, %5, %6)")
                 .arg(literal(owner), literal(key))
                 .arg(source)
                 .arg(rightClass)
                 .arg(level, literal(hidden)));
    }

    // "owner|key|source|class|level|name" of every stored right, oldest row first.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT URs_UserName, URs_RightsKey, URs_RightsTypeSelf, URs_RightsTypeData, "
                                         "URs_RightsLevel, URs_RightsName FROM TSysUserRights ORDER BY URs_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int i = 0; i < 6; ++i)
                values << rs->Field(i).Value().toString();
            all << values.join('|');
        }
        return all;
    }

    // "user|role" of every stored link, oldest first.
    QStringList links()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT UR_UserName, UR_RoleKey FROM TSysUserRoles ORDER BY UR_XH",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            all << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString();
        return all;
    }

    void addLink(const QString &user, const QString &role)
    {
        exec("INSERT INTO TSysUserRoles (UR_UserName, UR_RoleKey) VALUES (" + literal(user) + ", " + literal(role)
             + ")");
    }

    bool connectionClosed() const
    {
        return !gDBBase->DB_Connection_ADO || gDBBase->DB_Connection_ADO->State() == ado::adStateClosed;
    }

    std::optional<TestMessageHandler> messages; // installed after the program's own
    CUser_cls li;
};

TEST_P(UserRightsStoreTest, ControlRightsAreEditedInMemoryWithTheKeepLevels)
{
    const struct
    {
        bool refused;
        qint32 level;
        const char *name;
        qint32 heldLevel;
        const char *heldName;
    } steps[] = {
        {false, kKeepSelf, "", 0, ""},                    // a new right starts at 0
        {false, 5, "客户", 5, "客户"},
        {false, kKeepSelf, "", 5, "客户"},                // kept level and name
        {false, RightVar_Cls::AllLevels, "", 15, "客户"}, // all boxes
        {true, kKeepRefuse, "", 0, ""},
        {true, 3, "", 3, ""},
        {true, kKeepRefuse, "拒绝", 3, "拒绝"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::to_string(s.level));
        if (s.refused)
            li.AddRefuseRightByControlKey("USE1", s.level, s.name);
        else
            li.AddSelfRightByControlKey("USE1", s.level, s.name);
        const auto held = controlRight(s.refused ? li.CU_UserRefuseRights : li.CU_UserRights, "USE1");
        ASSERT_TRUE(held);
        EXPECT_EQ(held->RRightLevel(), s.heldLevel);
        EXPECT_EQ(held->RRightName, s.heldName);
        EXPECT_EQ(held->RRightType, 0); // set by the save
    }

    // Keys are exact: a key held in another letter case cannot be added beside it. The own right
    // logs the failure, the refused one hands it to the caller.
    li.AddSelfRightByControlKey("use1", 9);
    EXPECT_EQ(li.CU_UserRights->RControlRight->Count(), 1);
    EXPECT_EQ(controlRight(li.CU_UserRights, "USE1")->RRightLevel(), 15);
    EXPECT_EQ(messages->questions.size(), 1);
    ASSERT_EQ(errorLogRows().size(), 1);
    // The log has always written "'" as "-".
    EXPECT_EQ(errorLogRows().first().section('|', 1, 1), "Add User Self-Control Right to RAM");
    EXPECT_EQ(trappedErrorOf([&] { li.AddRefuseRightByControlKey("use1", 9); }).Number, 457);

    // Dropping a refusal: only the key itself, memory only.
    li.DelRefuseRightByControlKey("use1");
    EXPECT_TRUE(controlRight(li.CU_UserRefuseRights, "USE1"));
    li.DelRefuseRightByControlKey("USE1");
    EXPECT_FALSE(controlRight(li.CU_UserRefuseRights, "USE1"));
    CUser_cls wang;
    wang.DelRefuseRightByControlKey("USE1");
    EXPECT_FALSE(wang.CU_UserRefuseRights);
}

TEST_P(UserRightsStoreTest, DataRightsAreEditedInMemoryOnlyOnAnExistingSet)
{
    // Without a rights set nothing is made; each operation logs under its own position.
    li.AddSelfRightByDataKey("USE1", "MC");
    li.AddRefuseRightByDataKey("USE1", "MC");
    EXPECT_FALSE(li.CU_UserRights);
    EXPECT_FALSE(li.CU_UserRefuseRights);
    const QStringList logged = errorLogRows();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged.at(0).section('|', 1, 1), "Add User Self-Data Right to RAM");
    EXPECT_EQ(logged.at(1).section('|', 1, 1), "通过关键字添加用户拒绝数据权限到内存");

    li.AddSelfRightByControlKey("USE1", kKeepSelf);
    li.AddRefuseRightByControlKey("USE1", kKeepRefuse);
    const struct
    {
        const char *txt, *where, *name, *table;
        const char *heldTxt, *heldWhere, *heldName, *heldTable;
    } steps[] = {
        {"", "", "", "", "", "", "", ""}, // the window's first call: an empty right
        {"MC,JE", "KH = 'A'", "客户", "USE1", "MC,JE", "KH = 'A'", "客户", "USE1"},
        {"", "", "", "", "MC,JE", "KH = 'A'", "客户", "USE1"}, // empty texts change nothing
        {"TxtNone", "", "", "", "TxtNone", "KH = 'A'", "客户", "USE1"},
        {"", "JE > 0", "", "USE2", "TxtNone", "JE > 0", "客户", "USE2"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.txt) + "/" + s.where);
        li.AddSelfRightByDataKey("USE1", s.txt, s.where, s.name, s.table);
        li.AddRefuseRightByDataKey("USE1", s.txt, s.where, s.name);
        const auto own = dataRight(li.CU_UserRights, "USE1");
        const auto refused = dataRight(li.CU_UserRefuseRights, "USE1");
        ASSERT_TRUE(own && refused);
        EXPECT_EQ(own->RRightSQLTxt, s.heldTxt);
        EXPECT_EQ(own->RRightSQLWhere, s.heldWhere);
        EXPECT_EQ(own->RRightName, s.heldName);
        EXPECT_EQ(own->RRightMainTable, s.heldTable);
        EXPECT_EQ(refused->RRightSQLTxt, s.heldTxt);
        EXPECT_EQ(refused->RRightSQLWhere, s.heldWhere);
        EXPECT_EQ(refused->RRightMainTable, "");
    }
    EXPECT_EQ(errorLogRows().size(), 2);
}

TEST_P(UserRightsStoreTest, TheAddHolderDialogLeavesAStoredViewRightAndNoRefusal)
{
    addRow("Userli", "USE1", 4, 1, "3");
    addRow("Userli", "USE1", 4, 2, "Null", "MC");
    addRow("Userli", "USE2", 3, 1, "8");
    addRow("Userwang", "USE1", 4, 1, "3");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CUser_cls chosen; // as the user lists give it: the name only
        chosen.uName = "li";
        chosen.AddSelfRightByControlKey("USE1", 1, "");
        chosen.DelRefuseRightByControlKey("USE1");
        chosen.sSaveToDBByUCTRightKey("USE1", 3, "USE1");
        EXPECT_TRUE(connectionClosed());
        chosen.DelDBByUCTRightKey("USE1", 4);
        EXPECT_EQ(rows(), (QStringList{"Userli|USE1|4|2||", "Userli|USE2|3|1|8|", "Userwang|USE1|4|1|3|",
                                       "Userli|USE1|3|1|1|"}));
    }
}

TEST_P(UserRightsStoreTest, TheHoldersWindowGrantsAndTakesAwayAUser)
{
    addRow("Userli", "USE2", 3, 1, "8");
    // Selecting the user, then ticking the modify box.
    if (!li.HasSelfCTRight("USE1"))
        li.AddSelfRightByControlKey("USE1", 0, "");
    if (!li.HasSelfCTRight("USE1"))
        li.AddSelfRightByControlKey("USE1", kKeepSelf, "");
    CheckBoxArray boxes;
    for (qint32 i = 1; i <= 5; ++i)
        boxes.Load(i);
    boxes.setValue(2, 1);
    EXPECT_EQ(controlRight(li.CU_UserRights, "USE1")->GetControlLevel(&boxes, 2, 2), 3); // view comes with it
    li.sSaveToDBByUCTRightKey("USE1", 3, "USE1");
    EXPECT_EQ(rows(), (QStringList{"Userli|USE2|3|1|8|", "Userli|USE1|3|1|3|"}));

    // Removing the user from the holders: a refusal at level 0, which takes no level away.
    li.AddRefuseRightByControlKey("USE1", kKeepRefuse, "");
    li.sSaveToDBByUCTRightKey("USE1", 4, "USE1");
    EXPECT_EQ(rows(), (QStringList{"Userli|USE2|3|1|8|", "Userli|USE1|3|1|3|", "Userli|USE1|4|1|0|"}));
    const auto refused = controlRight(li.CU_UserRefuseRights, "USE1");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rRightTypeSelf, 4);
    EXPECT_EQ(refused->RRightType, 1);
    EXPECT_EQ(controlRight(li.CU_UserRights, "USE1")->RRightLevel(), 3);
}

TEST_P(UserRightsStoreTest, AControlSaveCopiesTheTemplateToEveryListedKey)
{
    // Two refused rows of the query key: the first one found is updated, the other stays.
    addRow("Userli", "Sel12", 4, 1, "2");
    addRow("Userli", "Sel12", 4, 1, "4");
    li.AddRefuseRightByControlKey("USE1", RightVar_Cls::AllLevels, "客户");
    for (int round = 0; round < 2; ++round) {
        li.sSaveToDBByUCTRightKey("USE1,Sel12", 4, "USE1");
        EXPECT_EQ(rows(), (QStringList{"Userli|Sel12|4|1|15|客户", "Userli|Sel12|4|1|4|", "Userli|USE1|4|1|15|客户"}));
    }
    const auto query = controlRight(li.CU_UserRefuseRights, "Sel12"); // made in memory
    ASSERT_TRUE(query);
    EXPECT_EQ(query->RRightLevel(), 15);
    EXPECT_EQ(query->RRightName, "客户");
    EXPECT_EQ(query->rRightTypeSelf, 4);
    EXPECT_EQ(query->RRightType, 1);
    EXPECT_FALSE(controlRight(li.CU_UserRights, "Sel12"));

    // A template the set lacks: level 0 and no name for every key, in the table and in memory.
    exec("DELETE FROM TSysUserRights");
    li.AddSelfRightByControlKey("USE1", 4, "客户");
    li.sSaveToDBByUCTRightKey("USE1,USE3", 3, "USE9");
    EXPECT_EQ(rows(), (QStringList{"Userli|USE1|3|1|0|", "Userli|USE3|3|1|0|"}));
    for (const char *key : {"USE1", "USE3"}) {
        const auto held = controlRight(li.CU_UserRights, key);
        ASSERT_TRUE(held) << key;
        EXPECT_EQ(held->RRightLevel(), 0);
        EXPECT_EQ(held->RRightName, "");
        EXPECT_EQ(held->RRightType, 0);
        EXPECT_EQ(held->rRightTypeSelf, 3);
    }

    // No set to save from, or no such source: an error for the caller, nothing written.
    CUser_cls wang;
    wang.uName = "wang";
    EXPECT_EQ(trappedErrorOf([&] { wang.sSaveToDBByUCTRightKey("USE1", 4, "USE1"); }).Number, 91);
    EXPECT_EQ(trappedErrorOf([&] { li.sSaveToDBByUCTRightKey("USE1", 5, "USE1"); }).Number, 5);
    EXPECT_EQ(rows().size(), 2);
}

TEST_P(UserRightsStoreTest, TheOwnerKeyKeepsANameThatBeginsWithUser)
{
    const struct
    {
        const char *name, *owner;
    } cases[] = {{"UserLi", "UserLi"}, {"userli", "Useruserli"}, {"Zhang", "UserZhang"},
                 {"O'Neil", "UserO'Neil"}, {"User", "User"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CUser_cls account;
        account.uName = QString::fromUtf8(c.name);
        account.AddSelfRightByControlKey("USE1", 1);
        account.sSaveToDBByUCTRightKey("USE1", 3, "USE1");
        EXPECT_EQ(rows(), QStringList{QString::fromUtf8(c.owner) + "|USE1|3|1|1|"});
        account.DelDBByUCTRightKey("USE1", 3);
        EXPECT_EQ(rows(), QStringList());
    }
}

TEST_P(UserRightsStoreTest, ADataSaveStoresFieldsAndConditionAndLeavesTheLevel)
{
    CUser_cls oneil;
    oneil.uName = "O'Neil";
    addRow("UserO'Neil", "USE1", 3, 2, "7", "JE");
    const QString condition = "KH = 'O''Brien' or MC like '%''%'";
    oneil.AddSelfRightByControlKey("USE1", kKeepSelf);
    oneil.AddSelfRightByDataKey("USE1", "MC,JE", condition);
    for (int round = 0; round < 2; ++round)
        EXPECT_TRUE(oneil.sSaveToDBByUDARightKey("USE1", 3));
    oneil.AddRefuseRightByControlKey("USE1", kKeepRefuse);
    oneil.AddRefuseRightByDataKey("USE1", "DJ");
    EXPECT_TRUE(oneil.sSaveToDBByUDARightKey("USE1", 4));
    EXPECT_TRUE(connectionClosed());
    EXPECT_EQ(rows(), (QStringList{"UserO'Neil|USE1|3|2|7|", "UserO'Neil|USE1|4|2||"}));
    EXPECT_EQ(scalar("SELECT URs_RightsSQLWhere FROM TSysUserRights WHERE URs_RightsTypeSelf = 3").toString(),
              condition);

    // Read back by the loader, unchanged.
    CUser_cls again;
    again.uName = "O'Neil";
    again.GetSelfRight();
    const auto own = dataRight(again.CU_UserRights, "USE1");
    const auto refused = dataRight(again.CU_UserRefuseRights, "USE1");
    ASSERT_TRUE(own && refused);
    EXPECT_EQ(own->RRightSQLTxt, "MC,JE");
    EXPECT_EQ(own->RRightSQLWhere, condition);
    EXPECT_EQ(refused->RRightSQLTxt, "DJ");

    // A key the set does not hold is the caller's error; nothing is written.
    EXPECT_EQ(trappedErrorOf([&] { oneil.sSaveToDBByUDARightKey("USE2", 3); }).Number, 5);
    EXPECT_EQ(rows().size(), 2);
}

TEST_P(UserRightsStoreTest, DeletingAStoredControlRightTakesOnlyItsFirstRow)
{
    addRow("Userli", "USE1", 3, 1, "1");
    addRow("Userli", "USE1", 4, 1, "2");
    addRow("Userli", "USE1", 4, 1, "4");
    addRow("Userli", "USE1", 4, 2, "Null");
    li.AddRefuseRightByControlKey("USE1", 2);
    li.DelDBByUCTRightKey("USE1", 4);
    EXPECT_EQ(rows(), (QStringList{"Userli|USE1|3|1|1|", "Userli|USE1|4|1|4|", "Userli|USE1|4|2||"}));
    EXPECT_TRUE(controlRight(li.CU_UserRefuseRights, "USE1")); // memory stays
    li.DelDBByUCTRightKey("USE9", 4);
    EXPECT_EQ(rows().size(), 3);
}

TEST_P(UserRightsStoreTest, FailedSavesLeaveTheStoredRowsAndLinksAsTheyWere)
{
    // Control rights: the first key is updated, the second cannot be inserted.
    addRow("Userli", "USE1", 3, 1, "2");
    li.AddSelfRightByControlKey("USE1", 8);
    refuseInserts("TSysUserRights", "URs_RightsKey", "USE2");
    EXPECT_NE(trappedErrorOf([&] { li.sSaveToDBByUCTRightKey("USE1,USE2", 3, "USE1"); }).Number, 0);
    EXPECT_EQ(rows(), QStringList{"Userli|USE1|3|1|2|"});
    EXPECT_EQ(controlRight(li.CU_UserRights, "USE1")->RRightLevel(), 8);
    EXPECT_FALSE(controlRight(li.CU_UserRights, "USE2"));
    dropRefusal("TSysUserRights");
    li.sSaveToDBByUCTRightKey("USE1,USE2", 3, "USE1");
    EXPECT_EQ(rows(), (QStringList{"Userli|USE1|3|1|8|", "Userli|USE2|3|1|8|"}));

    // Role links: the old links are deleted first, then a new one cannot be inserted.
    addLink("li", "RoleA");
    addLink("li", "RoleB");
    li.CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    li.AddRightByRoleKey("RoleA", "");
    li.AddRightByRoleKey("RoleC", "");
    refuseInserts("TSysUserRoles", "UR_RoleKey", "RoleC");
    EXPECT_NE(trappedErrorOf([&] { li.sSaveToDBAllRole(); }).Number, 0);
    EXPECT_EQ(links(), (QStringList{"li|RoleA", "li|RoleB"}));
    dropRefusal("TSysUserRoles");
    li.sSaveToDBAllRole();
    EXPECT_EQ(links(), (QStringList{"li|RoleA", "li|RoleC"}));
}

TEST_P(UserRightsStoreTest, RolesAreGivenAndTheirLinksStored)
{
    exec("INSERT INTO TSysRoleRights (RR_RoleKey, RR_RightsKey, RR_RightsTypeData, RR_RightsLevel) "
         "VALUES ('RoleA', 'USE1', 1, 3)");
    addLink("wang", "RoleA");
    CUser_cls oneil;
    oneil.uName = "O'Neil";
    EXPECT_EQ(trappedErrorOf([&] { oneil.AddRightByRoleKey("RoleA", "会计"); }).Number, 91);

    oneil.CU_UserRoles = std::make_shared<KeyedCollection<Role_Cls>>();
    const struct
    {
        const char *name, *held;
    } renames[] = {{"会计", "会计"}, {"", "会计"}, {"出纳", "出纳"}};
    for (const auto &r : renames) {
        oneil.AddRightByRoleKey("RoleA", r.name);
        ASSERT_EQ(oneil.CU_UserRoles->Count(), 1);
        EXPECT_EQ(oneil.CU_UserRoles->Item(1)->CRName, r.held);
    }
    EXPECT_TRUE(oneil.CU_UserRoles->Item(1)->HasRoleRight("USE1", 1)); // its rights were read
    EXPECT_TRUE(connectionClosed());

    for (int round = 0; round < 2; ++round)
        oneil.sSaveToDBByUDARoleKey("RoleA");
    EXPECT_EQ(links(), (QStringList{"wang|RoleA", "O'Neil|RoleA"}));
    EXPECT_EQ(trappedErrorOf([&] { oneil.sSaveToDBByUDARoleKey("RoleB"); }).Number, 5);

    oneil.AddRightByRoleKey("RoleC", "");
    oneil.AddRightByRoleKey("RoleB", "");
    oneil.sSaveToDBAllRole();
    EXPECT_EQ(links(), (QStringList{"wang|RoleA", "O'Neil|RoleA", "O'Neil|RoleC", "O'Neil|RoleB"}));
    oneil.CU_UserRoles->Clear();
    oneil.sSaveToDBAllRole();
    EXPECT_EQ(links(), QStringList{"wang|RoleA"});
}

KORVANE_INSTANTIATE_ON_ENGINES(UserRightsStoreTest);

} // namespace
