#include "platform/ado/dialect/SqlRewriter_p.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"
#include "platform/ado/dialect/SqlDialect.h"
#include "platform/ado/dialect/SqlTokenizer.h"

#include <QDateTime>
#include <QSet>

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
//   a XOR b [XOR c ...]               -> ((a) <> (b)), left to right: XOR is the file database's
//                                        weakest operator, so each operand runs from the clause
//                                        start, "(" or "," up to the next XOR or clause end
//   DELETE * FROM, DELETE t.* FROM, DELETE t FROM -> DELETE FROM
//   DELETE t [WHERE ...]              -> DELETE FROM t [WHERE ...]
//   UPDATE a, b SET a.x = b.y [WHERE w]            -> UPDATE a SET x = b.y FROM b [WHERE w]
//   UPDATE a INNER JOIN b ON c SET a.x = b.y [WHERE w] -> UPDATE a SET x = b.y FROM b WHERE (c) AND (w)
//                                        (the table whose columns are set stays; SET targets lose
//                                        their qualifier in every UPDATE)
//   x [NOT] LIKE 'p'                  -> with * or ? (and no [ or #) in p: those become % and _;
//                                        with [...] or # in p, or a pattern that is no literal:
//                                        the engine's pattern-match operator. A LIKE with ESCAPE
//                                        stays as written.
//   DEFAULT Now() / GetDate() / Date() in CREATE / ALTER TABLE -> the engine's clock default
//   DatePart/DateAdd/DateDiff(word, ...), Convert(type, ...) -> the word / type as a text literal,
//                                        the form the engines' registered functions take.
// and per engine, as its DialectChoices say: keyword-named calls quoted, SELECT INTO, [names],
// "texts", column types of table DDL, alias case, where Nulls sort.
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

QString textLiteral(QStringView text)
{
    return SqlDialect::enclosed(text, u'\'');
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

// The text of a '...' literal with '' read as one quote; nullopt when the quote is never closed.
std::optional<QString> stringContent(const SqlToken &t)
{
    const QStringView s = t.text;
    if (s.size() < 2 || !s.endsWith(u'\''))
        return std::nullopt;
    QString out = s.mid(1, s.size() - 2).toString();
    out.replace(QLatin1String("''"), QLatin1String("'"));
    return out;
}

// What a LIKE pattern of the program needs from the engine.
enum class PatternNeeds {
    PlainLike,    // only % and _: the engine's own LIKE, which can use an index
    StarAndQuery, // * and ? as well: the same, once they are written % and _
    PatternMatch, // [...] sets or #: the registered pattern match
};

PatternNeeds patternNeeds(QStringView pattern)
{
    if (pattern.contains(u'[') || pattern.contains(u'#'))
        return PatternNeeds::PatternMatch;
    if (pattern.contains(u'*') || pattern.contains(u'?'))
        return PatternNeeds::StarAndQuery;
    return PatternNeeds::PlainLike;
}

bool isComparison(const SqlToken &t)
{
    static constexpr QStringView ops[] = {u"=", u"<>", u"<", u">", u"<=", u">=", u"!="};
    return t.kind == Kind::Punct
           && std::any_of(std::begin(ops), std::end(ops), [&](QStringView op) { return t.text == op; });
}

// The operators that join the terms of one operand of a comparison.
bool isBinaryOperator(const SqlToken &t)
{
    static constexpr QStringView ops[] = {u"+", u"-", u"*", u"/", u"%", u"&", u"||"};
    return t.kind == Kind::Punct
           && std::any_of(std::begin(ops), std::end(ops), [&](QStringView op) { return t.text == op; });
}

bool isJoinWord(const SqlToken &t)
{
    return isOneOf(t, {u"INNER", u"LEFT", u"RIGHT", u"FULL", u"OUTER", u"CROSS", u"JOIN", u"NATURAL"});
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
    QSet<qsizetype> m_xorDone; // the later XORs of a chain, rewritten with its first one

    // Text written at another place than where it stands: after the token `anchor`, its pieces in
    // order, each a text or the tokens first..last with their own edits. Moved tokens are not
    // written in their place.
    struct Piece
    {
        QString text;
        qsizetype first = -1;
        qsizetype last = -1;
    };
    struct Move
    {
        qsizetype anchor = -1;
        std::vector<Piece> pieces;
    };
    std::vector<Move> m_moves;
    std::vector<bool> m_moved;

    struct Column
    {
        QString name;   // as written, brackets stripped
        QString folded; // quoted, as the engine names it
        QString type;   // as written, brackets stripped
        bool identity = false; // the autonumber key
    };

    // A column type as written: its name (brackets stripped; "Double Precision" has two words),
    // its last token and its "(...)".
    struct TypeSpan
    {
        QString name;
        qsizetype last = -1;
        QStringView arguments;
        QString written() const { return name + arguments.toString(); }
    };

    // A table of an UPDATE, and the name its columns are qualified with there.
    struct TableRef
    {
        qsizetype first = -1;
        qsizetype last = -1;
        QString name;
    };
    struct TableSource
    {
        std::vector<TableRef> tables;
        std::vector<std::pair<qsizetype, qsizetype>> conditions; // ON conditions, first and last token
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
    // A name of a table statement: where "..." is no text it is a name as well, as the file
    // database's own catalogue writes its names.
    std::optional<QString> ddlName(qsizetype i) const
    {
        if (!c.quotedTextIsText && t[i].kind == Kind::QuotedText)
            return quotedTokenText(t[i]);
        return nameText(t[i]);
    }

    void ensureEdits();
    void before(qsizetype i, const QString &text);
    void after(qsizetype i, const QString &text);
    void replace(qsizetype i, const QString &text);
    // Writes `pieces` after token `anchor`; the token ranges among them move there.
    void emitAfter(qsizetype anchor, std::vector<Piece> pieces);
    // Text put right after token i, before any added there earlier (a LIMIT, say).
    void afterFirst(qsizetype i, const QString &text);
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
    void deleteTarget(qsizetype del);
    void update(qsizetype upd);
    bool tableSource(qsizetype first, qsizetype end, TableSource *source) const;
    qsizetype tableRef(qsizetype first, qsizetype end, TableRef *ref) const;
    std::optional<QString> nameAt(qsizetype i) const;
    void like(qsizetype like);
    qsizetype operandLast(qsizetype first) const;
    void orderBy(qsizetype order);
    void alterColumn(qsizetype first, qsizetype last, const ColumnAlteration &change);
    void derivedTable(qsizetype open);
    void defaultNow(qsizetype def);
    void partArgument(qsizetype fn);
    void convertType(qsizetype fn);
    void boolean(qsizetype i);
    void xorChain(qsizetype x);
    void keywordCall(qsizetype fn);
    void bracketName(qsizetype i);
    void quotedText(qsizetype i);

    void tableColumns(qsizetype first);
    qsizetype tableName(qsizetype first, QString *folded) const;
    std::optional<Column> column(qsizetype first, qsizetype end, bool tableHasKey);
    std::optional<TypeSpan> typeSpan(qsizetype type, qsizetype end) const;
    qsizetype elementEnd(qsizetype first, qsizetype close) const;

    QString output() const;
    void appendWritten(QString &out, qsizetype i) const;
};

void Rewriter::ensureEdits()
{
    if (!m_replaced.empty())
        return;
    m_before.resize(size_t(n));
    m_after.resize(size_t(n));
    m_instead.resize(size_t(n));
    m_replaced.assign(size_t(n), false);
    m_moved.assign(size_t(n), false);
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

void Rewriter::emitAfter(qsizetype anchor, std::vector<Piece> pieces)
{
    ensureEdits();
    for (const Piece &piece : pieces) {
        for (qsizetype k = piece.first; k >= 0 && k <= piece.last; ++k)
            m_moved[size_t(k)] = true;
    }
    m_moves.push_back({anchor, std::move(pieces)});
}

void Rewriter::afterFirst(qsizetype i, const QString &text)
{
    ensureEdits();
    m_after[size_t(i)].prepend(text);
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
                qsizetype last = -1;
                const auto change = c.serverTableDdl && tok.isWord(u"ALTER") ? columnAlteration(t, i, &last)
                                                                              : std::nullopt;
                if (change)
                    alterColumn(i, last, *change);
                else if (tableDdl && c.columnType)
                    m_tableDdl.push_back(i);
            }
            if (tok.isWord(u"SELECT")) {
                if (first && t.depth(i) == 0 && c.selectIntoAsCreateTable)
                    selectInto(i);
                top(i);
                if (c.recordAliases)
                    aliases(i);
            } else if (tok.isWord(u"DELETE") || tok.isWord(u"UPDATE")) {
                // Only a statement: "ON DELETE CASCADE" and "ON UPDATE SET NULL" are no such thing.
                if (first && tok.isWord(u"DELETE"))
                    deleteTarget(i);
                else if (first)
                    update(i);
            } else if (tok.isWord(u"LIKE")) {
                like(i);
            } else if (tok.isWord(u"ORDER")) {
                if (c.nullsSortLow)
                    orderBy(i);
            } else if (tok.isWord(u"TRUE") || tok.isWord(u"FALSE")) {
                boolean(i);
            } else if (tok.isWord(u"XOR")) {
                xorChain(i);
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

void Rewriter::appendWritten(QString &out, qsizetype i) const
{
    const size_t k = size_t(i);
    out += m_before[k];
    if (m_replaced[k])
        out += m_instead[k];
    else
        out += t[i].text;
    out += m_after[k];
}

QString Rewriter::output() const
{
    QString out;
    out.reserve(t.source().size() + 64);
    for (qsizetype i = 0; i < n; ++i) {
        if (!m_moved[size_t(i)])
            appendWritten(out, i);
        for (const Move &move : m_moves) {
            if (move.anchor != i)
                continue;
            for (const Piece &piece : move.pieces) {
                out += piece.text;
                for (qsizetype k = piece.first; k >= 0 && k <= piece.last; ++k)
                    appendWritten(out, k);
            }
        }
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

void Rewriter::deleteTarget(qsizetype del)
{
    // DELETE *, DELETE t.* and DELETE t before FROM name what the FROM names already.
    const qsizetype a = next(del);
    if (wordAt(a, u"FROM"))
        return;
    qsizetype target = -1; // the last token of what stands between DELETE and FROM
    if (punctAt(a, u"*")) {
        target = a;
    } else if (valid(a) && t[a].kind != Kind::Punct && punctAt(next(a), u".") && punctAt(next(next(a)), u"*")) {
        target = next(next(a));
    } else if (nameAt(a)) {
        // DELETE t [WHERE ...]: T-SQL leaves out the FROM that the engines need.
        qsizetype k = a;
        while (punctAt(next(k), u".") && nameAt(next(next(k))))
            k = next(next(k));
        const qsizetype following = next(k);
        if (following >= n || wordAt(following, u"WHERE") || punctAt(following, u";")) {
            after(del, QStringLiteral(" FROM"));
            return;
        }
        target = k;
    }
    if (target < 0 || !wordAt(next(target), u"FROM"))
        return;
    const qsizetype from = next(target);
    const bool spaced = t[del + 1].kind == Kind::Whitespace;
    for (qsizetype k = spaced ? del + 2 : del + 1; k < from; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
    if (!spaced)
        after(del, QStringLiteral(" "));
}

// The name a word or [name] token stands for; nullopt for anything else.
std::optional<QString> Rewriter::nameAt(qsizetype i) const
{
    if (!valid(i))
        return std::nullopt;
    return nameText(t[i]);
}

void Rewriter::update(qsizetype upd)
{
    qsizetype set = next(upd);
    for (; set < n && !wordAt(set, u"SET"); set = next(set)) {
        if (punctAt(set, u"(")) {
            if (t.matchingParen(set) < 0)
                return;
            set = t.matchingParen(set);
        } else if (punctAt(set, u")") || punctAt(set, u";")) {
            return;
        }
    }
    TableSource source;
    if (set >= n || !tableSource(next(upd), set, &source))
        return;

    // The assignments, up to WHERE or the end of the statement; the qualifiers of their targets.
    std::vector<qsizetype> qualifiers;
    qsizetype setLast = set;
    qsizetype where = -1;
    bool target = true;
    for (qsizetype k = next(set); k < n; k = next(k)) {
        if (punctAt(k, u"(")) {
            if (t.matchingParen(k) < 0)
                return;
            k = setLast = t.matchingParen(k);
            target = false;
            continue;
        }
        if (punctAt(k, u")") || punctAt(k, u";"))
            break;
        if (wordAt(k, u"FROM"))
            return; // T-SQL's own UPDATE ... FROM: the statement already has the engines' form
        if (wordAt(k, u"WHERE")) {
            where = k;
            break;
        }
        if (target && nameAt(k) && punctAt(next(k), u".") && nameAt(next(next(k)))
            && punctAt(next(next(next(k))), u"="))
            qualifiers.push_back(k);
        target = punctAt(k, u",");
        setLast = k;
    }
    qsizetype statementLast = setLast;
    if (where >= 0) {
        for (qsizetype k = next(where); k < n && !punctAt(k, u")") && !punctAt(k, u";"); k = next(k)) {
            if (punctAt(k, u"(") && t.matchingParen(k) >= 0)
                k = t.matchingParen(k);
            statementLast = k;
        }
    }

    // The table updated is the one the targets are qualified with; all of them name the same one.
    const TableRef *updated = nullptr;
    for (qsizetype q : qualifiers) {
        const QString name = *nameAt(q);
        const auto ref = std::find_if(source.tables.begin(), source.tables.end(), [&](const TableRef &r) {
            return r.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (ref == source.tables.end() || (updated && updated != &*ref))
            return; // the engine reports it
        updated = &*ref;
    }
    if (!updated)
        updated = &source.tables.front();
    for (qsizetype q : qualifiers) {
        for (qsizetype k = q; k < next(next(q)); ++k)
            replace(k, QString());
    }
    if (source.tables.size() == 1)
        return;

    // The table updated takes the place of the whole list; the others go to FROM after the
    // assignments, the join conditions to WHERE.
    emitAfter(prev(set), {Piece{{}, updated->first, updated->last}});
    std::vector<Piece> from{Piece{QStringLiteral(" FROM ")}};
    for (const TableRef &ref : source.tables) {
        if (&ref == updated)
            continue;
        if (from.size() > 1)
            from.push_back(Piece{QStringLiteral(", ")});
        from.push_back(Piece{{}, ref.first, ref.last});
    }
    const bool group = source.conditions.size() + (where >= 0 ? 1 : 0) > 1;
    std::vector<Piece> conditions;
    for (const auto &[first, last] : source.conditions) {
        conditions.push_back(Piece{conditions.empty() ? QString() : QStringLiteral(" AND ")});
        if (group)
            conditions.push_back(Piece{QStringLiteral("(")});
        conditions.push_back(Piece{{}, first, last});
        if (group)
            conditions.push_back(Piece{QStringLiteral(")")});
    }
    if (where < 0 && !conditions.empty()) {
        from.push_back(Piece{QStringLiteral(" WHERE ")});
        from.insert(from.end(), conditions.begin(), conditions.end());
    } else if (!conditions.empty()) {
        conditions.push_back(Piece{QStringLiteral(" AND (")});
        emitAfter(next(where) - 1, std::move(conditions));
        after(statementLast, QStringLiteral(")"));
    }
    emitAfter(setLast, std::move(from));
    // What is left of the list goes; the blank before SET stays.
    const qsizetype listEnd = t[set - 1].isSignificant() ? set : set - 1;
    for (qsizetype k = next(upd); k < listEnd; ++k) {
        if (!m_moved[size_t(k)] && t[k].kind != Kind::Comment)
            replace(k, QString());
    }
}

// The tables of an UPDATE, tokens first .. before `end`: "a, b", "a INNER JOIN b ON c",
// "(a INNER JOIN b ON c) INNER JOIN d ON e" and the like, with derived tables and aliases. False
// for any other form, outer joins among them: those only the engine can judge.
bool Rewriter::tableSource(qsizetype first, qsizetype end, TableSource *source) const
{
    bool wantTable = true;
    for (qsizetype k = first; k < end;) {
        if (wantTable) {
            if (punctAt(k, u"(") && !wordAt(next(k), u"SELECT")) {
                const qsizetype close = t.matchingParen(k);
                if (close < 0 || close > end || !tableSource(next(k), close, source))
                    return false;
                k = next(close);
            } else {
                TableRef ref;
                k = tableRef(k, end, &ref);
                if (k < 0)
                    return false;
                source->tables.push_back(ref);
            }
            wantTable = false;
        } else if (punctAt(k, u",") || wordAt(k, u"JOIN")) {
            k = next(k);
            wantTable = true;
        } else if (wordAt(k, u"INNER") && wordAt(next(k), u"JOIN")) {
            k = next(next(k));
            wantTable = true;
        } else if (wordAt(k, u"ON")) {
            const qsizetype condition = next(k);
            qsizetype last = k;
            for (k = condition; k < end && !punctAt(k, u",") && !isJoinWord(t[k]); k = next(k)) {
                if (punctAt(k, u"(")) {
                    if (t.matchingParen(k) < 0 || t.matchingParen(k) > end)
                        return false;
                    k = t.matchingParen(k);
                }
                last = k;
            }
            if (last < condition)
                return false;
            source->conditions.emplace_back(condition, last);
        } else {
            return false;
        }
    }
    return !wantTable;
}

// One table of a table list from `first`: a possibly qualified name or a derived table, with its
// alias if it has one. Gives the token after it, or -1 when there is none.
qsizetype Rewriter::tableRef(qsizetype first, qsizetype end, TableRef *ref) const
{
    qsizetype k = first;
    if (punctAt(k, u"(")) {
        k = t.matchingParen(k);
        if (k < 0 || k > end)
            return -1;
    } else {
        if (!nameAt(k) || isJoinWord(t[k]))
            return -1;
        ref->name = *nameAt(k);
        while (punctAt(next(k), u".") && nameAt(next(next(k)))) {
            k = next(next(k));
            ref->name = *nameAt(k);
        }
    }
    ref->first = first;
    ref->last = k;
    k = next(k);
    qsizetype alias = wordAt(k, u"AS") ? next(k) : k;
    if (alias < end && nameAt(alias) && !isJoinWord(t[alias]) && !wordAt(alias, u"ON")) {
        ref->name = *nameAt(alias);
        ref->last = alias;
        k = next(alias);
    } else if (alias != k) {
        return -1;
    }
    return punctAt(first, u"(") && ref->name.isEmpty() ? -1 : k;
}

void Rewriter::like(qsizetype likeWord)
{
    if (c.likeOperator.isEmpty())
        return;
    const qsizetype pattern = next(likeWord);
    const qsizetype last = operandLast(pattern);
    if (last < 0)
        return;
    // An explicit ESCAPE asks for the SQL pattern the engine itself knows.
    const qsizetype following = next(last);
    if (wordAt(following, u"ESCAPE"))
        return;
    // Only where the operand surely ends: a bare alias after it ("x LIKE 'a' Flag"), say, leaves
    // the LIKE to the engine.
    if (valid(following) && !punctAt(following, u")") && !punctAt(following, u";") && !punctAt(following, u",")
        && !isComparison(t[following])
        && !isOneOf(t[following], {u"AND", u"OR", u"THEN", u"WHEN", u"ELSE", u"END", u"WHERE", u"GROUP", u"ORDER",
                                   u"HAVING", u"UNION", u"EXCEPT", u"INTERSECT", u"AS", u"FROM", u"IS", u"LIMIT",
                                   u"XOR"}))
        return;

    const SqlToken &p = t[pattern];
    const bool literal = last == pattern && (p.kind == Kind::String || p.kind == Kind::QuotedText);
    if (literal) {
        const std::optional<QString> text = p.kind == Kind::String ? stringContent(p) : quotedTokenText(p);
        if (!text)
            return;
        switch (patternNeeds(*text)) {
        case PatternNeeds::PlainLike:
            return;
        case PatternNeeds::StarAndQuery: {
            QString plain = *text;
            plain.replace(u'*', u'%').replace(u'?', u'_');
            replace(pattern, textLiteral(plain));
            return;
        }
        case PatternNeeds::PatternMatch:
            replace(pattern, textLiteral(*text));
            break;
        }
    } else {
        // Known only when it runs: the pattern match takes every pattern. The group keeps an
        // operator of the pattern ("'%' || x") from binding to the match instead.
        before(pattern, QStringLiteral("("));
        after(last, QStringLiteral(")"));
    }
    const qsizetype notWord = prev(likeWord);
    if (wordAt(notWord, u"NOT")) {
        dropRange(notWord, notWord);
        replace(likeWord, c.notLikeOperator);
    } else {
        replace(likeWord, c.likeOperator);
    }
}

// The last token of the operand that starts at `first`: terms joined by arithmetic and text
// operators; -1 when no operand starts there.
qsizetype Rewriter::operandLast(qsizetype first) const
{
    qsizetype k = first;
    while (true) {
        while (punctAt(k, u"-") || punctAt(k, u"+"))
            k = next(k);
        const qsizetype end = primaryEnd(k);
        if (end < 0)
            return -1;
        if (!valid(end) || !isBinaryOperator(t[end]))
            return prev(end);
        k = next(end);
    }
}

void Rewriter::orderBy(qsizetype order)
{
    // Each key ends at a "," of its level, at the end of the clause or of its group.
    if (!wordAt(next(order), u"BY"))
        return;
    qsizetype last = -1;
    bool nulls = false;
    for (qsizetype k = next(next(order));; k = next(k)) {
        const bool keyEnds = k >= n || punctAt(k, u",") || punctAt(k, u")") || punctAt(k, u";")
                             || isCompoundOperator(t[k])
                             || isOneOf(t[k], {u"LIMIT", u"OFFSET", u"FETCH", u"FOR", u"ROWS", u"RANGE", u"GROUPS"});
        if (keyEnds) {
            if (last >= 0 && !nulls)
                afterFirst(last, t[last].isWord(u"DESC") ? QStringLiteral(" NULLS LAST")
                                                         : QStringLiteral(" NULLS FIRST"));
            if (!punctAt(k, u","))
                return;
            last = -1;
            nulls = false;
            continue;
        }
        if (punctAt(k, u"(")) {
            if (t.matchingParen(k) < 0)
                return;
            k = t.matchingParen(k);
        }
        nulls = nulls || t[k].isWord(u"NULLS");
        last = k;
    }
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

void Rewriter::xorChain(qsizetype x)
{
    if (m_xorDone.contains(x))
        return;
    const int depth = t.depth(x);
    const auto leftBoundary = [&](qsizetype k) {
        return t.depth(k) < depth
               || (t.depth(k) == depth
                   && (punctAt(k, u",") || punctAt(k, u";")
                       || isOneOf(t[k], {u"WHERE", u"HAVING", u"ON", u"WHEN", u"THEN", u"ELSE", u"SELECT", u"SET",
                                         u"DISTINCT", u"RETURN"})));
    };
    const auto rightBoundary = [&](qsizetype k) {
        return !valid(k) || t.depth(k) < depth
               || (t.depth(k) == depth
                   && (punctAt(k, u",") || punctAt(k, u";")
                       || isOneOf(t[k], {u"XOR", u"FROM", u"WHERE", u"GROUP", u"ORDER", u"HAVING", u"UNION", u"EXCEPT",
                                         u"INTERSECT", u"LIMIT", u"WHEN", u"THEN", u"ELSE", u"END", u"AS", u"INTO",
                                         u"INNER", u"LEFT", u"RIGHT", u"FULL", u"CROSS", u"JOIN"})));
    };

    qsizetype first = -1;
    for (qsizetype k = prev(x); k >= 0 && !leftBoundary(k); k = prev(k))
        first = k;
    if (first < 0)
        return;
    // The chain: each XOR with the last token of the operand on its right.
    std::vector<std::pair<qsizetype, qsizetype>> links;
    for (qsizetype op = x; wordAt(op, u"XOR") && t.depth(op) == depth;) {
        qsizetype last = -1;
        qsizetype k = next(op);
        for (; !rightBoundary(k); k = next(k))
            last = k;
        if (last < 0)
            break;
        links.emplace_back(op, last);
        op = k;
    }
    if (links.empty())
        return;
    for (const auto &link : links)
        m_xorDone.insert(link.first);
    QString open;
    for (size_t i = 0; i < links.size(); ++i)
        open += QStringLiteral("((");
    before(first, open);
    for (const auto &[op, last] : links) {
        replace(op, QStringLiteral(") <> ("));
        afterFirst(last, QStringLiteral("))"));
    }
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
        const std::optional<QString> part = ddlName(k);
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
    // The server reads these comments back for the field names in their written case and the
    // type names and sizes of the file database.
    if (!c.serverTableDdl)
        return;
    QString comments;
    for (const Column &col : columns) {
        comments += QStringLiteral("; COMMENT ON COLUMN %1.%2 IS %3")
                        .arg(table, col.folded, commentLiteral(col.name, col.type));
        // The program sorts descending with nulls last; an index in that order lets the server read
        // the newest rows of a large table from the key's end instead of sorting all of them.
        if (col.identity)
            comments += QStringLiteral("; CREATE INDEX ON %1 (%2 NULLS FIRST)").arg(table, col.folded);
    }
    if (!comments.isEmpty())
        after(last, comments);
}

// A column type from token `type`, within tokens before `end`: its words ("[nvarchar]", "Double
// Precision", "MEMO TEXT") and its "(...)" if it has one; nullopt when no type stands there.
std::optional<Rewriter::TypeSpan> Rewriter::typeSpan(qsizetype type, qsizetype end) const
{
    if (type >= end)
        return std::nullopt;
    TypeSpan span;
    if (const std::optional<QString> name = nameText(t[type]))
        span.name = *name;
    else
        return std::nullopt;
    span.last = type;
    // More words up to the first of the column's constraints.
    while (next(span.last) < end && t[next(span.last)].kind == Kind::Word
           && !isOneOf(t[next(span.last)], {u"CONSTRAINT", u"PRIMARY", u"NOT", u"NULL", u"UNIQUE", u"CHECK",
                                            u"DEFAULT", u"COLLATE", u"REFERENCES", u"GENERATED", u"AS",
                                            u"IDENTITY", u"AUTOINCREMENT"})) {
        span.last = next(span.last);
        span.name += u' ';
        span.name += t[span.last].text;
    }
    const qsizetype open = next(span.last);
    if (punctAt(open, u"(") && t.matchingParen(open) >= 0 && t.matchingParen(open) < end) {
        span.last = t.matchingParen(open);
        span.arguments = QStringView(t.source()).mid(t[open].offset, t[span.last].end() - t[open].offset);
    }
    return span;
}

// One column definition, tokens first .. before `end`: its type becomes the engine's. Gives its
// name and written type; nullopt when it has no name or no type (the engine reports that).
std::optional<Rewriter::Column> Rewriter::column(qsizetype first, qsizetype end, bool tableHasKey)
{
    Column col;
    if (const std::optional<QString> name = ddlName(first))
        col.name = *name;
    else
        return std::nullopt;
    col.folded = m_dialect.quoteName(col.name);

    const qsizetype type = next(first);
    const std::optional<TypeSpan> span = typeSpan(type, end);
    if (!span)
        return std::nullopt;
    col.type = span->written();

    const std::optional<ColumnType> mapped = c.columnType(span->name, span->arguments);
    bool identity = mapped && mapped->identity;
    bool hasKey = false;
    for (qsizetype k = next(span->last); k < end && c.serverTableDdl; k = next(k)) {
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
        col.identity = true;
        if (!hasKey && !tableHasKey)
            engineType += QStringLiteral(" PRIMARY KEY");
    }
    replace(type, engineType);
    for (qsizetype k = type + 1; k <= span->last; ++k) {
        if (t[k].kind != Kind::Comment)
            replace(k, QString());
    }
    return col;
}

// The server's change of a column's type: TYPE with a cast of the values, or for COUNTER an
// identity whose next value is the seed unless higher keys exist (the file database's autonumber
// goes on after them too). The comment records the type as written, as for a column created.
void Rewriter::alterColumn(qsizetype first, qsizetype last, const ColumnAlteration &change)
{
    const qsizetype open = change.type.indexOf(u'(');
    const QStringView written(change.type);
    const std::optional<ColumnType> mapped =
        c.columnType(open < 0 ? written : written.left(open), open < 0 ? QStringView() : written.mid(open));
    if (!mapped)
        return; // not a type of the file database: the server judges it

    const QString table = m_dialect.quoteName(change.table);
    const QString column = m_dialect.quoteName(change.column);
    const QString alter = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 ").arg(table, column);
    QString sql;
    if (change.counter) {
        sql = alter + QStringLiteral("DROP IDENTITY IF EXISTS; ") + alter + QStringLiteral("DROP DEFAULT; ")
              + alter + QStringLiteral("TYPE %1 USING CAST(%2 AS %1); ").arg(mapped->type, column) + alter
              + QStringLiteral("SET NOT NULL; ") + alter
              + QStringLiteral("ADD GENERATED BY DEFAULT AS IDENTITY (START WITH %1 INCREMENT BY %2)")
                    .arg(change.seed)
                    .arg(change.step);
        if (change.step > 0) {
            sql += QStringLiteral("; SELECT setval(pg_get_serial_sequence(%1, %2), max(%3)) FROM %4 "
                                  "HAVING max(%3) >= %5")
                       .arg(textLiteral(table), textLiteral(m_dialect.foldedName(change.column)), column, table)
                       .arg(change.seed);
        }
    } else {
        sql = alter + QStringLiteral("TYPE %1 USING CAST(%2 AS %1)").arg(mapped->type, column);
    }
    sql += QStringLiteral("; COMMENT ON COLUMN %1.%2 IS %3")
               .arg(table, column,
                    commentLiteral(change.column, change.counter ? QStringLiteral("COUNTER") : change.type));
    replace(first, sql);
    for (qsizetype k = first + 1; k <= last; ++k)
        replace(k, QString());
}

} // namespace

std::optional<ColumnAlteration> columnAlteration(const SqlTokenList &t, qsizetype first, qsizetype *last)
{
    const auto next = [&t](qsizetype i) { return t.nextSignificant(i); };
    const auto word = [&t](qsizetype i, QStringView w) { return i < t.size() && t[i].isWord(w); };
    const auto name = [&t](qsizetype i) -> std::optional<QString> {
        if (i >= t.size())
            return std::nullopt;
        return nameText(t[i]);
    };

    // ALTER TABLE t ALTER [COLUMN] c
    if (!word(first, u"ALTER") || !word(next(first), u"TABLE"))
        return std::nullopt;
    qsizetype k = next(next(first));
    const std::optional<QString> table = name(k);
    k = next(k);
    if (!table || !word(k, u"ALTER"))
        return std::nullopt;
    k = next(k);
    if (word(k, u"COLUMN"))
        k = next(k);
    const std::optional<QString> column = name(k);
    k = next(k);
    // type [(...)], and nothing more: the server's own forms (TYPE x, SET DEFAULT, DROP NOT NULL)
    // are no such statement.
    const std::optional<QString> type = name(k);
    if (!column || !type || isOneOf(t[k], {u"TYPE", u"SET", u"DROP", u"ADD"}))
        return std::nullopt;
    ColumnAlteration change{*table, *column, *type};
    qsizetype typeLast = k;
    QStringView arguments;
    if (next(k) < t.size() && t[next(k)].isPunct(u"(") && t.matchingParen(next(k)) >= 0) {
        typeLast = t.matchingParen(next(k));
        arguments = QStringView(t.source()).mid(t[next(k)].offset, t[typeLast].end() - t[next(k)].offset);
        change.type += arguments;
    }
    const qsizetype after = next(typeLast);
    if (after < t.size() && !(t[after].isPunct(u";") && t.depth(after) == 0))
        return std::nullopt;

    change.counter = t[k].isWord(u"COUNTER") || t[k].isWord(u"AUTOINCREMENT");
    if (change.counter && !arguments.isEmpty()) {
        const QList<QStringView> numbers = arguments.mid(1, arguments.size() - 2).split(u',');
        bool seedOk = false;
        bool stepOk = numbers.size() == 2;
        change.seed = numbers.first().trimmed().toLongLong(&seedOk);
        if (stepOk)
            change.step = numbers.last().trimmed().toLongLong(&stepOk);
        if (!seedOk || (numbers.size() > 1 && !stepOk) || numbers.size() > 2)
            return std::nullopt;
    }
    *last = typeLast;
    return change;
}

RewrittenSql rewriteSql(const QString &sql, const DialectChoices &choices)
{
    const SqlTokenList tokens(sql);
    return Rewriter(tokens, choices).run();
}

} // namespace ado::dialect::detail
