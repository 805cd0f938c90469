#include "platform/ado/dialect/SqlCondition.h"

#include "platform/ado/dialect/SqlTokenizer.h"

#include <optional>

namespace ado::dialect {

namespace {

bool openComment(const SqlToken &token, bool last)
{
    if (token.text.startsWith(u"/*"))
        return token.text.size() < 4 || !token.text.endsWith(u"*/");
    // "--" runs to the line end; at the very end of the condition it would run over what is
    // joined after it.
    return last;
}

bool isQuoted(SqlTokenKind kind)
{
    return kind == SqlTokenKind::String || kind == SqlTokenKind::QuotedText || kind == SqlTokenKind::BracketName
        || kind == SqlTokenKind::BackquoteName;
}

// Words of a condition or an order list that never name a column.
bool isKeyword(const SqlToken &token)
{
    static constexpr QStringView words[] = {
        u"and", u"or",   u"not",  u"is",   u"null", u"like", u"between", u"in",   u"exists", u"asc",
        u"desc", u"true", u"false", u"case", u"when", u"then", u"else",    u"end",  u"escape", u"as",
        u"select", u"from", u"where", u"order", u"by", u"group", u"having", u"distinct", u"top", u"all",
        u"any", u"some", u"collate", u"nulls", u"first", u"last", u"glob", u"regexp", u"ilike", u"similar",
        u"to", u"date", u"time", u"timestamp", u"interval", u"union",
    };
    for (QStringView word : words) {
        if (token.isWord(word))
            return true;
    }
    return false;
}

std::optional<QString> nameOf(const SqlToken &token)
{
    if (token.kind == SqlTokenKind::Word)
        return token.text.toString();
    if (token.kind == SqlTokenKind::BracketName || token.kind == SqlTokenKind::BackquoteName
        || token.kind == SqlTokenKind::QuotedText)
        return quotedTokenText(token);
    return std::nullopt;
}

} // namespace

ConditionFault conditionFault(const QString &condition)
{
    const SqlTokenList tokens(condition);
    int depth = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &token = tokens[i];
        if (token.kind == SqlTokenKind::Comment) {
            if (openComment(token, i == tokens.size() - 1))
                return ConditionFault::Unclosed;
        } else if (isQuoted(token.kind)) {
            if (!quotedTokenText(token))
                return ConditionFault::Unclosed;
            // E'...' reads a backslash as an escape on the server, so its quotes are not ours.
            if (token.kind == SqlTokenKind::String && i > 0 && tokens[i - 1].end() == token.offset
                && (tokens[i - 1].isWord(u"E")) && token.text.contains(u'\\'))
                return ConditionFault::EscapeString;
        } else if (token.isPunct(u";")) {
            return ConditionFault::Separator;
        } else if (token.isPunct(u"(")) {
            ++depth;
        } else if (token.isPunct(u")")) {
            if (--depth < 0)
                return ConditionFault::Unbalanced;
        }
    }
    return depth == 0 ? ConditionFault::None : ConditionFault::Unbalanced;
}

QStringList referencedNames(const QString &text)
{
    const SqlTokenList tokens(text);
    QStringList names;
    for (qsizetype i = tokens.nextSignificant(-1); i < tokens.size(); i = tokens.nextSignificant(i)) {
        const SqlToken &token = tokens[i];
        std::optional<QString> name = nameOf(token);
        // A double-quoted text counts as a name too: the file database reads it as one when a
        // column has that name.
        if (!name || (token.kind == SqlTokenKind::Word && isKeyword(token)))
            continue;
        const qsizetype after = tokens.nextSignificant(i);
        if (after < tokens.size() && tokens[after].isPunct(u"(") && token.kind == SqlTokenKind::Word)
            continue; // a function call
        if (after < tokens.size() && tokens[after].isPunct(u".")) {
            const qsizetype field = tokens.nextSignificant(after);
            const std::optional<QString> fieldName = field < tokens.size() ? nameOf(tokens[field]) : std::nullopt;
            if (fieldName) {
                names << *name + QLatin1Char('.') + *fieldName;
                i = field;
            }
            continue;
        }
        names << *name;
    }
    return names;
}

} // namespace ado::dialect
