/*
 * Checks how the two dialect objects write names, literals and placeholders for their engines.
 * Names and texts that could break out of their quotes are written first and then read back
 * through SqlTokenList: a single token holding the original text shows that nothing spilled into
 * the statement. Values that can't be written must raise TrappedError instead.
 */
#include "core/TrappedError.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/dialect/SqlTokenizer.h"

#include <gtest/gtest.h>

#include <cmath>

using ado::EngineKind;
using ado::SqlDialect;
using namespace Qt::StringLiterals;

namespace {

const SqlDialect &sqlite()
{
    return SqlDialect::forEngine(EngineKind::Sqlite);
}

const SqlDialect &postgres()
{
    return SqlDialect::forEngine(EngineKind::Postgres);
}

// Names as a person may type them: each holds a character that ends a quoted name or a statement.
const QString oddNames[] = {u"x]; DROP TABLE t;--"_s, u"a\"b"_s, u"it's"_s, u"c;d"_s, u"e--f"_s,
                            u"[g]"_s,  u"q\"]"_s,  u"名称 Äb"_s};

// Texts that no statement can carry: U+0000 ends the statement, a lone surrogate is no character.
const QString unwritableTexts[] = {
    u"ab"_s + QChar(0) + u"cd"_s,
    u"a"_s + QChar(0xD800) + u"b"_s,  // high surrogate, no low one after it
    u"a"_s + QChar(0xDC00),            // low surrogate alone
    QString(QChar(0xDC00)) + QChar(0xD800), // a pair in the wrong order
    QString(QChar(0xD83D)),            // high surrogate at the very end
};

// Stands in for a live session and gives a fixed answer on whether plain literals are read as
// written, that is, with backslashes as ordinary characters.
class FixedSession : public ado::SqlSession
{
public:
    explicit FixedSession(bool asWritten) : m_asWritten(asWritten) {}
    const SqlDialect &dialect() const override { return postgres(); }
    bool readsLiteralsAsWritten() const override { return m_asWritten; }

private:
    bool m_asWritten;
};

TEST(SqlDialect, OneObjectPerEngine)
{
    EXPECT_EQ(&sqlite(), &SqlDialect::forEngine(EngineKind::Sqlite));
    EXPECT_NE(&sqlite(), &postgres());
    EXPECT_EQ(sqlite().engineKind(), EngineKind::Sqlite);
    EXPECT_EQ(postgres().engineKind(), EngineKind::Postgres);
    // SQLite's placeholder leaves the number out, while PostgreSQL's carries it.
    EXPECT_EQ(sqlite().placeholder(3), "?");
    EXPECT_EQ(postgres().placeholder(3), "$3");
}

// A double quote is the one character that needs doubling; ] and ; mean nothing special between
// double quotes. PostgreSQL names are also folded, Goods to goods, to match bare names.
TEST(SqlDialect, QuotedNamesDoubleTheClosingQuote)
{
    struct Case
    {
        QString name;
        QString sqlite;
        QString postgres;
    };
    const Case cases[] = {
        {u"Goods"_s, u"\"Goods\""_s, u"\"goods\""_s},
        {u"a\"b"_s, u"\"a\"\"b\""_s, u"\"a\"\"b\""_s},
        {u"x]; DROP TABLE t;--"_s, u"\"x]; DROP TABLE t;--\""_s, u"\"x]; drop table t;--\""_s},
        {u"\""_s, u"\"\"\"\""_s, u"\"\"\"\""_s},
        // The server folds only A-Z, as it does with bare names, so other capitals stay.
        {u"Äb名Z"_s, u"\"Äb名Z\""_s, u"\"Äb名z\""_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(sqlite().quoteName(c.name), c.sqlite);
        EXPECT_EQ(postgres().quoteName(c.name), c.postgres);
    }
}

TEST(SqlDialect, AProgramNameReadsBackAsOneWholeName)
{
    EXPECT_EQ(SqlDialect::programName(u"a]b"), "[a]]b]");
    for (const QString &name : oddNames) {
        SCOPED_TRACE(name.toStdString());
        // The appended .x must come out as two further tokens. A ] left single would end the name
        // early and change the count, so x]; DROP TABLE t;-- has to stay one bracketed name.
        const ado::dialect::SqlTokenList tokens(SqlDialect::programName(name) + u".x"_s);
        ASSERT_EQ(tokens.size(), 3);
        EXPECT_EQ(tokens[0].kind, ado::dialect::SqlTokenKind::BracketName);
        EXPECT_EQ(ado::dialect::quotedTokenText(tokens[0]), name);
    }
}

TEST(SqlDialect, TextLiteralsDoubleQuotesAndReadBackWhole)
{
    const QString texts[] = {u""_s, u"it's"_s, u"\\'); DROP TABLE t; --"_s, u"''"_s, u"a\\b"_s, u"😀 名"_s};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (const SqlDialect *dialect : {&sqlite(), &postgres()}) {
            const QString literal = dialect->stringLiteral(text, nullptr);
            const ado::dialect::SqlTokenList tokens(literal);
            ASSERT_EQ(tokens.size(), 1);
            EXPECT_EQ(tokens[0].kind, ado::dialect::SqlTokenKind::String);
            EXPECT_EQ(ado::dialect::quotedTokenText(tokens[0]), text);
        }
    }
    EXPECT_EQ(sqlite().stringLiteral(u"it's", nullptr), "'it''s'");
}

TEST(SqlDialect, TextThatNoStatementCanCarryGetsNoLiteral)
{
    for (const QString &text : unwritableTexts) {
        // The size is traced because these texts have no faithful printed form.
        SCOPED_TRACE(text.size());
        for (const SqlDialect *dialect : {&sqlite(), &postgres()}) {
            try {
                dialect->stringLiteral(text, nullptr);
                ADD_FAILURE() << "a literal was written";
            } catch (const TrappedError &e) {
                EXPECT_EQ(e.Number, qint32(0x80004005u));
                EXPECT_TRUE(e.Description.contains(u"cannot be stored"_s)) << e.Description.toStdString();
            }
        }
    }
}

TEST(SqlDialect, BoundTextIsRefusedWhereTheEngineWouldChangeIt)
{
    // The server takes text as zero-terminated UTF-8; the file database keeps UTF-16 unit for unit.
    for (const QString &text : unwritableTexts) {
        SCOPED_TRACE(text.size());
        EXPECT_THROW(postgres().checkStorableText(text), TrappedError);
        EXPECT_NO_THROW(sqlite().checkStorableText(text));
    }
    EXPECT_NO_THROW(postgres().checkStorableText(u"😀 it's \\ 名"));
}

// With escapes on, the server would read '\''); DROP TABLE t; --' differently: the backslash takes
// the next quote, the one after it closes the text, and the rest runs as SQL. Doubling quotes is
// not enough there, so the call is refused and the message names the setting.
TEST(SqlDialect, ASessionThatReadsBackslashesAsEscapesGetsNoTextLiteral)
{
    const FixedSession escaping(false), standard(true);
    const QString text = u"\\'); DROP TABLE t; --"_s;
    // Copies the error out of the handler so that its text can be checked afterwards; a default
    // TrappedError stands for no refusal at all.
    const TrappedError refused = [&] {
        try {
            postgres().stringLiteral(text, &escaping);
        } catch (const TrappedError &e) {
            return e;
        }
        return TrappedError();
    }();
    EXPECT_TRUE(refused.Description.contains(u"standard_conforming_strings"_s)) << refused.Description.toStdString();
    // The same text is accepted once the session reads backslashes as written: the quote is
    // doubled and the backslash stays single.
    EXPECT_EQ(postgres().stringLiteral(text, &standard), u"'\\''); DROP TABLE t; --'"_s);
}

TEST(SqlDialect, DateAndNumberLiterals)
{
    const QDateTime when(QDate(2024, 5, 1), QTime(8, 5, 9));
    EXPECT_EQ(sqlite().dateLiteral(when), "'2024-05-01 08:05:09'");
    EXPECT_EQ(postgres().dateLiteral(when), "TIMESTAMP '2024-05-01 08:05:09'");
    // A default QDateTime is invalid and so has no date to write.
    EXPECT_THROW(sqlite().dateLiteral(QDateTime()), TrappedError);

    EXPECT_EQ(sqlite().numberLiteral(12.5), "12.5");
    EXPECT_EQ(postgres().numberLiteral(-3), "-3");
    // Large values may come out in exponent form, which PostgreSQL reads as a number.
    EXPECT_EQ(postgres().numberLiteral(1e20), "1E+20");
    // NaN and infinity have no form as a plain SQL number, so both dialects have to refuse them.
    EXPECT_THROW(sqlite().numberLiteral(std::nan("")), TrappedError);
    EXPECT_THROW(postgres().numberLiteral(INFINITY), TrappedError);
}

} // namespace
