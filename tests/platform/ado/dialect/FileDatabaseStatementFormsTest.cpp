/*
 * Feeds statements to the SQLite and Postgres rewriters and compares the result with the expected
 * text, in which untouched parts keep their blanks and letter case. expectSqlite() and
 * expectPostgres() run pairs of input and output through expectRewrites(), while expectUnchanged()
 * lists statements that have to come back as they went in. The columnAlteration() test checks the
 * parsed parts of a statement instead of a new text. No engine runs here, so a change to an
 * expected text also needs trying against the engine itself.
 */
#include "RewriteCases.h"
#include "platform/ado/dialect/PostgresDialect.h"
#include "platform/ado/dialect/SqliteDialect.h"

#include <gtest/gtest.h>

// Statement forms of the file database that neither engine takes as written: updates over several
// tables, DELETE without FROM, LIKE patterns with sets, digits and * / ?, Null ordering, and
// ALTER COLUMN.

using ado::dialect::columnAlteration;
using ado::dialect::toPostgres;
using ado::dialect::toSqlite;
using namespace Qt::StringLiterals;

namespace {

// Calls toSqlite() without a storage type function. The test that needs one calls expectRewrites()
// itself.
void expectSqlite(const std::vector<RewriteCase> &cases)
{
    expectRewrites(cases, [](const QString &sql) { return toSqlite(sql); });
}

// toPostgres() returns an object, of which only the statement text is compared here.
void expectPostgres(const std::vector<RewriteCase> &cases)
{
    expectRewrites(cases, [](const QString &sql) { return toPostgres(sql).sql; });
}

// Covers the SQLite rewriter only, so a statement listed here may still be changed for Postgres,
// as the ORDER BY forms are.
void expectUnchanged(std::initializer_list<QString> statements)
{
    for (const QString &sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(toSqlite(sql).toStdString(), sql.toStdString());
    }
}

TEST(FileDatabaseStatementForms, UpdatesOverSeveralTablesTakeTheFromForm)
{
    // The table named before the dot in SET is the one updated, wherever it stands in the list,
    // and the others move to FROM. Join conditions move to WHERE. When several conditions meet,
    // each gets parentheses: without them "T1.k = T2.k OR T1.j = T2.j AND T2.d > 0" would bind the
    // AND first. A single condition needs none. The qualifier is dropped only left of the equals
    // sign, so "b = t.a" keeps its own.
    expectSqlite({
        {u"Update T1, T2 Set T1.a = T2.b Where T1.k = T2.k"_s, u"Update T1 Set a = T2.b FROM T2 Where T1.k = T2.k"_s},
        // As a customer form writes it: the view's columns feed the bills.
        {u"Update USE20110320173220,ViewGLFY  set   USE20110320173220.SYSDS=ViewGLFY.BYSDS  "
         "where (Year(ViewGLFY.FYRQ)=  2024 and USE20110320173220.FH3=ViewGLFY.FH3 )"_s,
         u"Update USE20110320173220  set   SYSDS=ViewGLFY.BYSDS FROM ViewGLFY  "
         "where (Year(ViewGLFY.FYRQ)=  2024 and USE20110320173220.FH3=ViewGLFY.FH3 )"_s},
        {u"UPDATE T1 INNER JOIN T2 ON T1.k = T2.k OR T1.j = T2.j SET T1.a = T2.b, T1.c = 'x' WHERE T2.d > 0"_s,
         u"UPDATE T1 SET a = T2.b, c = 'x' FROM T2 WHERE (T1.k = T2.k OR T1.j = T2.j) AND (T2.d > 0)"_s},
        {u"UPDATE [T1] INNER JOIN [T2] ON [T1].k = [T2].k SET [T1].[a] = [T2].[b]"_s,
         u"UPDATE [T1] SET [a] = [T2].[b] FROM [T2] WHERE [T1].k = [T2].k"_s},
        // The table set may stand anywhere, under an alias, in nested joins.
        {u"UPDATE (A AS x INNER JOIN B ON x.k = B.k) INNER JOIN C ON B.m = C.m SET B.v = x.v * C.v"_s,
         u"UPDATE B SET v = x.v * C.v FROM A AS x, C WHERE (x.k = B.k) AND (B.m = C.m)"_s},
        {u"UPDATE t1 AS u, (SELECT k, Max(v) AS m FROM t2 GROUP BY k) AS s SET u.v = s.m WHERE u.k = s.k"_s,
         u"UPDATE t1 AS u SET v = s.m FROM (SELECT k, Max(v) AS m FROM t2 GROUP BY k) AS s WHERE u.k = s.k"_s},
        // One table: its qualifier goes all the same.
        {u"UPDATE t SET t.a = 1, b = t.a WHERE t.c = 2"_s, u"UPDATE t SET a = 1, b = t.a WHERE t.c = 2"_s},
    });
    // The other Postgres changes happen in the same pass: bracketed names become lower case in
    // double quotes, & becomes ||, text in double quotes gets single ones, and a # date becomes a
    // TIMESTAMP. Names without brackets stay as typed, since the server folds them to lower case
    // itself.
    expectPostgres({
        {u"UPDATE [T1] INNER JOIN [T2] ON [T1].k = [T2].k SET [T1].[a] = [T2].[b] & 'x' WHERE [T2].d = \"y\""_s,
         u"UPDATE \"t1\" SET \"a\" = \"t2\".\"b\" || 'x' FROM \"t2\" "
         "WHERE (\"t1\".k = \"t2\".k) AND (\"t2\".d = 'y')"_s},
        {u"Update T1, T2 Set T1.a = T2.b Where T1.d = #2024-05-01#"_s,
         u"Update T1 Set a = T2.b FROM T2 Where T1.d = TIMESTAMP '2024-05-01 00:00:00'"_s},
    });
    // What only the engine can judge stays as written: outer joins, two tables set, T-SQL's own
    // UPDATE ... FROM, and the ON UPDATE of a relation.
    expectUnchanged({
        u"UPDATE a LEFT JOIN b ON a.k = b.k SET a.x = b.y"_s,
        u"UPDATE a, b SET a.x = 1, b.y = 2"_s,
        u"UPDATE t SET t.x = u.y FROM t INNER JOIN u ON t.k = u.k"_s,
        u"UPDATE t SET x = 1"_s,
        u"CREATE TABLE c (p Integer REFERENCES t (id) ON UPDATE SET NULL ON DELETE CASCADE)"_s,
    });
}

TEST(FileDatabaseStatementForms, DeleteWithoutFromGetsIt)
{
    // Three spellings lead to one form: a missing FROM is added, a table named before FROM is
    // dropped, and so is the star. Statements separated by a semicolon are each handled on their
    // own.
    expectSqlite({
        {u"Delete T Where a = 1"_s, u"Delete FROM T Where a = 1"_s},
        {u"DELETE [Order Items]"_s, u"DELETE FROM [Order Items]"_s},
        {u"delete dbo.t; DELETE t FROM t WHERE a = 1"_s, u"delete FROM dbo.t; DELETE FROM t WHERE a = 1"_s},
        {u"Delete * From t Where a = 1"_s, u"Delete From t Where a = 1"_s},
    });
    expectPostgres({{u"DELETE [Order Items] WHERE [Qty] = 0"_s, u"DELETE FROM \"order items\" WHERE \"qty\" = 0"_s}});
    // The DELETE in ON DELETE CASCADE does not start a statement, so no FROM may be put after it.
    expectUnchanged({u"DELETE FROM t"_s, u"CREATE TABLE c (p Integer REFERENCES t (id) ON DELETE CASCADE)"_s});
}

TEST(FileDatabaseStatementForms, LikePatternsWithTheProgramsWildcards)
{
    // A set or a # has no counterpart in SQLite's LIKE, so those patterns go to MATCH as they are.
    // SQLite carries out MATCH through a function that the application registers, so the output
    // needs a connection that has one. A pattern built from parts is put in parentheses to reach
    // the operator as one value. The doubled quote in 'a?''c*' stays doubled while ? and * around
    // it change.
    expectSqlite({
        {u"WHERE MC LIKE 'MC[0-9]' OR MC Like 'x#'"_s, u"WHERE MC MATCH 'MC[0-9]' OR MC MATCH 'x#'"_s},
        {u"WHERE a NOT LIKE '[!a-c]*' AND b not like \"[^x]\""_s,
         u"WHERE a NOT MATCH '[!a-c]*' AND b NOT MATCH '[^x]'"_s},
        // * and ? alone are the engine's own % and _: the plain LIKE keeps its index.
        {u"WHERE a Like \"*已收*\" AND b LIKE 'a?''c*'"_s, u"WHERE a Like '%已收%' AND b LIKE 'a_''c%'"_s},
        // A pattern known only when it runs takes the pattern match.
        {u"WHERE a LIKE '%' & b & '%' AND c LIKE d"_s, u"WHERE a MATCH ('%' || b || '%') AND c MATCH (d)"_s},
        {u"SELECT a LIKE 'x[y]' AS f FROM t"_s, u"SELECT a MATCH 'x[y]' AS f FROM t"_s},
    });
    // Here the match is an operator pair, ~~~ and !~~~, so NOT becomes part of the operator
    // instead of standing before it. The + that joins text becomes ||.
    expectPostgres({
        {u"WHERE [MC] LIKE 'MC[0-9]' AND a NOT LIKE 'a#'"_s, u"WHERE \"mc\" ~~~ 'MC[0-9]' AND a !~~~ 'a#'"_s},
        {u"WHERE a LIKE [b] + '%'"_s, u"WHERE a ~~~ (\"b\" || '%')"_s},
    });
    // Plain patterns, explicit escapes and operands that do not surely end stay as written.
    expectUnchanged({
        u"WHERE a LIKE 'AB%' AND b NOT LIKE '_x'"_s,
        u"WHERE a LIKE '%\\_[x]' ESCAPE '\\'"_s,
        u"SELECT a LIKE 'x[y]' Flag FROM t"_s,
        u"WHERE a LIKE"_s,
    });
}

TEST(FileDatabaseStatementForms, PostgresSortsNullsAsTheFileDatabase)
{
    // Postgres treats Null as the highest value, while the file database treats it as the lowest.
    // So ascending keys get NULLS FIRST and descending ones NULLS LAST, while a key that already
    // says where its Nulls go is left alone. The rule also applies in subqueries and OVER clauses.
    // TOP 2 turns into a LIMIT 2 that has to come after the added words.
    expectPostgres({
        {u"Select Distinct MC from T  Order By MC DESC"_s, u"Select Distinct MC from T  Order By MC DESC NULLS LAST"_s},
        {u"SELECT a FROM t ORDER BY a, [b] ASC, Len(c) DESC, d NULLS LAST;"_s,
         u"SELECT a FROM t ORDER BY a NULLS FIRST, \"b\" ASC NULLS FIRST, Len(c) DESC NULLS LAST, d NULLS LAST;"_s},
        {u"SELECT * FROM t WHERE x IN (SELECT TOP 2 y FROM u ORDER BY y DESC) ORDER BY z"_s,
         u"SELECT * FROM t WHERE x IN (SELECT y FROM u ORDER BY y DESC NULLS LAST LIMIT 2) ORDER BY z NULLS FIRST"_s},
        {u"SELECT Row_Number() OVER (ORDER BY a DESC) FROM t"_s,
         u"SELECT Row_Number() OVER (ORDER BY a DESC NULLS LAST) FROM t"_s},
    });
    // SQLite sorts them so itself.
    expectUnchanged({u"SELECT a FROM t ORDER BY a, b DESC"_s});
}

TEST(FileDatabaseStatementForms, AlterColumnOnTheServer)
{
    // For a COUNTER the order of steps matters: the old identity and default go before the type
    // changes, and the server accepts an identity only on a column that is NOT NULL. setval then
    // moves the sequence to the highest ID present, so with a highest ID of 7 the next row gets 8.
    // On an empty table HAVING leaves no row, and the sequence stays at its start. The column
    // comment keeps the name and type as written, since the real name is now lower case.
    expectPostgres({
        {u"ALTER TABLE t ALTER COLUMN [Name] Varchar(255)"_s,
         u"ALTER TABLE \"t\" ALTER COLUMN \"name\" TYPE citext USING CAST(\"name\" AS citext); "
         "COMMENT ON COLUMN \"t\".\"name\" IS E'Name\\tVarchar(255)'"_s},
        {u"Alter TABLE  T Alter COLUMN  ID COUNTER (1, 1);"_s,
         u"ALTER TABLE \"t\" ALTER COLUMN \"id\" DROP IDENTITY IF EXISTS; "
         "ALTER TABLE \"t\" ALTER COLUMN \"id\" DROP DEFAULT; "
         "ALTER TABLE \"t\" ALTER COLUMN \"id\" TYPE integer USING CAST(\"id\" AS integer); "
         "ALTER TABLE \"t\" ALTER COLUMN \"id\" SET NOT NULL; "
         "ALTER TABLE \"t\" ALTER COLUMN \"id\" ADD GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 1); "
         "SELECT setval(pg_get_serial_sequence('\"t\"', 'id'), max(\"id\")) FROM \"t\" HAVING max(\"id\") >= 1; "
         "COMMENT ON COLUMN \"t\".\"id\" IS E'ID\\tCOUNTER';"_s},
        // The server's own forms stay.
        {u"ALTER TABLE [T] ALTER COLUMN [C] TYPE citext USING CAST([C] AS citext)"_s,
         u"ALTER TABLE \"t\" ALTER COLUMN \"c\" TYPE citext USING CAST(\"c\" AS citext)"_s},
        {u"ALTER TABLE t ALTER COLUMN c SET DEFAULT 0"_s, u"ALTER TABLE t ALTER COLUMN c SET DEFAULT 0"_s},
    });
}

TEST(FileDatabaseStatementForms, AlterColumnIsReadForTheFileDatabasesRebuild)
{
    // The type is put together again without brackets and blanks, so "[Varchar] (255)" is read as
    // "Varchar(255)", while the blank inside the table name stays.
    const auto change = columnAlteration(u"ALTER TABLE [My T] ALTER COLUMN [c] [Varchar] (255)"_s);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->table, u"My T"_s);
    EXPECT_EQ(change->column, u"c"_s);
    EXPECT_EQ(change->type, u"Varchar(255)"_s);
    EXPECT_FALSE(change->counter);

    // Without numbers a counter starts at 1 and steps by 1. The word COLUMN may be left out, and a
    // closing semicolon is accepted.
    const struct
    {
        QString sql;
        qint64 seed;
        qint64 step;
    } counters[] = {
        {u"Alter TABLE  T Alter COLUMN  ID COUNTER (1, 1)"_s, 1, 1},
        {u"ALTER TABLE t ALTER ID Counter(100, 5);"_s, 100, 5},
        {u"ALTER TABLE t ALTER COLUMN ID COUNTER"_s, 1, 1},
    };
    for (const auto &c : counters) {
        SCOPED_TRACE(c.sql.toStdString());
        const auto counter = columnAlteration(c.sql);
        ASSERT_TRUE(counter);
        EXPECT_TRUE(counter->counter);
        EXPECT_EQ(counter->seed, c.seed);
        EXPECT_EQ(counter->step, c.step);
    }

    // None of these may be read as a column change: another action, the server's own TYPE form,
    // words after the type, a second statement, a start value that is not a number, or no column
    // at all.
    for (const QString &other : {u"ALTER TABLE t ADD c Text"_s, u"ALTER TABLE t ALTER COLUMN c TYPE citext"_s,
                                 u"ALTER TABLE t ALTER COLUMN c Text NOT NULL"_s,
                                 u"ALTER TABLE t ALTER COLUMN c Text; SELECT 1"_s,
                                 u"ALTER TABLE t ALTER COLUMN c COUNTER (x, 1)"_s, u"ALTER TABLE t ALTER COLUMN"_s}) {
        SCOPED_TRACE(other.toStdString());
        EXPECT_FALSE(columnAlteration(other));
    }
}

TEST(FileDatabaseStatementForms, ColumnTypesTakeTheCallersStorageType)
{
    // Receives the declared type without its brackets and returns the type to write, keeping the
    // letter case. The added word matters to SQLite, which picks a column's affinity from its type
    // name: plain MEMO counts as numeric and would store '007' as 7, while a name containing TEXT
    // keeps it as text. The function has to stay free of captures, because it is passed on as a
    // plain function pointer.
    const auto storage = [](const QString &declared) {
        return declared.compare(u"MEMO"_s, Qt::CaseInsensitive) == 0 ? declared + u" TEXT"_s : declared;
    };
    // A type of several words reaches it whole: "MEMO TEXT" is already stored as it should be.
    expectRewrites({{u"CREATE TABLE t (a MEMO, [b] [memo] NOT NULL, c Integer, e MEMO TEXT DEFAULT '')"_s,
                     u"CREATE TABLE t (a MEMO TEXT, [b] memo TEXT NOT NULL, c Integer, e MEMO TEXT DEFAULT '')"_s},
                    {u"ALTER TABLE t ADD COLUMN d Memo DEFAULT '007'"_s,
                     u"ALTER TABLE t ADD COLUMN d Memo TEXT DEFAULT '007'"_s},
                    // Names in "..." as the file database's catalogue writes them.
                    {u"ALTER TABLE \"t\" ADD COLUMN \"d \"\"x\"\"\" MEMO COLLATE NOCASE"_s,
                     u"ALTER TABLE \"t\" ADD COLUMN \"d \"\"x\"\"\" MEMO TEXT COLLATE NOCASE"_s},
                    {u"CREATE TABLE \"t\" (\"a\" MEMO, \"b\" Integer)"_s,
                     u"CREATE TABLE \"t\" (\"a\" MEMO TEXT, \"b\" Integer)"_s}},
                   [&](const QString &sql) { return toSqlite(sql, +storage); });
}

} // namespace

namespace {

TEST(FileDatabaseStatementForms, XorBecomesAnInequalityOfTruthValuesBindingWeakest)
{
    // <> binds tighter than AND and OR, so each side gets its own parentheses. With a = 1 true and
    // b = 2 false, the comparison is 1 <> 0, which is true, and two equal truth values give false.
    // The outer pair ends before ORDER BY or LIMIT, and inside a group it stays within that group,
    // so "AND c = 3" still applies to the whole result.
    expectSqlite({
        {u"SELECT * FROM T WHERE T.[a] = 1 XOR T.[b] = 2"_s, u"SELECT * FROM T WHERE ((T.[a] = 1 ) <> ( T.[b] = 2))"_s},
        // Weaker than OR and AND: each side keeps them whole.
        {u"SELECT * FROM T WHERE a = 1 OR b = 2 XOR c = 3 AND d = 4 ORDER BY a"_s,
         u"SELECT * FROM T WHERE ((a = 1 OR b = 2 ) <> ( c = 3 AND d = 4)) ORDER BY a"_s},
        // A chain goes left to right; a group keeps its own XOR.
        {u"SELECT * FROM T WHERE a XOR (b XOR c) XOR d"_s,
         u"SELECT * FROM T WHERE ((((a ) <> ( (((b ) <> ( c))))) ) <> ( d))"_s},
        {u"SELECT * FROM T WHERE (a = 1 XOR b = 2) AND c = 3"_s,
         u"SELECT * FROM T WHERE (((a = 1 ) <> ( b = 2))) AND c = 3"_s},
        {u"SELECT TOP 2 * FROM T WHERE a XOR b"_s, u"SELECT * FROM T WHERE ((a ) <> ( b)) LIMIT 2"_s},
        {u"SELECT * FROM T WHERE a Like '%x%' ESCAPE '\\' XOR b = 2"_s,
         u"SELECT * FROM T WHERE ((a Like '%x%' ESCAPE '\\' ) <> ( b = 2))"_s},
    });
    // XOR inside a text, a bracketed name or a comment is not the operator, and one without
    // operands is left for the engine to refuse.
    expectUnchanged({u"SELECT 'a XOR b', [XOR] FROM T -- x XOR y"_s, u"SELECT * FROM T WHERE XOR"_s});
    // The operands still get the usual changes, here the quoted names and the date.
    expectPostgres({
        {u"SELECT * FROM T WHERE (T.[a] = 1 XOR T.[b] = #2006-08-08#)"_s,
         u"SELECT * FROM T WHERE (((T.\"a\" = 1 ) <> ( T.\"b\" = TIMESTAMP '2006-08-08 00:00:00')))"_s},
    });
}

} // namespace
