// Reading what a person typed into a column: every common way of writing a date gives exactly that
// date, text that is no date or number is refused with the column's caption, empty stays empty.

#include "ledger/TField.h"
#include "ledger/TypedInput.h"

#include <gtest/gtest.h>

namespace {

// A field that belongs to no table is enough for reading input: the type chooses the rules and the
// caption appears in the message of a refusal.
std::unique_ptr<TField> column(qint16 type, const QString &caption)
{
    auto field = std::make_unique<TField>();
    field->setName_Str(QStringLiteral("C1"));
    field->setcViewName_str(caption);
    field->setType_int(type);
    return field;
}

} // namespace

// The forms differ in separator, in leading zeros and in whether a time follows; a date alone must
// give midnight. In 1/15/2026 the month comes first. Blanks around the text are ignored.
TEST(TypedInput, DatesAreReadExactlyInEveryCommonForm)
{
    const QDateTime day(QDate(2026, 1, 15), QTime(0, 0));
    const QDateTime withTime(QDate(2026, 1, 15), QTime(13, 45));
    const struct
    {
        const char *text;
        QDateTime expected;
    } cases[] = {
        {"2026-01-15", day},        {"2026-1-15", day},         {"2026/1/15", day},
        {"2026/01/15", day},        {"2026.01.15", day},        {"2026.1.15", day},
        {"20260115", day},          {" 2026-01-15 ", day},      {"2026年1月15日", day},
        {"1/15/2026", day},         {"2026-01-15 13:45", withTime}, {"2026/1/15 13:45:00", withTime},
        {"20260115 13:45", withTime}, {"2026.01.15 13:45", withTime},
    };
    const auto field = column(-5, QStringLiteral("日期"));
    for (const auto &c : cases) {
        // The texts are UTF-8 in the source, which matters for the form with 年, 月 and 日.
        const TypedInput::Reading reading = TypedInput::read(*field, QString::fromUtf8(c.text));
        EXPECT_EQ(reading.outcome, TypedInput::Outcome::Value) << c.text;
        EXPECT_EQ(reading.value.toDateTime(), c.expected) << c.text;
    }
}

// For dates the text must name a whole day that exists: 2026-02-30 has the right form but no such
// day, 13:45 has no day, and 2026011 is one digit short. For integers the order of the checks
// shows in the outcome: a fraction or a letter is not a number, while a whole number beyond 32
// bits, even written as 1e30, is out of range.
TEST(TypedInput, WhatIsNoValueOfTheColumnIsRefusedWithItsCaption)
{
    // Type -5 is read as a date, -1 as a double, and 0 and -6 as 32-bit integers. 2147483648 is
    // one above the largest integer, and its message shows the text without the blanks around it.
    // 1e400 is beyond what a double can hold, so it is refused as no number rather than as out of
    // range.
    const struct
    {
        qint16 type;
        const char *text;
        TypedInput::Outcome outcome;
        const char *message;
    } cases[] = {
        {-5, "2026-02-30", TypedInput::Outcome::NotADate, "栏目[日期]输入的应该为日期格式,如[2006-08-08]"},
        {-5, "tomorrow", TypedInput::Outcome::NotADate, "栏目[日期]输入的应该为日期格式,如[2006-08-08]"},
        {-5, "13:45", TypedInput::Outcome::NotADate, "栏目[日期]输入的应该为日期格式,如[2006-08-08]"},
        {-5, "2026011", TypedInput::Outcome::NotADate, "栏目[日期]输入的应该为日期格式,如[2006-08-08]"},
        {-1, "x1y", TypedInput::Outcome::NotANumber, "栏目[日期]必须输入数字格式:[0-9],如 1234"},
        {0, "12a", TypedInput::Outcome::NotANumber, "栏目[日期]必须输入数字格式:[0-9],如 1234"},
        // An integer column takes no fraction: it would be stored rounded (3.5 as 4).
        {0, "3.5", TypedInput::Outcome::NotANumber, "栏目[日期]必须输入数字格式:[0-9],如 1234"},
        {0, "12.5", TypedInput::Outcome::NotANumber, "栏目[日期]必须输入数字格式:[0-9],如 1234"},
        {0, "-0.01", TypedInput::Outcome::NotANumber, "栏目[日期]必须输入数字格式:[0-9],如 1234"},
        // A whole number the integer column's 32 bits cannot hold is told as out of range, with
        // what was typed.
        {0, "1e30", TypedInput::Outcome::OutOfRange, "栏目[日期]的值[1e30]超出整数范围"},
        {0, "9999999999", TypedInput::Outcome::OutOfRange, "栏目[日期]的值[9999999999]超出整数范围"},
        {0, " 2147483648 ", TypedInput::Outcome::OutOfRange, "栏目[日期]的值[2147483648]超出整数范围"},
        {0, "-2147483649", TypedInput::Outcome::OutOfRange, "栏目[日期]的值[-2147483649]超出整数范围"},
        {0, "100000000000000000000", TypedInput::Outcome::OutOfRange,
         "栏目[日期]的值[100000000000000000000]超出整数范围"},
        {-6, "99999999999", TypedInput::Outcome::OutOfRange, "栏目[日期]的值[99999999999]超出整数范围"},
        {-1, "1e400", TypedInput::Outcome::NotANumber, "栏目[日期]必须输入数字格式:[0-9],如 1234"},
    };
    for (const auto &c : cases) {
        // One caption serves all the types, so the expected messages differ by outcome and typed
        // text alone.
        const auto field = column(c.type, QStringLiteral("日期"));
        const TypedInput::Reading reading = TypedInput::read(*field, QString::fromUtf8(c.text));
        EXPECT_EQ(reading.outcome, c.outcome) << c.text;
        EXPECT_FALSE(reading.accepted()) << c.text;
        EXPECT_EQ(reading.message, QString::fromUtf8(c.message)) << c.text;
    }
    // 255 characters is the longest text accepted; both sides of the limit are checked.
    const auto text = column(-2, QStringLiteral("名称"));
    const TypedInput::Reading tooLong = TypedInput::read(*text, QString(256, QLatin1Char('a')));
    EXPECT_EQ(tooLong.outcome, TypedInput::Outcome::TooLong);
    EXPECT_EQ(TypedInput::read(*text, QString(255, QLatin1Char('a'))).outcome, TypedInput::Outcome::Value);
}

// Accepted input comes back as a typed value. An integer column takes both ends of the 32-bit
// range, and a double column takes 1e20, which an integer column would refuse as out of range.
TEST(TypedInput, NumbersKeepTheirValueAndEmptyStaysEmpty)
{
    EXPECT_DOUBLE_EQ(TypedInput::read(*column(-1, "金额"), "1234.5").value.toDouble(), 1234.5);
    EXPECT_EQ(TypedInput::read(*column(0, "数量"), " 42 ").value.toLongLong(), 42);
    EXPECT_EQ(TypedInput::read(*column(0, "数量"), "-7.0").value.toLongLong(), -7) << "a whole number written with .0";
    // The ends of the integer column's range, and doubles written in every form the grid takes.
    EXPECT_EQ(TypedInput::read(*column(0, "数量"), "2147483647").value.toLongLong(), 2147483647LL);
    EXPECT_EQ(TypedInput::read(*column(0, "数量"), "-2147483648").value.toLongLong(), -2147483648LL);
    EXPECT_EQ(TypedInput::read(*column(-1, "金额"), "1e20").value.toDouble(), 1e20);
    EXPECT_EQ(TypedInput::read(*column(-1, "金额"), "123456789012345678901").value.toDouble(), 123456789012345678901.0);
    // Blanks alone count as empty before the type is looked at, so no type complains about them.
    // Empty is accepted like a value, but its value is null; a caller has to tell the two apart by
    // the outcome.
    for (qint16 type : {qint16(-5), qint16(-1), qint16(0), qint16(-2)}) {
        const TypedInput::Reading reading = TypedInput::read(*column(type, "c"), QStringLiteral("  "));
        EXPECT_EQ(reading.outcome, TypedInput::Outcome::Empty) << type;
        EXPECT_TRUE(reading.accepted());
        EXPECT_TRUE(reading.value.isNull());
    }
    EXPECT_EQ(TypedInput::read(*column(-2, "名称"), "甲乙").value.toString(), QStringLiteral("甲乙"));
}
