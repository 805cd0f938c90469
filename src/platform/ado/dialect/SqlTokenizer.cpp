#include "platform/ado/dialect/SqlTokenizer.h"

namespace ado::dialect {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Length of a literal that starts at `from` and ends at the next unpaired `quote` (a doubled
// quote stands for one); an unterminated literal runs to the end.
qsizetype quotedLength(QStringView s, qsizetype from, QChar quote)
{
    qsizetype i = from + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1 - from;
        }
        ++i;
    }
    return s.size() - from;
}

QChar closingQuote(SqlTokenKind kind)
{
    switch (kind) {
    case SqlTokenKind::String:
        return u'\'';
    case SqlTokenKind::QuotedText:
        return u'"';
    case SqlTokenKind::BracketName:
        return u']';
    case SqlTokenKind::BackquoteName:
        return u'`';
    default:
        return QChar();
    }
}

qsizetype numberLength(QStringView s, qsizetype from)
{
    qsizetype i = from;
    const qsizetype n = s.size();
    if (s[i] == u'0' && i + 2 < n && (s[i + 1] == u'x' || s[i + 1] == u'X') && isHexDigit(s[i + 2])) {
        i += 2;
        while (i < n && isHexDigit(s[i]))
            ++i;
        return i - from;
    }
    while (i < n && isDigit(s[i]))
        ++i;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && isDigit(s[i]))
            ++i;
    }
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        if (j < n && isDigit(s[j])) {
            while (j < n && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i - from;
}

// Characters outside the basic plane (surrogate pairs) count as word characters, so a name
// written in them stays one word and a pair is never split between tokens.
qsizetype wordLength(QStringView s, qsizetype from)
{
    qsizetype i = from;
    while (i < s.size()) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            i += 2;
        else if (isWordPart(s[i]))
            ++i;
        else
            break;
    }
    return i - from;
}

} // namespace

std::optional<QString> quotedTokenText(const SqlToken &token)
{
    const QChar quote = closingQuote(token.kind);
    const QStringView s = token.text;
    if (quote.isNull())
        return std::nullopt;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] != quote) {
            out += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == quote) {
            out += quote;
            ++i;
        } else {
            return i == s.size() - 1 ? std::optional<QString>(out) : std::nullopt;
        }
    }
    return std::nullopt; // never closed
}

SqlTokenList::SqlTokenList(const QString &sql) : m_source(sql)
{
    const QStringView s(m_source);
    const qsizetype n = s.size();
    m_tokens.reserve(size_t(n / 3 + 1));

    // "t.5" names column 5 of t; ".5" elsewhere is a number.
    const auto followsName = [this](qsizetype at) {
        if (m_tokens.empty() || m_tokens.back().end() != at)
            return false;
        const SqlTokenKind k = m_tokens.back().kind;
        return k == SqlTokenKind::Word || k == SqlTokenKind::BracketName
            || k == SqlTokenKind::BackquoteName || k == SqlTokenKind::QuotedText;
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        SqlTokenKind kind = SqlTokenKind::Punct;
        qsizetype len = 1;

        if (c.isSpace()) {
            kind = SqlTokenKind::Whitespace;
            while (i + len < n && s[i + len].isSpace())
                ++len;
        } else if (c == u'-' && next == u'-') {
            kind = SqlTokenKind::Comment;
            while (i + len < n && s[i + len] != u'\n' && s[i + len] != u'\r')
                ++len;
        } else if (c == u'/' && next == u'*') {
            kind = SqlTokenKind::Comment;
            const qsizetype close = s.indexOf(u"*/", i + 2);
            len = close < 0 ? n - i : close + 2 - i;
        } else if (c == u'\'') {
            kind = SqlTokenKind::String;
            len = quotedLength(s, i, c);
        } else if (c == u'"') {
            kind = SqlTokenKind::QuotedText;
            len = quotedLength(s, i, c);
        } else if (c == u'`') {
            kind = SqlTokenKind::BackquoteName;
            len = quotedLength(s, i, c);
        } else if (c == u'[') {
            kind = SqlTokenKind::BracketName;
            len = quotedLength(s, i, u']');
        } else if (c == u'#') {
            // A date literal never spans lines; a lone "#" stays punctuation.
            qsizetype j = i + 1;
            while (j < n && s[j] != u'#' && s[j] != u'\n' && s[j] != u'\r')
                ++j;
            if (j < n && s[j] == u'#') {
                kind = SqlTokenKind::DateLiteral;
                len = j + 1 - i;
            }
        } else if (isDigit(c) || (c == u'.' && isDigit(next) && !followsName(i))) {
            kind = SqlTokenKind::Number;
            len = numberLength(s, i);
        } else if (isWordStart(c) || (c.isHighSurrogate() && next.isLowSurrogate())) {
            kind = SqlTokenKind::Word;
            len = wordLength(s, i);
        } else if (c == u'?') {
            kind = SqlTokenKind::Parameter;
        } else {
            static constexpr char16_t pairs[][3] = {u"<>", u"<=", u">=", u"!=", u"||"};
            for (const auto &p : pairs) {
                if (c == p[0] && next == p[1]) {
                    len = 2;
                    break;
                }
            }
        }

        m_tokens.push_back(SqlToken{kind, s.mid(i, len), i});
        i += len;
    }

    // Parenthesis partners and depths in one pass.
    m_match.assign(m_tokens.size(), -1);
    m_depth.assign(m_tokens.size(), 0);
    std::vector<qsizetype> open;
    for (size_t k = 0; k < m_tokens.size(); ++k) {
        const SqlToken &t = m_tokens[k];
        if (t.isPunct(u"(")) {
            m_depth[k] = int(open.size());
            open.push_back(qsizetype(k));
        } else if (t.isPunct(u")") && !open.empty()) {
            const qsizetype o = open.back();
            open.pop_back();
            m_match[k] = o;
            m_match[size_t(o)] = qsizetype(k);
            m_depth[k] = int(open.size());
        } else {
            m_depth[k] = int(open.size());
        }
    }
}

qsizetype SqlTokenList::nextSignificant(qsizetype i) const
{
    const qsizetype n = size();
    for (++i; i < n; ++i) {
        if (m_tokens[size_t(i)].isSignificant())
            return i;
    }
    return n;
}

qsizetype SqlTokenList::prevSignificant(qsizetype i) const
{
    for (--i; i >= 0; --i) {
        if (m_tokens[size_t(i)].isSignificant())
            return i;
    }
    return -1;
}

} // namespace ado::dialect
