/*
 * Holds the cases as constant arrays, grouped by theme, together with the small helpers that run
 * them. A runner picks a group from kGroups, names its parameterised test with groupName, and
 * passes the cases to check along with a function that evaluates an expression on its engine. For
 * each case check asks expectedOn for the answer of that engine, skips the case if there is none,
 * and compares the printed text. The clock functions have no fixed answer, so
 * checkCurrentDateAndTime tests them against bounds instead.
 */
#pragma once

// The calls of the program's SQL functions, with what each engine answers: one table that the file
// database's tests and the server's tests both run, so the two engines stay alike.

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>

namespace functioncases {

// Selects which expectation of a Case applies.
enum class Engine { File, Server };

// The expectation of an engine that does not run the case: the call is written for the other
// engine only (its syntax, its types), or the engines genuinely answer otherwise.
inline constexpr char kNotRun[] = "(not run)";

// A call "SELECT <expr>" and its value as the runners print it: NULL, 5, 1.5 (reals always show a
// point), 'text', a timestamp unquoted, or "error: <message>".
struct Case
{
    const char *expr;
    // The whole printed answer, quotes included, because check compares complete strings: "5" is a
    // number and "'5'" a text.
    const char *onFile;
    const char *onServer = nullptr; // nullptr: as on the file database

    // What the engine answers, or nullptr when it does not run the case.
    const char *expectedOn(Engine engine) const
    {
        // A case with a single expectation is valid for both engines. A call meant for the server
        // alone therefore needs kNotRun here and its answer in onServer.
        const char *expected = engine == Engine::File || !onServer ? onFile : onServer;
        // Compares the address, not the characters. That works because kNotRun is one inline array
        // shared by all users; writing the literal "(not run)" in a table instead would make it an
        // expected answer.
        return expected == kNotRun ? nullptr : expected;
    }
};

// The name becomes part of a test name, so it must be unique and consist of letters, digits or
// underscores. The span does not own its cases; the arrays it refers to must live as long as the
// tests run.
struct Group
{
    const char *name;
    std::span<const Case> cases;
};

// Runs cases on one engine; eval gives the value of "SELECT <expr>" as printed above.
template<typename Eval>
void check(Engine engine, std::span<const Case> cases, Eval &&eval)
{
    // There is no exception handling here: eval itself has to turn an SQL error into the text
    // "error: <message>" and must return a QString, or another type with toStdString(). A wrong
    // answer does not stop the loop, so one run shows each deviating case, with the expression in
    // its trace.
    for (const Case &c : cases) {
        const char *expected = c.expectedOn(engine);
        if (!expected)
            continue;
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(eval(c.expr).toStdString(), expected);
    }
}

// Prints a group by its name in test failures.
inline void PrintTo(const Group &group, std::ostream *os)
{
    *os << group.name;
}

// Names the parameterised tests after their groups.
inline std::string groupName(const ::testing::TestParamInfo<Group> &info)
{
    return info.param.name;
}

// Now(), GetDate() and the engine's call of Date() against the clock of the test machine. Each
// bound is read on both sides of the query, so the check holds across a change of day.
template<typename Eval>
void checkCurrentDateAndTime(const char *dateCall, Eval &&eval)
{
    // In this form, with fixed widths and the largest unit first, comparing two texts gives the
    // same result as comparing the times.
    const auto clock = [] { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };
    // The file database gives dates as their storage text, the server as timestamps.
    const auto unquoted = [](QString value) {
        // Strips the quotes only as a pair. The size check keeps a lone quote, which is both first
        // and last character, from being taken for one.
        if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
            value = value.mid(1, value.size() - 2);
        return value;
    };
    // The order of these reads matters: each query has to run between the two clock readings for
    // the bounds to be valid.
    const QString before = clock();
    const QString now = unquoted(eval("Now()"));
    const QString getDate = unquoted(eval("GetDate()"));
    const QString today = unquoted(eval(dateCall));
    const QString after = clock();
    for (const QString &value : {now, getDate}) {
        SCOPED_TRACE(value.toStdString());
        // "yyyy-MM-dd HH:mm:ss" has 19 characters. A value with fractions of a second would be
        // longer and would not compare properly with the bounds, so the check ends here.
        ASSERT_EQ(value.size(), 19);
        EXPECT_GE(value, before);
        EXPECT_LE(value, after);
    }
    // Date() has to give midnight. Its day is compared by the first ten characters, because the
    // full value would lie before the lower bound at any later time of day.
    EXPECT_TRUE(today.endsWith(QStringLiteral(" 00:00:00"))) << today.toStdString();
    EXPECT_GE(today.left(10), before.left(10));
    EXPECT_LE(today.left(10), after.left(10));
}

// A condition is true for any number other than zero, so 0.5 counts as true and is not cut to 0
// first; Null counts as false. Text is read as a number, which makes '0' false and 'abc' a type
// mismatch. Nz with one argument gives empty text for an untyped Null, while on the server the
// declared type decides: 0 for an integer, Null for a timestamp.
inline constexpr Case kConditionsAndNull[] = {
    {"IIf(1, 'a', 'b')", "'a'"},
    {"IIf(-1, 'a', 'b')", "'a'"},
    {"IIf(0, 'a', 'b')", "'b'"},
    {"IIf(NULL, 'a', 'b')", "'b'"},
    {"IIf('2', 'a', 'b')", "'a'"},
    {"IIf('0', 'a', 'b')", "'b'"},
    {"IIf('abc', 'a', 'b')", "error: Type mismatch"},
    {"IIf(0.5, 'a', 'b')", "'a'"},
    {"IIf(0.5::float8, 'a', 'b')", kNotRun, "'a'"},
    {"IIf(2::bigint, 'a', 'b')", kNotRun, "'a'"},
    {"IIf(1 = 2, 'a', NULL)", "NULL"},
    {"IIf(1 = 1, 'a', NULL)", "'a'"},
    {"IIf(NULL::integer, 1, 2)", kNotRun, "2"},
    // On the server the branches share one type: an integer and a numeric give a numeric; SQLite
    // keeps each value's own type.
    {"IIf(1, 1, 2.5)", "1", "1.0"},
    {"IIf('1'::citext, 'a'::citext, 'b')", kNotRun, "'a'"},
    {"IsNull(NULL)", kNotRun, "-1"},
    {"IsNull('')", kNotRun, "0"},
    {"IsNull(NULL, 'x')", kNotRun, "'x'"},
    {"IsNull(5, 0)", kNotRun, "5"},
    // SQLite reads ISNULL, LEFT and RIGHT as keywords, so its calls to them name the function in
    // quotes; on the server a quoted mixed-case name is another name.
    {"\"IsNull\"(NULL)", "-1", kNotRun},
    {"\"IsNull\"('')", "0", kNotRun},
    {"\"IsNull\"(NULL, 'x')", "'x'", kNotRun},
    {"\"IsNull\"(5, 'x')", "5", kNotRun},
    {"Nz(NULL)", "''"},
    {"Nz(NULL::citext)", kNotRun, "''"},
    {"Nz(NULL::integer)", kNotRun, "0"},
    {"Nz(NULL::timestamp)", kNotRun, "NULL"},
    {"Nz(NULL, 0)", "0"},
    // On the server both values must share one type.
    {"Nz('a', 0)", "'a'", kNotRun},
    {"Nz('a', 'b')", "'a'"},
};

// Searches ignore case, and the similar functions differ at the edges. InStr takes the text first,
// refuses start 0 and finds an empty text at 1; CharIndex takes the sought text first, accepts
// start 0 and gives 0 for an empty one. Mid refuses a start below 1, but Substring counts the
// positions before the text: from 0 with length 3 it covers 0, 1 and 2 and returns 'ab'. Without a
// second argument Trim removes blanks but keeps a tab.
inline constexpr Case kText[] = {
    {"Len('abc')", "3"},
    {"Len('中文字')", "3"},
    {"Len('')", "0"},
    {"Len(NULL)", "NULL"},
    {"Len(12.5)", "4"},
    {"Len('abc'::citext)", kNotRun, "3"},
    {"Mid('abcdef', 2, 3)", "'bcd'"},
    {"Mid('abcdef', 4)", "'def'"},
    {"Mid('abc', 5)", "''"},
    {"Mid('abc', 0)", "error: Invalid procedure call or argument"},
    {"Mid('abc', 1, -1)", "error: Invalid procedure call or argument"},
    {"Mid(NULL, 1)", "NULL"},
    {"Mid('abcdef'::citext, 2.5, 2)", kNotRun, "'bc'"},
    {"InStr('abcabc', 'BC')", "2"},
    {"InStr(3, 'abcabc', 'bc')", "5"},
    {"InStr('abc', 'x')", "0"},
    {"InStr('abc', '')", "1"},
    {"InStr('', 'a')", "0"},
    {"InStr(0, 'abc', 'a')", "error: Invalid procedure call or argument"},
    {"InStr(NULL, 'a')", "NULL"},
    {"InStr('ÄBC'::citext, 'äb'::citext)", kNotRun, "1"},
    {"CharIndex('BC', 'abcabc')", "2"},
    {"CharIndex('bc', 'abcabc', 3)", "5"},
    {"CharIndex('bc', 'abcabc', 0)", "2"},
    {"CharIndex('x', 'abc')", "0"},
    {"CharIndex('', 'abc')", "0"},
    {"CharIndex(NULL, 'abc')", "NULL"},
    {"LTrim('  a b  ')", "'a b  '"},
    {"RTrim('  a b  ')", "'  a b'"},
    {"Trim('  a b  ')", "'a b'"},
    {"Trim(' \ta ')", "'\ta'"},
    {"Trim('xxaxx', 'x')", "'a'"},
    {"LTrim('xxaxx', 'x')", "'axx'"},
    {"CharIndex('b'::citext, 'ABC'::citext)", kNotRun, "2"},
    {"UCase('abcäé')", "'ABCÄÉ'"},
    // The server's built-in Upper maps letter by letter.
    {"Upper('straße')", "'STRASSE'", "'STRAßE'"},
    {"UCase('ab'::citext)", kNotRun, "'AB'"},
    {"LCase('ABCÄ')", "'abcä'"},
    {"Lower(NULL)", "NULL"},
    {"LCase(NULL)", "NULL"},
    // The server's own Left, Right and Substring serve the program's calls.
    {"Left('abcdef', 2)", kNotRun, "'ab'"},
    {"Right('abcdef'::citext, 2)", kNotRun, "'ef'"},
    {"Left('ab', 5)", kNotRun, "'ab'"},
    {"Left(NULL, 2)", kNotRun, "NULL"},
    // SQLite's calls of the same, in quotes (see IsNull).
    {"\"Left\"('abcdef', 2)", "'ab'", kNotRun},
    {"\"Right\"('abcdef', 2)", "'ef'", kNotRun},
    {"\"Left\"('ab', 5)", "'ab'", kNotRun},
    {"\"Left\"(NULL, 2)", "NULL", kNotRun},
    {"Substring('abcdef', 2, 3)", "'bcd'"},
    {"Substring('abcdef', 0, 3)", "'ab'"},
    {"Substring('abcdef', -1, 4)", "'ab'"},
    {"Substring('abcdef', -3, 2)", "''"},
    {"Substring('abc', 2, 10)", "'bc'"},
};

// CInt rounds halves to the even number: 2.5 gives 2 and 3.5 gives 4. The range is checked after
// rounding, so 32767.5 becomes 32768 and overflows. CLng reads '&HFFFF' as a signed 16-bit value,
// which is -1. Val takes the number at the start of a text, skips blanks even between digits ('1
// 2' gives 12) and answers 0 where there is none, whereas CDbl refuses such text. On the file
// database Str keeps a leading place for the sign, hence ' 12' and '-12'.
inline constexpr Case kConversions[] = {
    // The server's Str rounds to a whole number right-aligned in ten characters.
    {"Str(12)", "' 12'", "'        12'"},
    {"Str(-12)", "'-12'", "'       -12'"},
    {"Str(1.5)", "' 1.5'", "'         2'"},
    {"Str(NULL)", "NULL"},
    {"Str('7')", "' 7'", "'         7'"},
    {"Str(1e20)", "' 1E+20'", "'**********'"},
    {"Str(2026) || '-' || Str(12) || '-1'", kNotRun, "'      2026-        12-1'"},
    {"CDate('2024-5-1')", "'2024-05-01 00:00:00'", "2024-05-01 00:00:00"},
    {"CDate('2024-05-01 08:05:09')", "'2024-05-01 08:05:09'", "2024-05-01 08:05:09"},
    {"CDate(TIMESTAMP '2024-05-01 08:05:09')", kNotRun, "2024-05-01 08:05:09"},
    {"CDate('abc')", "error: Type mismatch"},
    {"CDate(NULL)", "NULL"},
    {"CStr(1.0)", "'1'"},
    {"CStr(12)", "'12'"},
    {"CStr(0.1::float8 + 0.2::float8)", kNotRun, "'0.3'"},
    {"CStr(0.00001)", "'1E-05'"},
    // SQLite has no booleans: a comparison is the number 1.
    {"CStr(1 = 1)", "'1'", "'True'"},
    {"CStr(TIMESTAMP '2024-05-01 14:05:09')", kNotRun, "'2024-05-01 14:05:09'"},
    {"CInt(2.5)", "2"},
    {"CInt(3.5)", "4"},
    {"CInt(-2.5)", "-2"},
    {"CInt('12')", "12"},
    {"CInt('1,234.5')", "1234"},
    {"CInt(32767.5)", "error: Overflow"},
    {"CInt('abc')", "error: Type mismatch"},
    {"CInt('12'::citext)", kNotRun, "12"},
    {"CLng(2147483647)", "2147483647"},
    {"CLng(2147483648)", "error: Overflow"},
    {"CLng('&HFFFF')", "-1"},
    {"CLng(NULL)", "NULL"},
    {"CDbl('1.5')", "1.5"},
    {"CDbl(2)", "2.0"},
    {"CDbl(' 1e3 ')", "1000.0"},
    {"CDbl('x')", "error: Type mismatch"},
    {"Val('  12abc')", "12.0"},
    {"Val('1 2')", "12.0"},
    {"Val('-.5e2x')", "-50.0"},
    {"Val('&HFF')", "255.0"},
    {"Val('&O17')", "15.0"},
    {"Val('')", "0.0"},
    {"Val('abc'::citext)", kNotRun, "0.0"},
    {"Val(NULL)", "NULL"},
};

inline constexpr Case kFormat[] = {
    {"Format(3.14159, '0.00')", "'3.14'"},
    {"Format(2.345, '0.00')", "'2.35'"},
    {"Format(1234567.5, '#,##0.00')", "'1,234,567.50'"},
    {"Format(1234, '#,###')", "'1,234'"},
    {"Format(5, '000')", "'005'"},
    {"Format(0.5, '#.##')", "'.5'"},
    {"Format(0.256, '0%')", "'26%'"},
    {"Format(-3.5, '0.0;(0.0)')", "'(3.5)'"},
    {"Format(0, '0;-0;\"zero\"')", "'zero'"},
    {"Format(-0.001, '0.00')", "'0.00'"},
    {"Format(1234.5, 'Standard')", "'1,234.50'"},
    {"Format('12.5'::citext, '0.00')", kNotRun, "'12.50'"},
    {"Format('abc', '0.00')", "'abc'"},
    {"Format('2024-05-01 14:05:09', 'yyyy年m月d日 hh:mm')", "'2024年5月1日 14:05'"},
    {"Format('2024-05-01 14:05:09', 'yyyy-mm-dd')", "'2024-05-01'"},
    {"Format('2024-05-01 14:05:09', 'YYYY-MM-DD')", "'2024-05-01'"},
    {"Format('2024-05-01 14:05:09', 'mm:ss')", "'05:09'"},
    {"Format('2024-05-01 15:04:05', 'h:m:s AM/PM')", "'3:4:5 PM'"},
    {"Format('2024-05-01 00:04:05', 'hh:nn a/p')", "'12:04 a'"},
    {"Format(TIMESTAMP '2024-05-01 14:05:09', 'yy/m/d')", kNotRun, "'24/5/1'"},
    {"Format(DATE '2024-05-01', 'Long Date')", kNotRun, "'2024年5月1日'"},
    {"Format('2024-05-01', 'General Date')", "'2024-05-01'"},
    {"Format('abc', 'yyyy')", "'abc'"},
    {"Format(NULL, '0.00')", "NULL"},
    {"Format(12.5)", "'12.5'"},
    // A text of its own is no format for the server's built-in here.
    {"Format('100%')", "'100%'"},
    {"Format('x'::citext)", kNotRun, "'x'"},
};

// Dates may be written in several forms; a missing day counts as 1, and a time alone falls on
// 1899-12-30, so its year is 1899. Impossible dates such as 30 February and plain numbers are
// refused. Weeks begin on Sunday: 5 May 2024 is weekday 1 and the Saturday before it is 7. Week 1
// is the one containing 1 January, so 6 January 2024 is still in week 1 and Sunday the 7th opens
// week 2. 'y' is the day of the year, 'n' the minute.
inline constexpr Case kDateParts[] = {
    {"Year('2024-05-01 14:05:09')", "2024"},
    {"Year(TIMESTAMP '2024-05-01 14:05:09')", kNotRun, "2024"},
    {"Year(DATE '2024-05-01')", kNotRun, "2024"},
    {"Month('2024/5/1')", "5"},
    {"Month('5/1/2024'::citext)", kNotRun, "5"},
    {"Day('2024年5月7日')", "7"},
    {"Hour('2024-05-01 14:05:09')", "14"},
    {"Day('2024年5月')", "1"},
    {"Hour('2024-05-01T14:05:09')", "14"},
    {"Hour('2024-05-01 2:05 PM')", "14"},
    {"Minute('2024-05-01 14:05:09')", "5"},
    {"Second('2024-05-01 14:05:09')", "9"},
    {"Second('14:05:09')", "9"},
    {"Year('14:05')", "1899"},
    {"Year(NULL)", "NULL"},
    {"Year('abc')", "error: Data type mismatch in criteria expression."},
    {"Year('2024-02-30')", "error: Data type mismatch in criteria expression."},
    {"Year('2024-05-0108:00')", "error: Data type mismatch in criteria expression."},
    {"Month(20240501)", "error: Data type mismatch in criteria expression."},
    // 2024-05-01 is a Wednesday.
    {"DatePart('yyyy', '2024-05-01')", "2024"},
    {"DatePart('year', '2024-05-01')", "2024"},
    {"DatePart('YY', '2024-05-01')", "2024"},
    {"DatePart('q', '2024-05-01')", "2"},
    {"DatePart('quarter', '2024-12-01')", "4"},
    {"DatePart('qq', '2024-01-01')", "1"},
    {"DatePart('M', '2024-05-01')", "5"},
    {"DatePart('mm', '2024-05-01')", "5"},
    {"DatePart('month', '2024-05-01')", "5"},
    {"DatePart('y', '2024-02-01')", "32"},
    {"DatePart('dayofyear', '2024-12-31')", "366"},
    {"DatePart('dy', '2024-02-01')", "32"},
    {"DatePart('d', '2024-05-01')", "1"},
    {"DatePart('day', '2024-05-07')", "7"},
    {"DatePart('dd', '2024-05-07')", "7"},
    {"DatePart('w', '2024-05-01')", "4"},
    {"DatePart('weekday', '2024-05-05')", "1"},
    {"DatePart('dw', '2024-05-04')", "7"},
    {"DatePart('ww', '2024-01-06')", "1"},
    {"DatePart('week', '2024-01-07')", "2"},
    {"DatePart('wk', '2024-12-31')", "53"},
    {"DatePart('h', '2024-05-01 14:05:09')", "14"},
    {"DatePart('hour', '2024-05-01 14:05:09')", "14"},
    {"DatePart('hh', '2024-05-01 14:05:09')", "14"},
    {"DatePart('n', '2024-05-01 14:05:09')", "5"},
    {"DatePart('minute', '2024-05-01 14:05:09')", "5"},
    {"DatePart('mi', '2024-05-01 14:05:09')", "5"},
    {"DatePart('s', '2024-05-01 14:05:09')", "9"},
    {"DatePart('second', '2024-05-01 14:05:09')", "9"},
    {"DatePart('ss', '2024-05-01 14:05:09')", "9"},
    {"DatePart('yyyy'::citext, TIMESTAMP '2024-05-01 14:05:09')", kNotRun, "2024"},
    {"DatePart('fortnight', '2024-05-01')", "error: Invalid procedure call or argument"},
    {"DatePart('d', NULL)", "NULL"},
};

// The result of adding months, quarters or years is held to the last day of the target month: 31
// January plus one month is 29 February 2024, and 30 November plus one quarter is 28 February
// 2025. Both 'w' and 'y' add single days, while 'ww' adds seven at a time. A fractional count is
// cut, so 1.9 adds one day. Year 10024 is past the last supported year and overflows. Most cases
// need two expectations because the file database returns dates as quoted text.
inline constexpr Case kDateAdd[] = {
    {"DateAdd('d', 1, '2024-05-01')", "'2024-05-02 00:00:00'", "2024-05-02 00:00:00"},
    {"DateAdd('day', -1, '2024-03-01')", "'2024-02-29 00:00:00'", "2024-02-29 00:00:00"},
    {"DateAdd('M', 1, '2024-01-31')", "'2024-02-29 00:00:00'", "2024-02-29 00:00:00"},
    {"DateAdd('month', 1, '2023-01-31 08:30')", "'2023-02-28 08:30:00'", "2023-02-28 08:30:00"},
    {"DateAdd('mm', -1, '2024-03-31')", "'2024-02-29 00:00:00'", "2024-02-29 00:00:00"},
    {"DateAdd('m', 1, TIMESTAMP '2024-01-31 10:00:00')", kNotRun, "2024-02-29 10:00:00"},
    {"DateAdd('q', 1, '2024-11-30')", "'2025-02-28 00:00:00'", "2025-02-28 00:00:00"},
    {"DateAdd('yyyy', 1, '2024-02-29')", "'2025-02-28 00:00:00'", "2025-02-28 00:00:00"},
    {"DateAdd('yy', -2, '2024-05-01')", "'2022-05-01 00:00:00'", "2022-05-01 00:00:00"},
    {"DateAdd('ww', 2, '2024-05-01')", "'2024-05-15 00:00:00'", "2024-05-15 00:00:00"},
    {"DateAdd('wk', 1, '2024-12-30')", "'2025-01-06 00:00:00'", "2025-01-06 00:00:00"},
    {"DateAdd('y', 1, '2024-12-31')", "'2025-01-01 00:00:00'", "2025-01-01 00:00:00"},
    {"DateAdd('w', 1, '2024-05-01')", "'2024-05-02 00:00:00'", "2024-05-02 00:00:00"},
    {"DateAdd('h', 12, '2024-05-01 14:00:00')", "'2024-05-02 02:00:00'", "2024-05-02 02:00:00"},
    {"DateAdd('hh', -15, '2024-05-01 14:00:00')", "'2024-04-30 23:00:00'", "2024-04-30 23:00:00"},
    {"DateAdd('n', 90, '2024-05-01 23:00')", "'2024-05-02 00:30:00'", "2024-05-02 00:30:00"},
    {"DateAdd('mi', 1, '2024-05-01 23:59')", "'2024-05-02 00:00:00'", "2024-05-02 00:00:00"},
    {"DateAdd('s', 61, '2024-12-31 23:59:59')", "'2025-01-01 00:01:00'", "2025-01-01 00:01:00"},
    {"DateAdd('d', 1.9, '2024-05-01')", "'2024-05-02 00:00:00'", "2024-05-02 00:00:00"},
    {"DateAdd('d', -1, DATE '2024-03-01')", kNotRun, "2024-02-29 00:00:00"},
    {"DateAdd('yyyy', 8000, '2024-05-01')", "error: Overflow"},
    {"DateAdd('d', NULL, '2024-05-01')", "NULL"},
    {"DateAdd('d', 1, 'abc')", "error: Data type mismatch in criteria expression."},
};

// The result is the number of unit boundaries crossed, not the time elapsed: 31 December to 1
// January is one year, while 1 January to 31 December is none. For months that gives 2 * 12 + (2 -
// 11) = 15 from November 2023 to February 2025. 'w' differs by counting full weeks cut towards
// zero: 13 days give 1, and -13 days give -1, where rounding down would give -2. Swapping the
// dates changes the sign.
inline constexpr Case kDateDiffCountsBoundaries[] = {
    {"DateDiff('yyyy', '2024-12-31', '2025-01-01')", "1"},
    {"DateDiff('year', '2024-01-01', '2024-12-31')", "0"},
    {"DateDiff('q', '2024-03-31', '2024-04-01')", "1"},
    {"DateDiff('qq', '2024-01-01', '2023-12-31')", "-1"},
    {"DateDiff('m', '2024-01-31', '2024-02-01')", "1"},
    {"DateDiff('month', '2024-01-01', '2024-01-31')", "0"},
    {"DateDiff('mm', '2023-11-15', '2025-02-01')", "15"},
    {"DateDiff('d', '2024-05-01 23:59', '2024-05-02 00:01')", "1"},
    {"DateDiff('day', '2024-01-01', '2025-01-01')", "366"},
    {"DateDiff('dd', '2024-05-10', '2024-05-01')", "-9"},
    {"DateDiff('y', '2024-05-01', '2024-05-03')", "2"},
    // Whole weeks for "w", week boundaries (Sundays) for "ww", days for the server's weekday.
    {"DateDiff('w', '2024-05-01', '2024-05-14')", "1"},
    {"DateDiff('w', '2024-05-14', '2024-05-01')", "-1"},
    {"DateDiff('ww', '2024-05-04', '2024-05-05')", "1"},
    {"DateDiff('week', '2024-05-05', '2024-05-11')", "0"},
    {"DateDiff('dw', '2024-05-01', '2024-05-14')", "13"},
    {"DateDiff('h', '2024-05-01 08:59', '2024-05-01 09:00')", "1"},
    {"DateDiff('hour', '2024-05-01 08:00', '2024-05-01 08:59:59')", "0"},
    {"DateDiff('h', '1899-12-30 00:30', '1899-12-29 23:30')", "-1"},
    {"DateDiff('n', '2024-05-01 08:00:59', '2024-05-01 08:01:00')", "1"},
    {"DateDiff('mi', '2024-05-01 23:30', '2024-05-02 00:30')", "60"},
    {"DateDiff('s', '2024-05-01 23:59:59', '2024-05-02')", "1"},
    {"DateDiff('ss', '2024-05-02', '2024-05-01')", "-86400"},
    // Dates of any type on either side.
    {"DateDiff('d', TIMESTAMP '2024-05-01 10:00:00', '2024-05-03')", kNotRun, "2"},
    {"DateDiff('d', '2024-05-01', TIMESTAMP '2024-05-03 10:00:00')", kNotRun, "2"},
    {"DateDiff('d', DATE '2024-05-01', DATE '2024-06-01')", kNotRun, "31"},
    {"DateDiff('d', NULL, '2024-05-01')", "NULL"},
    {"DateDiff('d', '2024-05-01', 'x')", "error: Data type mismatch in criteria expression."},
};

// A length cuts the finished text: style 120 in varchar(10) leaves just the date. Text that is no
// date ignores the style. The text '      2026-        12-1' is what the server's Str builds in
// kConversions, so blanks within a date must be accepted. 'int' cuts 12.9 to 12, but numeric(10,0)
// rounds 2.5 up to 3, unlike CInt. Range errors name the target type: 40000 is above the smallint
// limit of 32767. On the server numeric targets come back as text, hence the quoted second
// expectations.
inline constexpr Case kConvert[] = {
    {"Convert('varchar(10)', '2024-05-01 14:05:09', 120)", "'2024-05-01'"},
    {"Convert('varchar', '2024-05-01 14:05:09', 120)", "'2024-05-01 14:05:09'"},
    {"Convert('varchar(19)', '2024-5-1 8:05', 120)", "'2024-05-01 08:05:00'"},
    {"Convert('varchar', '2024-05-01 14:05:09', 23)", "'2024-05-01'"},
    {"Convert('nvarchar(8)', '2024-05-01 14:05:09', 112)", "'20240501'"},
    {"Convert('char(10)', '2024-05-01 14:05:09', 102)", "'2024.05.01'"},
    {"Convert('nchar', '2024-05-01 14:05:09', 111)", "'2024/05/01'"},
    {"Convert('varchar(8)', '2024-05-01 14:05:09', 108)", "'14:05:09'"},
    {"Convert('varchar(10)', TIMESTAMP '2024-05-01 14:05:09', 120)", kNotRun, "'2024-05-01'"},
    {"Convert('varchar', TIMESTAMP '2024-05-01 14:05:09')", kNotRun, "'2024-05-01 14:05:09'"},
    {"Convert('varchar', '2024-05-01 14:05:09', 999)", "error: Convert style 999 is not supported."},
    {"Convert('varchar', '2024-05-01 14:05:09')", "'2024-05-01 14:05:09'"},
    {"Convert('VARCHAR(4)', 'abcdef')", "'abcd'"},
    {"Convert('varchar'::citext, 'abc'::citext)", kNotRun, "'abc'"},
    {"Convert('varchar', 12)", "'12'"},
    {"Convert('varchar', 'abc', 120)", "'abc'"},
    {"Convert('varchar', NULL)", "NULL"},
    {"Convert('datetime', '2024/5/1 8:05')", "'2024-05-01 08:05:00'"},
    {"Convert('smalldatetime', '2024-05-01')", "'2024-05-01 00:00:00'"},
    {"Convert('date', '2024-05-01 08:05')", "'2024-05-01 00:00:00'"},
    {"Convert('datetime', '      2026-        12-1')", "'2026-12-01 00:00:00'"},
    {"Convert('datetime', ' 2026-1-1')", "'2026-01-01 00:00:00'"},
    {"Convert('datetime', 'abc')", "error: Conversion failed when converting date and/or time from character string."},
    {"Convert('datetime', 5)", "error: Conversion failed when converting date and/or time from character string."},
    {"Convert('int', '42')", "42", "'42'"},
    {"Convert('int', 12.9)", "12", "'12'"},
    {"Convert('bigint', 5000000000)", "5000000000", "'5000000000'"},
    {"Convert('smallint', 40000)", "error: Arithmetic overflow error converting expression to data type smallint."},
    {"Convert('tinyint', -1)", "error: Arithmetic overflow error converting expression to data type tinyint."},
    {"Convert('int', 'abc')", "error: Conversion failed when converting the value 'abc' to data type int."},
    {"Convert('float', '1.5')", "1.5", "'1.5'"},
    {"Convert('real', 2)", "2.0", "'2'"},
    {"Convert('decimal(10, 2)', 1.235)", "1.24", "'1.24'"},
    {"Convert('numeric(10,0)', 2.5)", "3.0", "'3'"},
    {"Convert('money', '1.23456')", "1.2346", "'1.2346'"},
    {"Convert('float', 'x')", "error: Error converting data type to float."},
    {"Convert('xml', 'x')", "error: Convert to type 'xml' is not supported."},
};

// A new array has to be entered here as well, or runners that go through kGroups will not see it.
// The spans stay valid because the arrays have static storage.
inline constexpr Group kGroups[] = {
    {"ConditionsAndNull", kConditionsAndNull},
    {"Text", kText},
    {"Conversions", kConversions},
    {"Format", kFormat},
    {"DateParts", kDateParts},
    {"DateAdd", kDateAdd},
    {"DateDiffCountsBoundaries", kDateDiffCountsBoundaries},
    {"Convert", kConvert},
};

} // namespace functioncases
