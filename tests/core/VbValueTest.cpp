/*
 * Checks the vb:: conversions of dates, numbers and texts against tables of inputs and expected
 * results. Each table runs in one loop under SCOPED_TRACE, so a failure names its row and the
 * later rows of an EXPECT loop still run. Conversions that must fail go through errorNumberOf,
 * which turns a thrown TrappedError into its number for the comparison. The tests share no state,
 * so their order does not matter.
 */
#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <gtest/gtest.h>

#include <limits>

#include <optional>

namespace {

// An invalid QVariant plays the part of Null. IsDate and IsNumeric answer false for it, CStr and
// Format give an empty text, and CDbl traps an error.
QVariant nullValue()
{
    return QVariant();
}

// Runs f and returns the trapped error number, or 0 when nothing was thrown.
template<typename F>
int errorNumberOf(F f)
{
    // Other exception types are not caught and end up as a failure in gtest. The answer 0 can
    // stand for "nothing thrown" because the errors expected here have numbers above 0.
    try {
        f();
    } catch (const TrappedError &e) {
        return e.Number;
    }
    return 0;
}

TEST(VbValueDates, ParsesTheAcceptedFormsToStorageText)
{
    // A date without a time is stored at midnight, and a time alone gets the day 1899-12-30, from
    // which day numbers count. With slashes and the year last, the month comes first: 5/1/2024 is
    // the first of May. A year and month without a day give the first of that month.
    const struct { const char *text; const char *stored; } cases[] = {
        {"2024-05-01", "2024-05-01 00:00:00"},
        {"2024-5-1", "2024-05-01 00:00:00"},
        {"  2024-05-01  ", "2024-05-01 00:00:00"},
        {"2024-05-01T08:30:00", "2024-05-01 08:30:00"},
        {"2024-05-01 8:30", "2024-05-01 08:30:00"},
        {"2024-05-01 08:30:15", "2024-05-01 08:30:15"},
        {"2024/5/1", "2024-05-01 00:00:00"},
        {"5/1/2024", "2024-05-01 00:00:00"},
        {"12/31/2024 23:59:59", "2024-12-31 23:59:59"},
        {"2024年5月1日", "2024-05-01 00:00:00"},
        {"2024年5月", "2024-05-01 00:00:00"},
        {"2024年12月31日 8:05", "2024-12-31 08:05:00"},
        {"08:30", "1899-12-30 08:30:00"},
        {"8:30:15", "1899-12-30 08:30:15"},
        {"8:30 PM", "1899-12-30 20:30:00"},
        {"12:15 am", "1899-12-30 00:15:00"},
        {"12:15PM", "1899-12-30 12:15:00"},
        {"2024-02-29", "2024-02-29 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QDateTime dt;
        // ASSERT ends the test at a text that does not parse, so dt is compared only after it has
        // been filled.
        ASSERT_TRUE(vb::parseDate(QString::fromUtf8(c.text), &dt));
        EXPECT_EQ(vb::dateToStorageText(dt), QString::fromUtf8(c.stored));
        EXPECT_TRUE(vb::IsDate(QString::fromUtf8(c.text)));
    }
}

TEST(VbValueDates, RejectsWhatIsNoDate)
{
    // Refused are days the calendar lacks (2023-02-29, 2024-04-31), years of two digits, hours
    // that do not fit their AM/PM mark, a T with no time behind it, a day glued to its time, and
    // plain numbers such as 20240501.
    const char *cases[] = {
        "", "   ", "abc", "2023-02-29", "2024-13-01", "2024-04-31", "2024-05-01x", "24-05-01",
        "2024-05-01 25:00", "2024-05-01 8:60", "13:00 PM", "8:30 XM", "5/1/24", "2024/5/1/1",
        "20240501", "12", "1.5", "2024年13月", "2024年5月1", "2024-05-01T", "2024-05-0108:30",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        // The target may be nullptr for these texts: parseDate must answer false without needing a
        // place for the date.
        EXPECT_FALSE(vb::parseDate(QString::fromUtf8(text), nullptr));
        EXPECT_FALSE(vb::IsDate(QString::fromUtf8(text)));
    }
    EXPECT_FALSE(vb::IsDate(nullValue()));
    EXPECT_FALSE(vb::IsDate(45000)); // numbers are not dates to IsDate
    EXPECT_TRUE(vb::IsDate(QDate(2024, 5, 1)));
}

TEST(VbValueDates, CDateConvertsOrMismatches)
{
    EXPECT_EQ(vb::CDate(QStringLiteral("2024-5-1 8:30")), QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
    EXPECT_EQ(vb::CDate(QDate(2024, 5, 1)), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    // Day numbers count from 1899-12-30; the fraction is the time of day.
    EXPECT_EQ(vb::CDate(45413.5), QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
    // The fraction runs forward from midnight for negative numbers too. For -1.25 the whole part
    // -1 gives 1899-12-29, and .25 adds six hours to that day instead of taking them away.
    EXPECT_EQ(vb::CDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // Text that is no date traps 13, a number beyond the range of dates traps 6. The number
    // 45413.5 converts above, but the digits 45413 given as a text are refused.
    EXPECT_EQ(errorNumberOf([] { vb::CDate(QStringLiteral("2024-02-30")); }), 13);
    EXPECT_EQ(errorNumberOf([] { vb::CDate(QStringLiteral("tomorrow")); }), 13);
    EXPECT_EQ(errorNumberOf([] { vb::CDate(QStringLiteral("45413")); }), 13);
    EXPECT_EQ(errorNumberOf([] { vb::CDate(1e9); }), 6);
    // An invalid QDateTime gives an empty storage text and no trapped error.
    EXPECT_EQ(vb::dateToStorageText(QDateTime()), QString());
}

TEST(VbValueNumbers, IsNumeric)
{
    // Commas between digits, the &H prefix and an exponent written with E or D are numeric. A
    // sign, point or exponent letter without its digits is not, and neither is a blank between
    // digits, although Val accepts that one. Booleans count as numbers, dates do not.
    const struct { QVariant value; bool numeric; } cases[] = {
        {QStringLiteral(""), false},     {QStringLiteral(" 12 "), true},  {QStringLiteral("1,000"), true},
        {QStringLiteral("-1.5e3"), true}, {QStringLiteral(".5"), true},    {QStringLiteral("1.5D2"), true},
        {QStringLiteral("&HFF"), true},  {QStringLiteral("&HFG"), false}, {QStringLiteral("12abc"), false},
        {QStringLiteral("1e"), false},   {QStringLiteral("-"), false},    {QStringLiteral("."), false},
        {QStringLiteral("1 2"), false},  {QStringLiteral(",1"), false},   {QStringLiteral("2024-05-01"), false},
        {nullValue(), false},            {QVariant(12), true},            {QVariant(1.5), true},
        {QVariant(true), true},          {QVariant(QDate(2024, 5, 1)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(vb::IsNumeric(c.value), c.numeric);
    }
}

TEST(VbValueNumbers, ValReadsTheLeadingNumber)
{
    // Val skips blanks even between digits, so "1 2 3" is 123, and stops at the first character
    // that does not fit: "1,000" gives 1 and "1.2.3" gives 1.2. An exponent letter without digits
    // is ignored, so "2e+" is 2. &HFFFF is read as a signed 16-bit number, -1, while &H10000 needs
    // more bits and stays 65536. A text with no leading number gives 0.
    const struct { const char *text; double value; } cases[] = {
        {"  12abc", 12},  {"1.5e2", 150}, {"&HFF", 255}, {"", 0},         {"abc", 0},
        {"-3.25", -3.25}, {"1 2 3", 123}, {"\t\n7", 7},  {"1,000", 1},    {".5", 0.5},
        {"1e", 1},        {"2e+", 2},     {"&O17", 15},  {"&HFFFF", -1},  {"&H10000", 65536},
        {"&HZ", 0},       {"+4", 4},      {"1.2.3", 1.2}, {"12D1", 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(vb::Val(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(VbValueNumbers, RoundBankersRoundsHalfToEvenOnTheDecimalText)
{
    // The half is judged on the decimal text because the stored double is often a little off.
    // 9.995 is held slightly below its text and would fall to 9.99, but as a text it is a half and
    // goes to the even 10.00. 2.345 is held slightly above and would rise to 2.35, yet goes to the
    // even 2.34. 2.3451 lies past the half and becomes 2.35.
    const struct { double value; int digits; double rounded; } cases[] = {
        {2.5, 0, 2},        {3.5, 0, 4},       {-2.5, 0, -2},     {-3.5, 0, -4},     {2.345, 2, 2.34},
        {2.355, 2, 2.36},   {1.005, 2, 1.0},   {2.3451, 2, 2.35}, {0.5, 0, 0},       {1.5, 0, 2},
        {9.995, 2, 10.0},   {2.4, 0, 2},       {2.6, 0, 3},       {123.456, 1, 123.5}, {0.0, 2, 0},
        {1234567.5, 0, 1234568}, {0.125, 2, 0.12}, {0.135, 2, 0.14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.digits);
        // EXPECT_DOUBLE_EQ allows a difference of four units in the last place, so results need
        // not match the literal bit for bit.
        EXPECT_DOUBLE_EQ(vb::RoundBankers(c.value, c.digits), c.rounded);
    }
    // A negative digit count traps error 5.
    EXPECT_EQ(errorNumberOf([] { vb::RoundBankers(1.5, -1); }), 5);
}

TEST(VbValueNumbers, CIntCLngCDbl)
{
    // An empty optional means that this conversion must trap the number in error. Rounding to even
    // comes before the range check: 32767.5 becomes 32768, too large for the 16 bits of CInt but
    // fine for CLng, while -32768.5 becomes -32768 and still fits both. True converts to -1.
    const struct { QVariant value; std::optional<int> cint; std::optional<qint32> clng; int error; } cases[] = {
        {QVariant(2.5), 2, 2, 0},
        {QVariant(3.5), 4, 4, 0},
        {QVariant(-2.5), -2, -2, 0},
        {QStringLiteral(" 12 "), 12, 12, 0},
        {QStringLiteral("1,234.5"), 1234, 1234, 0},
        {QStringLiteral("&HFFFF"), -1, -1, 0},
        {QVariant(true), -1, -1, 0},
        {QVariant(32767.4), 32767, 32767, 0},
        {QVariant(32767.5), std::nullopt, 32768, 6},
        {QVariant(-32768.5), -32768, -32768, 0},
        {QVariant(2147483647.5), std::nullopt, std::nullopt, 6},
        {QStringLiteral("abc"), std::nullopt, std::nullopt, 13},
        {QStringLiteral(""), std::nullopt, std::nullopt, 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        if (c.cint)
            EXPECT_EQ(vb::CInt(c.value), *c.cint);
        else
            EXPECT_EQ(errorNumberOf([&] { vb::CInt(c.value); }), c.error);
        if (c.clng)
            EXPECT_EQ(vb::CLng(c.value), *c.clng);
        else
            EXPECT_EQ(errorNumberOf([&] { vb::CLng(c.value); }), c.error);
    }
    EXPECT_DOUBLE_EQ(vb::CDbl(QStringLiteral("1.5e2")), 150);
    // The reverse of CDate: 45413 days from 1899-12-30 lead to 2024-05-01, and noon is the .5.
    EXPECT_DOUBLE_EQ(vb::CDbl(QDateTime(QDate(2024, 5, 1), QTime(12, 0))), 45413.5);
    EXPECT_EQ(errorNumberOf([] { vb::CDbl(QStringLiteral("12abc")); }), 13);
    // That Null traps an error is fixed here, but not which number it has.
    EXPECT_NE(errorNumberOf([] { vb::CDbl(nullValue()); }), 0);
}

TEST(VbValueText, CStr)
{
    // Numbers are written with at most 15 significant digits, which turns 0.1 + 0.2 into 0.3. The
    // exponent form starts at 1E+15 for large numbers and is used for 0.00001 but not yet for
    // 0.0001. Midnight drops the time from the text, and the day 1899-12-30 drops the date.
    const struct { QVariant value; const char *text; } cases[] = {
        {QVariant(12), "12"},
        {QVariant(1.0), "1"},
        {QVariant(1.5), "1.5"},
        {QVariant(-0.25), "-0.25"},
        {QVariant(0.1 + 0.2), "0.3"},
        {QVariant(1e15), "1E+15"},
        {QVariant(123456789012345.0), "123456789012345"},
        {QVariant(0.0001), "0.0001"},
        {QVariant(0.00001), "1E-05"},
        {QVariant(true), "True"},
        {QVariant(false), "False"},
        {QVariant(QDateTime(QDate(2024, 5, 1), QTime(0, 0))), "2024-05-01"},
        {QVariant(QDateTime(QDate(2024, 5, 1), QTime(8, 30))), "2024-05-01 08:30:00"},
        {QVariant(QDateTime(QDate(1899, 12, 30), QTime(8, 30))), "08:30:00"},
        {QVariant(QStringLiteral("abc")), "abc"},
        {nullValue(), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::CStr(c.value), QString::fromUtf8(c.text));
    }
}

// Numbers at the ends of their range keep the runtime's 15-digit form; dates outside four-digit
// years keep their sign and width.
TEST(VbValueText, CStrAtTheEndsOfTheRange)
{
    // 999999999999999.9 has 16 digits; cut to 15 it rounds up to 1000000000000000, which is long
    // enough for the exponent form 1E+15. The year 5 is padded to 0005, and the year 10000 keeps
    // its five digits.
    const struct { QVariant value; const char *text; } cases[] = {
        {QVariant(1.0 / 3), "0.333333333333333"},
        {QVariant(-2.0 / 3), "-0.666666666666667"},
        {QVariant(999999999999999.9), "1E+15"},
        {QVariant(-123456789012345.0), "-123456789012345"},
        {QVariant(1.7976931348623157e308), "1.79769313486232E+308"},
        {QVariant(5e-324), "4.94065645841247E-324"},
        {QVariant(-1.5e-300), "-1.5E-300"},
        {QVariant(1e100), "1E+100"},
        {QVariant(0.000123456789), "0.000123456789"},
        {QVariant(std::numeric_limits<double>::infinity()), "INF"},
        {QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59))), "9999-12-31 23:59:59"},
        {QVariant(QDateTime(QDate(5, 1, 2), QTime(1, 2, 3))), "0005-01-02 01:02:03"},
        {QVariant(QDateTime(QDate(10000, 1, 1), QTime(1, 0))), "10000-01-01 01:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(vb::CStr(c.value), QString::fromUtf8(c.text));
    }
}

TEST(VbValueText, Format)
{
    // Month, day, minute and second have one digit, which shows whether a format pads with zeros,
    // and hour 14 tells the 12-hour clock from the 24-hour clock.
    const QDateTime when(QDate(2024, 5, 1), QTime(14, 5, 9));
    // Semicolons split a number format into parts for positive, negative and zero values: -5 takes
    // the second part, whose brackets replace the minus sign. A percent sign multiplies by 100
    // before rounding, so 0.256 gives 26%. A value that rounds to zero loses its minus, and #
    // leaves out a digit that 0 would print. Text that reads as a number is formatted as one;
    // other text comes back unchanged.
    const struct { QVariant value; const char *format; const char *text; } cases[] = {
        // dates
        {when, "yyyy-mm-dd", "2024-05-01"},
        {when, "YYYY-MM-DD", "2024-05-01"},
        {when, "yyyymmdd", "20240501"},
        {when, "yyyy年m月d日", "2024年5月1日"},
        {when, "hh:nn:ss", "14:05:09"},
        {when, "hh:mm", "14:05"},
        {when, "mm:ss", "05:09"},
        {when, "YYYYMMDDHHMMSS", "20240501140509"},
        {when, "yy-m-d h:n:s", "24-5-1 14:5:9"},
        {when, "hh:nn AM/PM", "02:05 PM"},
        {when, "h:nn a/p", "2:05 p"},
        {when, "yyyy\"y\"mm", "2024y05"},
        {when, "Short Date", "2024-05-01"},
        {when, "Long Date", "2024年5月1日"},
        {when, "Short Time", "14:05"},
        {when, "Long Time", "14:05:09"},
        {when, "General Date", "2024-05-01 14:05:09"},
        {QStringLiteral("2024-5-1"), "yyyymmdd", "20240501"},
        {QStringLiteral("20240501"), "yyyy-mm-dd", "20240501"}, // a number text is no date
        {QStringLiteral("abc"), "yyyy-mm-dd", "abc"},
        {QVariant(45413.5), "yyyy-mm-dd hh:nn", "2024-05-01 12:00"},
        // numbers
        {QVariant(3.14159), "0.00", "3.14"},
        {QVariant(2.345), "0.00", "2.35"}, // Format rounds half away from zero
        {QVariant(-2.5), "0", "-3"},
        {QVariant(1234567.891), "#,##0.00", "1,234,567.89"},
        {QVariant(-1234.5), "#,##0.00", "-1,234.50"},
        {QVariant(0.5), "#,##0.00", "0.50"},
        {QVariant(0.256), "0%", "26%"},
        {QVariant(0.1234), "0.0%", "12.3%"},
        {QVariant(7), "000", "007"},
        {QVariant(12345), "000", "12345"},
        {QVariant(1.5), "#.##", "1.5"},
        {QVariant(0.75), "#.00", ".75"},
        {QVariant(-0.001), "0.00", "0.00"},
        {QVariant(5), "0.00;(0.00)", "5.00"},
        {QVariant(-5), "0.00;(0.00)", "(5.00)"},
        {QVariant(0), "0.00;(0.00);\"zero\"", "zero"},
        {QStringLiteral("12.5"), "0.00", "12.50"},
        {QStringLiteral("1,000"), "0", "1000"},
        {QStringLiteral("abc"), "0.00", "abc"},
        {QVariant(1234.5), "Standard", "1,234.50"},
        {QVariant(1234.5), "Fixed", "1234.50"},
        {QVariant(0.125), "Percent", "12.50%"},
        {QVariant(1234.5), "General Number", "1234.5"},
        {QVariant(1234.5), "", "1234.5"},
        {nullValue(), "yyyy-mm-dd", ""},
        {nullValue(), "0.00", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value.toString().toStdString() << " / " << c.format);
        EXPECT_EQ(vb::Format(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text));
    }
}

} // namespace
