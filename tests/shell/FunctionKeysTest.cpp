/*
 * Turns function keys such as "Sel12" into a kind, a caption and a table name, and checks the
 * lists of control rights, roles and users. The plain tests work without a database; the fixture
 * fills the global collections with a few known objects, so a key lookup has something to find in
 * memory. The role and user tests create their tables first, insert rows and then read them back
 * as keyed lists. A list that cannot be built comes back empty-handed and is told through a
 * message box, whose answer has to be queued before the call.
 */
#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTables_cls.h"
#include "platform/msgbox/MessageBoxService.h"
#include "query/reminds_cls.h"
#include "reports/Reports_cls.h"
#include "rights/CUser_cls.h"
#include "rights/RControlRight.h"
#include "rights/Role_Cls.h"
#include "rights/windows/FunctionKeys.h"
#include "stats/AnlySumData.h"

#include "support/globals/GlobalsTest.h"

#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

// The prefix counts only at the very start and in its exact case: "XSel5" and " Sel5" give 0, as
// does "CTRSelTool", which merely contains "Sel". What follows the prefix is not looked at, so
// "Selection" is kind 9 like "Sel12", and a bare "Sum" is already kind 10.
TEST(FunctionKeys, KindOfAKeyByItsExactPrefix)
{
    const struct
    {
        const char *key;
        qint16 kind;
    } cases[] = {
        {"USE20240101120000", 8}, {"Sel12", 9},  {"Selection", 9}, {"Sum", 10}, {"SumSales", 10},
        {"Rep7", 11},             {"use2024", 0}, {" Sel5", 0},     {"XSel5", 0}, {"sel5", 0},
        {"REP7", 0},              {"", 0},        {"CTRSelTool", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetFunType(QString::fromLatin1(c.key)), c.kind);
    }
}

TEST(FunctionKeys, ControlRightCatalogueIsFixed)
{
    const auto list = GetControlRightList();
    ASSERT_EQ(list->Count(), 15);
    const QStringList keys = {"CTRDataBupRsume", "CTRExcelDataIn", "CTRTableTool", "CTRSelTool", "CTRSumTool",
                              "CTRRepTool",      "CTRSubConEdit",  "CTRComInfoMa", "CTRUserTool", "CTRMailSer",
                              "CTRSetAttion",    "FirstTable",     "FirstSelect",  "FirstSum",    "FirstReport"};
    const QList<qint32> kinds = {3, 2, 1, 1, 1, 1, 3, 3, 1, 3, 3, 4, 4, 4, 4};
    // Item counts from 1 while the two expected lists count from 0, hence the i - 1. The same
    // object must be reachable by position and by key.
    for (qint32 i = 1; i <= 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->Item(i)->RConRKey, keys.at(i - 1));
        EXPECT_EQ(list->Item(i)->RConRRightType, kinds.at(i - 1));
        EXPECT_EQ(list->Item(keys.at(i - 1)), list->Item(i));
    }
    EXPECT_EQ(list->Item(QStringLiteral("CTRTableTool"))->RConRName,
              QString::fromUtf8("台帐工具(添 修 删 台帐关系)"));
    EXPECT_EQ(list->Item(QStringLiteral("FirstReport"))->RConRName, QString::fromUtf8("报表列表"));
    // Each call builds new objects.
    EXPECT_NE(GetControlRightList()->Item(1), list->Item(1));
}

class FunctionKeysTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or a fatal failure in the base SetUp ends only that function, so this one has to
        // return by itself before it touches the globals.
        if (IsSkipped() || HasFatalFailure())
            return;
        auto ledger = std::make_shared<TTable_Cls>();
        ledger->TableName_str = QStringLiteral("USE20240101120000");
        ledger->setTableCaption(QString::fromUtf8("库存台帐"));
        gDBBase->UserTable = std::make_shared<TTables_cls>();
        gDBBase->UserTable->AddItem(ledger);

        gReminds->Add(12, QString::fromUtf8("未结订单"), QString(), QStringLiteral("*"), QString(), QDateTime(),
                      QString(), QString(), QString(), 0, QStringLiteral("USE20240101120001"), QString(), false,
                      QString(), QString(), QString());
        // The second statistic has an empty name, which makes its key just "Sum"; it shows that a
        // bare prefix can still name a loaded object.
        for (const char *name : {"Sales", ""}) {
            auto statistic = std::make_shared<AnalyzeData_Cls>();
            statistic->Name = QString::fromLatin1(name);
            // The name's length becomes the last digit, so each statistic has its own table:
            // "Sales" has 5 characters and gives USE20240101120005, the empty name gives
            // USE20240101120000.
            statistic->MainTable = QStringLiteral("USE2024010112000") + QString::number(qstrlen(name));
            gAnlySumData->AddItem(statistic);
        }
        gReports->AddReport(7, QString::fromUtf8("月报"), QString(), QString(), QString(), QDateTime(), QString(),
                            QString(), QString(), 0, QStringLiteral("USE20240101120007"), QString(), false, QString(),
                            QString(), QString());
    }

    // Neither RB_RoleKey nor UserName is declared unique, which lets the tests insert the
    // duplicates that the list readers have to refuse.
    void createRoleAndUserTables()
    {
        exec("CREATE TABLE TSysRolesBasic (RB_XH INTEGER PRIMARY KEY AUTOINCREMENT, RB_RoleName VarWChar(255), "
             "RB_RoleKey VarWChar(255))");
        exec("CREATE TABLE TSysUser (UserName VarWChar(255), UserPwd VarWChar(255), UserFucPow VarWChar(255), "
             "UserDBPow VarWChar(255), LongTime Integer, UserExp VarWChar(255), UserEmail VarWChar(255), "
             "UserTel VarWChar(255))");
    }

    bool connectionOpen() const
    {
        // A connection object that does not exist counts as closed, too.
        return gDBBase->DB_Connection_ADO && gDBBase->DB_Connection_ADO->State() == ado::adStateOpen;
    }
};

TEST_P(FunctionKeysTest, NameOrTableOfEachKind)
{
    const struct
    {
        const char *key;
        const char *caption;
        const char *table;
    } cases[] = {
        {"USE20240101120000", "库存台帐", "USE20240101120000"},
        {"Sel12", "未结订单", "USE20240101120001"},
        {"Sel12 ", "未结订单", "USE20240101120001"}, // the number is trimmed
        {"SumSales", "Sales", "USE20240101120005"},
        {"Sum", "", "USE20240101120000"}, // the statistic keyed "Sum"
        {"Rep7", "月报", "USE20240101120007"},
        {"CTRSelTool", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        // The flag chooses the answer: true asks for the caption, false for the table. A control
        // right such as CTRSelTool has neither here and gives two empty texts without an error.
        EXPECT_EQ(GetFunNameOrTable(QString::fromLatin1(c.key), true), QString::fromUtf8(c.caption));
        EXPECT_EQ(GetFunNameOrTable(QString::fromLatin1(c.key), false), QString::fromLatin1(c.table));
    }
}

// Only the part after the last comma decides. "Rep7," ends in an empty part and "Sel12,CTRSelTool"
// in a key without a caption, so both give an empty text and the earlier keys are not tried
// instead.
TEST_P(FunctionKeysTest, CaptionOfTheLastKeyOfAList)
{
    const struct
    {
        const char *keys;
        const char *caption;
    } cases[] = {
        {"a,b,Rep7", "月报"},          {"Rep7", "月报"},           {"Sel5,USE20240101120000", "库存台帐"},
        {"x,Sel12", "未结订单"},       {"SumSales", "Sales"},      {"Rep7,", ""},
        {"", ""},                      {"Sel12,CTRSelTool", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(GetFunCaptionByKey(QString::fromLatin1(c.keys)), QString::fromUtf8(c.caption));
    }
}

// The error number depends on the kind: a missing ledger or report raises 91, a missing "Sel" or
// "Sum" object raises 5. "Sel" without a number is an error as well, unlike the bare "Sum", for
// which a statistic is loaded. Both lookups must agree on the number.
TEST_P(FunctionKeysTest, AFunctionThatIsNotLoadedRaisesAnError)
{
    const struct
    {
        const char *key;
        qint32 number;
    } cases[] = {
        {"USE19990101000000", 91}, {"Sel99", 5}, {"Sel", 5}, {"SumNone", 5}, {"Rep99", 91},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(trappedErrorOf([&] { GetFunNameOrTable(key, true); }).Number, c.number);
        EXPECT_EQ(trappedErrorOf([&] { GetFunCaptionByKey(key); }).Number, c.number);
    }
    // The caption of a list does not trim the number.
    EXPECT_EQ(trappedErrorOf([] { GetFunCaptionByKey(QStringLiteral("Sel12 ")); }).Number, 5);
}

TEST_P(FunctionKeysTest, AllRolesKeyedByRoleKey)
{
    createRoleAndUserTables();
    auto roles = GetAllRoles();
    ASSERT_TRUE(roles);
    EXPECT_EQ(roles->Count(), 0); // an empty table gives an empty list, not a failure

    exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('Clerk', 'RoleClerk')");
    exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES (NULL, 'RoleX')");
    roles = GetAllRoles();
    ASSERT_TRUE(roles);
    ASSERT_EQ(roles->Count(), 2);
    // Keys are compared without regard to case, so "roleclerk" finds RoleClerk.
    EXPECT_EQ(roles->Item(QStringLiteral("roleclerk"))->CRName, "Clerk");
    EXPECT_EQ(roles->Item(2)->crKey, "RoleX");
    // The NULL name of the second role is read as an empty text.
    EXPECT_EQ(roles->Item(2)->CRName, "");
    EXPECT_FALSE(connectionOpen());

    // A second role under an existing key fails the whole list.
    exec("INSERT INTO TSysRolesBasic (RB_RoleName, RB_RoleKey) VALUES ('Clerk 2', 'RoleClerk')");
    // Clearing first makes the count below cover this call alone.
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    EXPECT_FALSE(GetAllRoles());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "Err On GetAllRoles");
}

TEST_P(FunctionKeysTest, AllUsersKeyedByName)
{
    createRoleAndUserTables();
    exec("INSERT INTO TSysUser VALUES ('admin', 'pw', '111', 'db', 4, 'Boss', 'a@b.c', '110')");
    exec("INSERT INTO TSysUser (UserName) VALUES ('Bob')");
    const auto users = GetAllUsers();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->Count(), 2);
    const auto admin = users->Item(QStringLiteral("Useradmin"));
    EXPECT_EQ(admin->FunPow, QString(555, QLatin1Char('F')));
    // LogTime comes out one higher than the stored LongTime: 4 gives 5, and Bob's NULL counts as 0
    // and gives 1.
    EXPECT_EQ(admin->LogTime, 5);
    EXPECT_EQ(admin->uExp, "Boss");
    EXPECT_EQ(admin->uTel, "110");
    const auto bob = users->Item(QStringLiteral("UserBob"));
    EXPECT_EQ(bob->LogTime, 1);
    // A NULL permission text stays empty, whereas admin's stored '111' is read as 555 times F.
    EXPECT_EQ(bob->FunPow, "");
    EXPECT_EQ(bob->Stor, 1);
    EXPECT_FALSE(connectionOpen());
}

TEST_P(FunctionKeysTest, UsersUnderOneKeyGiveNoList)
{
    createRoleAndUserTables();
    exec("INSERT INTO TSysUser (UserName) VALUES ('Bob')");
    exec("INSERT INTO TSysUser (UserName) VALUES ('BOB')"); // the same key, "User" + name, in another case
    MessageBoxService::clear();
    MessageBoxService::queueAnswer(MessageBoxService::IdOk);
    // One clash costs the whole list: even the first Bob, who was read without trouble, is not
    // returned.
    EXPECT_FALSE(GetAllUsers());
    ASSERT_EQ(MessageBoxService::requests().size(), 1);
    EXPECT_EQ(MessageBoxService::requests().at(0).prompt, "Err On GetAllUsers");
}

KORVANE_INSTANTIATE_ON_ENGINES(FunctionKeysTest);

} // namespace
