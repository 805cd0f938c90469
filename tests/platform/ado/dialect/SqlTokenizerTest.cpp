/*
 * Feeds SQL strings to SqlTokenList and compares the tokens it yields, in kind, text and offset,
 * with hand-written expectations. Tokens cover the input without gaps, blanks and comments
 * included, so other checks can address a token by its plain index. The later tests build on this
 * to look up partner parentheses, nesting depth and the next or previous token that is neither
 * blank nor comment.
 */
#include "platform/ado/dialect/SqlTokenizer.h"

#include <gtest/gtest.h>

using ado::dialect::SqlTokenKind;
using ado::dialect::SqlTokenList;
using namespace Qt::StringLiterals;

namespace {

using K = SqlTokenKind;

// The text must be zero-terminated, since QString::fromUtf16 reads it without a length.
struct Expected
{
    K kind;
    const char16_t *text;
};

TEST(SqlTokenizer, ClassifiesEachKindOfToken)
{
    struct Case
    {
        QString sql;
        std::vector<Expected> tokens; // every token, blanks included
    };
    // Token text keeps its delimiters, and a doubled quote stays inside its token: 'it''s' is one
    // String. A "--" comment ends before the line break, here before \r. A dot starts a number
    // after a blank (.5), but after a word it separates, so t.5 gives Word, Punct, Number.
    const Case cases[] = {
        {u"SELECT a.b, [x y] FROM t"_s,
         {{K::Word, u"SELECT"}, {K::Whitespace, u" "}, {K::Word, u"a"}, {K::Punct, u"."}, {K::Word, u"b"},
          {K::Punct, u","}, {K::Whitespace, u" "}, {K::BracketName, u"[x y]"}, {K::Whitespace, u" "},
          {K::Word, u"FROM"}, {K::Whitespace, u" "}, {K::Word, u"t"}}},
        {u"'it''s' + \"q\"\"x\" & `b``c`"_s,
         {{K::String, u"'it''s'"}, {K::Whitespace, u" "}, {K::Punct, u"+"}, {K::Whitespace, u" "},
          {K::QuotedText, u"\"q\"\"x\""}, {K::Whitespace, u" "}, {K::Punct, u"&"}, {K::Whitespace, u" "},
          {K::BackquoteName, u"`b``c`"}}},
        {u"a--c'x\r\nb/* ' */c"_s,
         {{K::Word, u"a"}, {K::Comment, u"--c'x"}, {K::Whitespace, u"\r\n"}, {K::Word, u"b"},
          {K::Comment, u"/* ' */"}, {K::Word, u"c"}}},
        {u"#5/1/2024 8:05 PM#>=?"_s,
         {{K::DateLiteral, u"#5/1/2024 8:05 PM#"}, {K::Punct, u">="}, {K::Parameter, u"?"}}},
        {u"1.5e-3 .5 0x1F 12abc t.5"_s,
         {{K::Number, u"1.5e-3"}, {K::Whitespace, u" "}, {K::Number, u".5"}, {K::Whitespace, u" "},
          {K::Number, u"0x1F"}, {K::Whitespace, u" "}, {K::Number, u"12"}, {K::Word, u"abc"},
          {K::Whitespace, u" "}, {K::Word, u"t"}, {K::Punct, u"."}, {K::Number, u"5"}}},
        {u"a<>b<=c!=d||e<f=-g"_s,
         {{K::Word, u"a"}, {K::Punct, u"<>"}, {K::Word, u"b"}, {K::Punct, u"<="}, {K::Word, u"c"},
          {K::Punct, u"!="}, {K::Word, u"d"}, {K::Punct, u"||"}, {K::Word, u"e"}, {K::Punct, u"<"},
          {K::Word, u"f"}, {K::Punct, u"="}, {K::Punct, u"-"}, {K::Word, u"g"}}},
        {u"名称_1 Left$(x)"_s,
         {{K::Word, u"名称_1"}, {K::Whitespace, u" "}, {K::Word, u"Left$"}, {K::Punct, u"("}, {K::Word, u"x"},
          {K::Punct, u")"}}},
        // A "#" without a partner on its line is punctuation, not the start of a date.
        {u"a # b\n#"_s,
         {{K::Word, u"a"}, {K::Whitespace, u" "}, {K::Punct, u"#"}, {K::Whitespace, u" "}, {K::Word, u"b"},
          {K::Whitespace, u"\n"}, {K::Punct, u"#"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        const SqlTokenList tokens(c.sql);
        // A fatal check, because the loop below indexes c.tokens by the tokenizer's own count.
        ASSERT_EQ(tokens.size(), qsizetype(c.tokens.size()));
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(tokens[i].kind, c.tokens[size_t(i)].kind);
            EXPECT_EQ(tokens[i].text.toString(), QString::fromUtf16(c.tokens[size_t(i)].text));
        }
    }
}

TEST(SqlTokenizer, TokensConcatenateBackToTheInput)
{
    // Unclosed literals, comments and brackets must still yield all their characters. The empty
    // string yields no tokens, so the loop is skipped and both sides compare as empty.
    const QString inputs[] = {
        u""_s,
        u"   "_s,
        u"SELECT TOP 5 * FROM [T a] WHERE x = 'a''b' -- tail"_s,
        u"'unterminated"_s,
        u"/* unterminated"_s,
        u"[unterminated"_s,
        u"\"open"_s,
        u"x = #2024-05-01# OR y = # OR 'z'''"_s,
        u"(((a)) b) c) ("_s,
        u"SELECT 😀x, 名 FROM t;\n\tDELETE * FROM u;"_s,
    };
    for (const QString &sql : inputs) {
        SCOPED_TRACE(sql.toStdString());
        const SqlTokenList tokens(sql);
        QString joined;
        qsizetype offset = 0;
        for (const auto &t : tokens) {
            // Offsets count UTF-16 units, so the emoji advances the next offset by two.
            EXPECT_EQ(t.offset, offset);
            // An empty token would pass both the offset and the concatenation check, so it needs
            // its own.
            EXPECT_FALSE(t.text.isEmpty());
            offset += t.text.size();
            joined += t.text;
        }
        EXPECT_EQ(joined, sql);
    }
}

TEST(SqlTokenizer, ParenthesesDepthAndNavigation)
{
    // tokens: 0 f  1 (  2 a  3 ,  4 " "  5 (  6 b  7 )  8 )  9 " "  10 /*c*/  11 " "  12 )  13 (
    const SqlTokenList t(u"f(a, (b)) /*c*/ )("_s);
    ASSERT_EQ(t.size(), 14);
    // A match of -1 stands both for a parenthesis without partner and for a token that is no
    // parenthesis.
    struct Case
    {
        qsizetype index;
        qsizetype match;
        int depth;
    };
    // A parenthesis has the depth outside it, its content one more: 5 and 7 are at 1, the b
    // between them at 2. Unpaired ones leave the depth alone.
    const Case cases[] = {
        {0, -1, 0}, {1, 8, 0}, {2, -1, 1}, {5, 7, 1}, {6, -1, 2}, {7, 5, 1}, {8, 1, 0},
        {12, -1, 0}, // a ")" with no partner
        {13, -1, 0}, // a "(" never closed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(t.matchingParen(c.index), c.match);
        EXPECT_EQ(t.depth(c.index), c.depth);
    }

    // The search excludes the index it is given, so -1 starts it at the first token. Running out
    // gives size() forwards and -1 backwards.
    EXPECT_EQ(t.nextSignificant(-1), 0);
    EXPECT_EQ(t.nextSignificant(3), 5);
    EXPECT_EQ(t.nextSignificant(8), 12); // over blanks and the comment
    EXPECT_EQ(t.nextSignificant(13), t.size());
    EXPECT_EQ(t.prevSignificant(12), 8);
    EXPECT_EQ(t.prevSignificant(0), -1);
}

TEST(SqlTokenizer, WordsCompareWithoutCase)
{
    // Blanks are tokens too, so the three words sit at 0, 2 and 4.
    const SqlTokenList t(u"sElEcT 'select' [select]"_s);
    EXPECT_TRUE(t[0].isWord(u"SELECT"));
    EXPECT_FALSE(t[2].isWord(u"SELECT"));
    EXPECT_FALSE(t[4].isWord(u"SELECT"));
    EXPECT_FALSE(t[0].isWord(u"SELEC"));
}

} // namespace
