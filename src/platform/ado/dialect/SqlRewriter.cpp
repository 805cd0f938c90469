#include "platform/ado/dialect/SqlRewriter_p.h"

#include "common/TrappedError.h"
#include "common/vb/VbValue.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/dialect/SqlTokenizer.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

// Forms every engine rewrites (keywords without regard to case; literals and comments are never
// looked into):
//   SELECT [DISTINCT|ALL] TOP n ...   -> ... LIMIT n at the end of that SELECT (at any depth); a
//                                        member of a compound is grouped with its own limit
//                                        (compoundMemberOpen ... LIMIT n)). TOP 100 PERCENT is
//                                        dropped; any other PERCENT is refused.
//   #date#                            -> the engine's date literal
//   &, and + in a run of terms with a text one -> ||
//   bare True / False                 -> -1 / 0
//   DELETE * FROM, DELETE t.* FROM    -> DELETE FROM
//   DEFAULT Now() / GetDate() / Date() in CREATE / ALTER TABLE -> the engine's clock default
//   DatePart/DateAdd/DateDiff(word, ...), Convert(type, ...) -> the word / type as a text literal,
//                                        the form the engines' registered functions take.
// and per engine, as its DialectChoices say: keyword-named calls quoted, SELECT INTO, [names],
// "texts", column types of table DDL, alias case.
// All other text, blanks included, is copied as it is. The statement is tokenized once; rewrites
// are collected per token and applied in one final pass.

namespace ado::dialect::detail {

namespace {

using Kind = SqlTokenKind;

[[noreturn]] void throwSyntaxError(const QString &description)
{
    throw TrappedError(qint32(0x80040E14), QStringLiteral("Microsoft JET Database Engine"), description,
                       5003075);
}

// The text between `quote` characters, each quote inside doubled.
QString enclosed(QStringView text, QChar quote)
{
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (QChar c : text) {
        if (c == quote)
            out += quote;
        out += c;
    }
    out += quote;
    return out;
}

QString textLiteral(QStringView text)
{
    return enclosed(text, u'\'');
}

// A comment text in the escape form, so that the tab between its parts is written as \t and its
// meaning does not depend on the server's standard_conforming_strings.
QString commentLiteral(QStringView name, QStringView type)
{
    QString out = QStringLiteral("E'");
    const auto add = [&out](QStringView text) {
        for (QChar c : text) {
            if (c == u'\'' || c == u'\\')
                out += c;
            out += c;
        }
    };
    add(name);
    out += QStringLiteral("\\t");
    add(type);
    out += u'\'';
    return out;
}

bool isOneOf(const SqlToken &t, std::initializer_list<QStringView> words)
{
    if (t.kind != Kind::Word)
        return false;
    return std::any_of(words.begin(), words.end(), [&](QStringView w) { return t.isWord(w); });
}

bool isCompoundOperator(const SqlToken &t)
{
    return isOneOf(t, {u"UNION", u"EXCEPT", u"INTERSECT"});
}

bool isTextTypeName(const SqlToken &t)
{
    return isOneOf(t, {u"varchar", u"nvarchar", u"char", u"nchar", u"text", u"ntext"});
}

bool isTableConstraint(const SqlToken &t)
{
    return isOneOf(t, {u"CONSTRAINT", u"PRIMARY", u"UNIQUE", u"FOREIGN", u"CHECK"});
}

// Functions whose result is text, so that a "+" beside their call joins text.
bool isTextFunctionName(QStringView name)
{
    if (name.endsWith(u'$'))
        name.chop(1);
    static constexpr QStringView names[] = {
        u"Trim",  u"LTrim",  u"RTrim", u"Left",      u"Right",   u"Mid",   u"Substring", u"SubStr",
        u"UCase", u"LCase",  u"Upper", u"Lower",     u"CStr",    u"Str",   u"Format",    u"Replace",
        u"Chr",   u"Char",   u"NChar", u"Space",     u"String",  u"Replicate", u"Reverse", u"Stuff",
    };
    return std::any_of(std::begin(names), std::end(names),
                       [&](QStringView n) { return name.compare(n, Qt::CaseInsensitive) == 0; });
}

// The name a word or a [name] stands for; nullopt for any other token or a bracket never closed.
std::optional<QString> nameText(const SqlToken &t)
{
    if (t.kind == Kind::Word)
        return t.text.toString();
    if (t.kind == Kind::BracketName)
        return quotedTokenText(t);
    return std::nullopt;
}

class Rewriter
{
public:
    Rewriter(const SqlTokenList &tokens, const DialectChoices &choices) : t(tokens), n(tokens.size()), c(choices) {}

    RewrittenSql run();

private:
    const SqlTokenList &t;
    const qsizetype n;
    const DialectChoices &c;
    const SqlDialect &m_dialect = SqlDialect::forEngine(c.engine);

    // Edits per token: text put before it, instead of it, after it. Allocated on the first edit,
    // so a statement with nothing to rewrite costs one scan.
    std::vector<QString> m_before, m_after, m_instead;
    std::vector<bool> m_replaced;
    // Per parenthesis depth, the run of "+" joining single terms (a + b + 'c') seen last. One
    // text term makes every "+" of the run a join of text.
    struct PlusChain
    {
        qsizetype lastPlus = -1;
        bool text = false;
        std::vector<qsizetype> pending; // "+" of the run not yet known to join text
    };
    std::vector<PlusChain> m_chains;
    std::vector<qsizetype> m_tableDdl; // first tokens of CREATE / ALTER TABLE statements
    QHash<QString, QString> m_nameCase;
    int m_derivedTables = 0;

    struct Column
    {
        QString name;   // as written, brackets stripped
        QString folded; // quoted, as the engine names it
        QString type;   // as written, brackets stripped
    };

    qsizetype next(qsizetype i) const { return t.nextSignificant(i); }
    qsizetype prev(qsizetype i) const { return t.prevSignificant(i); }
    bool valid(qsizetype i) const { return i >= 0 && i < n; }
    bool wordAt(qsizetype i, QStringView w) const { return valid(i) && t[i].isWord(w); }
    bool punctAt(qsizetype i, QStringView p) const { return valid(i) && t[i].isPunct(p); }
    bool isTextLiteral(qsizetype i) const
    {
        return t[i].kind == Kind::String || (c.quotedTextIsText && t[i].kind == Kind::QuotedText);
    }

    void ensureEdits();
    void before(qsizetype i, const QString &text);
    void after(qsizetype i, const QString &text);
    void replace(qsizetype i, const QString &text);
    bool replaced(qsizetype i) const { return !m_replaced.empty() && m_replaced[size_t(i)]; }
    // Drops tokens first..last except comments, and the whitespace right after last.
    void dropRange(qsizetype first, qsizetype last);
    // Drops tokens first..last except comments, and the whitespace right before first.
    void dropWithBlankBefore(qsizetype first, qsizetype last);

    void dateLiteral(qsizetype i);
    bool isTextCall(qsizetype name, qsizetype open) const;
    qsizetype primaryEnd(qsizetype i) const;
    bool isTextOperandLeft(qsizetype plus) const;
    bool isTextOperandRight(qsizetype plus) const;
    void plus(qsizetype i);
    void selectInto(qsizetype select);
    void top(qsizetype select);
    void aliases(qsizetype select);
    void deleteStar(qsizetype del);
    void derivedTable(qsizetype open);
    void defaultNow(qsizetype def);
    void partArgument(qsizetype fn);
    void convertType(qsizetype fn);
    void boolean(qsizetype i);
    void keywordCall(qsizetype fn);
    void bracketName(qsizetype i);
    void quotedText(qsizetype i);

    void tableColumns(qsizetype first);
    qsizetype tableName(qsizetype first, QString *folded) const;
    std::optional<Column> column(qsizetype first, qsizetype end, bool tableHasKey);
    qsizetype elementEnd(qsizetype first, qsizetype close) const;

    QString output() const;
};

void Rewriter::ensureEdits()
{
    if (!m_replaced.empty())
        return;
    m_before.resize(size_t(n));
    m_after.resize(size_t(n));
    m_instead.resize(size_t(n));
    m_replaced.assign(size_t(n), false);
}

void Rewriter::before(qsizetype i, const QString &text)
{
    ensureEdits();
    m_before[size_t(i)] += text;
}

void Rewriter::after(qsizetype i, const QString &text)
{
    ensureEdits();
    m_after[size_t(i)] += text;
}

void Rewriter::replace(qsizetype i, const QString &text)
{
    ensureEdits();
    m_instead[size_t(i)] = text;
    m_replaced[size_t(i)] = true;
}

void Rewriter::dropRange(qsizetype first, qsizetype last)
{
    for (qsizetype k = first; k <= last; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
    if (last + 1 < n && t[last + 1].kind == Kind::Whitespace)
        replace(last + 1, QString());
}

void Rewriter::dropWithBlankBefore(qsizetype first, qsizetype last)
{
    if (first > 0 && t[first - 1].kind == Kind::Whitespace)
        --first;
    for (qsizetype k = first; k <= last; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
}

RewrittenSql Rewriter::run()
{
    bool statementStart = true;
    bool tableDdl = false; // inside CREATE TABLE / ALTER TABLE

    for (qsizetype i = next(-1); i < n; i = next(i)) {
        const SqlToken &tok = t[i];
        const bool first = statementStart;
        statementStart = false;

        switch (tok.kind) {
        case Kind::DateLiteral:
            dateLiteral(i);
            break;
        case Kind::BracketName:
            bracketName(i);
            break;
        case Kind::QuotedText:
            quotedText(i);
            break;
        case Kind::Punct:
            if (tok.isPunct(u";") && t.depth(i) == 0) {
                statementStart = true;
                tableDdl = false;
            } else if (tok.isPunct(u"&")) {
                replace(i, QStringLiteral("||"));
            } else if (tok.isPunct(u"+")) {
                plus(i);
            } else if (tok.isPunct(u"(") && c.nameDerivedTables) {
                derivedTable(i);
            }
            break;
        case Kind::Word:
            if (first) {
                qsizetype k = next(i);
                if (tok.isWord(u"CREATE") && (wordAt(k, u"TEMP") || wordAt(k, u"TEMPORARY")))
                    k = next(k);
                tableDdl = (tok.isWord(u"CREATE") || tok.isWord(u"ALTER")) && wordAt(k, u"TABLE");
                if (tableDdl && c.columnType)
                    m_tableDdl.push_back(i);
            }
            if (tok.isWord(u"SELECT")) {
                if (first && t.depth(i) == 0 && c.selectIntoAsCreateTable)
                    selectInto(i);
                top(i);
                if (c.recordAliases)
                    aliases(i);
            } else if (tok.isWord(u"DELETE")) {
                deleteStar(i);
            } else if (tok.isWord(u"TRUE") || tok.isWord(u"FALSE")) {
                boolean(i);
            } else if (tok.isWord(u"DEFAULT")) {
                if (tableDdl)
                    defaultNow(i);
            } else if (isOneOf(tok, {u"DatePart", u"DateAdd", u"DateDiff"})) {
                partArgument(i);
            } else if (tok.isWord(u"Convert")) {
                convertType(i);
            } else if (c.keywordFunctions.contains(tok.text, Qt::CaseInsensitive)) {
                keywordCall(i);
            }
            break;
        default:
            break;
        }
    }
    // Column types last: their edits take the place of the name folding done above.
    for (qsizetype first : m_tableDdl)
        tableColumns(first);
    return {m_replaced.empty() ? t.source() : output(), m_nameCase};
}

QString Rewriter::output() const
{
    QString out;
    out.reserve(t.source().size() + 64);
    for (qsizetype i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        out += m_before[k];
        if (m_replaced[k])
            out += m_instead[k];
        else
            out += t[i].text;
        out += m_after[k];
    }
    return out;
}

void Rewriter::dateLiteral(qsizetype i)
{
    const QStringView literal = t[i].text;
    QDateTime value;
    if (!vb::parseDate(literal.mid(1, literal.size() - 2).toString(), &value))
        throwSyntaxError(QStringLiteral("Syntax error in date in query expression '%1'.").arg(literal));
    replace(i, m_dialect.dateLiteral(value));
}

// Whether the call `name` ( ... ) whose "(" is at `open` gives text.
bool Rewriter::isTextCall(qsizetype name, qsizetype open) const
{
    const SqlToken &fn = t[name];
    if (fn.kind != Kind::Word)
        return false;
    if (isTextFunctionName(fn.text))
        return true;
    if (fn.isWord(u"Convert")) {
        const qsizetype type = next(open);
        return valid(type) && isTextTypeName(t[type]);
    }
    if (fn.isWord(u"Cast")) {
        // Cast(x AS varchar) or Cast(x AS varchar(10))
        const qsizetype close = t.matchingParen(open);
        if (close < 0)
            return false;
        qsizetype type = prev(close);
        if (punctAt(type, u")") && t.matchingParen(type) >= 0)
            type = prev(t.matchingParen(type));
        return valid(type) && isTextTypeName(t[type]) && wordAt(prev(type), u"AS");
    }
    return false;
}

// The token after the operand that starts at `i` when that operand is a single term (a literal, a
// possibly qualified name, a call, a parenthesised group); -1 otherwise.
qsizetype Rewriter::primaryEnd(qsizetype i) const
{
    if (!valid(i))
        return -1;
    switch (t[i].kind) {
    case Kind::String:
    case Kind::Number:
    case Kind::Parameter:
    case Kind::DateLiteral:
        return next(i);
    case Kind::Word:
    case Kind::BracketName:
    case Kind::BackquoteName:
    case Kind::QuotedText: {
        qsizetype k = next(i);
        while (punctAt(k, u".") && valid(next(k)) && t[next(k)].kind != Kind::Punct)
            k = next(next(k));
        if (punctAt(k, u"(")) {
            const qsizetype close = t.matchingParen(k);
            return close < 0 ? -1 : next(close);
        }
        return k;
    }
    case Kind::Punct:
        if (t[i].isPunct(u"(")) {
            const qsizetype close = t.matchingParen(i);
            return close < 0 ? -1 : next(close);
        }
        return -1;
    default:
        return -1;
    }
}

bool Rewriter::isTextOperandLeft(qsizetype plus) const
{
    const qsizetype left = prev(plus);
    if (isTextLiteral(left))
        return true;
    if (!t[left].isPunct(u")"))
        return false;
    const qsizetype open = t.matchingParen(left);
    return open >= 0 && valid(prev(open)) && isTextCall(prev(open), open);
}

bool Rewriter::isTextOperandRight(qsizetype plus) const
{
    const qsizetype right = next(plus);
    if (!valid(right))
        return false;
    if (isTextLiteral(right))
        return true;
    return t[right].kind == Kind::Word && punctAt(next(right), u"(") && isTextCall(right, next(right));
}

void Rewriter::plus(qsizetype i)
{
    // Only a binary "+": the token on the left must end an operand.
    const qsizetype left = prev(i);
    if (left < 0)
        return;
    const SqlToken &l = t[left];
    if (l.kind == Kind::Punct && !l.isPunct(u")"))
        return;
    if (isOneOf(l, {u"SELECT", u"WHERE", u"AND", u"OR", u"NOT", u"ON", u"SET", u"WHEN", u"THEN", u"ELSE",
                    u"CASE", u"IS", u"IN", u"LIKE", u"BETWEEN", u"HAVING", u"BY", u"RETURN"}))
        return;

    const size_t d = size_t(t.depth(i));
    if (m_chains.size() <= d)
        m_chains.resize(d + 1);
    PlusChain &chain = m_chains[d];
    // The run goes on when a single term stands between the last "+" and this one.
    if (chain.lastPlus >= 0 && primaryEnd(next(chain.lastPlus)) == i) {
        chain.text = chain.text || isTextOperandRight(i);
    } else {
        chain.pending.clear();
        chain.text = isTextOperandLeft(i) || isTextOperandRight(i);
    }
    chain.lastPlus = i;
    if (!chain.text) {
        chain.pending.push_back(i);
        return;
    }
    for (qsizetype p : chain.pending)
        replace(p, QStringLiteral("||"));
    chain.pending.clear();
    replace(i, QStringLiteral("||"));
}

void Rewriter::selectInto(qsizetype select)
{
    // INTO must come in the select list, before FROM, at the level of this SELECT.
    qsizetype into = -1;
    for (qsizetype k = next(select); k < n; k = next(k)) {
        if (punctAt(k, u"(")) {
            if (t.matchingParen(k) < 0)
                return;
            k = t.matchingParen(k);
            continue;
        }
        if (punctAt(k, u")") || punctAt(k, u";") || wordAt(k, u"FROM") || isCompoundOperator(t[k]))
            return;
        if (wordAt(k, u"INTO")) {
            into = k;
            break;
        }
    }
    if (into < 0)
        return;
    const qsizetype name = next(into);
    qsizetype end = name;
    while (end < n && !wordAt(end, u"FROM") && !punctAt(end, u";") && !isCompoundOperator(t[end])
           && !punctAt(end, u")"))
        end = next(end);
    const qsizetype last = prev(end);
    if (!valid(name) || last < name)
        return;
    const QStringView table = QStringView(t.source()).mid(t[name].offset, t[last].end() - t[name].offset);
    before(select, QStringLiteral("CREATE TABLE %1 AS ").arg(table));
    dropRange(into, last);
}

void Rewriter::top(qsizetype select)
{
    qsizetype topWord = next(select);
    if (wordAt(topWord, u"DISTINCT") || wordAt(topWord, u"ALL"))
        topWord = next(topWord);
    if (!wordAt(topWord, u"TOP"))
        return;
    const qsizetype count = next(topWord);
    if (!valid(count) || t[count].kind != Kind::Number)
        return; // not ours to judge; the engine reports it
    qsizetype last = count;
    if (wordAt(next(count), u"PERCENT")) {
        last = next(count);
        if (t[count].text.toDouble() < 100) {
            const QStringView clause =
                QStringView(t.source()).mid(t[topWord].offset, t[last].end() - t[topWord].offset);
            throwSyntaxError(QStringLiteral("%1 is not supported in query expression.").arg(clause));
        }
        dropRange(topWord, last);
        return;
    }
    dropRange(topWord, last);

    // The end of this SELECT: a ")" that closes its group, a ";", the end, or a compound operator
    // at its level.
    qsizetype end = last;
    qsizetype orderBy = -1;
    bool compoundAfter = false;
    for (qsizetype k = next(last); k < n; k = next(k)) {
        if (punctAt(k, u"(")) {
            if (t.matchingParen(k) < 0)
                break;
            k = t.matchingParen(k);
            end = k;
            continue;
        }
        if (punctAt(k, u")") || punctAt(k, u";"))
            break;
        if (isCompoundOperator(t[k])) {
            compoundAfter = true;
            break;
        }
        if (wordAt(k, u"ORDER") && wordAt(next(k), u"BY"))
            orderBy = k;
        end = k;
    }
    qsizetype lead = prev(select);
    if (wordAt(lead, u"ALL") || wordAt(lead, u"DISTINCT"))
        lead = prev(lead);
    const bool compoundBefore = valid(lead) && isCompoundOperator(t[lead]);

    const QString limit = QStringLiteral(" LIMIT %1").arg(t[count].text);
    if (!compoundAfter && !compoundBefore) {
        after(end, limit);
        return;
    }
    // A member of a compound keeps its own limit inside a group. The ORDER BY of the last member
    // sorts the whole compound, so it stays outside.
    if (!compoundAfter && orderBy >= 0)
        end = prev(orderBy);
    before(select, c.compoundMemberOpen);
    after(end, limit + u')');
}

void Rewriter::aliases(qsizetype select)
{
    // "expr AS Name" in this SELECT's own list: up to its FROM or INTO, over nested groups.
    for (qsizetype k = next(select); k < n; k = next(k)) {
        if (punctAt(k, u"(")) {
            if (t.matchingParen(k) < 0)
                return;
            k = t.matchingParen(k);
            continue;
        }
        if (punctAt(k, u")") || punctAt(k, u";") || isCompoundOperator(t[k])
            || isOneOf(t[k], {u"FROM", u"INTO", u"WHERE", u"GROUP", u"ORDER", u"HAVING"}))
            return;
        if (!wordAt(k, u"AS") || !valid(next(k)))
            continue;
        if (const std::optional<QString> written = nameText(t[next(k)]))
            m_nameCase.insert(written->toLower(), *written);
    }
}

void Rewriter::derivedTable(qsizetype open)
{
    // Only "FROM (SELECT ...)" and "JOIN (SELECT ...)": a subquery elsewhere needs no name.
    if (!(wordAt(prev(open), u"FROM") || wordAt(prev(open), u"JOIN")) || !wordAt(next(open), u"SELECT"))
        return;
    const qsizetype close = t.matchingParen(open);
    if (close < 0)
        return;
    const qsizetype following = next(close);
    if (valid(following)) {
        const SqlToken &tok = t[following];
        const bool name = tok.kind == Kind::BracketName || tok.kind == Kind::QuotedText
                          || tok.kind == Kind::BackquoteName
                          || (tok.kind == Kind::Word
                              && !isOneOf(tok, {u"WHERE", u"GROUP", u"ORDER", u"HAVING", u"UNION", u"EXCEPT",
                                                u"INTERSECT", u"JOIN", u"INNER", u"LEFT", u"RIGHT", u"FULL",
                                                u"CROSS", u"ON", u"LIMIT", u"OFFSET", u"WINDOW", u"NATURAL"}));
        if (name)
            return; // "AS x" or a bare alias
    }
    after(close, QStringLiteral(" AS derived_") + QString::number(++m_derivedTables));
}

void Rewriter::deleteStar(qsizetype del)
{
    const qsizetype a = next(del);
    qsizetype star = -1;
    if (punctAt(a, u"*")) {
        star = a;
    } else if (valid(a) && t[a].kind != Kind::Punct && punctAt(next(a), u".") && punctAt(next(next(a)), u"*")) {
        star = next(next(a));
    }
    if (star < 0 || !wordAt(next(star), u"FROM"))
        return;
    const qsizetype from = next(star);
    const bool spaced = t[del + 1].kind == Kind::Whitespace;
    for (qsizetype k = spaced ? del + 2 : del + 1; k < from; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
    if (!spaced)
        after(del, QStringLiteral(" "));
}

void Rewriter::defaultNow(qsizetype def)
{
    // DEFAULT Now(), DEFAULT (Now()), DEFAULT ((GetDate())) ...
    std::vector<qsizetype> opens;
    qsizetype k = next(def);
    const qsizetype first = k;
    while (punctAt(k, u"(")) {
        opens.push_back(k);
        k = next(k);
    }
    const bool now = wordAt(k, u"Now") || wordAt(k, u"GetDate");
    if (!now && !wordAt(k, u"Date"))
        return;
    const qsizetype open = next(k);
    if (!punctAt(open, u"(") || t.matchingParen(open) != next(open))
        return;
    qsizetype last = next(open);
    for (auto o = opens.rbegin(); o != opens.rend(); ++o) {
        if (t.matchingParen(*o) != next(last))
            return;
        last = next(last);
    }
    replace(first, now ? c.nowDefault : c.todayDefault);
    for (qsizetype j = first + 1; j <= last; ++j)
        replace(j, QString());
}

void Rewriter::partArgument(qsizetype fn)
{
    // DateAdd(M, 1, d): the part is a bare word in T-SQL; the functions take it as text.
    const qsizetype open = next(fn);
    const qsizetype part = next(open);
    if (punctAt(open, u"(") && valid(part) && t[part].kind == Kind::Word && punctAt(next(part), u","))
        replace(part, textLiteral(t[part].text));
}

void Rewriter::convertType(qsizetype fn)
{
    // Convert(varchar(10), x, 120): the type, written out, becomes a text argument.
    const qsizetype open = next(fn);
    const qsizetype type = next(open);
    if (!punctAt(open, u"(") || !valid(type) || t[type].kind != Kind::Word)
        return;
    qsizetype comma = next(type);
    while (comma < n && !punctAt(comma, u",")) {
        if (punctAt(comma, u"(") && t.matchingParen(comma) >= 0)
            comma = t.matchingParen(comma);
        else if (punctAt(comma, u")") || punctAt(comma, u";"))
            return;
        comma = next(comma);
    }
    if (comma >= n)
        return;
    const qsizetype last = prev(comma);
    replace(type, textLiteral(QStringView(t.source()).mid(t[type].offset, t[last].end() - t[type].offset)));
    for (qsizetype j = type + 1; j <= last; ++j)
        replace(j, QString());
}

void Rewriter::keywordCall(qsizetype fn)
{
    // Called as a function, a keyword-named function has its name quoted. "LEFT JOIN" and
    // "x IsNull" have no "(" after the word and stay as they are.
    if (punctAt(next(fn), u"(") && !punctAt(prev(fn), u"."))
        replace(fn, QLatin1Char('"') + t[fn].text.toString() + QLatin1Char('"'));
}

void Rewriter::boolean(qsizetype i)
{
    // t.True is a column and True.x a table: only the bare word is the constant.
    if (punctAt(prev(i), u".") || punctAt(next(i), u"."))
        return;
    replace(i, t[i].isWord(u"TRUE") ? QStringLiteral("-1") : QStringLiteral("0"));
}

void Rewriter::bracketName(qsizetype i)
{
    // A name that an earlier rewrite has already dropped (DELETE [t].* FROM) stays dropped.
    if (replaced(i))
        return;
    // An engine that reads [names] itself still cannot read a "]" inside them.
    const std::optional<QString> name = quotedTokenText(t[i]);
    if (name && (c.foldBracketNames || name->contains(u']')))
        replace(i, m_dialect.quoteName(*name));
}

void Rewriter::quotedText(qsizetype i)
{
    if (!c.quotedTextIsText || replaced(i))
        return;
    if (const auto text = quotedTokenText(t[i]))
        replace(i, textLiteral(*text));
}

// Reads a possibly qualified table name from `first`; gives the token after it (or -1 when there
// is no name) and its folded, quoted form.
qsizetype Rewriter::tableName(qsizetype first, QString *folded) const
{
    QStringList parts;
    qsizetype k = first;
    while (valid(k)) {
        const std::optional<QString> part = nameText(t[k]);
        if (!part)
            return -1;
        parts.append(m_dialect.quoteName(*part));
        k = next(k);
        if (!punctAt(k, u"."))
            break;
        k = next(k);
    }
    if (parts.isEmpty())
        return -1;
    *folded = parts.join(u'.');
    return k;
}

// The "," that ends the element of a list starting at `first`, or `close`, or the ";" that ends
// the statement.
qsizetype Rewriter::elementEnd(qsizetype first, qsizetype close) const
{
    qsizetype k = first;
    while (k < close && !punctAt(k, u",") && !punctAt(k, u";")) {
        if (punctAt(k, u"(") && t.matchingParen(k) >= 0)
            k = t.matchingParen(k);
        k = next(k);
    }
    return std::min(k, close);
}

void Rewriter::tableColumns(qsizetype first)
{
    // CREATE [TEMP] TABLE [IF NOT EXISTS] name ( element, ... )
    // ALTER TABLE name ADD [COLUMN] [IF NOT EXISTS] column, ADD ...
    const bool create = t[first].isWord(u"CREATE");
    qsizetype k = next(first);
    if (!wordAt(k, u"TABLE"))
        k = next(k);
    k = next(k);
    if (wordAt(k, u"IF") && wordAt(next(k), u"NOT") && wordAt(next(next(k)), u"EXISTS"))
        k = next(next(next(k)));
    QString table;
    k = tableName(k, &table);
    if (k < 0)
        return;

    std::vector<Column> columns;
    qsizetype last = k; // the statement's last significant token
    if (create) {
        if (!punctAt(k, u"(") || t.matchingParen(k) < 0)
            return;
        const qsizetype close = t.matchingParen(k);
        last = close;
        // A key declared on its own means no identity column brings one.
        bool tableHasKey = false;
        for (qsizetype e = next(k); e < close; e = next(elementEnd(e, close))) {
            if (!isTableConstraint(t[e]))
                continue;
            for (qsizetype j = e; j < elementEnd(e, close); j = next(j))
                tableHasKey = tableHasKey || (wordAt(j, u"PRIMARY") && wordAt(next(j), u"KEY"));
        }
        for (qsizetype e = next(k); e < close; e = next(elementEnd(e, close))) {
            if (isTableConstraint(t[e]))
                continue;
            if (auto col = column(e, elementEnd(e, close), tableHasKey))
                columns.push_back(*col);
        }
    }
    // The rest of the statement: for ALTER TABLE its ADD clauses.
    for (qsizetype e = create ? next(last) : k; e < n && !(punctAt(e, u";") && t.depth(e) == 0);) {
        const qsizetype end = elementEnd(e, n);
        last = prev(end);
        if (!create && wordAt(e, u"ADD")) {
            qsizetype col = next(e);
            if (wordAt(col, u"COLUMN"))
                col = next(col);
            if (wordAt(col, u"IF") && wordAt(next(col), u"NOT") && wordAt(next(next(col)), u"EXISTS"))
                col = next(next(next(col)));
            if (col < end && !isTableConstraint(t[col])) {
                if (auto def = column(col, end, false))
                    columns.push_back(*def);
            }
        }
        if (!punctAt(end, u","))
            break;
        e = next(end);
    }
    // The engine reads these comments back for the field names in their written case and the
    // type names and sizes of the file database.
    QString comments;
    for (const Column &col : columns) {
        comments += QStringLiteral("; COMMENT ON COLUMN %1.%2 IS %3")
                        .arg(table, col.folded, commentLiteral(col.name, col.type));
    }
    if (!comments.isEmpty())
        after(last, comments);
}

// One column definition, tokens first .. before `end`: its type becomes the engine's. Gives its
// name and written type; nullopt when it has no name or no type (the engine reports that).
std::optional<Rewriter::Column> Rewriter::column(qsizetype first, qsizetype end, bool tableHasKey)
{
    Column col;
    if (const std::optional<QString> name = nameText(t[first]))
        col.name = *name;
    else
        return std::nullopt;
    col.folded = m_dialect.quoteName(col.name);

    const qsizetype type = next(first);
    if (type >= end)
        return std::nullopt;
    const std::optional<QString> typeName = nameText(t[type]);
    if (!typeName)
        return std::nullopt;
    col.type = *typeName;
    qsizetype typeLast = type;
    if (t[type].isWord(u"DOUBLE") && wordAt(next(type), u"PRECISION")) {
        typeLast = next(type);
        col.type += u' ';
        col.type += t[typeLast].text;
    }
    QStringView arguments;
    if (punctAt(next(typeLast), u"(") && t.matchingParen(next(typeLast)) >= 0
        && t.matchingParen(next(typeLast)) < end) {
        const qsizetype open = next(typeLast);
        typeLast = t.matchingParen(open);
        arguments = QStringView(t.source()).mid(t[open].offset, t[typeLast].end() - t[open].offset);
        col.type += arguments;
    }

    const std::optional<ColumnType> mapped = c.columnType(*typeName, arguments);
    bool identity = mapped && mapped->identity;
    bool hasKey = false;
    for (qsizetype k = next(typeLast); k < end; k = next(k)) {
        if (mapped && t[k].isWord(u"IDENTITY")) {
            // T-SQL: IDENTITY [(seed, step)]
            qsizetype last = k;
            if (punctAt(next(k), u"(") && t.matchingParen(next(k)) >= 0)
                last = t.matchingParen(next(k));
            dropWithBlankBefore(k, last);
            identity = true;
            k = last;
        } else if (mapped && t[k].isWord(u"AUTOINCREMENT")) {
            dropWithBlankBefore(k, k);
            identity = true;
        } else if (t[k].isWord(u"COLLATE") && wordAt(next(k), u"NOCASE")) {
            dropWithBlankBefore(k, next(k));
            k = next(k);
        } else if (t[k].isWord(u"PRIMARY") && wordAt(next(k), u"KEY")) {
            hasKey = true;
        } else if (punctAt(k, u"(") && t.matchingParen(k) >= 0) {
            k = t.matchingParen(k);
        }
    }
    if (!mapped)
        return col;

    QString engineType = mapped->type;
    if (identity) {
        engineType += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        if (!hasKey && !tableHasKey)
            engineType += QStringLiteral(" PRIMARY KEY");
    }
    replace(type, engineType);
    for (qsizetype k = type + 1; k <= typeLast; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
    return col;
}

} // namespace

RewrittenSql rewriteSql(const QString &sql, const DialectChoices &choices)
{
    const SqlTokenList tokens(sql);
    return Rewriter(tokens, choices).run();
}

} // namespace ado::dialect::detail
