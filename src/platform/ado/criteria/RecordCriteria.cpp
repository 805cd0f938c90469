/*
 * Turns filter, find and sort texts into structures that are then evaluated against rows. A text
 * is first split into tokens; a filter goes on through a recursive-descent parser into a tree of
 * And, Or and clause nodes, while a sort becomes a list of keys. Column names become indexes and
 * filter values take the form their column compares in during parsing, so errors in the text are
 * thrown there and not while rows are matched. Sort keys, and clauses on column types without a
 * comparison of their own, go through compareValues.
 */
#include "platform/ado/criteria/RecordCriteria.h"

#include "core/TrappedError.h"
#include "core/VbValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <vector>

namespace ado::criteria {

namespace {

// Covers both a text that breaks the grammar and a value or operator that does not fit the type of
// its column.
TrappedError wrongArguments()
{
    return TrappedError(3001, QStringLiteral("ADODB.Recordset"),
                        QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are "
                                       "in conflict with one another."),
                        0);
}

TrappedError itemNotFound()
{
    return TrappedError(3265, QStringLiteral("ADODB.Recordset"),
                        QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                                       "name or ordinal."),
                        0);
}

// Parentheses open at once in a criterion; each level is a level of the parser's recursion, so a
// text from outside must not choose how deep the stack goes.
constexpr int kMaxNesting = 200;

TrappedError nestedTooDeep()
{
    return TrappedError(3001, QStringLiteral("ADODB.Recordset"),
                        QStringLiteral("The criteria nest parentheses more than %1 deep.").arg(kMaxNesting), 0);
}

// A row shorter than the column list reads as Null in the columns it lacks, instead of being
// indexed past its end.
QVariant valueAt(RowView row, int column)
{
    return column < row.size() ? row.at(column) : QVariant();
}

// ---------------------------------------------------------------------------------------------
// Value kinds

enum class Kind { Null, Text, Number, Date, Bool, Other };

Kind kindOf(const QVariant &v)
{
    // Null means an invalid QVariant. A variant that holds a null QString is valid and counts as
    // text, so it equals '' and not Null.
    if (!v.isValid())
        return Kind::Null;
    if (vb::IsNumberVariant(v))
        return Kind::Number;
    switch (v.typeId()) {
    case QMetaType::QString:
        return Kind::Text;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return Kind::Date;
    case QMetaType::Bool:
        return Kind::Bool;
    default:
        return Kind::Other;
    }
}

// Reads the string in place, without a copy. The cast is unchecked, so the caller must know that
// the variant holds a QString, and the reference must not outlive the variant.
const QString &textRef(const QVariant &v)
{
    return *static_cast<const QString *>(v.constData());
}

// A number both as an exact integer (when it is one) and as a double, so that large integers
// compare exactly and mixed integer/decimal pairs compare by value.
struct Number
{
    qint64 integer = 0;
    double real = 0;
    bool integral = false;
};

bool isFloating(const QVariant &v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// A double or float leaves integral false even when it is whole, so 3.0 and 3 meet through their
// real parts.
Number numberOf(const QVariant &v)
{
    Number n;
    if (isFloating(v)) {
        n.real = v.toDouble();
    } else {
        n.integer = v.toLongLong();
        n.real = double(n.integer);
        n.integral = true;
    }
    return n;
}

int sign(double d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

template<typename T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const Number &a, const Number &b)
{
    // Doubles lose exactness above 2^53: 9007199254740993 and 9007199254740992 differ here, but
    // would be equal as doubles.
    if (a.integral && b.integral)
        return threeWay(a.integer, b.integer);
    return threeWay(a.real, b.real);
}

// Wall-clock milliseconds: record-set dates carry no zone, so two values compare by their date
// and time as shown, without a conversion per comparison.
qint64 dateKey(const QDate &date, const QTime &time)
{
    // Julian day times the milliseconds of a day, plus the time of day: 06:00 adds 21600000. An
    // invalid time counts as midnight.
    return date.toJulianDay() * 86400000LL + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
}

qint64 dateKey(const QDateTime &dt)
{
    return dateKey(dt.date(), dt.time());
}

// The default branch casts to QTime without a check, so call this only for values that kindOf
// reports as Date.
qint64 dateKeyOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return dateKey(*static_cast<const QDateTime *>(v.constData()));
    case QMetaType::QDate:
        return dateKey(*static_cast<const QDate *>(v.constData()), QTime(0, 0));
    default:
        // A bare time is placed on 30 December 1899, day zero of OLE Automation dates, so it
        // equals a date-time of that day with the same time.
        return dateKey(QDate(1899, 12, 30), *static_cast<const QTime *>(v.constData()));
    }
}

int compareText(const QString &a, const QString &b)
{
    // QString::compare promises no more than the sign of its result; reducing it to -1, 0 or 1
    // gives the text branch the same range as threeWay.
    return sign(QString::compare(a, b, Qt::CaseInsensitive));
}

// ---------------------------------------------------------------------------------------------
// Tokens of criteria and sort texts

struct Token
{
    enum Type { End, Word, Bracketed, Text, Date, Number, Op, Open, Close, Comma };
    Type type = End;
    // Without its delimiters: a Text token has its doubled quotes already reduced to one, and Date
    // and Bracketed tokens hold what stood between the marks.
    QString text;
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits the text in one pass and throws on an unclosed quote, # or bracket and on a character
// outside the grammar. The order of the branches matters: numbers are tried before words, so 2nd
// becomes the number 2 and the word nd.
QList<Token> tokenize(const QString &s)
{
    QList<Token> tokens;
    const qsizetype n = s.size();
    qsizetype i = 0;
    // False past the end of the text, so the lookaheads below need no bounds check of their own.
    auto digitAt = [&](qsizetype k) { return k < n && isDigit(s.at(k)); };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        if (c == u'\'') {
            t.type = Token::Text;
            ++i;
            for (;;) {
                if (i >= n)
                    throw wrongArguments();
                if (s.at(i) == u'\'') {
                    // A doubled quote stands for one quote inside the text: 'O''Brien' yields
                    // O'Brien. A single one ends it.
                    if (i + 1 < n && s.at(i + 1) == u'\'') {
                        t.text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text += s.at(i++);
            }
        } else if (c == u'#' || c == u'[') {
            const QChar close = c == u'#' ? u'#' : u']';
            // The first closing mark ends the token; there is no escape, so a name that contains ]
            // cannot be written in brackets.
            const qsizetype end = s.indexOf(close, i + 1);
            if (end < 0)
                throw wrongArguments();
            t.type = c == u'#' ? Token::Date : Token::Bracketed;
            t.text = s.mid(i + 1, end - i - 1);
            i = end + 1;
        } else if (isDigit(c) || ((c == u'-' || c == u'+' || c == u'.') && (digitAt(i + 1) || (c != u'.' && i + 2 < n && s.at(i + 1) == u'.' && digitAt(i + 2))))) {
            // A sign belongs to the number when a digit, or a point and a digit, follows it: -5,
            // +.5 and .5 all start here, while a lone minus falls through to the throw at the end.
            t.type = Token::Number;
            const qsizetype start = i;
            if (c == u'-' || c == u'+')
                ++i;
            while (digitAt(i))
                ++i;
            if (i < n && s.at(i) == u'.') {
                ++i;
                while (digitAt(i))
                    ++i;
            }
            if (i < n && (s.at(i) == u'e' || s.at(i) == u'E')) {
                qsizetype k = i + 1;
                if (k < n && (s.at(k) == u'-' || s.at(k) == u'+'))
                    ++k;
                // The exponent is taken only when it has a digit. 1e5 is one number; 1e is the
                // number 1 followed by the word e.
                if (digitAt(k)) {
                    i = k;
                    while (digitAt(i))
                        ++i;
                }
            }
            t.text = s.mid(start, i - start);
        } else if (isWordChar(c)) {
            t.type = Token::Word;
            const qsizetype start = i;
            while (i < n && isWordChar(s.at(i)))
                ++i;
            t.text = s.mid(start, i - start);
        } else if (c == u'=' || c == u'<' || c == u'>') {
            t.type = Token::Op;
            // Takes <>, <= and >= whole. With a blank between the two characters they become two
            // tokens, and the parser then finds an operator where it wants a value.
            qsizetype len = 1;
            if (c == u'<' && i + 1 < n && (s.at(i + 1) == u'>' || s.at(i + 1) == u'='))
                len = 2;
            else if (c == u'>' && i + 1 < n && s.at(i + 1) == u'=')
                len = 2;
            t.text = s.mid(i, len);
            i += len;
        } else if (c == u'(') {
            t.type = Token::Open;
            ++i;
        } else if (c == u')') {
            t.type = Token::Close;
            ++i;
        } else if (c == u',') {
            t.type = Token::Comma;
            ++i;
        } else {
            throw wrongArguments();
        }
        tokens.append(std::move(t));
    }
    // The closing End token lets the parsers look at the current token without testing for the end
    // of the list.
    tokens.append(Token{});
    return tokens;
}

bool isWord(const Token &t, QLatin1StringView word)
{
    // Bracketed and quoted tokens do not match, so [Null] can name a column and 'And' can be a
    // value.
    return t.type == Token::Word && t.text.compare(word, Qt::CaseInsensitive) == 0;
}

int findColumn(const QString &name, const QList<ColumnRef> &columns)
{
    // When several columns share a name, apart from case, the first one is taken.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw itemNotFound();
}

} // namespace

// ---------------------------------------------------------------------------------------------

int compareValues(const QVariant &a, const QVariant &b)
{
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    // Two Nulls are equal, which makes them ties in a sort.
    if (ka == Kind::Null || kb == Kind::Null)
        return ka == kb ? 0 : (ka == Kind::Null ? -1 : 1);
    if (ka == kb) {
        switch (ka) {
        case Kind::Text:
            return compareText(textRef(a), textRef(b));
        case Kind::Number:
            return compareNumbers(numberOf(a), numberOf(b));
        case Kind::Date:
            return threeWay(dateKeyOf(a), dateKeyOf(b));
        case Kind::Bool:
            return threeWay(a.toBool(), b.toBool());
        default:
            break;
        }
    }
    // Values of different kinds, and of kinds without an order of their own, compare as text: the
    // number 10 comes before the text 9, because "10" sorts before "9".
    return compareText(vb::CStr(a), vb::CStr(b));
}

// ---------------------------------------------------------------------------------------------
// Filter tree

struct RowFilter::Node
{
    enum class Type { And, Or, Clause };
    // How a clause compares its column: chosen from the column's type when parsing, so a row
    // needs no type decisions beyond reading its value.
    enum class Compare { Text, Like, Number, Date, Bool, Generic };
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, IsNull, NotNull };

    // Like patterns: case-folded UTF-16 units, with wildcards outside that range.
    static constexpr char32_t AnyRun = 0x110000;
    static constexpr char32_t AnyOne = 0x110001;

    Type type = Type::Clause;
    // Filled for And and Or; a clause uses the fields below instead.
    std::vector<Node> children;

    int column = 0;
    Compare compare = Compare::Text;
    Op op = Op::Eq;
    // From here on, compare decides which field is read: text, pattern, number, date, flag or
    // generic. A Null test reads none of them.
    QString text;
    std::vector<char32_t> pattern;
    Number number;
    qint64 date = 0;
    bool flag = false;
    QVariant generic;

    bool matches(RowView row) const;
    bool matchClause(const QVariant &v) const;
    bool apply(int cmp) const;
    bool like(const QString &s) const;
};

// Turns a three-way result into the answer of the operator. The two Null operators land in the
// default, because matchClause settles them before it compares anything.
bool RowFilter::Node::apply(int cmp) const
{
    switch (op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Ge:
        return cmp >= 0;
    default:
        return false;
    }
}

// Matches the whole text without recursion, going back to the latest AnyRun on a mismatch. With
// *ab on "aab", the run is first empty and a matches, but the second a is not b; the run then
// grows to one character, and ab matches the rest.
bool RowFilter::Node::like(const QString &s) const
{
    const size_t m = pattern.size();
    const qsizetype n = s.size();
    size_t p = 0;
    qsizetype i = 0;
    size_t starP = 0;
    qsizetype starI = 0;
    bool haveStar = false;
    while (i < n) {
        // Must be tested before the single-unit match. The run starts out empty, and the places to
        // return to in the pattern and the text are noted.
        if (p < m && pattern[p] == AnyRun) {
            haveStar = true;
            starP = ++p;
            starI = i;
        } else if (p < m && (pattern[p] == AnyOne || pattern[p] == QChar::toCaseFolded(char32_t(s.at(i).unicode())))) {
            ++p;
            ++i;
        } else if (haveStar) {
            // Lets the run cover one more unit and starts again right after it. Earlier runs need
            // no second try, since the latest one can take up any further text.
            p = starP;
            i = ++starI;
        } else {
            return false;
        }
    }
    // The text is used up; runs left in the pattern can match nothing, so ab* matches "ab".
    while (p < m && pattern[p] == AnyRun)
        ++p;
    return p == m;
}

bool RowFilter::Node::matchClause(const QVariant &v) const
{
    // A Null value fails every comparison, <> included: City <> 'Rome' does not match a row whose
    // City is Null. Only = Null finds it.
    if (!v.isValid())
        return op == Op::IsNull;
    if (op == Op::IsNull || op == Op::NotNull)
        return op == Op::NotNull;

    switch (compare) {
    case Compare::Text:
        if (v.typeId() == QMetaType::QString)
            return apply(compareText(textRef(v), text));
        return apply(compareText(v.toString(), text));
    case Compare::Like:
        if (v.typeId() == QMetaType::QString)
            return like(textRef(v)) == (op == Op::Eq);
        return like(v.toString()) == (op == Op::Eq);
    case Compare::Number: {
        Number value;
        switch (kindOf(v)) {
        case Kind::Number:
            value = numberOf(v);
            break;
        case Kind::Bool:
            // True counts as -1, the same value the parser gives True in a criterion on a number
            // column, so the two are equal.
            value.integer = v.toBool() ? -1 : 0;
            value.real = double(value.integer);
            value.integral = true;
            break;
        case Kind::Text: {
            bool ok = false;
            // Text in a number column is compared as a double, since integral stays false. Text
            // that is no number matches under no operator, not even <>.
            value.real = textRef(v).trimmed().toDouble(&ok);
            if (!ok)
                return false;
            break;
        }
        default:
            return false;
        }
        return apply(compareNumbers(value, number));
    }
    case Compare::Date:
        if (kindOf(v) == Kind::Date)
            return apply(threeWay(dateKeyOf(v), date));
        // Text in a date column is parsed for each row; if that fails, the clause does not match,
        // whatever its operator.
        if (QDateTime parsed; v.typeId() == QMetaType::QString && vb::parseDate(textRef(v), &parsed))
            return apply(threeWay(dateKey(parsed), date));
        return false;
    case Compare::Bool:
        // Values that are not booleans go through QVariant's conversion, so a number other than
        // zero counts as true.
        return apply(threeWay(v.toBool(), flag));
    case Compare::Generic:
        return apply(compareValues(v, generic));
    }
    return false;
}

bool RowFilter::Node::matches(RowView row) const
{
    switch (type) {
    case Type::And:
        // And stops at the first child that fails, Or at the first that matches, so the order of
        // the clauses affects the cost but not the result.
        for (const Node &child : children) {
            if (!child.matches(row))
                return false;
        }
        return true;
    case Type::Or:
        for (const Node &child : children) {
            if (child.matches(row))
                return true;
        }
        return false;
    case Type::Clause:
        break;
    }
    return matchClause(valueAt(row, column));
}

namespace {

using Node = RowFilter::Node;

Node::Compare compareFor(DataTypeEnum type)
{
    switch (type) {
    case adVarWChar:
    case adLongVarWChar:
    case adChar:
    case adWChar:
    case adVarChar:
    case adLongVarChar:
    case adBSTR:
        return Node::Compare::Text;
    case adSmallInt:
    case adInteger:
    case adSingle:
    case adDouble:
    case adCurrency:
    case adDecimal:
    case adTinyInt:
    case adUnsignedTinyInt:
    case adBigInt:
    case adNumeric:
        return Node::Compare::Number;
    case adDate:
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
        return Node::Compare::Date;
    case adBoolean:
        return Node::Compare::Bool;
    // Types not listed above have no fixed form of comparison; compareValues decides by the kinds
    // of the two values, row by row.
    default:
        return Node::Compare::Generic;
    }
}

bool parseNumber(const QString &text, Number *out)
{
    const QString t = text.trimmed();
    bool ok = false;
    out->real = t.toDouble(&ok);
    if (!ok)
        return false;
    // Sets integral only if the text reads as a 64-bit integer. "12" gives the integer 12; "1.5",
    // "1e3" and numbers too large for 64 bits fail here and are compared by their real part.
    out->integer = t.toLongLong(&out->integral);
    return true;
}

QDateTime parseDateValue(const QString &text)
{
    QDateTime dt;
    if (!vb::parseDate(text, &dt))
        throw wrongArguments();
    return dt;
}

// One method per level of precedence: parseOr calls parseAnd, which calls parseFactor, which
// returns to parseOr inside parentheses or reads a clause. The column list is held by reference
// and must outlive the parser.
class FilterParser
{
public:
    FilterParser(const QString &text, const QList<ColumnRef> &columns)
        : m_tokens(tokenize(text)), m_columns(columns)
    {
    }

    bool atEnd() const { return peek().type == Token::End; }

    Node parseAll()
    {
        // Tokens left after a complete expression are an error, such as a stray closing
        // parenthesis or two clauses with no And or Or between them.
        Node root = parseOr();
        if (!atEnd())
            throw wrongArguments();
        return root;
    }

private:
    const Token &peek() const { return m_tokens.at(m_pos); }
    // May step past End, but the callers throw as soon as they get that token, so no later read
    // goes beyond the list.
    const Token &next() { return m_tokens.at(m_pos++); }

    Node parseOr() { return parseChain(Node::Type::Or, QLatin1StringView("Or")); }
    Node parseAnd() { return parseChain(Node::Type::And, QLatin1StringView("And")); }

    // Collects operands of one level into a single node: a Or b And c becomes Or with the children
    // a and And(b, c). A lone operand is returned without a wrapper, and parseFind relies on this
    // to recognise a single clause.
    Node parseChain(Node::Type type, QLatin1StringView word)
    {
        Node first = type == Node::Type::Or ? parseAnd() : parseFactor();
        if (!isWord(peek(), word))
            return first;
        Node chain;
        chain.type = type;
        chain.children.push_back(std::move(first));
        while (isWord(peek(), word)) {
            ++m_pos;
            chain.children.push_back(type == Node::Type::Or ? parseAnd() : parseFactor());
        }
        return chain;
    }

    Node parseFactor()
    {
        if (peek().type == Token::Open) {
            // Counts the levels open at this moment, not the parentheses in the text: the 200th
            // level still parses and the 201st throws, while (a = 1) And (b = 2) never goes above
            // one.
            if (++m_nesting > kMaxNesting)
                throw nestedTooDeep();
            ++m_pos;
            Node inner = parseOr();
            if (next().type != Token::Close)
                throw wrongArguments();
            --m_nesting;
            return inner;
        }
        return parseClause();
    }

    // These words cannot be bare column names, so a missing name before Like or And is reported as
    // an error of form. In brackets they are ordinary names.
    static bool isReserved(const Token &t)
    {
        for (const char *w : {"And", "Or", "Like", "Null", "True", "False"}) {
            if (isWord(t, QLatin1StringView(w)))
                return true;
        }
        return false;
    }

    // Reads three tokens, field, operator and value, and checks their form before it looks up the
    // column. A clause that is malformed in this way therefore reports wrong arguments even if its
    // column does not exist.
    Node parseClause()
    {
        const Token &field = next();
        if (!(field.type == Token::Bracketed || (field.type == Token::Word && !isReserved(field))))
            throw wrongArguments();

        const Token &opToken = next();
        Node::Op op;
        bool isLike = false;
        if (opToken.type == Token::Op) {
            // The tokenizer produces six operator texts, so whatever passes the five tests is >=.
            const QString &o = opToken.text;
            op = o == u"=" ? Node::Op::Eq
                : o == u"<>" ? Node::Op::Ne
                : o == u"<" ? Node::Op::Lt
                : o == u">" ? Node::Op::Gt
                : o == u"<=" ? Node::Op::Le
                             : Node::Op::Ge;
        } else if (isWord(opToken, QLatin1StringView("Like"))) {
            // Like travels as Eq with isLike set; the pattern is built once the column is known to
            // hold text.
            op = Node::Op::Eq;
            isLike = true;
        } else {
            throw wrongArguments();
        }

        const Token &value = next();
        const bool isNull = isWord(value, QLatin1StringView("Null"));
        const bool isBool = isWord(value, QLatin1StringView("True")) || isWord(value, QLatin1StringView("False"));
        if (!(value.type == Token::Text || value.type == Token::Date || value.type == Token::Number || isNull || isBool))
            throw wrongArguments();

        Node clause;
        clause.column = findColumn(field.text, m_columns);
        const DataTypeEnum type = m_columns.at(clause.column).type;

        if (isNull) {
            // Null has no order and no pattern, so only = and <> may stand before it.
            if (isLike || (op != Node::Op::Eq && op != Node::Op::Ne))
                throw wrongArguments();
            clause.op = op == Node::Op::Eq ? Node::Op::IsNull : Node::Op::NotNull;
            return clause;
        }
        clause.op = op;
        clause.compare = compareFor(type);
        // Checked before the switch, because there only the text branch looks at isLike; on a
        // number column Like would otherwise act as a plain =.
        if (isLike && clause.compare != Node::Compare::Text)
            throw wrongArguments();
        const bool boolValue = isBool && isWord(value, QLatin1StringView("True"));

        switch (clause.compare) {
        // The value is kept as text whatever its form: 007 without quotes stays "007" and does not
        // equal "7". A date literal is first put into the form that dateToStorageText writes.
        case Node::Compare::Text:
            if (value.type == Token::Date)
                clause.text = vb::dateToStorageText(parseDateValue(value.text));
            else if (isBool)
                clause.text = boolValue ? QStringLiteral("True") : QStringLiteral("False");
            else
                clause.text = value.text;
            if (isLike) {
                clause.compare = Node::Compare::Like;
                // Both * and % stand for any run, and _ and ? for one unit: 'A*' becomes a folded
                // a and AnyRun. No escape exists, and without wildcards the whole text must match.
                // like() folds the row's units in the same way.
                for (QChar c : std::as_const(clause.text)) {
                    if (c == u'*' || c == u'%')
                        clause.pattern.push_back(Node::AnyRun);
                    else if (c == u'_' || c == u'?')
                        clause.pattern.push_back(Node::AnyOne);
                    else
                        clause.pattern.push_back(QChar::toCaseFolded(char32_t(c.unicode())));
                }
            }
            break;
        // A quoted number is accepted, so '12' equals 12 here; a date literal or text that is no
        // number throws.
        case Node::Compare::Number:
            if (isBool) {
                clause.number.integer = boolValue ? -1 : 0;
                clause.number.real = double(clause.number.integer);
                clause.number.integral = true;
            } else if (value.type == Token::Date || !parseNumber(value.text, &clause.number)) {
                throw wrongArguments();
            }
            break;
        case Node::Compare::Date:
            // Takes #...# and quoted dates. Bare numbers and True or False are refused, although
            // they passed the general check on values.
            if (value.type != Token::Date && value.type != Token::Text)
                throw wrongArguments();
            clause.date = dateKey(parseDateValue(value.text));
            break;
        case Node::Compare::Bool:
            if (isBool) {
                clause.flag = boolValue;
            } else if (value.type == Token::Text && value.text.trimmed().compare(u"True", Qt::CaseInsensitive) == 0) {
                clause.flag = true;
            } else if (value.type == Token::Text && value.text.trimmed().compare(u"False", Qt::CaseInsensitive) == 0) {
                clause.flag = false;
            } else if (Number n; value.type != Token::Date && parseNumber(value.text, &n)) {
                // Any number other than zero means true, so both 1 and -1 match a true value; a
                // quoted number is read the same way.
                clause.flag = n.real != 0;
            } else {
                throw wrongArguments();
            }
            break;
        // Keeps the kind in which the value was written, since compareValues depends on it: 5
        // becomes a number, while '5' stays text.
        case Node::Compare::Generic:
            if (isBool) {
                clause.generic = boolValue;
            } else if (value.type == Token::Date) {
                clause.generic = parseDateValue(value.text);
            } else if (Number n; value.type == Token::Number && parseNumber(value.text, &n)) {
                clause.generic = n.integral ? QVariant(n.integer) : QVariant(n.real);
            } else {
                clause.generic = value.text;
            }
            break;
        // compareFor does not return Like; it is set only inside the text branch above.
        case Node::Compare::Like:
            break;
        }
        return clause;
    }

    QList<Token> m_tokens;
    const QList<ColumnRef> &m_columns;
    qsizetype m_pos = 0;
    int m_nesting = 0;
};

} // namespace

RowFilter::RowFilter() = default;
RowFilter::~RowFilter() = default;
// A copy shares the tree with its source. The nodes are const once parsed, so neither filter can
// change the other.
RowFilter::RowFilter(const RowFilter &) = default;
RowFilter &RowFilter::operator=(const RowFilter &) = default;

RowFilter RowFilter::parse(const QString &criteria, const QList<ColumnRef> &columns)
{
    FilterParser parser(criteria, columns);
    RowFilter filter;
    // Empty or blank text leaves no root, and matches() then accepts every row.
    if (!parser.atEnd())
        filter.m_root = std::make_shared<const Node>(parser.parseAll());
    return filter;
}

RowFilter RowFilter::parseFind(const QString &criterion, const QList<ColumnRef> &columns)
{
    RowFilter filter = parse(criterion, columns);
    // A blank criterion is refused here, unlike in parse, and so is anything joined by And or Or.
    // A clause in parentheses passes, since they leave no node behind.
    if (!filter.m_root || filter.m_root->type != Node::Type::Clause)
        throw wrongArguments();
    return filter;
}

bool RowFilter::matches(RowView row) const
{
    return !m_root || m_root->matches(row);
}

bool RowFilter::isEmpty() const
{
    return !m_root;
}

// ---------------------------------------------------------------------------------------------

RowOrder RowOrder::parse(const QString &sort, const QList<ColumnRef> &columns)
{
    const QList<Token> tokens = tokenize(sort);
    RowOrder order;
    // The End token alone means an empty or blank text.
    if (tokens.size() == 1)
        return order;
    qsizetype pos = 0;
    for (;;) {
        const Token &name = tokens.at(pos++);
        // A trailing comma ends up here: the token after it is End, which is no name.
        if (name.type != Token::Word && name.type != Token::Bracketed)
            throw wrongArguments();
        Key key;
        // Looked for only after a name was taken, so a column called Desc can still be sorted by:
        // Desc DESC.
        if (isWord(tokens.at(pos), QLatin1StringView("DESC"))) {
            key.descending = true;
            ++pos;
        } else if (isWord(tokens.at(pos), QLatin1StringView("ASC"))) {
            ++pos;
        }
        const Token::Type after = tokens.at(pos++).type;
        if (after != Token::Comma && after != Token::End)
            throw wrongArguments();
        key.column = findColumn(name.text, columns);
        order.m_keys.append(key);
        if (after == Token::End)
            return order;
    }
}

int RowOrder::compare(RowView a, RowView b) const
{
    for (const Key &key : m_keys) {
        const int c = compareValues(valueAt(a, key.column), valueAt(b, key.column));
        // The first key that differs decides. Descending order turns the whole result round, so
        // Nulls come last there.
        if (c != 0)
            return key.descending ? -c : c;
    }
    return 0;
}

QList<int> RowOrder::keyColumns() const
{
    QList<int> columns;
    columns.reserve(m_keys.size());
    for (const Key &key : m_keys)
        columns.append(key.column);
    return columns;
}

RowOrder RowOrder::onKeys() const
{
    RowOrder order = *this;
    // Renumbers the keys by position and keeps their directions. Keys on columns 4 and 2 become 0
    // and 1, matching rows built from keyColumns(), which returns 4, 2.
    for (int i = 0; i < order.m_keys.size(); ++i)
        order.m_keys[i].column = i;
    return order;
}

QString textLiteral(const QString &text)
{
    // The reverse of how tokenize reads a quoted text: O'Brien becomes 'O''Brien'. Wildcards are
    // left as they are, so after Like a * in the text still stands for any run.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace ado::criteria
