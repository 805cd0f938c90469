// The account row of TSysUser: reading, saving by edit state, passwords stored as hashes (an older
// plain password accepted once and replaced), the login counter, the designer account, the
// account list and the operation log.

#include "rights/CUser_cls.h"

#include "support/globals/AccountTables.h"
#include "support/globals/GlobalsTest.h"
#include "support/globals/TestMessageHandler.h"

#include "base/Globals.h"
#include "base/SysInfo_cls.h"
#include "common/PasswordHash.h"
#include "db/DB_Base_cls.h"
#include "ledger/TTable_Cls.h"
#include "ledger/TTables_cls.h"

namespace {

TEST(UserAccount, SuperUserAndDesignerNames)
{
    const struct
    {
        const char *name;
        bool super, designer;
    } cases[] = {{"admin", true, false},     {"Admin", true, false},       {"ADMIN", true, false},
                 {"Administrator", false, false}, {"a_designer", false, true}, {"A_Designer2", false, false}};
    for (const auto &c : cases) {
        CUser_cls account;
        account.uName = QString::fromLatin1(c.name);
        EXPECT_EQ(account.IsSupMan(), c.super) << c.name;
        EXPECT_EQ(account.IsDesignerMan(), c.designer) << c.name;
    }
}

class UserAccountTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(kUserAccountTable);
        messages.emplace();
    }
    void TearDown() override
    {
        messages.reset();
        GlobalsTest::TearDown();
    }

    QVariant column(const QString &name, const char *column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM TSysUser WHERE UserName = '%2'")
                          .arg(QLatin1String(column), QString(name).replace("'", "''")));
    }

    // A new account saved with the password.
    void addAccount(const QString &name, const QString &password)
    {
        CUser_cls account;
        account.uName = name;
        account.uPDW = password;
        account.uExp = QStringLiteral("会计");
        account.FunPow = QStringLiteral("999");
        account.LogTime = 7;
        account.Stor = 5;
        ASSERT_TRUE(account.Save());
    }

    std::optional<TestMessageHandler> messages;
};

TEST_P(UserAccountTest, SavingByEditStateAndReadingByName)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("O'Neil", "Secret1"));
    EXPECT_EQ(column("O'Neil", "UserFucPow").toString(), QString(100, '1'));
    EXPECT_EQ(column("O'Neil", "LongTime").toInt(), 0);
    EXPECT_TRUE(PasswordHash::isHash(column("O'Neil", "UserPwd").toString())) << "never the password itself";

    CUser_cls account;
    ASSERT_TRUE(account.ReadByName("O'Neil"));
    EXPECT_EQ(account.LogTime, 1);
    EXPECT_EQ(column("O'Neil", "LongTime").toInt(), 0) << "reading counts no login";
    EXPECT_EQ(account.uExp, "会计");
    EXPECT_EQ(account.Stor, 1);
    EXPECT_FALSE(account.ReadByName("nobody"));
    EXPECT_EQ(account.uName, "O'Neil");

    // A change writes neither the password nor the counter.
    const QString stored = column("O'Neil", "UserPwd").toString();
    account.uPDW = "changed in memory";
    account.LogTime = 50;
    account.uTel = "010-1";
    account.Stor = 6;
    EXPECT_TRUE(account.Save());
    EXPECT_EQ(column("O'Neil", "UserTel").toString(), "010-1");
    EXPECT_EQ(column("O'Neil", "UserPwd").toString(), stored);
    EXPECT_EQ(column("O'Neil", "LongTime").toInt(), 0);

    // A login counts once, in the database: a count made meanwhile elsewhere is not lost.
    exec("UPDATE TSysUser SET LongTime = 4");
    account.WriteLong();
    EXPECT_EQ(column("O'Neil", "LongTime").toInt(), 5);
    EXPECT_EQ(account.LogTime, 5);

    account.Stor = 1;
    EXPECT_FALSE(account.Save());
    account.Stor = 7;
    EXPECT_TRUE(account.Save());
    EXPECT_FALSE(account.Save()); // no row left to delete
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUser").toInt(), 0);

    // A changed account whose row is gone fails and says why.
    account.Stor = 6;
    EXPECT_FALSE(account.Save());
    ASSERT_FALSE(messages->questions.isEmpty());
    EXPECT_TRUE(messages->questions.last().prompt.contains("3021"));
}

TEST_P(UserAccountTest, PasswordsAreHashedAndComparedExactly)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("Li", "Secret1"));
    CUser_cls account;
    ASSERT_TRUE(account.ReadByName("Li"));
    EXPECT_TRUE(account.checkUp_PDW("Secret1"));
    EXPECT_FALSE(account.checkUp_PDW("SECRET1"));
    EXPECT_FALSE(account.checkUp_PDW(""));
    EXPECT_FALSE(account.HasInitialPassword());

    EXPECT_TRUE(account.ChangPDW(CUser_cls::InitialPassword()));
    EXPECT_TRUE(account.HasInitialPassword());
    EXPECT_EQ(column("Li", "UserPwd").toString(), account.uPDW);
    EXPECT_TRUE(PasswordHash::isHash(account.uPDW));

    CUser_cls missing; // a name no row has: nothing changed, so no success
    missing.uName = "nobody";
    missing.uPDW = "kept";
    EXPECT_FALSE(missing.ChangPDW("x"));
    EXPECT_EQ(missing.uPDW, "kept");

    // A password an older version stored as typed: accepted once the old way, then replaced by the
    // hash of the password as typed.
    exec("INSERT INTO TSysUser (UserName, UserPwd) VALUES ('Wang', 'abc')");
    CUser_cls old;
    ASSERT_TRUE(old.ReadByName("Wang"));
    EXPECT_FALSE(old.checkUp_PDW("abd"));
    EXPECT_EQ(column("Wang", "UserPwd").toString(), "abc");
    EXPECT_TRUE(old.checkUp_PDW("ABC"));
    EXPECT_TRUE(PasswordHash::isHash(column("Wang", "UserPwd").toString()));
    EXPECT_TRUE(old.checkUp_PDW("ABC"));
    EXPECT_FALSE(old.checkUp_PDW("abc"));
}

// Null columns read as empty texts and a 0 counter; the super user's permission text is 255 "F" when
// read by name and 555 "F" when taken from a listed row.
TEST_P(UserAccountTest, NullColumnsAndTheSuperUsersPermissions)
{
    exec("INSERT INTO TSysUser (UserName) VALUES ('ADMIN')");
    CUser_cls byName;
    ASSERT_TRUE(byName.ReadByName("ADMIN"));
    EXPECT_EQ(byName.FunPow, QString(255, 'F'));
    EXPECT_EQ(byName.LogTime, 1);
    EXPECT_TRUE(byName.uExp.isEmpty() && byName.Email.isEmpty() && byName.uTel.isEmpty() && byName.uPDW.isEmpty());
    CUser_cls listed;
    const ado::RecordsetPtr all = CUser_cls::GetUserList();
    ASSERT_TRUE(all && !all->Eof());
    ASSERT_TRUE(listed.LoadByReset(all));
    EXPECT_EQ(listed.FunPow, QString(555, 'F'));
}

// A new account may not take a name another account has in another letter case, nor one whose
// rights key is another account's.
TEST_P(UserAccountTest, NamesThatCollideAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("ADMIN", "a"));
    ASSERT_NO_FATAL_FAILURE(addAccount("Bob", "b"));
    for (const char *name : {"admin", "Admin", "UserBob", "bob"}) {
        CUser_cls account;
        account.uName = QString::fromLatin1(name);
        account.Stor = 5;
        EXPECT_FALSE(account.Save()) << name;
    }
    CUser_cls userAnn; // "UserAnn" first, then "Ann" would read its rights
    userAnn.uName = "UserAnn";
    userAnn.Stor = 5;
    EXPECT_TRUE(userAnn.Save());
    CUser_cls ann;
    ann.uName = "Ann";
    ann.Stor = 5;
    EXPECT_FALSE(ann.Save());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUser").toInt(), 3);
}

TEST_P(UserAccountTest, TheDesignerAccountAndTheList)
{
    ASSERT_NO_FATAL_FAILURE(addAccount("Zhao", "1"));
    CUser_cls account;
    EXPECT_TRUE(account.CheckAddDesigner());
    EXPECT_TRUE(account.CheckAddDesigner());
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUser WHERE UserName = 'A_Designer'").toInt(), 1);
    EXPECT_EQ(column("A_Designer", "UserExp").toString(), "系统设计");
    CUser_cls designer;
    ASSERT_TRUE(designer.ReadByName("A_Designer"));
    EXPECT_TRUE(designer.HasInitialPassword());

    QStringList names;
    for (const ado::RecordsetPtr rs = CUser_cls::GetUserList(); rs && !rs->Eof(); rs->MoveNext())
        names << rs->Field("UserName").Value().toString();
    EXPECT_EQ(names, (QStringList{"A_Designer", "Zhao"}));
}

TEST_P(UserAccountTest, TheLogIsSignedByTheLoggedInUser)
{
    exec("CREATE TABLE TSysUserLog (Log_XH INTEGER PRIMARY KEY AUTOINCREMENT, LogUser VarWChar(255), LogDate Date, "
         "LogExpLain MEMO, LogIP VarWChar(255), LogRale VarWChar(255), LogType VarWChar(255))");
    CUser_cls other;
    other.uName = "other";
    other.WriteCurrLog("before the table is catalogued", 1);
    EXPECT_EQ(scalar("SELECT Count(*) FROM TSysUserLog").toInt(), 0);

    auto table = std::make_shared<TTable_Cls>();
    table->TableName_str = "TSysUserLog";
    gDBBase->SysTables = std::make_shared<TTables_cls>();
    gDBBase->SysTables->AddItem(table);
    user.uExp = "出纳";
    SysInfo->sComputerName = "PC-7";
    other.WriteCurrLog("删除台帐【客户】", 2);
    other.WriteCurrLog("unknown kind", 9);
    QStringList rows;
    for (ado::RecordsetPtr rs = open("SELECT * FROM TSysUserLog ORDER BY Log_XH", ado::adLockReadOnly); !rs->Eof();
         rs->MoveNext()) {
        QStringList row;
        for (const char *column : {"LogUser", "LogRale", "LogIP", "LogType", "LogExpLain"})
            row << rs->Field(column).Value().toString();
        rows << row.join('|');
        EXPECT_FALSE(rs->Field("LogDate").Value().isNull());
    }
    EXPECT_EQ(rows, (QStringList{"tester|出纳|PC-7|删除数据|删除台帐【客户】", "tester|出纳|PC-7||unknown kind"}));
}

KORVANE_INSTANTIATE_ON_ENGINES(UserAccountTest);

} // namespace
