// A permission text longer than an old 255-character UserFucPow column: the first write fails and
// widens the column to memo, the second one stores the text.

#include "SystemTablesFixture.h"
#include "support/globals/TestMessageHandler.h"

#include "rights/CUser_cls.h"

namespace {

class FunctionPermissionWideningTest : public SystemTablesTest
{
};

TEST_P(FunctionPermissionWideningTest, ALongTextWidensTheOldColumnAndIsStoredOnTheNextWrite)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the file database does not hold a text to its declared length";
    exec("ALTER TABLE TSysUser ALTER COLUMN UserFucPow TYPE varchar(255)");
    exec("INSERT INTO TSysUser (UserName, UserFucPow) VALUES ('Li', '1')");
    CUser_cls account;
    account.uName = "Li";
    const QString longText(300, QLatin1Char('1'));
    {
        TestMessageHandler messages; // the refused write is told
        EXPECT_FALSE(account.WriteFunPow(longText));
    }
    EXPECT_EQ(scalar("SELECT SysFieldType FROM TSysFields WHERE Tablename = 'TSysUser' AND SysFiledName = 'UserFucPow'")
                  .toInt(),
              -3);
    EXPECT_TRUE(account.WriteFunPow(QString()));
    EXPECT_EQ(scalar("SELECT UserFucPow FROM TSysUser WHERE UserName = 'Li'").toString(), longText);
}

KORVANE_INSTANTIATE_ON_ENGINES(FunctionPermissionWideningTest);

} // namespace
