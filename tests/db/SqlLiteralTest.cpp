/*
 * Checks the helpers that turn a text into an SQL literal by running their output in real INSERT
 * statements and reading the value back, so the engine itself judges the quoting. The helpers sit
 * in one list that each test walks through. A text that can be carried must return unchanged, and
 * one that cannot must raise an error. On the server, the helpers must also refuse while
 * backslashes act as escapes.
 */
#include "support/globals/GlobalsTest.h"

#include "base/Globals.h"
#include "common/PublicFunction_Bas.h"
#include "db/DataHelpers.h"
#include "db/DB_Base_cls.h"
#include "db/DB_Edit_Accsee_Cls.h"
#include "db/DB_Edit_MSSQL_Cls.h"

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using PublicFunction_Bas::FormatSqlValue;
using PublicFunction_Bas::SqlTextLiteral;

namespace {

// The program's literal helpers, on the program's own connection (gDBBase) to the test database.
class SqlLiteralTest : public GlobalsTest
{
protected:
    void SetUp() override
    {
        GlobalsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(gDBBase->OpenConnection());
        db = gDBBase->DB_Connection_ADO;
        // The editor follows the engine: DB_Edit_MSSQL_Cls serves PostgreSQL here, and
        // DB_Edit_Accsee_Cls the file database.
        if (GetParam() == Engine::PostgreSQL)
            editor = std::make_unique<DB_Edit_MSSQL_Cls>();
        else
            editor = std::make_unique<DB_Edit_Accsee_Cls>();
        editor->SetConnection(db);
        exec("CREATE TABLE t (v MEMO)");
    }

    // Each helper that writes a text literal, named for the failure messages.
    std::vector<std::pair<const char *, std::function<QString(const QString &)>>> helpers()
    {
        // The code -2 asks for the text type. The last entry captures this, so the list must not
        // outlive the fixture.
        return {
            {"SqlTextLiteral", [](const QString &v) { return SqlTextLiteral(v); }},
            {"FormatSqlValue", [](const QString &v) { return FormatSqlValue(v, -2, u"v"_s); }},
            {"toSQLstrByType", [this](const QString &v) { return editor->toSQLstrByType(v, -2); }},
        };
    }

    QStringList stored()
    {
        QStringList values;
        for (ado::RecordsetPtr rs = open("SELECT v FROM t", ado::adLockReadOnly); !rs->Eof(); rs->MoveNext())
            values << rs->Field(0).Value().toString();
        return values;
    }

    ado::ConnectionPtr db;
    std::unique_ptr<DB_Edit_Infa_Cls> editor;
};

TEST_P(SqlLiteralTest, TextsComeBackExactly)
{
    // Each text could break out of its literal or come back altered: a backslash before a quote, a
    // doubled quote that must stay doubled, a backslash next to the closing quote, identifier
    // quotes and brackets, and a character that takes two UTF-16 units.
    const QString texts[] = {u"\\'); DROP TABLE t; --"_s, u"it''s"_s, u"a\\b\\"_s, u"\"q\" [r]]"_s, u"😀 名称"_s};
    for (const auto &[helper, literal] : helpers()) {
        for (const QString &text : texts) {
            SCOPED_TRACE(std::string(helper) + ": " + text.toStdString());
            // Emptied for each text, since stored() must then return exactly one row.
            exec(u"DELETE FROM t"_s);
            db->Execute(u"INSERT INTO t (v) VALUES ("_s + literal(text) + u")"_s);
            EXPECT_EQ(stored(), QStringList{text});
        }
    }
}

TEST_P(SqlLiteralTest, TextThatNoStatementCanCarryIsRefused)
{
    const QString texts[] = {u"a"_s + QChar(0) + u"; DROP TABLE t"_s, u"b"_s + QChar(0xD800), QString(QChar(0xDC00))};
    for (const auto &[helper, literal] : helpers()) {
        for (const QString &text : texts) {
            // The texts cannot be printed sensibly, so the trace gives their lengths, 16, 2 and 1,
            // which tell them apart.
            SCOPED_TRACE(std::string(helper) + ": " + std::to_string(text.size()));
            EXPECT_THROW(literal(text), TrappedError);
        }
    }
}

// With standard_conforming_strings off the server reads \' as an escaped quote, and the rest of
// the value would run as SQL. The helpers refuse to write literals until it is on again.
TEST_P(SqlLiteralTest, NoLiteralIsWrittenWhileTheServerReadsBackslashesAsEscapes)
{
    if (GetParam() != Engine::PostgreSQL)
        GTEST_SKIP() << "the file database has no such setting";
    // Quoted by doubling alone this becomes '\''); DROP TABLE t; --'. With the setting off, \' is
    // a quote character, the next quote ends the literal, the bracket ends VALUES, and DROP TABLE
    // runs.
    const QString value = u"\\'); DROP TABLE t; --"_s;
    // The setting belongs to the session, so it has to be changed on the connection that the
    // helpers use.
    db->Execute(u"SET standard_conforming_strings = off"_s);
    for (const auto &[helper, literal] : helpers()) {
        SCOPED_TRACE(helper);
        const TrappedError refused = trappedErrorOf([&] { literal(value); });
        EXPECT_NE(refused.Description.indexOf(u"standard_conforming_strings"_s), -1) << refused.Description.toStdString();
    }
    // A date of the server's editor is a text literal too.
    EXPECT_THROW(editor->toSQLstrByType(u"2024-05-01"_s, -5), TrappedError);
    // Reading t shows two things: nothing was inserted, and the table still exists.
    EXPECT_TRUE(stored().isEmpty());

    // The refusal does not stick: with the setting on again, the same value is written on the same
    // connection.
    db->Execute(u"SET standard_conforming_strings = on"_s);
    db->Execute(u"INSERT INTO t (v) VALUES ("_s + SqlTextLiteral(value) + u")"_s);
    EXPECT_EQ(stored(), QStringList{value});
}

KORVANE_INSTANTIATE_ON_ENGINES(SqlLiteralTest);

} // namespace
