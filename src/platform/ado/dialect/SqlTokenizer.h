#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace ado::dialect {

// Lexical classes of the SQL the program writes. The tokenizer never fails: text it cannot place
// (an unterminated literal, a stray character) still becomes a token, so the token texts always
// concatenate back to the exact input.
enum class SqlTokenKind {
    Whitespace,
    Comment,       // -- to the end of the line (the line end is whitespace), or /* ... */
    String,        // '...' with '' inside
    QuotedText,    // "..." with "" inside
    BracketName,   // [...] with ]] inside
    BackquoteName, // `...` with `` inside
    DateLiteral,   // #...# on one line
    Number,        // 12, 1.5, .5, 1e-3, 0x1F
    Word,          // identifier or keyword
    Parameter,     // ?
    Punct,         // operators and punctuation; <> <= >= != || are one token
};

struct SqlToken
{
    SqlTokenKind kind = SqlTokenKind::Punct;
    QStringView text; // a view into the tokenized source
    qsizetype offset = 0;

    qsizetype end() const { return offset + text.size(); }
    bool isSignificant() const { return kind != SqlTokenKind::Whitespace && kind != SqlTokenKind::Comment; }
    // A word equal to `word` without regard to case.
    bool isWord(QStringView word) const
    {
        return kind == SqlTokenKind::Word && text.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(QStringView punct) const { return kind == SqlTokenKind::Punct && text == punct; }
};

// The text inside a String, QuotedText, BracketName or BackquoteName token, each doubled closing
// character read as one; nullopt for a token of another kind or one that is never closed.
std::optional<QString> quotedTokenText(const SqlToken &token);

// The tokens of one statement text, with the parenthesis structure worked out once so that
// callers can move around in it without re-scanning. The list keeps its own (shared) copy of the
// source, which the token texts point into.
class SqlTokenList
{
public:
    explicit SqlTokenList(const QString &sql);

    const QString &source() const { return m_source; }
    qsizetype size() const { return qsizetype(m_tokens.size()); }
    const SqlToken &operator[](qsizetype i) const { return m_tokens[size_t(i)]; }
    auto begin() const { return m_tokens.begin(); }
    auto end() const { return m_tokens.end(); }

    // Index of the first token after `i` that is neither whitespace nor a comment; size() if none.
    // Pass -1 to start from the beginning.
    qsizetype nextSignificant(qsizetype i) const;
    // Index of the last significant token before `i`; -1 if none.
    qsizetype prevSignificant(qsizetype i) const;
    // For a "(" or ")" token, the index of its partner; -1 when unbalanced or not a parenthesis.
    qsizetype matchingParen(qsizetype i) const { return m_match[size_t(i)]; }
    // Number of parentheses open around token `i`; a parenthesis has the depth of its outside.
    int depth(qsizetype i) const { return m_depth[size_t(i)]; }

private:
    QString m_source;
    std::vector<SqlToken> m_tokens;
    std::vector<qsizetype> m_match;
    std::vector<int> m_depth;
};

} // namespace ado::dialect
