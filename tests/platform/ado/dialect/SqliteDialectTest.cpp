/*
 * Checks toSqlite, which turns Access and SQL Server style statements into ones SQLite can run.
 * Most tests are tables of input and exact expected output, blanks included, run through a shared
 * helper. Statements that need no change, or that break off halfway, must come back unchanged.
 * Date literals that name no real date, and a TOP percentage other than 100, raise a TrappedError
 * instead.
 */
#include "RewriteCases.h"
#include "platform/ado/dialect/SqliteDialect.h"

#include "core/TrappedError.h"

#include <gtest/gtest.h>

using ado::dialect::toSqlite;
using namespace Qt::StringLiterals;

namespace {

// The leading :: picks the shared helper at global scope; the lambda fixes the rewrite under test
// to toSqlite.
void expectSqliteRewrites(const std::vector<RewriteCase> &cases)
{
    ::expectRewrites(cases, [](const QString &sql) { return toSqlite(sql); });
}

TEST(SqliteDialect, StatementsWithNothingToRewritePassThroughByteForByte)
{
    // Each entry is a near miss for one of the rewrites. Keywords and operators inside literals,
    // comments or brackets are not code, True beside a dot is a name, a sum without a text operand
    // stays arithmetic, and INSERT INTO ... SELECT is not SELECT ... INTO.
    const QString statements[] = {
        u"SELECT a, b FROM t WHERE x = 1"_s,
        u"  select  *\n\tfrom [T]   where n = 'TOP 5 # + & True' -- TOP 3 & #x# + 'a'\n"_s,
        u"SELECT a + 1, b + c, -d + e, Len(a) + 2 FROM t"_s,
        u"SELECT t.True, [False], True.x FROM t"_s,
        u"/* SELECT TOP 5 * INTO x FROM y; Delete * From z */ SELECT 1;"_s,
        u"UPDATE t SET a = ? WHERE b <> ? AND c >= '2024-01-01'"_s,
        u"SELECT a.x + b.y FROM a LEFT JOIN b ON a.k = b.k"_s,
        u"DELETE FROM t WHERE a IN (SELECT a FROM u)"_s,
        u"INSERT INTO t2 SELECT * FROM t"_s,
        u"CREATE TABLE t (n Integer DEFAULT 0, s VarWChar(255) DEFAULT 'Now()')"_s,
        u"SELECT DateAdd('m', 1, d), DatePart(\"yyyy\", d) FROM t"_s,
        u"SELECT \"a\" + b FROM t"_s, // a quoted name, not text
        u""_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        // Compared as std::string so that a failure prints readable text.
        EXPECT_EQ(toSqlite(sql).toStdString(), sql.toStdString());
    }
}

TEST(SqliteDialect, IncompleteStatementsComeBackForTheEngineToReport)
{
    // Each statement stops where a rewrite would need one more token: a count after TOP, an
    // argument, an operand, a closing parenthesis. No half-done rewrite may show. A "#" that is
    // never closed does not start a date literal, so it raises no date error either.
    const QString statements[] = {
        u"SELECT TOP"_s,
        u"SELECT TOP x a FROM t"_s,
        u"DELETE *"_s,
        u"DELETE t."_s,
        u"DateAdd("_s,
        u"DateAdd(M"_s,
        u"Convert("_s,
        u"Convert(varchar(10)"_s,
        u"a +"_s,
        u"+ 'x'"_s,
        u"x + Cast(a AS"_s,
        u"SELECT a INTO"_s,
        u"CREATE TABLE t (d Date DEFAULT"_s,
        u"CREATE TABLE t (d Date DEFAULT (Now()"_s,
        u"SELECT a FROM t WHERE x = 'open"_s,
        u"SELECT a FROM t WHERE d = #2024-05-01"_s,
        u"SELECT ((a) FROM t"_s,
        u"SELECT a) FROM t"_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(toSqlite(sql).toStdString(), sql.toStdString());
    }
}

TEST(SqliteDialect, TopBecomesLimitOfItsOwnSelect)
{
    // LIMIT goes to the end of the SELECT that held the TOP: before the closing parenthesis of a
    // subquery, before the semicolon, and before a trailing comment, which would otherwise swallow
    // it. With TOP 2 outside and TOP 10 inside, LIMIT 10 lands inside the parentheses and LIMIT 2
    // at the very end. TOP 100 PERCENT keeps every row, so it is just dropped.
    expectSqliteRewrites({
        {u"SELECT TOP 5 * FROM t"_s, u"SELECT * FROM t LIMIT 5"_s},
        {u"select distinct top 10 a from t order by a desc;"_s, u"select distinct a from t order by a desc LIMIT 10;"_s},
        {u"SELECT ALL TOP 1 a FROM t ORDER BY a -- newest\n"_s, u"SELECT ALL a FROM t ORDER BY a LIMIT 1 -- newest\n"_s},
        {u"SELECT * FROM t WHERE id IN (SELECT TOP 3 id FROM u ORDER BY d DESC)"_s,
         u"SELECT * FROM t WHERE id IN (SELECT id FROM u ORDER BY d DESC LIMIT 3)"_s},
        {u"SELECT TOP 2 x FROM (SELECT TOP 10 x FROM t ORDER BY Len(x), x) AS d ORDER BY x DESC"_s,
         u"SELECT x FROM (SELECT x FROM t ORDER BY Len(x), x LIMIT 10) AS d ORDER BY x DESC LIMIT 2"_s},
        {u"SELECT a, (SELECT TOP 1 b FROM u WHERE u.k = t.k ORDER BY b) AS c FROM t WHERE a > 0"_s,
         u"SELECT a, (SELECT b FROM u WHERE u.k = t.k ORDER BY b LIMIT 1) AS c FROM t WHERE a > 0"_s},
        {u"INSERT INTO h SELECT TOP 5 * FROM t"_s, u"INSERT INTO h SELECT * FROM t LIMIT 5"_s},
        {u"SELECT TOP 1 a FROM t; SELECT TOP 2 b FROM u"_s, u"SELECT a FROM t LIMIT 1; SELECT b FROM u LIMIT 2"_s},
        {u"SELECT TOP 100 PERCENT a FROM t ORDER BY a"_s, u"SELECT a FROM t ORDER BY a"_s},
    });
}

TEST(SqliteDialect, TopOnACompoundMemberLimitsOnlyThatMember)
{
    // SQLite accepts ORDER BY and LIMIT only after the last member of a compound, where they apply
    // to the whole. A limited member is therefore wrapped as SELECT * FROM (...). In the first
    // case ORDER BY a moves inside with LIMIT 3, because it decides which three rows are kept.
    expectSqliteRewrites({
        {u"SELECT TOP 3 a FROM t ORDER BY a UNION ALL SELECT b FROM u"_s,
         u"SELECT * FROM (SELECT a FROM t ORDER BY a LIMIT 3) UNION ALL SELECT b FROM u"_s},
        // The last member's ORDER BY sorts the whole compound.
        {u"SELECT a FROM t UNION SELECT TOP 2 b FROM u ORDER BY 1"_s,
         u"SELECT a FROM t UNION SELECT * FROM (SELECT b FROM u LIMIT 2) ORDER BY 1"_s},
        {u"SELECT a FROM t EXCEPT SELECT TOP 1 b FROM u INTERSECT SELECT c FROM v"_s,
         u"SELECT a FROM t EXCEPT SELECT * FROM (SELECT b FROM u LIMIT 1) INTERSECT SELECT c FROM v"_s},
        {u"SELECT * FROM (SELECT TOP 1 a FROM t UNION SELECT b FROM u) AS d"_s,
         u"SELECT * FROM (SELECT * FROM (SELECT a FROM t LIMIT 1) UNION SELECT b FROM u) AS d"_s},
    });
}

TEST(SqliteDialect, DateLiteralsBecomeStoredDateText)
{
    // The output has a fixed width, so comparing it as text also compares it in time. Year-first
    // dates read as year, month, day; otherwise the month leads, so 5/1/2024 is the first of May.
    // A missing time becomes midnight and missing seconds become 00. On the 12-hour clock 8:05 PM
    // gives 20:05 and 12:30 AM gives 00:30.
    expectSqliteRewrites({
        {u"WHERE d = #2024-05-01#"_s, u"WHERE d = '2024-05-01 00:00:00'"_s},
        {u"WHERE d = #2024-5-1#"_s, u"WHERE d = '2024-05-01 00:00:00'"_s},
        {u"WHERE d = #2024/5/1#"_s, u"WHERE d = '2024-05-01 00:00:00'"_s},
        {u"WHERE d = #5/1/2024#"_s, u"WHERE d = '2024-05-01 00:00:00'"_s},
        {u"WHERE d = #12/31/2024#"_s, u"WHERE d = '2024-12-31 00:00:00'"_s},
        {u"WHERE d = #2024-05-01 13:45:00#"_s, u"WHERE d = '2024-05-01 13:45:00'"_s},
        {u"WHERE d = #2024/5/1 8:05#"_s, u"WHERE d = '2024-05-01 08:05:00'"_s},
        {u"WHERE d = #5/1/2024 8:05 PM#"_s, u"WHERE d = '2024-05-01 20:05:00'"_s},
        {u"WHERE d BETWEEN #2024-5-1 12:30:00 AM# AND #2024-5-2#"_s,
         u"WHERE d BETWEEN '2024-05-01 00:30:00' AND '2024-05-02 00:00:00'"_s},
    });
}

TEST(SqliteDialect, ConcatenationBecomesTheTextOperator)
{
    // SQLite's + turns text into numbers, so 'a' + 'b' would be 0. One text operand is enough to
    // change a whole sum: in a + [b c] + 'x' both signs become ||. Text is a literal, a call such
    // as Trim or Left$, or a cast to varchar; a cast to int is not. The sum inside f(x + y) is
    // judged on its own and stays, as does a sign with no left operand.
    expectSqliteRewrites({
        {u"SELECT a & b & 'x' FROM t"_s, u"SELECT a || b || 'x' FROM t"_s},
        {u"SELECT 'T' + TableName + '_x' FROM t"_s, u"SELECT 'T' || TableName || '_x' FROM t"_s},
        {u"SELECT a + [b c] + 'x', 'y'+z FROM t"_s, u"SELECT a || [b c] || 'x', 'y'||z FROM t"_s},
        {u"SELECT Trim(a) + b, c + UCase(d), Left$(e, 2) + f, n + 1 FROM t"_s,
         u"SELECT Trim(a) || b, c || UCase(d), Left$(e, 2) || f, n + 1 FROM t"_s},
        {u"SELECT 'a' + f(x + y) + t.z FROM t"_s, u"SELECT 'a' || f(x + y) || t.z FROM t"_s},
        {u"SELECT Convert(varchar(10), d, 120) + 'x', Cast(n AS varchar(5)) + '#', Cast(n AS int) + 1 FROM t"_s,
         u"SELECT Convert('varchar(10)', d, 120) || 'x', Cast(n AS varchar(5)) || '#', Cast(n AS int) + 1 FROM t"_s},
        {u"WHERE d >= CONVERT(datetime,str(Year(getdate()))+'-'+str(Month(getdate()))+'-1')"_s,
         u"WHERE d >= CONVERT('datetime',str(Year(getdate()))||'-'||str(Month(getdate()))||'-1')"_s},
        // Two separate sums at the same level: only the one with text joins.
        {u"SELECT a + b, c + 'x' FROM t"_s, u"SELECT a + b, c || 'x' FROM t"_s},
        {u"WHERE a = +'5'"_s, u"WHERE a = +'5'"_s},
    });
}

TEST(SqliteDialect, FunctionsNamedLikeKeywordsAreQuoted)
{
    // These names are SQLite keywords, so a call by them needs quotes. The parenthesis that
    // follows marks the call, even after a blank as in RIGHT (b, 1), while LEFT JOIN and the
    // postfix ISNULL stay bare.
    expectSqliteRewrites({
        {u"SELECT Left(a, 2), RIGHT (b, 1), IsNull(c, 0) FROM t"_s,
         u"SELECT \"Left\"(a, 2), \"RIGHT\" (b, 1), \"IsNull\"(c, 0) FROM t"_s},
        {u"SELECT * FROM a LEFT JOIN b ON a.x = b.x WHERE c ISNULL"_s,
         u"SELECT * FROM a LEFT JOIN b ON a.x = b.x WHERE c ISNULL"_s},
        {u"SELECT Left(a, 1) + 'x' FROM t"_s, u"SELECT \"Left\"(a, 1) || 'x' FROM t"_s},
    });
}

TEST(SqliteDialect, BareTrueAndFalseBecomeNumbers)
{
    // SQLite reads TRUE as 1, so c = TRUE would miss a stored -1. After a dot or in brackets the
    // word is a column name and stays.
    expectSqliteRewrites({
        {u"UPDATE t SET a = True, b = false WHERE c = TRUE AND t.True = [False]"_s,
         u"UPDATE t SET a = -1, b = 0 WHERE c = -1 AND t.True = [False]"_s},
        {u"CREATE TABLE t (f Bit DEFAULT False)"_s, u"CREATE TABLE t (f Bit DEFAULT 0)"_s},
    });
}

TEST(SqliteDialect, DeleteStarLosesTheStar)
{
    // SQLite's DELETE takes no column list. One blank goes with the star, but DELETE*FROM has none
    // to spare and gains one, or the two keywords would run together.
    expectSqliteRewrites({
        {u"Delete * From t WHERE a = 1"_s, u"Delete From t WHERE a = 1"_s},
        {u"DELETE t.* FROM t"_s, u"DELETE FROM t"_s},
        {u"delete [T 1].* from [T 1]"_s, u"delete from [T 1]"_s},
        {u"DELETE*FROM t"_s, u"DELETE FROM t"_s},
    });
}

TEST(SqliteDialect, SelectIntoBecomesCreateTableAs)
{
    // SQLite has no SELECT ... INTO, so the target moves to the front and the rest follows as the
    // query. TOP is still rewritten in that rest, including the wrapping of a compound member.
    expectSqliteRewrites({
        {u"SELECT a, b INTO t2 FROM t WHERE x > 1"_s, u"CREATE TABLE t2 AS SELECT a, b FROM t WHERE x > 1"_s},
        {u"select * into [Back Up] from t"_s, u"CREATE TABLE [Back Up] AS select * from t"_s},
        {u"SELECT TOP 5 * INTO t2 FROM t ORDER BY a"_s, u"CREATE TABLE t2 AS SELECT * FROM t ORDER BY a LIMIT 5"_s},
        {u"SELECT TOP 1 a INTO t2 FROM t UNION SELECT b FROM u"_s,
         u"CREATE TABLE t2 AS SELECT * FROM (SELECT a FROM t LIMIT 1) UNION SELECT b FROM u"_s},
    });
}

TEST(SqliteDialect, TableDefaultsOfTheClockBecomeStrftime)
{
    // 'now' is UTC in SQLite, hence 'localtime'. Both formats match the text that date literals
    // are rewritten to, with the time of date() fixed at midnight.
    const QString now = u"(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))"_s;
    const QString today = u"(strftime('%Y-%m-%d 00:00:00','now','localtime'))"_s;
    // SQLite takes an expression as a default only in parentheses. The replacement brings its own
    // pair, so whatever pairs surround the call are replaced with it: ((Now( ))) ends up with one.
    expectSqliteRewrites({
        {u"CREATE TABLE t (id Integer, d Date DEFAULT Now(), e Date DEFAULT (GetDate()), f Date default date())"_s,
         u"CREATE TABLE t (id Integer, d Date DEFAULT "_s + now + u", e Date DEFAULT "_s + now + u", f Date default "_s
             + today + u")"_s},
        {u"ALTER TABLE t ADD COLUMN d Date DEFAULT ((Now( )))"_s, u"ALTER TABLE t ADD COLUMN d Date DEFAULT "_s + now},
    });
}

TEST(SqliteDialect, PartAndTypeArgumentsBecomeText)
{
    // SQLite would look up a bare M or datetime as a column. Only the first argument is quoted: in
    // DatePart(yyyy, d) the d stays a column, while in DATEDIFF(d, ...) it becomes 'd'. A type
    // with a length, such as varchar(10), is quoted as a whole, and calls nested in other
    // arguments are rewritten too.
    expectSqliteRewrites({
        {u"SELECT DateAdd(M,1,getdate()), DatePart(yyyy, d), DATEDIFF(d,[RQ],DateAdd(day,-1 ,getdate())) FROM t"_s,
         u"SELECT DateAdd('M',1,getdate()), DatePart('yyyy', d), DATEDIFF('d',[RQ],DateAdd('day',-1 ,getdate())) FROM t"_s},
        {u"SELECT Convert(varchar(10), d, 120), CONVERT(datetime, '2024-1-1') FROM t"_s,
         u"SELECT Convert('varchar(10)', d, 120), CONVERT('datetime', '2024-1-1') FROM t"_s},
    });
}

TEST(SqliteDialect, LiteralsAndCommentsInsideRewrittenStatementsStayAsWritten)
{
    // The statement continues after the line comment, so LIMIT 5 belongs behind the last literal
    // and not before the first comment.
    expectSqliteRewrites({
        {u"SELECT TOP 5 'a + b', '#1/1/2024#', x & 'True' FROM t -- TOP 3 & True\nWHERE y = 'It''s TOP' /* # */"_s,
         u"SELECT 'a + b', '#1/1/2024#', x || 'True' FROM t -- TOP 3 & True\nWHERE y = 'It''s TOP' LIMIT 5 /* # */"_s},
    });
}

TEST(SqliteDialect, RefusesWhatItCannotExpress)
{
    struct Refusal
    {
        QString sql;
        QString description;
    };
    // The first two have the shape of a date but no such day exists. "##" counts as an empty date
    // literal, not as two stray signs. A share of 10 percent depends on the row count, which a
    // fixed LIMIT cannot state.
    const Refusal cases[] = {
        {u"WHERE d = #13/45/2024#"_s, u"Syntax error in date in query expression '#13/45/2024#'."_s},
        {u"WHERE d = #2024-02-30#"_s, u"Syntax error in date in query expression '#2024-02-30#'."_s},
        {u"WHERE d = #next week#"_s, u"Syntax error in date in query expression '#next week#'."_s},
        {u"WHERE d = ##"_s, u"Syntax error in date in query expression '##'."_s},
        {u"SELECT TOP 10 PERCENT a FROM t"_s, u"TOP 10 PERCENT is not supported in query expression."_s},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            toSqlite(c.sql);
            // Reached only when toSqlite returns normally; an exception of another type is not
            // caught here.
            ADD_FAILURE() << "no error";
        } catch (const TrappedError &e) {
            // The constant does not fit a signed 32-bit integer, so the cast makes it the negative
            // -2147217900.
            EXPECT_EQ(e.Number, qint32(0x80040E14));
            EXPECT_EQ(e.Source, u"Microsoft JET Database Engine"_s);
            EXPECT_EQ(e.HelpContext, 5003075);
            EXPECT_EQ(e.Description.toStdString(), c.description.toStdString());
        }
    }
}

} // namespace
