// The per-user settings store against a database: reading the user's and the shared rows, the
// typed accessors, the write-back and the table made on first use.

#include "rights/CUser_cls.h"
#include "rights/UserUIConfigs_Cls.h"

#include "base/Globals.h"
#include "base/SignedInUser.h"
#include "db/DB_Base_cls.h"
#include "db/buildsysTable_Cls.h"
#include "ledger/TTables_cls.h"
#include "shell/Main_bas.h"
#include "stats/AnalyzeData_Cls.h"
#include "common/UIFont_Cls.h"
#include "support/globals/CatalogueTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

namespace {

class UserSettingsStoreTest : public CatalogueTablesTest
{
protected:
    void SetUp() override
    {
        CatalogueTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        user.uName = QStringLiteral("zhang");
    }

    void makeTable() { ASSERT_TRUE(gDBBase->BuildTable->UpdateTable_SysUserUIConfig()); }

    void row(const QVariant &user, const QVariant &key, const QVariant &value, int type = 4)
    {
        exec(QStringLiteral("INSERT INTO TSysUserUIConfig (UIC_Type, UIC_KeyIndex, UIC_User, UIC_Value1) "
                            "VALUES (%1, %2, %3, %4)")
                 .arg(type)
                 .arg(literal(key), literal(user), literal(value)));
    }

    static QString literal(const QVariant &value)
    {
        return value.isNull() ? QStringLiteral("Null") : "'" + value.toString().replace("'", "''") + "'";
    }

    // "user|key|value" of every row, sorted.
    QStringList rows()
    {
        QStringList all;
        for (ado::RecordsetPtr rs = open("SELECT UIC_User, UIC_KeyIndex, UIC_Value1 FROM TSysUserUIConfig",
                                         ado::adLockReadOnly);
             !rs->Eof(); rs->MoveNext())
            all << rs->Field(0).Value().toString() + "|" + rs->Field(1).Value().toString() + "|"
                       + rs->Field(2).Value().toString();
        all.sort();
        return all;
    }
};

TEST_P(UserSettingsStoreTest, TheTableIsMadeOnFirstUseAndTheStoreStartsEmpty)
{
    EXPECT_EQ(user.UIConfigs().Count(), 0);
    ASSERT_TRUE(gDBBase->SysTables->HasTable("TSysUserUIConfig"));
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUserUIConfig").toInt(), 0);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysFields WHERE Tablename = 'TSysUserUIConfig'").toInt(), 6);
    EXPECT_EQ(scalar("SELECT TableViewname FROM TSysTables WHERE Tablename = 'TSysUserUIConfig'").toString(),
              QStringLiteral("用户界面配置表"));

    // Once there, a text value column is widened to memo.
    const auto table = gDBBase->SysTables->Item("TSysUserUIConfig");
    table->Fields_().Item("UIC_Value1")->setType_int(-2);
    table->Fields_().Item("UIC_Value1")->setField_State(1);
    EXPECT_TRUE(gDBBase->BuildTable->UpdateTable_SysUserUIConfig());
    EXPECT_EQ(table->Fields_().Item("UIC_Value1")->Type_int(), -3);
    EXPECT_EQ(scalar("SELECT SysFieldType FROM TSysFields WHERE SysFiledName = 'UIC_Value1'").toInt(), -3);
}

TEST_P(UserSettingsStoreTest, ReadsTheUsersAndTheSharedRowsAndWritesBackOnlyItsOwn)
{
    makeTable();
    row("zhang", "PRFontUSE1", "宋体");
    row("*", "PRFontUSE1", "shared, read second"); // the first row of a key wins
    row("*", "ALLHeaderG1", "page head");
    row("li", "PRFontUSE1", "another user's");
    row("zhang", QVariant(), "no key");
    row("zhang", "GWUSE1Name", "wide", 1);
    row("zhang", "GWUSE1Code", "60", 1);

    UserUIConfigs_Cls &store = user.UIConfigs();
    EXPECT_EQ(store.Count(), 4);
    EXPECT_EQ(store.State, 1);
    const struct
    {
        const char *key;
        const char *tag;
        const char *expected;
    } texts[] = {{"USE1", "Font", "宋体"}, {"use1", "FONT", "宋体"}, {"USE2", "Font", ""}};
    for (const auto &t : texts) {
        SCOPED_TRACE(t.key);
        EXPECT_EQ(user.GetPameStr(t.key, t.tag), QString::fromUtf8(t.expected));
    }
    EXPECT_EQ(user.GetUIGWidth("USE1Code"), 60);
    EXPECT_EQ(user.GetUIGWidth("USE1Name"), 10); // not a number
    EXPECT_EQ(user.GetUIGWidth("USE1Qty"), 10);  // never stored: added as "10"
    user.SetUIGWidth("USE1Code", 75);
    user.SetPameStr("USE3", "Font", "黑体");
    EXPECT_EQ(store.State, 6);

    ASSERT_TRUE(store.SaveConfig());
    EXPECT_EQ(rows(), (QStringList{"*|ALLHeaderG1|page head", "*|PRFontUSE1|shared, read second",
                                   "li|PRFontUSE1|another user's", "zhang|GWUSE1Code|75", "zhang|GWUSE1Name|wide",
                                   "zhang|GWUSE1Qty|10", "zhang|PRFontUSE1|宋体", "zhang|PRFontUSE2|",
                                   "zhang|PRFontUSE3|黑体", "zhang||no key"})); // a row of no key the store holds stays
    EXPECT_FALSE(store.SaveConfig()); // nothing changed since
}

TEST_P(UserSettingsStoreTest, ALedgersRelatedTableIsAnOwnSettingOfItsKind)
{
    makeTable();
    row("zhang", "RLUSE1", "USE2", 2);
    EXPECT_EQ(user.GetRaleTable("use1"), "USE2");
    EXPECT_EQ(user.GetRaleTable("USE5"), ""); // never stored: added empty
    user.SetRaleTable("USE1", "USE3");
    user.SetRaleTable("USE4", "USE1");
    EXPECT_EQ(user.GetRaleTable("USE4"), "USE1");
    ASSERT_TRUE(user.UIConfigs().SaveConfig());
    EXPECT_EQ(rows(), (QStringList{"zhang|RLUSE1|USE3", "zhang|RLUSE4|USE1", "zhang|RLUSE5|"}));
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUserUIConfig WHERE UIC_Type = 2").toInt(), 3);
}

// Shared settings: a new one is written for all users; a changed one replaces every shared row of
// its key; one only read is written as a new shared row with its empty value. Table texts are own.
TEST_P(UserSettingsStoreTest, SharedSettingsAndTableTexts)
{
    makeTable();
    row("*", "ALLHeaderG1", "old head");
    row("*", "ALLHeaderG1", "a second shared row of the key");
    row("*", "ALLFooterG1", "foot");
    row("zhang", "TBUSE1", "Select 1", 3);
    EXPECT_EQ(user.GetAllUserConfig("G1", "Header"), "old head");
    EXPECT_EQ(user.GetDBSQL("use1"), "Select 1");
    EXPECT_EQ(user.GetDBSQL("USE2"), "");
    EXPECT_TRUE(user.SetAllUserConfig("G1", "Header", "new head"));
    EXPECT_TRUE(user.SetAllUserConfig("Mail", "Select", "a@b.c"));
    EXPECT_EQ(user.GetAllUserConfig("Smtp", "Server"), "");
    ASSERT_TRUE(user.UIConfigs().SaveConfig());
    EXPECT_EQ(rows(), (QStringList{"*|ALLFooterG1|foot", "*|ALLHeaderG1|new head", "*|ALLSelectMail|a@b.c",
                                   "*|ALLServerSmtp|", "zhang|TBUSE1|Select 1", "zhang|TBUSE2|"}));
    EXPECT_EQ(scalar("SELECT UIC_Type FROM TSysUserUIConfig WHERE UIC_KeyIndex = 'TBUSE2'").toInt(), 3);
}

// A save replaces the own rows of the keys the store holds or removed; a row the main window writes
// directly, after the store was read, stays. A shared item goes in once, however often it saves.
TEST_P(UserSettingsStoreTest, ASaveReplacesOnlyTheRowsOfItsOwnKeys)
{
    makeTable();
    row("zhang", "PRFontUSE1", "宋体");
    row("zhang", "PRGone", "to remove");
    UserUIConfigs_Cls &store = user.UIConfigs();
    row("zhang", "Davozirizov_win", "layout"); // written directly after the store was read
    user.SetPameStr("USE1", "Font", "黑体");
    store.Remove("prgone");
    user.SetAllUserConfig("G1", "Header", "head");
    ASSERT_TRUE(store.SaveConfig());
    user.SetPameStr("USE1", "Font", "楷体");
    ASSERT_TRUE(store.SaveConfig());
    EXPECT_EQ(rows(), (QStringList{"*|ALLHeaderG1|head", "zhang|Davozirizov_win|layout", "zhang|PRFontUSE1|楷体"}));
}

TEST_P(UserSettingsStoreTest, NamesAndKeysHoldingQuotesWork)
{
    makeTable();
    user.uName = QStringLiteral("O'Brien");
    row("O'Brien", "PRx'y", "quoted");
    EXPECT_EQ(user.GetPameStr("y", "x'"), QStringLiteral("quoted"));
    user.SetPameStr("y", "x'", "changed");
    ASSERT_TRUE(user.UIConfigs().SaveConfig());
    EXPECT_EQ(rows(), QStringList{"O'Brien|PRx'y|changed"});
}

TEST_P(UserSettingsStoreTest, TheLoggedInUsersChangedSettingsAreSavedWhenTheProgramEnds)
{
    makeTable();
    {
        CUser_cls other; // an account a window holds: ending it writes nothing
        other.uName = QStringLiteral("wang");
        gCurrUser = &other; // the store reads the signed-in user's rows
        other.SetUIGWidth("T1F1", 33);
        gCurrUser = &user;
    }
    EXPECT_TRUE(rows().isEmpty());
    user.SetUIGWidth("T1F1", 44);
    Main_bas::ReleaseGlobals();
    EXPECT_EQ(rows(), QStringList{"zhang|GWT1F1|44"});
    Main_bas::CreateGlobals(); // as the fixture left them, for the checks below and its tear-down
    configureDatabaseObject();

    // The signed-in user answers the layers below through its interface.
    SignedInUser *signedIn = CurrentSignedInUser();
    ASSERT_EQ(signedIn, &user);
    EXPECT_EQ(signedIn->signedInName(), QStringLiteral("zhang"));
    EXPECT_EQ(signedIn->GetUIGWidth("T1F1"), 44);
}

TEST_P(UserSettingsStoreTest, AStatisticsGridFontIsStoredUnderItsName)
{
    makeTable();
    AnalyzeData_Cls statistic;
    statistic.Name = QStringLiteral("月销售");
    UIFont_Cls font;
    font.InitByStr(QStringLiteral("Name=黑体,Size =11,Bold=True"));
    statistic.setTableFont(font);
    ASSERT_TRUE(user.UIConfigs().SaveConfig());
    EXPECT_EQ(rows(), QStringList{"zhang|PRSumFont月销售|" + font.TOStr()});

    // Read back from the database by a fresh account of the same user.
    CUser_cls again;
    again.uName = QStringLiteral("zhang");
    gCurrUser = &again;
    EXPECT_EQ(statistic.TableFont().TOStr(), font.TOStr());
    statistic.Name = QStringLiteral("改名后");
    EXPECT_EQ(statistic.TableFont().TOStr(), UIFont_Cls().TOStr());
    gCurrUser = &user;
}

TEST_P(UserSettingsStoreTest, AFailedSaveKeepsTheStoredRows)
{
    if (GetParam() != Engine::Sqlite)
        GTEST_SKIP() << "a trigger that refuses inserts is written for the file database";
    makeTable();
    row("zhang", "PRa", "kept");
    user.SetPameStr("", "a", "new");
    exec("CREATE TRIGGER Refuse BEFORE INSERT ON TSysUserUIConfig BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TestMessageHandler messages;
    EXPECT_FALSE(user.UIConfigs().SaveConfig());
    EXPECT_EQ(messages.questions.size() + messages.errors.size(), 1); // the failure is told
    EXPECT_EQ(rows(), QStringList{"zhang|PRa|kept"});
    EXPECT_EQ(errorLogRows().size(), 1);
    EXPECT_EQ(user.UIConfigs().State, 6); // a later save tries again
}

KORVANE_INSTANTIATE_ON_ENGINES(UserSettingsStoreTest);

} // namespace
