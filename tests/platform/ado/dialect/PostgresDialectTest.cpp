/*
 * Feeds statements in the program's SQL to toPostgres and compares the result, character for
 * character, with the text the PostgreSQL server should get. That result has two parts: sql, the
 * rewritten text, and nameCase, which maps lower-cased aliases to the case they were written in.
 * The plain tests need no server. The fixture at the end sends rewritten statements through libpq
 * inside a transaction that TearDown rolls back, and its queries depend on the tables and rows
 * that earlier statements left behind.
 */
#include "RewriteCases.h"
#include "platform/ado/dialect/PostgresDialect.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <cstdlib>

using ado::dialect::toPostgres;
using namespace Qt::StringLiterals;

namespace {

// Passes on only the sql part, so a wrong nameCase goes unnoticed in tables run through here; the
// alias test compares that part itself.
void expectPostgresRewrites(const std::vector<RewriteCase> &cases)
{
    ::expectRewrites(cases, [](const QString &sql) { return toPostgres(sql).sql; });
}

// Each text is its own expected result, so spacing, tabs and keyword case must survive too. The
// second one puts TOP, #, +, &, True and brackets inside a literal and a comment, where a plain
// search and replace would change them.
TEST(PostgresDialect, StatementsWithNothingToRewritePassThroughByteForByte)
{
    const QString statements[] = {
        u"SELECT a, b FROM t WHERE x = 1"_s,
        u"  select  *\n\tfrom T   where n = 'TOP 5 # + & True [x] \"y\"' -- TOP 3 & #x# [a] \"b\" + 'a'\n"_s,
        // Every function the program calls parses as a plain call; the names stay as written.
        u"SELECT IIf(a > 0, 1, 0), IsNull(b, 0), IsNull(b), Nz(b), Len(c), Mid(c, 2), Left(c, 2), Right (c, 1), "
        "InStr(c, 'x'), CharIndex('x', c), UCase(c), LCase(c), Str(n), CStr(n), CInt(n), CLng(n), CDbl(n), "
        "Val(c), Format(d, 'yyyy-mm-dd'), Year(d), Month(d), Day(d), Hour(d), Minute(d), Second(d), "
        "Date(), Now(), GetDate() FROM t"_s,
        u"SELECT * FROM a LEFT JOIN b ON a.x = b.x WHERE c ISNULL"_s,
        u"SELECT a INTO t2 FROM t WHERE b > 0"_s,
        u"INSERT INTO t2 SELECT * FROM t"_s,
        u"CREATE UNIQUE INDEX Rale_MC ON t (MC)"_s,
        u""_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const auto out = toPostgres(sql);
        EXPECT_EQ(out.sql.toStdString(), sql.toStdString());
        EXPECT_TRUE(out.nameCase.isEmpty());
    }
}

TEST(PostgresDialect, IncompleteStatementsComeBackForTheEngineToReport)
{
    const QString statements[] = {
        u"SELECT [open FROM t"_s,
        u"SELECT a FROM t WHERE b = \"open"_s,
        u"SELECT a FROM t WHERE b = \"x\"\""_s, // the last quote pairs with the one before
        u"CREATE TABLE"_s,
        u"CREATE TABLE t (a Integer"_s,
        u"ALTER TABLE t ADD"_s,
        u"ALTER TABLE t ADD a"_s,
        u"CREATE TABLE t (d Date DEFAULT"_s,
        u"SELECT a AS"_s,
    };
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(toPostgres(sql).sql.toStdString(), sql.toStdString());
    }
}

// TOP n moves to the end of its own SELECT as LIMIT n, after that SELECT's ORDER BY. Ascending
// keys get NULLS FIRST and descending ones NULLS LAST, because PostgreSQL by default sorts nulls
// as larger than other values. Where the second member of a UNION has TOP 2, LIMIT 2 stays inside
// that member's parentheses while ORDER BY 1 goes outside, as it sorts the combined rows.
TEST(PostgresDialect, SharedRewrites)
{
    // A + becomes || where a text literal takes part, so 'T' + [Table Name] + "_x" joins texts but
    // a + b stays a sum. True becomes -1 and False 0, except where they are names, as in t.True or
    // [False]. The interval argument of DateAdd and DateDiff is quoted, since the server would
    // otherwise take M or d for a column.
    expectPostgresRewrites({
        {u"SELECT TOP 5 * FROM t"_s, u"SELECT * FROM t LIMIT 5"_s},
        {u"SELECT * FROM t WHERE id IN (SELECT TOP 3 id FROM u ORDER BY d DESC)"_s,
         u"SELECT * FROM t WHERE id IN (SELECT id FROM u ORDER BY d DESC NULLS LAST LIMIT 3)"_s},
        // A compound member keeps its own limit in parentheses; the server needs no alias there.
        {u"SELECT TOP 3 a FROM t ORDER BY a UNION ALL SELECT b FROM u"_s,
         u"(SELECT a FROM t ORDER BY a NULLS FIRST LIMIT 3) UNION ALL SELECT b FROM u"_s},
        {u"SELECT a FROM t UNION SELECT TOP 2 b FROM u ORDER BY 1"_s,
         u"SELECT a FROM t UNION (SELECT b FROM u LIMIT 2) ORDER BY 1 NULLS FIRST"_s},
        {u"SELECT TOP 1 a INTO t2 FROM t UNION SELECT b FROM u"_s,
         u"(SELECT a INTO t2 FROM t LIMIT 1) UNION SELECT b FROM u"_s},
        {u"SELECT a & b & 'x', 'T' + [Table Name] + \"_x\", \"a\" + b, a + b FROM t"_s,
         u"SELECT a || b || 'x', 'T' || \"table name\" || '_x', 'a' || b, a + b FROM t"_s},
        {u"UPDATE t SET a = True, b = false WHERE t.True = [False]"_s,
         u"UPDATE t SET a = -1, b = 0 WHERE t.True = \"false\""_s},
        {u"Delete * From t WHERE a = 1"_s, u"Delete From t WHERE a = 1"_s},
        {u"DELETE [T 1].* FROM [T 1]"_s, u"DELETE FROM \"t 1\""_s},
        {u"SELECT DateAdd(M,1,getdate()), DatePart(\"yyyy\", d), DateDiff(d, [RQ], Now()) FROM t"_s,
         u"SELECT DateAdd('M',1,getdate()), DatePart('yyyy', d), DateDiff('d', \"rq\", Now()) FROM t"_s},
        {u"SELECT Convert(varchar(10), d, 120) + 'x' FROM t"_s, u"SELECT Convert('varchar(10)', d, 120) || 'x' FROM t"_s},
    });
}

// A subquery used as a table is named derived_1 if no name follows it, and keeps its own name,
// with or without AS, if one does. The subquery after IN is a list of values, not a table, so it
// gets none.
TEST(PostgresDialect, DerivedTablesGetANameWhenTheyHaveNone)
{
    expectPostgresRewrites({
        {u"SELECT Count(*) FROM (SELECT TOP 2 a FROM t ORDER BY a)"_s,
         u"SELECT Count(*) FROM (SELECT a FROM t ORDER BY a NULLS FIRST LIMIT 2) AS derived_1"_s},
        {u"SELECT * FROM (SELECT a FROM t) WHERE a > 1 AND a IN (SELECT b FROM u)"_s,
         u"SELECT * FROM (SELECT a FROM t) AS derived_1 WHERE a > 1 AND a IN (SELECT b FROM u)"_s},
        {u"SELECT * FROM t JOIN (SELECT a FROM u) ON t.a = a"_s,
         u"SELECT * FROM t JOIN (SELECT a FROM u) AS derived_1 ON t.a = a"_s},
        {u"SELECT * FROM (SELECT a FROM t) x, (SELECT b FROM u) AS y"_s,
         u"SELECT * FROM (SELECT a FROM t) x, (SELECT b FROM u) AS y"_s},
        {u"SELECT * FROM (SELECT a FROM t) [My Sel]"_s, u"SELECT * FROM (SELECT a FROM t) \"my sel\""_s},
    });
}

// With slashes, a leading four-digit year means year, month, day; otherwise the month comes first,
// so 5/1/2024 is 1 May. 8:05 PM becomes 20:05:00, and a date without a time is written as
// midnight.
TEST(PostgresDialect, DateLiteralsBecomeTimestamps)
{
    expectPostgresRewrites({
        {u"WHERE d = #2024-05-01#"_s, u"WHERE d = TIMESTAMP '2024-05-01 00:00:00'"_s},
        {u"WHERE d BETWEEN #5/1/2024 8:05 PM# AND #2024/5/2 13:45:10#"_s,
         u"WHERE d BETWEEN TIMESTAMP '2024-05-01 20:05:00' AND TIMESTAMP '2024-05-02 13:45:10'"_s},
    });
}

// PostgreSQL folds a bare ID to id but takes a quoted name as it stands. [ID] therefore has to
// come out as "id", or it would miss the column that a bare ID had created.
TEST(PostgresDialect, BracketNamesFoldAsTheServerFoldsBareNames)
{
    expectPostgresRewrites({
        {u"SELECT [ID], [My Name], [Select], t.[MC] FROM [USE2024] t"_s,
         u"SELECT \"id\", \"my name\", \"select\", t.\"mc\" FROM \"use2024\" t"_s},
        {u"SELECT [a\"b] FROM t"_s, u"SELECT \"a\"\"b\" FROM t"_s},
        // Only A-Z fold: the server keeps other letters of a bare name as they are.
        {u"SELECT [名称], [Äpfel] FROM t"_s, u"SELECT \"名称\", \"Äpfel\" FROM t"_s},
    });
}

// PostgreSQL reads double quotes as marking a name, so "2024-01-01" left alone would be looked up
// as a column. On the way to single quotes, a doubled "" shrinks to one and an apostrophe is
// doubled.
TEST(PostgresDialect, DoubleQuotedTextsBecomeTextLiterals)
{
    expectPostgresRewrites({
        {u"WHERE d >= \"2024-01-01\""_s, u"WHERE d >= '2024-01-01'"_s},
        {u"WHERE a = \"it's\" OR b = \"say \"\"hi\"\"\" OR c = \"\""_s,
         u"WHERE a = 'it''s' OR b = 'say \"hi\"' OR c = ''"_s},
    });
}

// Server types lose what the program declared: nvarchar (255) and nvarchar (4000) both become
// citext. So each column gets a COMMENT holding its name as written, a tab and the declared type.
// These follow the table statement in the same text, and a semicolon that ended the input ends the
// output. BigInt stays as written, yet is commented too.
TEST(PostgresDialect, TableDdlGetsServerTypesAndColumnComments)
{
    // An auto-numbered column gains PRIMARY KEY unless the statement declares a key: k
    // AutoIncrement gains it, [Item No] Counter with its separate constraint does not. It also
    // gets an index with NULLS FIRST, the order that the rewrite gives ascending sorts. COLLATE
    // NOCASE can be dropped because citext already compares without regard to case.
    expectPostgresRewrites({
        // The statement the program writes for the server.
        {u"CREATE TABLE  USE20240101120000(\r\n"
         "[ID]  [Integer]  IDENTITY (1, 1) NOT NULL PRIMARY KEY  ,\r\n"
         "[MC]  [nvarchar] (255)  NULL ,\r\n"
         "[BZ]  [nvarchar] (4000)  DEFAULT '无'  NULL )"_s,
         u"CREATE TABLE  USE20240101120000(\r\n"
         "\"id\"  integer GENERATED BY DEFAULT AS IDENTITY NOT NULL PRIMARY KEY  ,\r\n"
         "\"mc\"  citext  NULL ,\r\n"
         "\"bz\"  citext  DEFAULT '无'  NULL ); "
         "COMMENT ON COLUMN \"use20240101120000\".\"id\" IS E'ID\\tInteger'; CREATE INDEX ON \"use20240101120000\" (\"id\" NULLS FIRST); "
         "COMMENT ON COLUMN \"use20240101120000\".\"mc\" IS E'MC\\tnvarchar(255)'; "
         "COMMENT ON COLUMN \"use20240101120000\".\"bz\" IS E'BZ\\tnvarchar(4000)'"_s},
        // The file database's names.
        {u"CREATE TABLE t (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50) COLLATE NOCASE NOT NULL, "
         "Amount Currency DEFAULT 0, Price Decimal(10, 2), Ratio Double Precision, Flag YesNo DEFAULT True, "
         "Pic OLEOBJECT, Note MEMO, Made Date DEFAULT Date(), Seen DateTime DEFAULT (GetDate()), Id2 GUID, "
         "n BigInt);"_s,
         u"CREATE TABLE t (ID integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, Name citext NOT NULL, "
         "Amount numeric(19,4) DEFAULT 0, Price numeric(10, 2), Ratio double precision, Flag smallint DEFAULT -1, "
         "Pic bytea, Note citext, Made timestamp(0) DEFAULT CURRENT_DATE, Seen timestamp(0) DEFAULT LOCALTIMESTAMP(0), "
         "Id2 uuid, n BigInt); "
         "COMMENT ON COLUMN \"t\".\"id\" IS E'ID\\tINTEGER'; CREATE INDEX ON \"t\" (\"id\" NULLS FIRST); COMMENT ON COLUMN \"t\".\"name\" IS E'Name\\tVarWChar(50)'; "
         "COMMENT ON COLUMN \"t\".\"amount\" IS E'Amount\\tCurrency'; "
         "COMMENT ON COLUMN \"t\".\"price\" IS E'Price\\tDecimal(10, 2)'; "
         "COMMENT ON COLUMN \"t\".\"ratio\" IS E'Ratio\\tDouble Precision'; "
         "COMMENT ON COLUMN \"t\".\"flag\" IS E'Flag\\tYesNo'; COMMENT ON COLUMN \"t\".\"pic\" IS E'Pic\\tOLEOBJECT'; "
         "COMMENT ON COLUMN \"t\".\"note\" IS E'Note\\tMEMO'; COMMENT ON COLUMN \"t\".\"made\" IS E'Made\\tDate'; "
         "COMMENT ON COLUMN \"t\".\"seen\" IS E'Seen\\tDateTime'; COMMENT ON COLUMN \"t\".\"id2\" IS E'Id2\\tGUID'; "
         "COMMENT ON COLUMN \"t\".\"n\" IS E'n\\tBigInt';"_s},
        // A key declared on its own: the identity column adds none.
        {u"CREATE TEMP TABLE IF NOT EXISTS [Order Items] ([Item No] Counter, Qty Short, Bin Binary(16), "
         "CONSTRAINT PK_ID PRIMARY KEY ([Item No]))"_s,
         u"CREATE TEMP TABLE IF NOT EXISTS \"order items\" (\"item no\" integer GENERATED BY DEFAULT AS IDENTITY, "
         "Qty integer, Bin bytea, CONSTRAINT PK_ID PRIMARY KEY (\"item no\")); "
         "COMMENT ON COLUMN \"order items\".\"item no\" IS E'Item No\\tCounter'; CREATE INDEX ON \"order items\" (\"item no\" NULLS FIRST); "
         "COMMENT ON COLUMN \"order items\".\"qty\" IS E'Qty\\tShort'; "
         "COMMENT ON COLUMN \"order items\".\"bin\" IS E'Bin\\tBinary(16)'"_s},
        {u"CREATE TABLE a (k AutoIncrement, b Bit); CREATE TABLE c (s Text(20), v VarBinary, x Single)"_s,
         u"CREATE TABLE a (k integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, b smallint); "
         "COMMENT ON COLUMN \"a\".\"k\" IS E'k\\tAutoIncrement'; CREATE INDEX ON \"a\" (\"k\" NULLS FIRST); COMMENT ON COLUMN \"a\".\"b\" IS E'b\\tBit'; "
         "CREATE TABLE c (s citext, v bytea, x double precision); COMMENT ON COLUMN \"c\".\"s\" IS E's\\tText(20)'; "
         "COMMENT ON COLUMN \"c\".\"v\" IS E'v\\tVarBinary'; COMMENT ON COLUMN \"c\".\"x\" IS E'x\\tSingle'"_s},
        // Quotes and backslashes in a name stay themselves inside the comment.
        {u"CREATE TABLE t ([O'Brien\\x] Long)"_s,
         u"CREATE TABLE t (\"o'brien\\x\" integer); COMMENT ON COLUMN \"t\".\"o'brien\\x\" IS E'O''Brien\\\\x\\tLong'"_s},
        {u"ALTER TABLE [T] ADD COLUMN [New Col] VarWChar(20) DEFAULT \"x\""_s,
         u"ALTER TABLE \"t\" ADD COLUMN \"new col\" citext DEFAULT 'x'; "
         "COMMENT ON COLUMN \"t\".\"new col\" IS E'New Col\\tVarWChar(20)'"_s},
        {u"alter table t add d Date DEFAULT Now(), ADD CONSTRAINT u UNIQUE (d);"_s,
         u"alter table t add d timestamp(0) DEFAULT LOCALTIMESTAMP(0), ADD CONSTRAINT u UNIQUE (d); "
         "COMMENT ON COLUMN \"t\".\"d\" IS E'd\\tDate';"_s},
        {u"ALTER TABLE t ADD [ID] Integer IDENTITY"_s,
         u"ALTER TABLE t ADD \"id\" integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY; "
         "COMMENT ON COLUMN \"t\".\"id\" IS E'ID\\tInteger'; CREATE INDEX ON \"t\" (\"id\" NULLS FIRST)"_s},
        // Other table statements keep their texts; only names fold.
        {u"ALTER TABLE t DROP COLUMN [X]"_s, u"ALTER TABLE t DROP COLUMN \"x\""_s},
        {u"CREATE TABLE t2 AS SELECT [A] FROM t"_s, u"CREATE TABLE t2 AS SELECT \"a\" FROM t"_s},
    });
}

// The server returns an unquoted alias folded, so nameCase lets a caller show Total where the
// result says total. Aliases inside a subquery and in both members of a UNION are collected; the
// type in CAST(x AS int) and the table alias T1 are not, though AS precedes them too.
TEST(PostgresDialect, SelectListAliasesKeepTheirWrittenCase)
{
    struct AliasCase
    {
        QString sql;
        QString expectedSql;
        // Keys are lower-cased in full, not just A-Z: the SQL keeps "Äpfel count" but its key is
        // äpfel count. A lookup has to lower-case the name the same way, as value() does with
        // toLower().
        QHash<QString, QString> nameCase;
    };
    const AliasCase cases[] = {
        {u"SELECT a AS Total, [b c] AS [Sum Of B], Count(*) AS N, CAST(x AS int), [Äpfel] AS [Äpfel Count] "
         "FROM t AS T1 WHERE y IN (SELECT z AS InnerZ FROM u)"_s,
         u"SELECT a AS Total, \"b c\" AS \"sum of b\", Count(*) AS N, CAST(x AS int), \"Äpfel\" AS \"Äpfel count\" "
         "FROM t AS T1 WHERE y IN (SELECT z AS InnerZ FROM u)"_s,
         {{u"total"_s, u"Total"_s}, {u"sum of b"_s, u"Sum Of B"_s}, {u"n"_s, u"N"_s},
          {u"äpfel count"_s, u"Äpfel Count"_s}, {u"innerz"_s, u"InnerZ"_s}}},
        {u"SELECT a AS Aa INTO t2 FROM t UNION SELECT b AS Bb FROM u ORDER BY Aa"_s,
         u"SELECT a AS Aa INTO t2 FROM t UNION SELECT b AS Bb FROM u ORDER BY Aa NULLS FIRST"_s,
         {{u"aa"_s, u"Aa"_s}, {u"bb"_s, u"Bb"_s}}},
    };
    for (const AliasCase &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const auto out = toPostgres(c.sql);
        EXPECT_EQ(out.sql.toStdString(), c.expectedSql.toStdString());
        EXPECT_EQ(out.nameCase, c.nameCase);
    }
}

// Runs rewritten statements on a server when KORVANE_PG_TEST holds a connection string. Everything
// happens in one transaction that is rolled back, inside a schema of its own.
class PostgresDialectOnServer : public ::testing::Test
{
protected:
    // After a skip or a fatal failure here, googletest leaves out the test body but still calls
    // TearDown. BEGIN has to come before the other statements so that the rollback undoes them.
    void SetUp() override
    {
        const char *conninfo = std::getenv("KORVANE_PG_TEST");
        if (!conninfo || !*conninfo)
            GTEST_SKIP() << "KORVANE_PG_TEST is not set";
        m_conn = PQconnectdb(conninfo);
        // PQconnectdb normally hands back an object even when connecting fails, so the status
        // tells success and the object still has to be freed.
        ASSERT_EQ(PQstatus(m_conn), CONNECTION_OK) << PQerrorMessage(m_conn);
        // The process id keeps two runs on the same server from wanting the same schema name.
        const QString schema = u"dialect_check_%1"_s.arg(QCoreApplication::applicationPid());
        ASSERT_TRUE(run(u"BEGIN"_s));
        ASSERT_TRUE(run(u"CREATE SCHEMA "_s + schema));
        // LOCAL ends the setting with the transaction. Unqualified tables are created in the first
        // schema, the test's own; public stays on the path so that citext is found if it is
        // already installed there.
        ASSERT_TRUE(run(u"SET LOCAL search_path = "_s + schema + u", public"_s));
        ASSERT_TRUE(run(u"CREATE EXTENSION IF NOT EXISTS citext"_s));
    }

    void TearDown() override
    {
        // Still null when SetUp skipped before connecting.
        if (!m_conn)
            return;
        // Removes the schema and its tables together, and works even when a refused statement has
        // left the transaction aborted.
        run(u"ROLLBACK"_s);
        PQfinish(m_conn);
    }

    // Runs server text; fails the test with the server's message when it is refused.
    bool run(const QString &sql)
    {
        // PQexec accepts several statements in one string, which a rewritten CREATE TABLE with its
        // COMMENTs needs. It stops at the first that fails and returns the result of the last one
        // it ran.
        PGresult *res = PQexec(m_conn, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(res);
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // The message belongs to the result, so it has to be read before PQclear.
        EXPECT_TRUE(ok) << sql.toStdString() << "\n" << PQresultErrorMessage(res);
        PQclear(res);
        return ok;
    }

    // The first value of the first row, and the name of its column in the program's case.
    QString value(const QString &programSql, QString *columnName = nullptr)
    {
        const auto statement = toPostgres(programSql);
        PGresult *res = PQexec(m_conn, statement.sql.toUtf8().constData());
        QString out;
        // An answer without rows counts as a failure too. An SQL NULL in the first row does not:
        // it comes back as an empty text.
        if (PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) > 0) {
            out = QString::fromUtf8(PQgetvalue(res, 0, 0));
            if (columnName) {
                // PQfname gives the name as the server holds it; one that is missing from nameCase
                // is passed on unchanged.
                const QString name = QString::fromUtf8(PQfname(res, 0));
                *columnName = statement.nameCase.value(name.toLower(), name);
            }
        } else {
            ADD_FAILURE() << statement.sql.toStdString() << "\n" << PQresultErrorMessage(res);
        }
        PQclear(res);
        return out;
    }

    // Owned by the fixture: opened in SetUp, freed in TearDown.
    PGconn *m_conn = nullptr;
};

TEST_F(PostgresDialectOnServer, RewrittenStatementsRun)
{
    // Order matters. The inserts create IDs 1 to 3 with MC Abc, abd and b; the DELETE finds b
    // through 'B', since citext ignores case. Only then does SELECT TOP 1 pick abd with JE 2;
    // before the DELETE it would have picked b with JE 3.
    const QString program[] = {
        u"CREATE TABLE  USE20240101120000(\r\n"
        "[ID]  [Integer]  IDENTITY (1, 1) NOT NULL PRIMARY KEY  ,\r\n"
        "[MC]  [nvarchar] (255)  NULL ,\r\n"
        "[JE]  [Float]  NULL ,\r\n"
        "[SF]  [Integer]  NULL ,\r\n"
        "[RQ]  [Datetime]  DEFAULT GetDate()  NULL ,\r\n"
        "[TP]  [image]  NULL )"_s,
        u"ALTER TABLE USE20240101120000 ADD COLUMN [O'Brien\\Note] MEMO"_s,
        u"CREATE TABLE Kinds (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VarWChar(50) COLLATE NOCASE, "
        "Made Date DEFAULT Date(), Price Decimal(10, 2), Flag YesNo DEFAULT False, Tag GUID)"_s,
        u"INSERT INTO [USE20240101120000] ([MC], [O'Brien\\Note], [JE], [SF], [RQ]) "
        "VALUES (\"Abc\", 'x' & \"y\", 1.5, True, #5/1/2024 8:05 PM#)"_s,
        u"INSERT INTO USE20240101120000 (MC, JE, SF) VALUES ('abd', 2, False)"_s,
        u"INSERT INTO USE20240101120000 (MC, JE, SF) VALUES ('b', 3, False)"_s,
        u"INSERT INTO Kinds (Name) VALUES ('one')"_s,
        u"Delete * From [USE20240101120000] WHERE [MC] = 'B'"_s,
        u"SELECT TOP 1 MC INTO Picked FROM USE20240101120000 ORDER BY JE DESC"_s,
    };
    // Stops at the first refusal, because PostgreSQL rejects further statements after an error
    // until the transaction ends.
    for (const QString &sql : program)
        ASSERT_TRUE(run(toPostgres(sql).sql));

    struct Query
    {
        QString sql;
        QString value;
    };
    // Two rows remain: Abc (JE 1.5, SF -1) and abd (JE 2, SF 0). For JE = 1.5 XOR SF = False
    // exactly one side holds in each, giving 2. In the next query both sides hold for abd, so just
    // Abc counts. RQ IS NULL finds none because the default filled the row inserted without it.
    // Column 7 is the one ALTER TABLE added after the first six.
    const Query queries[] = {
        {u"SELECT Count(*) FROM USE20240101120000 WHERE [mc] = 'ABC' OR MC LIKE 'AB_'"_s, u"2"_s},
        {u"SELECT Max(ID) FROM USE20240101120000"_s, u"2"_s},
        {u"SELECT Count(*) FROM USE20240101120000 WHERE RQ = #2024-05-01 20:05:00# AND SF = True"_s, u"1"_s},
        {u"SELECT Count(*) FROM USE20240101120000 WHERE RQ IS NULL"_s, u"0"_s},
        {u"SELECT Count(*) FROM USE20240101120000 WHERE JE = 1.5 XOR SF = False"_s, u"2"_s},
        {u"SELECT Count(*) FROM USE20240101120000 WHERE MC = 'abc' OR JE = 2 XOR SF = 0"_s, u"1"_s},
        {u"SELECT Count(*) FROM (SELECT TOP 1 MC FROM USE20240101120000 ORDER BY JE UNION ALL "
         "SELECT MC FROM USE20240101120000) AS d"_s,
         u"3"_s},
        {u"SELECT MC FROM Picked"_s, u"abd"_s},
        {u"SELECT Made = DATE_TRUNC('day', Made) AND Flag = 0 AND ID = 1 FROM Kinds WHERE Name = 'ONE'"_s, u"t"_s},
        {u"SELECT col_description('use20240101120000'::regclass, 1)"_s, u"ID\tInteger"_s},
        {u"SELECT col_description('use20240101120000'::regclass, 2)"_s, u"MC\tnvarchar(255)"_s},
        {u"SELECT col_description('use20240101120000'::regclass, 7)"_s, u"O'Brien\\Note\tMEMO"_s},
        {u"SELECT format_type(atttypid, atttypmod) FROM pg_attribute "
         "WHERE attrelid = 'kinds'::regclass AND attname = 'price'"_s,
         u"numeric(10,2)"_s},
    };
    for (const Query &q : queries) {
        SCOPED_TRACE(q.sql.toStdString());
        EXPECT_EQ(value(q.sql).toStdString(), q.value.toStdString());
    }

    QString column;
    // SF = -1 picks the row inserted with True. Its note was stored from 'x' & "y", so the parts
    // join to Abc-xy.
    EXPECT_EQ(value(u"SELECT [MC] & '-' & [O'Brien\\Note] AS [Full Text] FROM USE20240101120000 WHERE SF = -1"_s,
                    &column)
                  .toStdString(),
              "Abc-xy");
    // The server names the column full text; nameCase brings the written form back.
    EXPECT_EQ(column.toStdString(), "Full Text");
}

} // namespace
