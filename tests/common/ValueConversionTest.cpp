/*
 * Checks functions that turn text into SQL literals and typed values, pick names apart, write
 * numbers in other notations and swap the dimensions of an array. The tests call the functions
 * directly and share no state, so their order does not matter. Larger groups of cases sit in a
 * table that a loop walks, with SCOPED_TRACE naming the failing row. Where a function must refuse
 * its input, the call goes through trappedErrorOf, and the test compares the Number of the error
 * it hands back.
 */
#include "common/PublicFunction_Bas.h"

#include "db/DataHelpers.h"
#include "support/db/EngineTest.h"
#include "support/QtPrinters.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using namespace PublicFunction_Bas;

TEST(FormatSqlValue, LiteralsAndNullConditionsByTypeGroup)
{
    // The type code picks the form. Codes 0 and 131 leave the number bare, -2 and 202 put text in
    // single quotes, and -5 writes a date between # signs, padded and with midnight added. An
    // empty value becomes a condition on the field instead: codes 3 and 7 test for Null, while -3
    // also accepts an empty string. Codes -4, -7 and 11 give an empty result.
    const struct
    {
        QString value;
        qint16 type;
        QString expected;
    } cases[] = {
        {"12", 0, "12"},
        {"1.5", 131, "1.5"},
        {"", 3, " F IS Null "},
        {"abc", -2, "'abc'"},
        {"O'Brien", 202, "'O''Brien'"}, // quotes doubled: the value cannot end the literal
        {"", -3, " (F is null or  F='') "},
        {"2024-5-1", -5, "#2024-05-01 00:00:00#"},
        {"", 7, " F IS Null "},
        {"x", -4, ""},
        {"", -7, ""},
        {"1", 11, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.toStdString() + " / " + std::to_string(c.type));
        EXPECT_EQ(FormatSqlValue(c.value, c.type, QStringLiteral("F")), c.expected);
    }
}

TEST(FormatSqlValue, RefusesValuesThatDoNotSuitTheirGroup)
{
    // A number is written without quotes, so text that merely starts with one must raise an error;
    // passed on, the rest of it would become part of the condition.
    EXPECT_EQ(trappedErrorOf([] { FormatSqlValue(QStringLiteral("1 or 1=1"), 0, QStringLiteral("F")); }).Number, 13);
    EXPECT_EQ(trappedErrorOf([] { FormatSqlValue(QStringLiteral("1# or 1=1"), -5, QStringLiteral("F")); }).Number, 13);
}

TEST(ConvertText, FallsBackByDefaultOrByType)
{
    const QVariant fallback = QStringLiteral("dflt");
    const QDateTime jan1900(QDate(1900, 1, 1), QTime(0, 0));
    const struct
    {
        QString text;
        qint32 code;
        // An absent default differs from a given one. Without it, text that cannot be converted
        // gives the type's own fallback: a qint16 zero, false, or midnight on 1 January 1900.
        std::optional<QVariant> def;
        QVariant expected;
    } cases[] = {
        {"12.5", 0, {}, 12.5},
        {"abc", 0, {}, QVariant::fromValue(qint16(0))},
        {"abc", -1, fallback, fallback},
        {"true", -7, {}, true},
        {"1", -7, {}, true},
        {"yes", -7, {}, false},
        {"yes", -7, fallback, fallback},
        {"2024-05-01", -5, {}, QDateTime(QDate(2024, 5, 1), QTime(0, 0))},
        {"abc", -5, {}, jan1900},
        {"abc", -5, fallback, fallback},
        {"007", -6, {}, QStringLiteral("007")},
        {"x", -2, fallback, QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + std::to_string(c.code));
        EXPECT_EQ(ConvertTextToTyped(c.text, c.code, c.def), c.expected);
    }
    // The kind codes: 3 number, 4 flag, 1 date, others text.
    EXPECT_EQ(ConvertTextByKind(QStringLiteral("7"), 3), QVariant(7.0));
    EXPECT_EQ(ConvertTextByKind(QStringLiteral("Memo"), 3, QVariant(-2)), QVariant(-2));
    EXPECT_EQ(ConvertTextByKind(QStringLiteral("TRUE"), 4), QVariant(true));
    EXPECT_EQ(ConvertTextByKind(QStringLiteral("x"), 1), QVariant(jan1900));
    // Kind 2 does no conversion, so the text comes back as it is and no default is needed.
    EXPECT_EQ(ConvertTextByKind(QStringLiteral("x"), 2), QVariant(QStringLiteral("x")));
}

TEST(NzValue, NullAndOptionallyEmptyGiveTheDefault)
{
    EXPECT_EQ(NzValue(QVariant(), QString(), false), QVariant(QString()));
    EXPECT_EQ(NzValue(QVariant(), 5), QVariant(5));
    // The third argument extends the default to empty text: the same empty string gives "d" with
    // true and stays empty with false.
    EXPECT_EQ(NzValue(QString(), QStringLiteral("d"), true), QVariant(QStringLiteral("d")));
    EXPECT_EQ(NzValue(QString(), QStringLiteral("d"), false), QVariant(QString()));
    // Zero is a value, not an empty one, so it survives even with the flag set.
    EXPECT_EQ(NzValue(0, QStringLiteral("d"), true), QVariant(0));
}

TEST(NamesAndDigits, TablePartsKindsAndYes)
{
    // The split is at the first dot, so "a.b.c" gives "a" and "b.c". Without a dot both parts are
    // the whole name. Brackets and surrounding spaces are dropped.
    const struct
    {
        QString text, table, field;
    } parts[] = {
        {"[Orders] . [Qty]", "Orders", "Qty"},
        {"a.b.c", "a", "b.c"},
        {"Qty", "Qty", "Qty"},
        {" [T] ", "T", "T"},
    };
    for (const auto &p : parts) {
        SCOPED_TRACE(p.text.toStdString());
        EXPECT_EQ(GetTablePart(p.text), p.table);
        EXPECT_EQ(GetFieldPart(p.text), p.field);
    }
    EXPECT_EQ(GetTableKind(QStringLiteral("sysX"), false), 1);
    EXPECT_EQ(GetTableKind(QStringLiteral("USE2024"), false), 2);
    EXPECT_EQ(GetTableKind(QStringLiteral("Vw"), true), 5);
    EXPECT_EQ(GetTableKind(QStringLiteral("SysV"), true), 4);
    EXPECT_TRUE(IsYes(QStringLiteral("是")));
    EXPECT_TRUE(IsYes(QStringLiteral("1")));
    // The match is exact: one trailing space is enough to make it fail.
    EXPECT_FALSE(IsYes(QStringLiteral("是 ")));
    EXPECT_FALSE(IsYes(QStringLiteral("True")));
    // The stamp depends on the clock, so the test can fix its length but not its text.
    EXPECT_EQ(NowStamp().size(), 14);
}

TEST(NamesAndDigits, HexBase36AndColumnLetters)
{
    EXPECT_EQ(BinToHexDigit(QStringLiteral("0000")), "0");
    EXPECT_EQ(BinToHexDigit(QStringLiteral("1010")), "A");
    EXPECT_EQ(BinToHexDigit(QStringLiteral("1111")), "F");
    // A digit other than 0 and 1, or more than four digits, gives an empty string rather than an
    // error.
    EXPECT_EQ(BinToHexDigit(QStringLiteral("102")), "");
    EXPECT_EQ(BinToHexDigit(QStringLiteral("10101")), "");

    // 1295 is 35 * 36 + 35, the last two-digit value, and 2147483647 is the largest qint32. The
    // loop checks both directions on the same pairs.
    const struct
    {
        qint32 value;
        QString text;
    } base36[] = {{0, "0"}, {35, "Z"}, {36, "10"}, {1295, "ZZ"}, {2147483647, "ZIK0ZJ"}};
    for (const auto &b : base36) {
        SCOPED_TRACE(b.value);
        EXPECT_EQ(ToBase36(b.value), b.text);
        EXPECT_EQ(FromBase36(b.text), b.value);
    }
    // Small letters are not folded to capitals. A letter's value is its character code less 55: Z
    // is 90 and gives 35, so a, at 97, gives 42, beyond the base's digits.
    EXPECT_EQ(Base36DigitValue(QLatin1Char('a')), 42);
    // One more than the largest qint32 must raise an error, not wrap round to a negative number.
    EXPECT_EQ(trappedErrorOf([] { FromBase36(QStringLiteral("ZIK0ZK")); }).Number, 6);

    // Letters have no zero digit, so 26 is still Z and 27 starts AA. 702 is 26 * 26 + 26, hence
    // ZZ, and 703 needs a third letter.
    const struct
    {
        qint16 column;
        QString letters;
    } columns[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto &c : columns) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(NumberToLetters(c.column), c.letters);
    }
}

TEST(NamesAndDigits, SpecialCharactersAndTrailingNumbers)
{
    EXPECT_EQ(ReplaceSpecialChars(QStringLiteral("a-b c")), "aHbHc");
    const QString special = QStringLiteral(",'-=+&!@`~#$%^*()/<>.．＇－＿ ");
    // Each character is replaced by one H, full-width forms and the space included, so the length
    // stays the same.
    EXPECT_EQ(ReplaceSpecialChars(special), QString(special.size(), QLatin1Char('H')));
    EXPECT_EQ(ReplaceSpecialChars(QStringLiteral("a_b[]{};:?\\|")), "a_b[]{};:?\\|");

    const struct
    {
        QString text;
        qint32 next;
        QString prefix;
    } cases[] = {
        {"Name", 1, "Name"},
        {"Name7", 8, "Name"},
        {"12", 13, ""},
        {"Col1234567890", 234567891, "Col1"}, // ten digits: only the last nine are the tail
        {"A-1", 1, "A-1"},                   // -1 would give 0
        {"", 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // The old text shows that the function overwrites the prefix even when the result is
        // empty, as for "12".
        QString prefix = QStringLiteral("old");
        EXPECT_EQ(SplitTrailingNumber(c.text, prefix), c.next);
        EXPECT_EQ(prefix, c.prefix);
    }
}

TEST(TransposeArray, SwapsTheDimensions)
{
    const QList<QVariantList> fieldsByRecords = {{1, 2, 3}, {QStringLiteral("a"), QStringLiteral("b"), QVariant()}};
    const QList<QVariantList> expected = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QVariant()}};
    EXPECT_EQ(TransposeArray(fieldsByRecords), expected);
    // Rows of unequal length have no transpose and are refused.
    EXPECT_EQ(trappedErrorOf([] { TransposeArray({{1, 2}, {3}}); }).Number, 9);
}

TEST(StoredWindowSize, KeepsOnlyAUsableNumberOfTwips)
{
    const struct
    {
        const char *text;
        // 0 means that no usable size was stored. Fractions are rounded first, so 10620.6 gives
        // 10621 and 0.4 falls to 0; 10000000 is the largest size accepted.
        int size;
    } cases[] = {
        {"9000", 9000}, {" 10620.6 ", 10621}, {"1", 1}, {"10000000", 10000000},
        {"", 0},        {"宽", 0},            {"0", 0}, {"-5", 0},
        {"0.4", 0},     {"10000001", 0},      {"inf", 0}, {"nan", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StoredWindowSize(QString::fromUtf8(c.text)), c.size);
    }
}

} // namespace
