#include "RewriteCases.h"
#include "platform/ado/dialect/PostgresDialect.h"
#include "platform/ado/dialect/SqlTokenizer.h"
#include "platform/ado/dialect/SqliteDialect.h"

#include <gtest/gtest.h>

using ado::dialect::SqlTokenKind;
using ado::dialect::SqlTokenList;
using namespace Qt::StringLiterals;

namespace {

// A "]" inside a bracketed name is written doubled; the name ends at the first "]" standing alone.
TEST(QuotedNames, ADoubledBracketStaysInsideTheName)
{
    struct Case
    {
        QString sql;
        QStringList texts; // the tokens, blanks included
        SqlTokenKind firstKind;
    };
    const Case cases[] = {
        {u"[a]]b] x"_s, {u"[a]]b]"_s, u" "_s, u"x"_s}, SqlTokenKind::BracketName},
        {u"[x]]; DROP TABLE t;--]"_s, {u"[x]]; DROP TABLE t;--]"_s}, SqlTokenKind::BracketName},
        {u"[h]]]."_s, {u"[h]]]"_s, u"."_s}, SqlTokenKind::BracketName},
        {u"[[g]]]"_s, {u"[[g]]]"_s}, SqlTokenKind::BracketName},
        {u"[]]]"_s, {u"[]]]"_s}, SqlTokenKind::BracketName},
        // Never closed: the name runs to the end, as any unterminated literal does.
        {u"[a]] b"_s, {u"[a]] b"_s}, SqlTokenKind::BracketName},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const SqlTokenList tokens(c.sql);
        QStringList texts;
        for (const auto &token : tokens)
            texts << token.text.toString();
        EXPECT_EQ(texts, c.texts);
        ASSERT_GT(tokens.size(), 0);
        EXPECT_EQ(tokens[0].kind, c.firstKind);
    }
}

// Whatever a bracketed name holds, each engine gets it as one quoted name: quotes it cannot read
// inside its own quoting are doubled, and nothing after a "]" inside the name runs as SQL.
TEST(QuotedNames, EachEngineGetsTheWholeNameQuotedItsOwnWay)
{
    struct Case
    {
        QString sql;
        QString sqlite;
        QString postgres;
    };
    const Case cases[] = {
        {u"DROP TABLE [x]]; DROP TABLE t;--]"_s, u"DROP TABLE \"x]; DROP TABLE t;--\""_s,
         u"DROP TABLE \"x]; drop table t;--\""_s},
        {u"SELECT [a\"b].[c]]d] FROM [a\"b]"_s, u"SELECT [a\"b].\"c]d\" FROM [a\"b]"_s,
         u"SELECT \"a\"\"b\".\"c]d\" FROM \"a\"\"b\""_s},
        {u"SELECT [it's], [e--f], [c;d] FROM [[g]]]"_s, u"SELECT [it's], [e--f], [c;d] FROM \"[g]\""_s,
         u"SELECT \"it's\", \"e--f\", \"c;d\" FROM \"[g]\""_s},
        {u"SELECT [q\"]]] FROM t"_s, u"SELECT \"q\"\"]\" FROM t"_s, u"SELECT \"q\"\"]\" FROM t"_s},
        // Literals and comments keep their brackets.
        {u"SELECT '[a]]b]' -- [c]]d]"_s, u"SELECT '[a]]b]' -- [c]]d]"_s, u"SELECT '[a]]b]' -- [c]]d]"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        EXPECT_EQ(ado::dialect::toSqlite(c.sql).toStdString(), c.sqlite.toStdString());
        EXPECT_EQ(ado::dialect::toPostgres(c.sql).sql.toStdString(), c.postgres.toStdString());
    }
}

// The server's table definitions name the table and the column again in the comment of each column.
TEST(QuotedNames, TableDefinitionsOnTheServerKeepTheWholeName)
{
    expectRewrites(
        {
            {u"CREATE TABLE [x]]; DROP TABLE t;--] ([a]]\"b] Integer)"_s,
             u"CREATE TABLE \"x]; drop table t;--\" (\"a]\"\"b\" integer); COMMENT ON COLUMN "
             "\"x]; drop table t;--\".\"a]\"\"b\" IS E'a]\"b\\tInteger'"_s},
            {u"ALTER TABLE [it's] ADD [c]]'d] VarWChar(50)"_s,
             u"ALTER TABLE \"it's\" ADD \"c]'d\" citext; COMMENT ON COLUMN \"it's\".\"c]'d\" IS "
             "E'c]''d\\tVarWChar(50)'"_s},
        },
        [](const QString &sql) { return ado::dialect::toPostgres(sql).sql; });
}

} // namespace
