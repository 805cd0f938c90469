#include "platform/ado/dialect/SqliteDialect.h"

#include "common/TrappedError.h"
#include "common/vb/VbValue.h"
#include "platform/ado/dialect/SqlTokenizer.h"

#include <QDateTime>

#include <algorithm>
#include <vector>

// Forms rewritten for SQLite (keywords without regard to case; literals and comments are never
// looked into):
//   SELECT [DISTINCT|ALL] TOP n ...   -> ... LIMIT n at the end of that SELECT (at any depth); a
//                                        member of a compound is wrapped as
//                                        SELECT * FROM (<member> LIMIT n). TOP 100 PERCENT is
//                                        dropped; any other PERCENT is refused.
//   #date#                            -> 'YYYY-MM-DD HH:MM:SS'
//   &, and + in a run of terms with a text one -> ||
//   bare True / False                 -> -1 / 0
//   DELETE * FROM, DELETE t.* FROM    -> DELETE FROM
//   SELECT list INTO t FROM ...       -> CREATE TABLE t AS SELECT list FROM ...
//   DEFAULT Now() / GetDate() / Date() in CREATE / ALTER TABLE -> a strftime default
//   DatePart/DateAdd/DateDiff(word, ...), Convert(type, ...) -> the word / type as a text literal,
//                                        the form the registered SQL functions take.
//   Left( Right( IsNull(               -> "Left"( ...: SQLite reads the bare words as keywords.
// All other text, blanks included, is copied as it is. The statement is tokenized once; rewrites
// are collected per token and applied in one final pass.

namespace ado::dialect {

namespace {

using Kind = SqlTokenKind;

[[noreturn]] void throwSyntaxError(const QString &description)
{
    throw TrappedError(qint32(0x80040E14), QStringLiteral("Microsoft JET Database Engine"), description,
                       5003075);
}

QString textLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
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

class SqliteRewriter
{
public:
    explicit SqliteRewriter(const SqlTokenList &tokens) : t(tokens), n(tokens.size()) {}

    QString run();

private:
    const SqlTokenList &t;
    const qsizetype n;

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

    qsizetype next(qsizetype i) const { return t.nextSignificant(i); }
    qsizetype prev(qsizetype i) const { return t.prevSignificant(i); }
    bool valid(qsizetype i) const { return i >= 0 && i < n; }
    bool wordAt(qsizetype i, QStringView w) const { return valid(i) && t[i].isWord(w); }
    bool punctAt(qsizetype i, QStringView p) const { return valid(i) && t[i].isPunct(p); }

    void ensureEdits();
    void before(qsizetype i, const QString &text);
    void after(qsizetype i, const QString &text);
    void replace(qsizetype i, const QString &text);
    // Drops tokens first..last except comments, and the whitespace right after last.
    void dropRange(qsizetype first, qsizetype last);

    void dateLiteral(qsizetype i);
    bool isTextCall(qsizetype name, qsizetype open) const;
    qsizetype primaryEnd(qsizetype i) const;
    bool isTextOperandLeft(qsizetype plus) const;
    bool isTextOperandRight(qsizetype plus) const;
    void plus(qsizetype i);
    void selectInto(qsizetype select);
    void top(qsizetype select);
    void deleteStar(qsizetype del);
    void defaultNow(qsizetype def);
    void partArgument(qsizetype fn);
    void convertType(qsizetype fn);
    void boolean(qsizetype i);
    void keywordCall(qsizetype fn);

    QString output() const;
};

void SqliteRewriter::ensureEdits()
{
    if (!m_replaced.empty())
        return;
    m_before.resize(size_t(n));
    m_after.resize(size_t(n));
    m_instead.resize(size_t(n));
    m_replaced.assign(size_t(n), false);
}

void SqliteRewriter::before(qsizetype i, const QString &text)
{
    ensureEdits();
    m_before[size_t(i)] += text;
}

void SqliteRewriter::after(qsizetype i, const QString &text)
{
    ensureEdits();
    m_after[size_t(i)] += text;
}

void SqliteRewriter::replace(qsizetype i, const QString &text)
{
    ensureEdits();
    m_instead[size_t(i)] = text;
    m_replaced[size_t(i)] = true;
}

void SqliteRewriter::dropRange(qsizetype first, qsizetype last)
{
    for (qsizetype k = first; k <= last; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
    if (last + 1 < n && t[last + 1].kind == Kind::Whitespace)
        replace(last + 1, QString());
}

QString SqliteRewriter::run()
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
        case Kind::Punct:
            if (tok.isPunct(u";") && t.depth(i) == 0) {
                statementStart = true;
                tableDdl = false;
            } else if (tok.isPunct(u"&")) {
                replace(i, QStringLiteral("||"));
            } else if (tok.isPunct(u"+")) {
                plus(i);
            }
            break;
        case Kind::Word:
            if (first) {
                qsizetype k = next(i);
                if (tok.isWord(u"CREATE") && (wordAt(k, u"TEMP") || wordAt(k, u"TEMPORARY")))
                    k = next(k);
                tableDdl = (tok.isWord(u"CREATE") || tok.isWord(u"ALTER")) && wordAt(k, u"TABLE");
            }
            if (tok.isWord(u"SELECT")) {
                if (first && t.depth(i) == 0)
                    selectInto(i);
                top(i);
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
            } else if (isOneOf(tok, {u"Left", u"Right", u"IsNull"})) {
                keywordCall(i);
            }
            break;
        default:
            break;
        }
    }
    return m_replaced.empty() ? t.source() : output();
}

QString SqliteRewriter::output() const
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

void SqliteRewriter::dateLiteral(qsizetype i)
{
    const QStringView literal = t[i].text;
    QDateTime value;
    if (!vb::parseDate(literal.mid(1, literal.size() - 2).toString(), &value))
        throwSyntaxError(QStringLiteral("Syntax error in date in query expression '%1'.").arg(literal));
    replace(i, textLiteral(vb::dateToStorageText(value)));
}

// Whether the call `name` ( ... ) whose "(" is at `open` gives text.
bool SqliteRewriter::isTextCall(qsizetype name, qsizetype open) const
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
qsizetype SqliteRewriter::primaryEnd(qsizetype i) const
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

bool SqliteRewriter::isTextOperandLeft(qsizetype plus) const
{
    const qsizetype left = prev(plus);
    if (t[left].kind == Kind::String)
        return true;
    if (!t[left].isPunct(u")"))
        return false;
    const qsizetype open = t.matchingParen(left);
    return open >= 0 && valid(prev(open)) && isTextCall(prev(open), open);
}

bool SqliteRewriter::isTextOperandRight(qsizetype plus) const
{
    const qsizetype right = next(plus);
    if (!valid(right))
        return false;
    if (t[right].kind == Kind::String)
        return true;
    return t[right].kind == Kind::Word && punctAt(next(right), u"(") && isTextCall(right, next(right));
}

void SqliteRewriter::plus(qsizetype i)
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

void SqliteRewriter::selectInto(qsizetype select)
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

void SqliteRewriter::top(qsizetype select)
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
    // A member of a compound keeps its own limit inside a derived table. The ORDER BY of the last
    // member sorts the whole compound, so it stays outside.
    if (!compoundAfter && orderBy >= 0)
        end = prev(orderBy);
    before(select, QStringLiteral("SELECT * FROM ("));
    after(end, limit + u')');
}

void SqliteRewriter::deleteStar(qsizetype del)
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

void SqliteRewriter::defaultNow(qsizetype def)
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
    replace(first, now ? QStringLiteral("(strftime('%Y-%m-%d %H:%M:%S','now','localtime'))")
                       : QStringLiteral("(strftime('%Y-%m-%d 00:00:00','now','localtime'))"));
    for (qsizetype j = first + 1; j <= last; ++j)
        replace(j, QString());
}

void SqliteRewriter::partArgument(qsizetype fn)
{
    // DateAdd(M, 1, d): the part is a bare word in T-SQL; the functions take it as text.
    const qsizetype open = next(fn);
    const qsizetype part = next(open);
    if (punctAt(open, u"(") && valid(part) && t[part].kind == Kind::Word && punctAt(next(part), u","))
        replace(part, textLiteral(t[part].text));
}

void SqliteRewriter::convertType(qsizetype fn)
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

void SqliteRewriter::keywordCall(qsizetype fn)
{
    // Left, Right and IsNull are keywords to SQLite; called as functions their name is quoted.
    // "LEFT JOIN" and "x IsNull" have no "(" after the word and stay as they are.
    if (punctAt(next(fn), u"(") && !punctAt(prev(fn), u"."))
        replace(fn, QLatin1Char('"') + t[fn].text.toString() + QLatin1Char('"'));
}

void SqliteRewriter::boolean(qsizetype i)
{
    // t.True is a column and True.x a table: only the bare word is the constant.
    if (punctAt(prev(i), u".") || punctAt(next(i), u"."))
        return;
    replace(i, t[i].isWord(u"TRUE") ? QStringLiteral("-1") : QStringLiteral("0"));
}

} // namespace

QString toSqlite(const QString &sql)
{
    const SqlTokenList tokens(sql);
    return SqliteRewriter(tokens).run();
}

} // namespace ado::dialect
