// The function-permission list and its text: reading a digit, the grouped base-36 form written by
// SetPowTen, the entries, and storing a user's text.

#include "rights/CUser_cls.h"
#include "rights/PowerS_Cls.h"

#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"

namespace {

// An index counts characters from 1: in "120" index 2 reads 2 and is granted, index 3 reads 0 and
// is refused. An index past the end and a letter both read as 0, so neither grants anything.
TEST(FunctionPermissions, DigitsAreReadOnePerIndex)
{
    PowerS_Cls list;
    const struct
    {
        qint16 index;
        const char *text;
        qint16 value;
        bool granted;
    } cases[] = {
        {2, "120", 2, true}, {3, "120", 0, false}, {5, "120", 0, false}, {1, "FFFF", 0, false}, {4, "FFFF", 0, false},
        {1, "1", 1, true},   {2, "1A", 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.index));
        EXPECT_EQ(list.GetPowTen(c.index, QString::fromLatin1(c.text)), c.value);
        EXPECT_EQ(list.CheckPow(c.index, QString::fromLatin1(c.text)), c.granted);
    }

    // An empty text reads the one held from the last reading; CheckPow does not change it.
    list.GetPowTen(1, "120");
    EXPECT_EQ(list.GetPowTen(2, QString()), 2);
    EXPECT_TRUE(list.CheckPow(1, QString()));
    // Index 3 of the held "120" is 0 as well, so it is the PowStr check below that shows "0000"
    // was not kept.
    EXPECT_FALSE(list.CheckPow(3, "0000"));
    EXPECT_EQ(list.PowStr, "120");
    PowerS_Cls empty;
    EXPECT_FALSE(empty.CheckPow(1, QString()));
    EXPECT_EQ(empty.GetPowTen(1, QString()), 0);
}

// Four base-36 characters hold six decimal digits, the lowest index being the leftmost digit.
// Index 1 set to 1 gives 100000, written 255S; index 6 then gives 100001, or 255T. Index 7 starts
// a second group, which is appended as 100000, and index 12 is that group's last digit: 100002, or
// 255U.
TEST(FunctionPermissions, SetPowTenWritesSixIndicesPerBase36Group)
{
    PowerS_Cls list;
    const struct
    {
        qint16 index;
        const char *before;
        const char *value;
        const char *after;
    } cases[] = {
        {1, "0000", "1", "255S"},      {6, "255S", "1", "255T"},         {7, "255T", "1", "255T255S"},
        {12, "255T255S", "2", "255T255U"}, {2, "255T", "0", "255T"}, // index 2 already 0
        {1, "ZZZZ", "9", "KZVJ"},      // a seven-digit group keeps its last six: 679615 -> 979615
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(list.SetPowTen(c.index, QString::fromLatin1(c.before), QString::fromLatin1(c.value)),
                  QString::fromLatin1(c.after));
    }
    // With no text given and none held, no group is created and the result stays empty.
    PowerS_Cls empty;
    EXPECT_EQ(empty.SetPowTen(1, QString(), "1"), QString());
}

// An entry added without a key of its own is found as "P" plus its index, and each entry carries a
// nested list that is searched separately. A key or number that is not there gives null, not an
// error.
TEST(FunctionPermissions, EntriesAreKeyedByIndexWithoutRegardToCase)
{
    PowerS_Cls list;
    const auto base = list.Add(1, "系统基本权限", QString(), 0);
    const auto backup = base->PowerS()->Add(2, "数据备份与恢复", QString(), 0);
    EXPECT_EQ(base->PowerS()->Item("p2"), backup);
    EXPECT_EQ(backup->PoWList, "0");
    EXPECT_EQ(list.Item("P1"), base);
    EXPECT_EQ(list.Item("P9"), nullptr);
    EXPECT_EQ(list.Item(5), nullptr);
    // Index 1 would produce the key P1 a second time, which raises error 457.
    EXPECT_EQ(trappedErrorOf([&] { list.Add(1, "again", QString(), 0); }).Number, 457);
    // A key passed to Add finds the entry in any case, while the entry keeps its index 3.
    list.Add(3, "Excel数据倒入", "Excel", 0);
    EXPECT_EQ(list.Item("excel")->PowIndex(), 3);
}

class WriteFunPowTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so without
        // this check the statements below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("CREATE TABLE TSysUser (UserID INTEGER PRIMARY KEY AUTOINCREMENT, UserName VarWChar(255), "
             "UserFucPow MEMO)");
        // The apostrophe in the name makes the test fail if WriteFunPow puts the name into its SQL
        // unquoted.
        exec("INSERT INTO TSysUser (UserName, UserFucPow) VALUES ('O''Neil', '0')");
    }
};

TEST_P(WriteFunPowTest, TheHeldTextIsStoredForTheUser)
{
    CUser_cls account;
    account.uName = "O'Neil";
    account.FunPow = "0000";
    account.SetFunpow(1, 1);
    EXPECT_EQ(account.FunPow, "255S"); // the grouped form, through gPowerS
    // An empty argument stores the text already held; a non-empty one, as below, is stored instead
    // of it.
    EXPECT_TRUE(account.WriteFunPow(QString()));
    EXPECT_EQ(scalar("SELECT UserFucPow FROM TSysUser").toString(), account.FunPow);
    EXPECT_TRUE(account.WriteFunPow("120"));
    EXPECT_EQ(scalar("SELECT UserFucPow FROM TSysUser").toString(), "120");

    exec("DROP TABLE TSysUser");
    TestMessageHandler messages;
    // With the table gone the write reports false, yet the object already holds the new text, so
    // FunPow can differ from the database after a failure.
    EXPECT_FALSE(account.WriteFunPow("9"));
    EXPECT_EQ(account.FunPow, "9");
}

KORVANE_INSTANTIATE_ON_ENGINES(WriteFunPowTest);

} // namespace
