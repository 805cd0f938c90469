/*
 * Checks how a placeholder for a date or for the current user is replaced by its value. The text
 * is replaced only when it consists of one placeholder, in Chinese brackets or as an English word,
 * regardless of case; anything else comes back unchanged. The date is passed in to keep results
 * fixed, while the user comes from the global gCurrUser, which therefore has to be set.
 */
#include "support/globals/GlobalsTest.h"

#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "db/PubLicReadDB_Bas.h"

using PubLicReadDB_Bas::ReplaceDateUserMacro;

class PubLicReadDBTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        // Name and description differ, so the cases can tell the ID placeholder, which gives
        // "zhang", from the one for the user's name.
        user.uName = QStringLiteral("zhang");
        user.uExp = QStringLiteral("张三 (财务)");
    }
};

TEST_P(PubLicReadDBTest, PlaceholdersGiveTheirValuesOnEveryDatabaseType)
{
    const QDate may = QDate(2024, 5, 7);
    // Blanks around a placeholder are allowed and kept, as in " [当天] ", but one inside the
    // brackets stops the replacement.
    struct Case
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"[当天]", "2024-05-07"},
        {" [当天] ", " 2024-05-07 "},
        {"now", "2024-05-07"},
        {"[当月]", "5月"},
        {"CurrMonth", "5月"},
        {"[本年]", "2024年"},
        {"CURRYEAR", "2024年"},
        {"[本年数字]", "2024"},
        {"cUrRyEaRnUm", "2024"},
        {"[本年当月]", "2024年5月"},
        {"CURRYEARMONTH", "2024年5月"},
        {"[当前用户]", "张三 (财务)"},
        {"[当前用户名称]", "张三 (财务)"},
        {"currusername", "张三 (财务)"},
        {"[当前用户ID]", "zhang"},
        {"[当前用户id]", "zhang"},
        {"CURRUSERID", "zhang"},
        // Not a placeholder as a whole: unchanged, blanks included.
        {"the date [当天]", "the date [当天]"},
        {"  [当天]x", "  [当天]x"},
        {"[当前用户 ]", "[当前用户 ]"},
        {"", ""},
    };
    for (qint32 type : {1, 2, 3}) {
        // Sets the database type directly: the value must be the same text for each of the three
        // types.
        gDBBase->DB_ISType_ = type;
        for (const Case &c : cases) {
            SCOPED_TRACE(std::to_string(type) + " " + c.text);
            EXPECT_EQ(ReplaceDateUserMacro(QString::fromUtf8(c.text), may), QString::fromUtf8(c.expected));
        }
    }
    // The year is filled up to four digits: 987 becomes "0987".
    EXPECT_EQ(ReplaceDateUserMacro("[当天]", QDate(987, 12, 31)), "0987-12-31");
    EXPECT_EQ(ReplaceDateUserMacro("NOW"), QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_P(PubLicReadDBTest, UserPlaceholderWithoutALoggedInUserFails)
{
    gCurrUser = nullptr;
    // Date placeholders work without a user; only the user placeholder fails, with error 91.
    EXPECT_EQ(ReplaceDateUserMacro("[本年]", QDate(2024, 5, 7)), "2024年");
    EXPECT_EQ(trappedErrorOf([] { ReplaceDateUserMacro("[当前用户ID]", QDate(2024, 5, 7)); }).Number, 91);
}

KORVANE_INSTANTIATE_ON_SQLITE(PubLicReadDBTest);
