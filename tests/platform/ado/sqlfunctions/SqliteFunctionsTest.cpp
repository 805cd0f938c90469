#include "platform/ado/sqlfunctions/SqliteFunctions.h"

#include "common/TrappedError.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <new>
#include <stdexcept>

namespace {

class SqliteFunctionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        ado::sqlfunctions::registerFunctions(m_db);
    }
    void TearDown() override { sqlite3_close(m_db); }

    // The value of "SELECT <expr>" as text: NULL, 5, 1.5 (reals always show a point), 'text', or
    // "error: <message>".
    QString eval(const char *expr)
    {
        const QByteArray sql = QByteArray("SELECT ") + expr;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        QString result;
        if (sqlite3_step(stmt) != SQLITE_ROW) {
            result = QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(m_db));
        } else {
            switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_NULL:
                result = QStringLiteral("NULL");
                break;
            case SQLITE_INTEGER:
                result = QString::number(sqlite3_column_int64(stmt, 0));
                break;
            case SQLITE_FLOAT:
                result = QString::number(sqlite3_column_double(stmt, 0), 'g', 15);
                if (!result.contains(QLatin1Char('.')) && !result.contains(QLatin1Char('e')))
                    result += QStringLiteral(".0");
                break;
            default:
                result = QLatin1Char('\'')
                         + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)))
                         + QLatin1Char('\'');
                break;
            }
        }
        sqlite3_finalize(stmt);
        return result;
    }

    struct Case
    {
        const char *expr;
        const char *expected;
    };

    template<size_t N>
    void check(const Case (&cases)[N])
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expr);
            EXPECT_EQ(eval(c.expr).toStdString(), c.expected);
        }
    }

    sqlite3 *m_db = nullptr;
};

// SQLite reads ISNULL, LEFT and RIGHT as keywords, so calls to them name the function in quotes.
TEST_F(SqliteFunctionsTest, ConditionsAndNull)
{
    const Case cases[] = {
        {"IIf(1, 'a', 'b')", "'a'"},
        {"IIf(-1, 'a', 'b')", "'a'"},
        {"IIf(0, 'a', 'b')", "'b'"},
        {"IIf(NULL, 'a', 'b')", "'b'"},
        {"IIf('2', 'a', 'b')", "'a'"},
        {"IIf('0', 'a', 'b')", "'b'"},
        {"IIf(0.5, 'a', 'b')", "'a'"},
        {"IIf(1 = 2, 'a', NULL)", "NULL"},
        {"\"IsNull\"(NULL)", "-1"},
        {"\"IsNull\"('')", "0"},
        {"\"IsNull\"(NULL, 'x')", "'x'"},
        {"\"IsNull\"(5, 'x')", "5"},
        {"Nz(NULL)", "''"},
        {"Nz(NULL, 0)", "0"},
        {"Nz('a', 0)", "'a'"},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, Text)
{
    const Case cases[] = {
        {"Len('abc')", "3"},
        {"Len('中文字')", "3"},
        {"Len('')", "0"},
        {"Len(NULL)", "NULL"},
        {"Len(12.5)", "4"},
        {"Mid('abcdef', 2, 3)", "'bcd'"},
        {"Mid('abcdef', 4)", "'def'"},
        {"Mid('abc', 5)", "''"},
        {"Mid('abc', 0)", "error: Invalid procedure call or argument"},
        {"Mid(NULL, 1)", "NULL"},
        {"Substring('abcdef', 2, 3)", "'bcd'"},
        {"Substring('abcdef', 0, 3)", "'ab'"},
        {"Substring('abcdef', -1, 4)", "'ab'"},
        {"Substring('abcdef', -3, 2)", "''"},
        {"Substring('abc', 2, 10)", "'bc'"},
        {"\"Left\"('abcdef', 2)", "'ab'"},
        {"\"Right\"('abcdef', 2)", "'ef'"},
        {"\"Left\"('ab', 5)", "'ab'"},
        {"\"Left\"(NULL, 2)", "NULL"},
        {"InStr('abcabc', 'BC')", "2"},
        {"InStr(3, 'abcabc', 'bc')", "5"},
        {"InStr('abc', 'x')", "0"},
        {"InStr('abc', '')", "1"},
        {"InStr('', 'a')", "0"},
        {"InStr(NULL, 'a')", "NULL"},
        {"CharIndex('BC', 'abcabc')", "2"},
        {"CharIndex('bc', 'abcabc', 3)", "5"},
        {"CharIndex('bc', 'abcabc', 0)", "2"},
        {"CharIndex('x', 'abc')", "0"},
        {"CharIndex(NULL, 'abc')", "NULL"},
        {"LTrim('  a b  ')", "'a b  '"},
        {"RTrim('  a b  ')", "'  a b'"},
        {"Trim('  a b  ')", "'a b'"},
        {"Trim(' \ta ')", "'\ta'"},
        {"Trim('xxaxx', 'x')", "'a'"},
        {"LTrim('xxaxx', 'x')", "'axx'"},
        {"UCase('abcäé')", "'ABCÄÉ'"},
        {"Upper('straße')", "'STRASSE'"},
        {"LCase('ABCÄ')", "'abcä'"},
        {"Lower(NULL)", "NULL"},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, Conversions)
{
    const Case cases[] = {
        {"Str(12)", "' 12'"},
        {"Str(-12)", "'-12'"},
        {"Str(1.5)", "' 1.5'"},
        {"Str(NULL)", "NULL"},
        {"CStr(1.0)", "'1'"},
        {"CStr(12)", "'12'"},
        {"CInt(2.5)", "2"},
        {"CInt(3.5)", "4"},
        {"CInt('12')", "12"},
        {"CInt(32767.5)", "error: Overflow"},
        {"CInt('abc')", "error: Type mismatch"},
        {"CLng(2147483647)", "2147483647"},
        {"CLng(2147483648)", "error: Overflow"},
        {"CLng(NULL)", "NULL"},
        {"CDbl('1.5')", "1.5"},
        {"CDbl(2)", "2.0"},
        {"Val('  12abc')", "12.0"},
        {"Val('&HFF')", "255.0"},
        {"Val('')", "0.0"},
        {"Format(3.14159, '0.00')", "'3.14'"},
        {"Format(1234567.5, '#,##0.00')", "'1,234,567.50'"},
        {"Format('2024-05-01 14:05:09', 'yyyy年m月d日 hh:mm')", "'2024年5月1日 14:05'"},
        {"Format(NULL, '0.00')", "NULL"},
        {"Format(12.5)", "'12.5'"},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, DateParts)
{
    const Case cases[] = {
        {"Year('2024-05-01 14:05:09')", "2024"},
        {"Month('2024/5/1')", "5"},
        {"Day('2024年5月7日')", "7"},
        {"Hour('2024-05-01 14:05:09')", "14"},
        {"Minute('2024-05-01 14:05:09')", "5"},
        {"Second('2024-05-01 14:05:09')", "9"},
        {"Year(NULL)", "NULL"},
        {"Year('abc')", "error: Data type mismatch in criteria expression."},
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
        {"DatePart('fortnight', '2024-05-01')", "error: Invalid procedure call or argument"},
        {"DatePart('d', NULL)", "NULL"},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, DateAdd)
{
    const Case cases[] = {
        {"DateAdd('d', 1, '2024-05-01')", "'2024-05-02 00:00:00'"},
        {"DateAdd('day', -1, '2024-03-01')", "'2024-02-29 00:00:00'"},
        {"DateAdd('M', 1, '2024-01-31')", "'2024-02-29 00:00:00'"},
        {"DateAdd('month', 1, '2023-01-31 08:30')", "'2023-02-28 08:30:00'"},
        {"DateAdd('mm', -1, '2024-03-31')", "'2024-02-29 00:00:00'"},
        {"DateAdd('q', 1, '2024-11-30')", "'2025-02-28 00:00:00'"},
        {"DateAdd('yyyy', 1, '2024-02-29')", "'2025-02-28 00:00:00'"},
        {"DateAdd('yy', -2, '2024-05-01')", "'2022-05-01 00:00:00'"},
        {"DateAdd('ww', 2, '2024-05-01')", "'2024-05-15 00:00:00'"},
        {"DateAdd('wk', 1, '2024-12-30')", "'2025-01-06 00:00:00'"},
        {"DateAdd('y', 1, '2024-12-31')", "'2025-01-01 00:00:00'"},
        {"DateAdd('w', 1, '2024-05-01')", "'2024-05-02 00:00:00'"},
        {"DateAdd('h', 12, '2024-05-01 14:00:00')", "'2024-05-02 02:00:00'"},
        {"DateAdd('hh', -15, '2024-05-01 14:00:00')", "'2024-04-30 23:00:00'"},
        {"DateAdd('n', 90, '2024-05-01 23:00')", "'2024-05-02 00:30:00'"},
        {"DateAdd('mi', 1, '2024-05-01 23:59')", "'2024-05-02 00:00:00'"},
        {"DateAdd('s', 61, '2024-12-31 23:59:59')", "'2025-01-01 00:01:00'"},
        {"DateAdd('d', 1.9, '2024-05-01')", "'2024-05-02 00:00:00'"},
        {"DateAdd('d', NULL, '2024-05-01')", "NULL"},
        {"DateAdd('d', 1, 'abc')", "error: Data type mismatch in criteria expression."},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, DateDiffCountsBoundaries)
{
    const Case cases[] = {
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
        {"DateDiff('ww', '2024-05-04', '2024-05-05')", "1"},
        {"DateDiff('week', '2024-05-05', '2024-05-11')", "0"},
        {"DateDiff('dw', '2024-05-01', '2024-05-14')", "13"},
        {"DateDiff('h', '2024-05-01 08:59', '2024-05-01 09:00')", "1"},
        {"DateDiff('hour', '2024-05-01 08:00', '2024-05-01 08:59:59')", "0"},
        {"DateDiff('n', '2024-05-01 08:00:59', '2024-05-01 08:01:00')", "1"},
        {"DateDiff('mi', '2024-05-01 23:30', '2024-05-02 00:30')", "60"},
        {"DateDiff('s', '2024-05-01 23:59:59', '2024-05-02')", "1"},
        {"DateDiff('ss', '2024-05-02', '2024-05-01')", "-86400"},
        {"DateDiff('d', NULL, '2024-05-01')", "NULL"},
        {"DateDiff('d', '2024-05-01', 'x')", "error: Data type mismatch in criteria expression."},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, CurrentDateAndTime)
{
    // Each bound is read on both sides of the query, so the check holds across a change of day.
    const QString before = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString now = eval("Now()");
    const QString getDate = eval("GetDate()");
    const QString today = eval("Date()");
    const QString after = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const QString &value : {now, getDate}) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_GE(value.mid(1, 19), before);
        EXPECT_LE(value.mid(1, 19), after);
    }
    EXPECT_TRUE(today.endsWith(QStringLiteral(" 00:00:00'")));
    EXPECT_GE(today.mid(1, 10), before.left(10));
    EXPECT_LE(today.mid(1, 10), after.left(10));

    // SQLite's own date(x, modifiers) still answers.
    const Case cases[] = {
        {"date('2024-05-01', '+1 month')", "'2024-06-01'"},
        {"date('2024-05-01 14:05:09')", "'2024-05-01'"},
    };
    check(cases);
}

TEST_F(SqliteFunctionsTest, Convert)
{
    const Case cases[] = {
        {"Convert('varchar(10)', '2024-05-01 14:05:09', 120)", "'2024-05-01'"},
        {"Convert('varchar', '2024-05-01 14:05:09', 120)", "'2024-05-01 14:05:09'"},
        {"Convert('varchar(19)', '2024-5-1 8:05', 120)", "'2024-05-01 08:05:00'"},
        {"Convert('varchar', '2024-05-01 14:05:09', 23)", "'2024-05-01'"},
        {"Convert('nvarchar(8)', '2024-05-01 14:05:09', 112)", "'20240501'"},
        {"Convert('char(10)', '2024-05-01 14:05:09', 102)", "'2024.05.01'"},
        {"Convert('nchar', '2024-05-01 14:05:09', 111)", "'2024/05/01'"},
        {"Convert('varchar(8)', '2024-05-01 14:05:09', 108)", "'14:05:09'"},
        {"Convert('varchar', '2024-05-01 14:05:09')", "'2024-05-01 14:05:09'"},
        {"Convert('VARCHAR(4)', 'abcdef')", "'abcd'"},
        {"Convert('varchar', 12)", "'12'"},
        {"Convert('varchar', 'abc', 120)", "'abc'"},
        {"Convert('varchar', NULL)", "NULL"},
        {"Convert('datetime', '2024/5/1 8:05')", "'2024-05-01 08:05:00'"},
        {"Convert('smalldatetime', '2024-05-01')", "'2024-05-01 00:00:00'"},
        {"Convert('date', '2024-05-01 08:05')", "'2024-05-01 00:00:00'"},
        {"Convert('datetime', 'abc')", "error: Conversion failed when converting date and/or time from character string."},
        {"Convert('int', '42')", "42"},
        {"Convert('int', 12.9)", "12"},
        {"Convert('bigint', 5000000000)", "5000000000"},
        {"Convert('smallint', 40000)", "error: Arithmetic overflow error converting expression to data type smallint."},
        {"Convert('tinyint', -1)", "error: Arithmetic overflow error converting expression to data type tinyint."},
        {"Convert('int', 'abc')", "error: Conversion failed when converting the value 'abc' to data type int."},
        {"Convert('float', '1.5')", "1.5"},
        {"Convert('real', 2)", "2.0"},
        {"Convert('decimal(10, 2)', 1.235)", "1.24"},
        {"Convert('numeric(10,0)', 2.5)", "3.0"},
        {"Convert('money', '1.23456')", "1.2346"},
        {"Convert('float', 'x')", "error: Error converting data type to float."},
        {"Convert('xml', 'x')", "error: Convert to type 'xml' is not supported."},
    };
    check(cases);
}

// Whatever a function body throws comes back as the statement's error, and the connection goes on
// working: nothing unwinds through SQLite.
TEST_F(SqliteFunctionsTest, EveryExceptionOfAFunctionBecomesItsError)
{
    using ado::sqlfunctions::registerFunction;
    registerFunction(m_db, "ThrowsTrapped", 0, [](const QVariantList &) -> QVariant {
        throw TrappedError::invalidCall();
    });
    registerFunction(m_db, "ThrowsStd", 0, [](const QVariantList &) -> QVariant {
        throw std::runtime_error("disk on fire");
    });
    registerFunction(m_db, "ThrowsInt", 1, [](const QVariantList &) -> QVariant { throw 7; });
    registerFunction(m_db, "ThrowsBadAlloc", 0, [](const QVariantList &) -> QVariant { throw std::bad_alloc(); });
    registerFunction(m_db, "Twice", 1, [](const QVariantList &args) { return QVariant(args.at(0).toLongLong() * 2); });

    const Case cases[] = {
        {"ThrowsTrapped()", "error: Invalid procedure call or argument"},
        {"ThrowsStd()", "error: Function ThrowsStd failed: disk on fire"},
        {"ThrowsInt(1)", "error: Function ThrowsInt failed with an unexpected error."},
        {"ThrowsBadAlloc()", "error: out of memory"},
        {"Twice(21)", "42"},
        {"Mid('abc', 2)", "'bc'"},
    };
    check(cases);
}

} // namespace
