/*
 * Turns formula text into a tree of nodes and computes that tree against the cells of a sheet. The
 * lexer cuts the text into tokens, the parser state pulls them one at a time and appends nodes to
 * the Formula's own vectors, and the evaluator walks those nodes from the root, asking
 * FormulaCells for cell values. Nodes point to each other by index, with operands stored before
 * the node that uses them. Errors in a computation travel as ordinary values, while a text that
 * does not parse leaves a formula without a root, which evaluates to #NAME?. Rewriting references
 * uses the same lexer but no tree, so the rest of the text stays as typed.
 */
#include "platform/spread/SheetFormula.h"

#include "core/VbValue.h"

#include <QDateTime>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace spread {

namespace {

// These two limits only cap what the scanner stores; whether a reference lies on the actual sheet
// is decided at evaluation, from the sizes FormulaCells reports.
constexpr int kFormulaMaxCol = 16384;   // XFD
constexpr int kFormulaMaxRow = 1048576;
// Deeper formulas do not parse: evaluation recurses along the tree, parsing along the brackets,
// calls and signs.
constexpr int kFormulaMaxDepth = 1000;
// Every operand takes one level, so the innermost one counts too: a number inside 199 brackets
// parses, inside 200 it does not.
constexpr int kFormulaMaxNesting = 200;

// Colon comes out only where a colon does not join two cell addresses. The grammar has no place
// for it, nor for Bad, so either one makes the whole formula fail to parse.
enum class FormulaTok { End, Number, Text, Ref, Ident, Error, Op, LParen, RParen, Comma, Colon, Bad };

// One token with its place in the source text. Which of the value fields mean something depends on
// kind; pos and len are set for each kind, since rewriting cuts the text by them.
struct FormulaToken
{
    FormulaTok kind = FormulaTok::End;
    int pos = 0;
    int len = 0;
    double number = 0;
    QString text;      // texts
    // A view into the formula text, not a copy, so it is valid only as long as that text is.
    QStringView name;  // names, as written
    // op2 stays 0 for an operator of one character, which is how "<" is told from "<=".
    char16_t op1 = 0, op2 = 0; // an operator's characters
    FormulaRefText ref;
    FormulaError error = FormulaError::None;
};

// Used in both directions: the lexer recognises these codes in a formula and formulaErrorText
// writes them. The lexer takes the first entry that matches as a prefix, so no code may be the
// beginning of a later one.
const struct
{
    const char *text;
    FormulaError error;
} kFormulaErrorCodes[] = {
    {"#DIV/0!", FormulaError::Div0}, {"#VALUE!", FormulaError::Value}, {"#REF!", FormulaError::Ref},
    {"#NAME?", FormulaError::Name},  {"#NUM!", FormulaError::Num},     {"#N/A", FormulaError::NA},
    {"#CIRC!", FormulaError::Circ},
};

// Plain A to Z only, because column numbers are computed from the distance to 'A'; an accented
// letter would pass a general letter test and give a nonsense column.
bool formulaIsLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool formulaIsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A cell address at `at`: [$]letters[$]digits, where "#" in place of the letters stands for
// the column of the formula's own cell and "#" in place of the digits for its row (`hostCol`,
// `hostRow`); its length, 0 when there is none.
int formulaScanCell(const QString &s, int at, int hostCol, int hostRow, FormulaRefText *ref, bool second)
{
    // `second` selects which corner of the reference is filled; the other corner is not touched.
    // The flags are written even when the scan fails, so after a result of 0 the caller must not
    // use them.
    int &col = second ? ref->col2 : ref->col;
    int &row = second ? ref->row2 : ref->row;
    bool &absCol = second ? ref->absCol2 : ref->absCol;
    bool &absRow = second ? ref->absRow2 : ref->absRow;
    bool &ownCol = second ? ref->ownCol2 : ref->ownCol;
    bool &ownRow = second ? ref->ownRow2 : ref->ownRow;
    int i = at;
    qint64 c = 0;
    absCol = false;
    // "#" counts as the own column only with a digit right behind it. With a host in column 3,
    // "#5" gives column 3, row 5.
    ownCol = i + 1 < s.size() && s[i] == u'#' && formulaIsDigit(s[i + 1]);
    if (ownCol) {
        ++i;
        c = hostCol;
    } else {
        absCol = i < s.size() && s[i] == u'$';
        if (absCol)
            ++i;
        const int letters = i;
        // Up to four letters are taken although three is the most allowed: the fourth shows that
        // the word is too long to be a column.
        while (i < s.size() && formulaIsLetter(s[i]) && i - letters < 4) {
            // Letters are digits of base 26 that run from 1 to 26, without a zero: "AB" is 1 * 26
            // + 2 = 28.
            c = c * 26 + (s[i].toUpper().unicode() - 'A' + 1);
            ++i;
        }
        if (i == letters || i - letters > 3 || (i < s.size() && formulaIsLetter(s[i])))
            return 0;
    }
    qint64 r = 0;
    absRow = false;
    // "#" can replace one of the two coordinates, not both: "A#" and "#5" are addresses, "##" is
    // not.
    ownRow = !ownCol && i < s.size() && s[i] == u'#';
    if (ownRow) {
        ++i;
        r = hostRow;
    } else {
        absRow = !ownCol && i < s.size() && s[i] == u'$';
        if (absRow)
            ++i;
        const int digits = i;
        // Nine digits at most keep the number small; a longer run leaves a digit behind, and the
        // check after the loop then rejects the address.
        while (i < s.size() && formulaIsDigit(s[i]) && i - digits < 9) {
            r = r * 10 + (s[i].unicode() - '0');
            ++i;
        }
        if (i == digits)
            return 0;
    }
    // The address must end here. Otherwise "A1B" or "A1_x" would be split into a reference and a
    // rest, and a name such as "LOG10(" would be read as a cell instead of a function.
    if (i < s.size() && (formulaIsDigit(s[i]) || formulaIsLetter(s[i]) || s[i] == u'_' || s[i] == u'(' || s[i] == u'#'))
        return 0;
    // Past the sheet's limits the reference stays one, and reads as #REF!.
    col = int(std::min<qint64>(c, kFormulaMaxCol + 1));
    // Capped while still 64 bits wide, at one past the limit, so that a number too large for the
    // sheet stays recognisably too large.
    row = int(std::min<qint64>(r, kFormulaMaxRow + 1));
    return i - at;
}

// Reads the text from left to right, one token for each call of next(); the cursor only moves
// forward. The lexer keeps a reference to the text, so the text must outlive both the lexer and
// the names in its tokens.
class FormulaLexer
{
public:
    explicit FormulaLexer(const QString &text, int hostCol = 0, int hostRow = 0)
        : s(text), hostCol(hostCol), hostRow(hostRow)
    {
        // Leading blanks and one "=" are skipped, so "=A1" and "A1" read the same. A second "="
        // would come out as an operator.
        while (i < s.size() && s[i].isSpace())
            ++i;
        if (i < s.size() && s[i] == u'=')
            ++i;
    }

    FormulaToken next()
    {
        while (i < s.size() && s[i].isSpace())
            ++i;
        FormulaToken t;
        t.pos = i;
        // At the end of the text each further call returns End again, so a caller may look ahead
        // without counting tokens.
        if (i >= s.size()) {
            t.kind = FormulaTok::End;
            return t;
        }
        const QChar c = s[i];
        // A sign is not part of a number: "-5" is an operator and a number, and the parser joins
        // them. ".5" starts a number, a dot without a digit does not.
        if (formulaIsDigit(c) || (c == u'.' && i + 1 < s.size() && formulaIsDigit(s[i + 1]))) {
            int j = i;
            while (j < s.size() && formulaIsDigit(s[j]))
                ++j;
            // Most numbers are a few digits: those are read here, exactly, rather than converted.
            if (j - i <= 15 && (j >= s.size() || (s[j] != u'.' && s[j] != u'E' && s[j] != u'e'))) {
                // Fifteen digits stay below 2^53, so the whole number turns into a double without
                // rounding.
                qint64 whole = 0;
                for (int k = i; k < j; ++k)
                    whole = whole * 10 + (s[k].unicode() - u'0');
                t.number = double(whole);
                t.kind = FormulaTok::Number;
                return finish(t, j);
            }
            if (j < s.size() && s[j] == u'.') {
                ++j;
                while (j < s.size() && formulaIsDigit(s[j]))
                    ++j;
            }
            if (j < s.size() && (s[j] == u'E' || s[j] == u'e')) {
                // The exponent is taken only if a digit follows: "2E+3" is one number, while in
                // "2E" the number ends before the letter and the letter becomes the next token.
                int k = j + 1;
                if (k < s.size() && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < s.size() && formulaIsDigit(s[k])) {
                    while (k < s.size() && formulaIsDigit(s[k]))
                        ++k;
                    j = k;
                }
            }
            bool ok = false;
            t.number = QStringView(s).mid(i, j - i).toDouble(&ok);
            // A number beyond the range of a double, such as 1E999, is Bad, so that no infinity
            // enters the tree.
            t.kind = ok && std::isfinite(t.number) ? FormulaTok::Number : FormulaTok::Bad;
            return finish(t, j);
        }
        if (c == u'"') {
            int j = i + 1;
            QString text;
            for (;;) {
                // A text without its closing quote swallows the rest of the formula as one Bad
                // token.
                if (j >= s.size()) {
                    t.kind = FormulaTok::Bad;
                    return finish(t, j);
                }
                if (s[j] == u'"') {
                    // Two quotes in a row inside a text stand for one quote: "a""b" holds a"b.
                    if (j + 1 < s.size() && s[j + 1] == u'"') {
                        text += u'"';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                text += s[j++];
            }
            t.kind = FormulaTok::Text;
            t.text = text;
            return finish(t, j);
        }
        // A cell address is tried before a name, since both can begin with letters. "A1" is a
        // reference; "SUM" has no digits behind its letters, so the scan gives 0 and it is read as
        // a name.
        if (c == u'$' || formulaIsLetter(c) || (c == u'#' && i + 1 < s.size() && formulaIsDigit(s[i + 1]))) {
            FormulaRefText &r = t.ref;
            const int n = formulaScanCell(s, i, hostCol, hostRow, &r, false);
            if (n > 0) {
                t.kind = FormulaTok::Ref;
                // A single cell gets equal corners, so the parser can order the corners without
                // asking whether it is a range.
                r.col2 = r.col;
                r.row2 = r.row;
                r.absCol2 = r.absCol;
                r.absRow2 = r.absRow;
                r.ownCol2 = r.ownCol;
                r.ownRow2 = r.ownRow;
                int j = i + n;
                // Blanks may stand on either side of the range's colon.
                int colon = j;
                while (colon < s.size() && s[colon].isSpace())
                    ++colon;
                if (colon < s.size() && s[colon] == u':') {
                    int start = colon + 1;
                    while (start < s.size() && s[start].isSpace())
                        ++start;
                    // The second corner is scanned into a copy, because a failed scan has already
                    // changed flags. Without an address after the colon the token ends after the
                    // first cell, and the colon comes out as a token of its own.
                    FormulaRefText second = r;
                    const int m = formulaScanCell(s, start, hostCol, hostRow, &second, true);
                    if (m > 0) {
                        second.isRange = true;
                        r = second;
                        j = start + m;
                    }
                }
                return finish(t, j);
            }
            if (c == u'$' || c == u'#') {
                t.kind = FormulaTok::Bad;
                return finish(t, i + 1);
            }
            int j = i;
            while (j < s.size() && (formulaIsLetter(s[j]) || formulaIsDigit(s[j]) || s[j] == u'_' || s[j] == u'.'))
                ++j;
            t.kind = FormulaTok::Ident;
            t.name = QStringView(s).mid(i, j - i);
            return finish(t, j);
        }
        if (c == u'#') {
            for (const auto &code : kFormulaErrorCodes) {
                const QLatin1StringView name(code.text);
                // Compared as a prefix and without regard to case, so "#n/a" is read as well, and
                // whatever follows the code starts the next token.
                if (QStringView(s).mid(i).startsWith(name, Qt::CaseInsensitive)) {
                    t.kind = FormulaTok::Error;
                    t.error = code.error;
                    return finish(t, i + int(name.size()));
                }
            }
            t.kind = FormulaTok::Bad;
            return finish(t, i + 1);
        }
        switch (c.unicode()) {
        case '(': t.kind = FormulaTok::LParen; return finish(t, i + 1);
        case ')': t.kind = FormulaTok::RParen; return finish(t, i + 1);
        case ',': t.kind = FormulaTok::Comma; return finish(t, i + 1);
        case ':': t.kind = FormulaTok::Colon; return finish(t, i + 1);
        // The longer operator is tried first; otherwise "<=" would come out as "<" followed by
        // "=".
        case '<':
            if (i + 1 < s.size() && (s[i + 1] == u'>' || s[i + 1] == u'='))
                return op(t, 2);
            return op(t, 1);
        case '>':
            if (i + 1 < s.size() && s[i + 1] == u'=')
                return op(t, 2);
            return op(t, 1);
        case '+': case '-': case '*': case '/': case '^': case '&': case '%': case '=':
            return op(t, 1);
        default:
            t.kind = FormulaTok::Bad;
            return finish(t, i + 1);
        }
    }

private:
    // Closes the token and moves the cursor behind it. Each token except End must leave through
    // here: without the move the next call would return the same token again, and a loop waiting
    // for End would not finish.
    FormulaToken finish(FormulaToken &t, int end)
    {
        t.len = end - t.pos;
        i = end;
        return t;
    }
    FormulaToken op(FormulaToken &t, int len)
    {
        t.kind = FormulaTok::Op;
        // The characters are read before finish() moves the cursor away from them.
        t.op1 = s[i].unicode();
        t.op2 = len > 1 ? s[i + 1].unicode() : 0;
        return finish(t, i + len);
    }

    const QString &s;
    const int hostCol, hostRow;
    int i = 0;
};

// The value is stored in the op field of a Call node. Unknown is a valid entry there: a call to an
// unlisted function still parses and gives #NAME? when evaluated.
enum class FormulaFn : int {
    Abs, And, Average, Clean, Concatenate, Day, Db, Ddb, Even, Exact, Fact, Find, Fv, If, Sum, Max, Mid, Min,
    Mod, Mode, Month, Unknown
};

// Adding a function takes an enumerator, a row in this table and a case in Evaluator::call.
const struct
{
    const char *name;
    FormulaFn fn;
} kFormulaFunctions[] = {
    {"ABS", FormulaFn::Abs},       {"AND", FormulaFn::And},     {"AVERAGE", FormulaFn::Average},
    {"CLEAN", FormulaFn::Clean},   {"CONCATENATE", FormulaFn::Concatenate},
    {"DAY", FormulaFn::Day},       {"DB", FormulaFn::Db},       {"DDB", FormulaFn::Ddb},
    {"EVEN", FormulaFn::Even},     {"EXACT", FormulaFn::Exact}, {"FACT", FormulaFn::Fact},
    {"FIND", FormulaFn::Find},     {"FV", FormulaFn::Fv},       {"IF", FormulaFn::If},
    {"SUM", FormulaFn::Sum},       {"MAX", FormulaFn::Max},     {"MID", FormulaFn::Mid},
    {"MIN", FormulaFn::Min},       {"MOD", FormulaFn::Mod},     {"MODE", FormulaFn::Mode},
    {"MONTH", FormulaFn::Month},
};

// A text the numeric rule reads as a finite number.
bool formulaNumericText(const QString &text, double *n)
{
    // Tested first because passing this test does not guarantee a usable number: the conversion
    // below can still throw, and its result is checked to be finite.
    if (!vb::IsNumeric(text))
        return false;
    try {
        *n = vb::CDbl(text);
    } catch (...) {
        return false; // beyond a double's range
    }
    return std::isfinite(*n);
}

FormulaFn formulaFunction(QStringView name)
{
    for (const auto &f : kFormulaFunctions)
        if (name.compare(QLatin1StringView(f.name), Qt::CaseInsensitive) == 0)
            return f.fn;
    return FormulaFn::Unknown;
}

} // namespace

enum class FormulaNodeKind : unsigned char { Number, Text, Error, Ref, Range, Name, Unary, Percent, Binary, Call };

// One node for all kinds, where the kind decides what op, lhs and rhs mean. "SUM(1,2)" gives node
// 0 (1), node 1 (2) and node 2, a Call with lhs 0 and rhs 2, whose arguments are m_args[0] and
// m_args[1]. Indexes are used because the vector may move its nodes as it grows.
struct FormulaNode
{
    FormulaNodeKind kind = FormulaNodeKind::Number;
    // For a Unary node, 1 means minus and 0 means plus.
    int op = 0;        // operator code, function or error
    int lhs = -1;      // operand; first argument's index in m_args for calls
    int rhs = -1;      // second operand; argument count for calls
    double number = 0;
    // The corners are stored in order, the smaller column and row first, whichever way the range
    // was written.
    FormulaRef ref;
    int text = -1;     // a text's index in the formula's texts
};

// Operator codes of binary nodes.
enum FormulaOp : int { OpAdd, OpSub, OpMul, OpDiv, OpPow, OpCat, OpEq, OpNe, OpLt, OpGt, OpLe, OpGe };

QString formulaErrorText(FormulaError error)
{
    for (const auto &code : kFormulaErrorCodes)
        if (code.error == error)
            return QLatin1StringView(code.text).toString();
    // An error that is not in the table, None among them, gives an empty text.
    return QString();
}

// The reverse of the letter arithmetic in formulaScanCell. For 28 the last letter comes from (28 -
// 1) % 26 = 1, "B", and what remains is 27 / 26 = 1, "A", so the name is "AB". Zero or less gives
// an empty name.
QString formulaColumnName(int col)
{
    QString s;
    for (int n = col; n > 0; n = (n - 1) / 26)
        s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

// Also the text that "&" and the text functions work with, so a number joins a text exactly as it
// is shown, and an empty value adds nothing.
QString FormulaValue::shownText() const
{
    switch (kind) {
    case Kind::Number: return vb::CStr(number);
    case Kind::Text: return text;
    case Kind::Error: return formulaErrorText(error);
    case Kind::Empty: break;
    }
    return QString();
}

// --- parsing -------------------------------------------------------------------------------------

struct FormulaParserState
{
    FormulaParserState(const QString &text, int hostCol, int hostRow, Formula *f)
        : lexer(text, hostCol, hostRow), out(f)
    {
        // The first token is loaded here, so each parse method can rely on tok being the next
        // token not yet used.
        advance();
    }

    FormulaLexer lexer;
    FormulaToken tok;
    Formula *out;
    // Runs parallel to m_nodes, one entry for each node. Nodes may therefore be appended through
    // add() alone, or the indexes drift apart.
    QVarLengthArray<int, 32> depth; // per node
    int nesting = 0;        // parentheses, calls and signs open now
    // Once set it stays set. The parse methods check it to stop early, and Formula::parse discards
    // whatever nodes were built by then.
    bool failed = false;

    // Guards the parser's own recursion: too deep a text does not parse.
    struct Nest
    {
        explicit Nest(FormulaParserState *p) : p(p)
        {
            if (++p->nesting > kFormulaMaxNesting)
                p->failed = true;
        }
        // Undone even when the limit was passed, so the count stays balanced on each way out.
        ~Nest() { --p->nesting; }
        FormulaParserState *p;
    };

    void advance() { tok = lexer.next(); }
    bool isOp(const char *op) const
    {
        // For a literal of one character op[1] is its closing zero, which equals op2 of a
        // one-character token; so "<" does not match a "<=" token.
        return tok.kind == FormulaTok::Op && tok.op1 == char16_t(op[0]) && tok.op2 == char16_t(op[1]);
    }

    int add(FormulaNode node, int childDepth)
    {
        // A leaf has depth 1. Long chains grow the tree without any brackets: a sum of 1000
        // numbers reaches depth 1000 and is accepted, one more number fails.
        const int d = childDepth + 1;
        if (d > kFormulaMaxDepth)
            failed = true;
        out->m_nodes.push_back(std::move(node));
        depth.push_back(d);
        return int(out->m_nodes.size()) - 1;
    }
    // A failed operand has index -1 and counts as depth 0, so callers need not test for it before
    // building their node.
    int depthOf(int node) const { return node >= 0 ? depth[size_t(node)] : 0; }
    // The operands are already in the vector when this is called, so a node's index is higher than
    // those of its operands.
    int binary(int op, int l, int r)
    {
        FormulaNode n;
        n.kind = FormulaNodeKind::Binary;
        n.op = op;
        n.lhs = l;
        n.rhs = r;
        return add(std::move(n), std::max(depthOf(l), depthOf(r)));
    }

    // comparison: concat (op concat)*
    int parseComparison()
    {
        // The lowest rank of operators; each method down to parsePrimary binds tighter than the
        // one before. Comparisons run from the left: 3>2>1 is (3>2)>1, that is 1>1, and gives 0.
        int l = parseConcat();
        while (!failed && tok.kind == FormulaTok::Op) {
            int op;
            if (isOp("="))
                op = OpEq;
            else if (isOp("<>"))
                op = OpNe;
            else if (isOp("<"))
                op = OpLt;
            else if (isOp(">"))
                op = OpGt;
            else if (isOp("<="))
                op = OpLe;
            else if (isOp(">="))
                op = OpGe;
            else
                break;
            advance();
            l = binary(op, l, parseConcat());
        }
        return l;
    }
    int parseConcat()
    {
        // "&" binds looser than "+": 1+2&3 joins 3 and 3 to the text "33".
        int l = parseAdditive();
        while (!failed && isOp("&")) {
            advance();
            l = binary(OpCat, l, parseAdditive());
        }
        return l;
    }
    int parseAdditive()
    {
        // Grouped from the left by feeding the result back as the left operand: 5-2-1 is 2, not 4.
        int l = parseMultiplicative();
        while (!failed && (isOp("+") || isOp("-"))) {
            const int op = isOp("+") ? OpAdd : OpSub;
            advance();
            l = binary(op, l, parseMultiplicative());
        }
        return l;
    }
    int parseMultiplicative()
    {
        int l = parsePower();
        while (!failed && (isOp("*") || isOp("/"))) {
            const int op = isOp("*") ? OpMul : OpDiv;
            advance();
            l = binary(op, l, parsePower());
        }
        return l;
    }
    int parsePower()
    {
        // Powers also group from the left: 2^3^2 is 8^2 = 64. The operands come through
        // parseUnary, so a sign binds tighter than the power: -2^2 is 4, and 2^-1 needs no
        // brackets.
        int l = parsePercent();
        while (!failed && isOp("^")) {
            advance();
            l = binary(OpPow, l, parsePercent());
        }
        return l;
    }
    int parsePercent()
    {
        // The percent sign applies to the operand with its sign and may be repeated: -5% is -0.05,
        // and 50%% is 0.005.
        int l = parseUnary();
        while (!failed && isOp("%")) {
            advance();
            FormulaNode n;
            n.kind = FormulaNodeKind::Percent;
            n.lhs = l;
            l = add(std::move(n), depthOf(l));
        }
        return l;
    }
    int parseUnary()
    {
        // Every operand passes through here, so this single guard covers brackets, call arguments
        // and chains of signs alike.
        const Nest nest(this);
        if (failed)
            return -1;
        if (isOp("-") || isOp("+")) {
            const bool negative = isOp("-");
            advance();
            if (failed)
                return -1;
            // Calls itself so that signs can be stacked, as in --5; each sign costs one level of
            // nesting.
            const int operand = parseUnary();
            FormulaNode n;
            n.kind = FormulaNodeKind::Unary;
            n.op = negative ? 1 : 0;
            n.lhs = operand;
            return add(std::move(n), depthOf(operand));
        }
        return parsePrimary();
    }
    int parsePrimary()
    {
        if (failed)
            return -1;
        FormulaNode n;
        switch (tok.kind) {
        case FormulaTok::Number:
            n.kind = FormulaNodeKind::Number;
            n.number = tok.number;
            advance();
            return add(std::move(n), 0);
        case FormulaTok::Text:
            n.kind = FormulaNodeKind::Text;
            // The index is taken before the text is added, so it is the place the text is about to
            // get.
            n.text = int(out->m_texts.size());
            out->m_texts.push_back(tok.text);
            advance();
            return add(std::move(n), 0);
        case FormulaTok::Error:
            n.kind = FormulaNodeKind::Error;
            n.op = int(tok.error);
            advance();
            return add(std::move(n), 0);
        case FormulaTok::Ref: {
            // A reference into tok, so it must be used up before advance() replaces the token.
            const FormulaRefText &r = tok.ref;
            n.kind = r.isRange ? FormulaNodeKind::Range : FormulaNodeKind::Ref;
            // Orders the corners, so "B3:A1" becomes columns 1 to 2 and rows 1 to 3. The sheet
            // check and the loops in collect() depend on this order.
            n.ref = {std::min(r.col, r.col2), std::min(r.row, r.row2), std::max(r.col, r.col2),
                     std::max(r.row, r.row2)};
            // Lists the references in the order they are parsed; a cell named twice is listed
            // twice.
            out->m_refs.push_back(n.ref);
            advance();
            return add(std::move(n), 0);
        }
        case FormulaTok::LParen: {
            advance();
            // Brackets leave no node of their own; the inner expression simply takes their place.
            const int inner = parseComparison();
            if (tok.kind != FormulaTok::RParen) {
                failed = true;
                return -1;
            }
            advance();
            return inner;
        }
        case FormulaTok::Ident: {
            // The view is copied before advance(). It points into the formula text and not into
            // the token, so it survives the change of token.
            const QStringView name = tok.name;
            advance();
            // A name without a bracket behind it still parses and gives #NAME? on evaluation, so
            // the rest of the formula keeps its references.
            if (tok.kind != FormulaTok::LParen) {
                n.kind = FormulaNodeKind::Name;
                return add(std::move(n), 0);
            }
            advance();
            // Collected locally first, because nested calls add their own arguments to m_args in
            // the meantime. For SUM(1,MAX(2,3)) MAX stores nodes 1 and 2, then SUM stores 0 and 3,
            // and each call's arguments lie side by side.
            std::vector<int> args;
            int deepest = 0;
            if (tok.kind != FormulaTok::RParen) {
                for (;;) {
                    const int arg = parseComparison();
                    if (failed)
                        return -1;
                    args.push_back(arg);
                    deepest = std::max(deepest, depthOf(arg));
                    if (tok.kind == FormulaTok::Comma) {
                        // After a comma an argument must follow: "SUM(1,)" does not parse, while
                        // "SUM()" is a call with no arguments.
                        advance();
                        continue;
                    }
                    break;
                }
            }
            if (tok.kind != FormulaTok::RParen) {
                failed = true;
                return -1;
            }
            advance();
            n.kind = FormulaNodeKind::Call;
            n.op = int(formulaFunction(name));
            n.lhs = int(out->m_args.size());
            n.rhs = int(args.size());
            out->m_args.insert(out->m_args.end(), args.begin(), args.end());
            return add(std::move(n), deepest);
        }
        default:
            failed = true;
            return -1;
        }
    }
};

// Defined after FormulaNode is complete, since destroying or moving the nodes needs the full type.
Formula::Formula() = default;
Formula::~Formula() = default;
Formula::Formula(Formula &&) noexcept = default;
Formula &Formula::operator=(Formula &&) noexcept = default;

// Failure is not reported to the caller but kept in the result as a root of -1. The host position
// gives "#" its column or row; a formula that uses "#" must be parsed with the position of its own
// cell.
Formula Formula::parse(const QString &text, int hostCol, int hostRow)
{
    Formula f;
    f.m_nodes.reserve(8);
    FormulaParserState p(text, hostCol, hostRow, &f);
    const int root = p.parseComparison();
    // The End test catches leftovers: "1 2" or "A1)" begins with a valid expression but is not one
    // as a whole.
    if (p.failed || root < 0 || p.tok.kind != FormulaTok::End) {
        // A text that does not parse refers to nothing and reads #NAME?.
        f.m_nodes.clear();
        f.m_args.clear();
        f.m_refs.clear();
        f.m_root = -1;
        return f;
    }
    f.m_root = root;
    f.m_nodes.shrink_to_fit();
    return f;
}

// --- evaluation ----------------------------------------------------------------------------------

struct Formula::Evaluator
{
    // Both references are borrowed for the length of one evaluate() call.
    const Formula &f;
    const FormulaCells &cells;

    using V = FormulaValue;
    static V err(FormulaError e) { return V::fromError(e); }

    bool onSheet(const FormulaRef &r) const
    {
        // Testing one corner against each bound is enough because the corners are in order.
        // Counting starts at 1, so a reference such as A0 gives #REF! and does not reach the
        // header row.
        return r.col >= 1 && r.row >= 1 && r.col2 <= cells.formulaMaxCols() && r.row2 <= cells.formulaMaxRows();
    }

    // A value as a number: empty 0, a text the numeric rule reads, else #VALUE!.
    static bool toNumber(const V &v, double *n, V *error)
    {
        // On true *n is set, on false *error is. The text "12" counts as 12, "abc" gives #VALUE!,
        // and an error value is passed on unchanged.
        switch (v.kind) {
        case V::Kind::Empty: *n = 0; return true;
        case V::Kind::Number: *n = v.number; return true;
        case V::Kind::Text:
            if (formulaNumericText(v.text, n))
                return true;
            *error = err(FormulaError::Value);
            return false;
        case V::Kind::Error: *error = v; return false;
        }
        return false;
    }
    static bool toText(const V &v, QString *t, V *error)
    {
        // An error is the one value that has no text here; it must stop the function rather than
        // be joined in as "#N/A".
        if (v.isError()) {
            *error = v;
            return false;
        }
        *t = v.shownText();
        return true;
    }
    // Turns an overflow or an undefined result, such as (-1)^0.5, into #NUM!, so that infinities
    // and NaN do not travel further.
    static V number(double n) { return std::isfinite(n) ? V::fromNumber(n) : err(FormulaError::Num); }

    const FormulaNode &node(int i) const { return f.m_nodes[size_t(i)]; }
    // k must be below the call's argument count. All calls share m_args, so a larger k could read
    // an argument of another call.
    int argNode(const FormulaNode &call, int k) const { return f.m_args[size_t(call.lhs + k)]; }

    // Recurses along the tree, which the parser has limited in depth. The result may be Empty for
    // a reference to an empty cell; whoever receives it decides whether that means 0 or no text.
    V eval(int i) const
    {
        const FormulaNode &n = node(i);
        switch (n.kind) {
        case FormulaNodeKind::Number: return V::fromNumber(n.number);
        case FormulaNodeKind::Text: return V::fromText(f.m_texts[size_t(n.text)]);
        case FormulaNodeKind::Error: return err(FormulaError(n.op));
        case FormulaNodeKind::Name: return err(FormulaError::Name);
        case FormulaNodeKind::Ref:
            return onSheet(n.ref) ? cells.cellValue(n.ref.col, n.ref.row) : err(FormulaError::Ref);
        // A range has no single value, so A1:A3+1 gives #VALUE!. Functions that accept ranges read
        // them in collect(), without coming through here.
        case FormulaNodeKind::Range: return onSheet(n.ref) ? err(FormulaError::Value) : err(FormulaError::Ref);
        case FormulaNodeKind::Unary: {
            const V v = eval(n.lhs);
            double x;
            V e;
            if (!toNumber(v, &x, &e))
                return e;
            return V::fromNumber(n.op ? -x : x);
        }
        case FormulaNodeKind::Percent: {
            double x;
            V e;
            if (!toNumber(eval(n.lhs), &x, &e))
                return e;
            return V::fromNumber(x / 100);
        }
        case FormulaNodeKind::Binary: return binary(n);
        case FormulaNodeKind::Call: return call(n);
        }
        return err(FormulaError::Value);
    }

    V binary(const FormulaNode &n) const
    {
        // The left error wins, and the right side is then not evaluated.
        const V a = eval(n.lhs);
        if (a.isError())
            return a;
        const V b = eval(n.rhs);
        if (b.isError())
            return b;
        if (n.op == OpCat) {
            return V::fromText(a.shownText() + b.shownText());
        }
        // Relies on the order of FormulaOp, where the comparisons come last, from OpEq on.
        if (n.op >= OpEq) {
            const int c = compare(a, b);
            bool r = false;
            switch (n.op) {
            case OpEq: r = c == 0; break;
            case OpNe: r = c != 0; break;
            case OpLt: r = c < 0; break;
            case OpGt: r = c > 0; break;
            case OpLe: r = c <= 0; break;
            default: r = c >= 0; break;
            }
            // There is no separate truth value: true is 1 and false is 0, so comparisons can be
            // added up or passed to AND and IF.
            return V::fromNumber(r ? 1 : 0);
        }
        double x, y;
        V e;
        if (!toNumber(a, &x, &e) || !toNumber(b, &y, &e))
            return e;
        switch (n.op) {
        case OpAdd: return number(x + y);
        case OpSub: return number(x - y);
        case OpMul: return number(x * y);
        // Tested before dividing, so 0/0 is #DIV/0! as well and not #NUM!.
        case OpDiv: return y == 0 ? err(FormulaError::Div0) : number(x / y);
        default:
            // Zero to a negative power is a division by zero; 0^0 goes on to std::pow, which gives
            // 1.
            if (x == 0 && y < 0)
                return err(FormulaError::Div0);
            return number(std::pow(x, y));
        }
    }

    // Numbers with numbers, texts with texts without regard to case; a text that reads as a
    // number compares as that number; another text is above every number.
    static int compare(const V &a, const V &b)
    {
        auto numeric = [](const V &v, double *n) {
            if (v.kind == V::Kind::Number || v.kind == V::Kind::Empty) {
                *n = v.number;
                return true;
            }
            return formulaNumericText(v.text, n);
        };
        // Two texts compare as texts even when both look like numbers: "10" is below "9". A
        // numeric text against an empty value is left to the number comparison further down.
        if (a.kind == V::Kind::Text && (b.kind == V::Kind::Text || b.kind == V::Kind::Empty)
            && !(vb::IsNumeric(a.text) && b.kind != V::Kind::Text))
            return a.text.compare(b.text, Qt::CaseInsensitive);
        // The same case with the sides swapped, so that a=b and b=a agree when one side is empty.
        if (b.kind == V::Kind::Text && a.kind == V::Kind::Empty && !vb::IsNumeric(b.text))
            return QString().compare(b.text, Qt::CaseInsensitive);
        double x = 0, y = 0;
        const bool na = numeric(a, &x), nb = numeric(b, &y);
        if (na && nb)
            return x < y ? -1 : (x > y ? 1 : 0);
        if (!na && !nb)
            return a.text.compare(b.text, Qt::CaseInsensitive);
        // Exactly one side is a number here, and it is the lower one: 5<"abc" gives 1.
        return na ? -1 : 1;
    }

    // The numbers of a function's arguments: cells of references and ranges give their numbers
    // (texts reading as numbers included; empty cells and other texts left out); other arguments
    // must be numbers. An error stops it.
    using Numbers = QVarLengthArray<double, 32>;
    bool collect(const FormulaNode &call, Numbers *out, V *error) const
    {
        for (int k = 0; k < call.rhs; ++k) {
            const FormulaNode &a = node(argNode(call, k));
            // A single cell is handled like a range, not through eval(). SUM(A1) with "abc" in A1
            // therefore gives 0, whereas SUM("abc") and A1+0 give #VALUE!.
            if (a.kind == FormulaNodeKind::Ref || a.kind == FormulaNodeKind::Range) {
                if (!onSheet(a.ref)) {
                    *error = err(FormulaError::Ref);
                    return false;
                }
                for (int r = a.ref.row; r <= a.ref.row2; ++r)
                    for (int c = a.ref.col; c <= a.ref.col2; ++c) {
                        // Empty cells add nothing, not a 0, which matters for the count: AVERAGE
                        // over 2, an empty cell and 4 is 3.
                        const V v = cells.cellValue(c, r);
                        if (v.kind == V::Kind::Number)
                            out->push_back(v.number);
                        else if (v.kind == V::Kind::Error) {
                            *error = v;
                            return false;
                        } else if (double x; v.kind == V::Kind::Text && formulaNumericText(v.text, &x))
                            out->push_back(x);
                    }
                continue;
            }
            double x;
            // A computed argument is held to the stricter rule. If it comes out empty, as from an
            // IF that returns an empty cell, it counts as 0.
            if (!toNumber(eval(argNode(call, k)), &x, error))
                return false;
            out->push_back(x);
        }
        return true;
    }

    bool argNumber(const FormulaNode &call, int k, double *x, V *error) const
    {
        return toNumber(eval(argNode(call, k)), x, error);
    }
    bool argText(const FormulaNode &call, int k, QString *t, V *error) const
    {
        return toText(eval(argNode(call, k)), t, error);
    }

    // A date argument: a date cell's serial, a date text, or a serial number.
    bool argDate(const FormulaNode &call, int k, QDate *date, V *error) const
    {
        const V v = eval(argNode(call, k));
        if (v.isError()) {
            *error = v;
            return false;
        }
        QDateTime dt;
        // A text that looks like a plain number is taken as a serial, not as a date text.
        if (v.kind == V::Kind::Text && !vb::IsNumeric(v.text)) {
            if (!vb::parseDate(v.text, &dt)) {
                *error = err(FormulaError::Value);
                return false;
            }
            *date = dt.date();
            return true;
        }
        double serial;
        if (!toNumber(v, &serial, error))
            return false;
        // Checked before the conversion to whole days. Serials count days from the base date
        // below, so DAY(1) is 31; the fraction, the time of day, is dropped downwards, also for
        // negative serials.
        if (serial < -657434 || serial > 2958465) {
            *error = err(FormulaError::Num);
            return false;
        }
        *date = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
        return true;
    }

    V call(const FormulaNode &n) const
    {
        const int argc = n.rhs;
        // The count must be checked before any argument is fetched by a fixed index. A wrong count
        // gives #VALUE!; functions that loop over their arguments accept any number of them.
        auto needs = [argc](int lo, int hi) { return argc >= lo && argc <= hi; };
        V e;
        double x = 0, y = 0;
        switch (FormulaFn(n.op)) {
        case FormulaFn::Unknown: return err(FormulaError::Name);
        case FormulaFn::Abs:
            if (!needs(1, 1))
                return err(FormulaError::Value);
            return argNumber(n, 0, &x, &e) ? V::fromNumber(std::fabs(x)) : e;
        case FormulaFn::And: {
            Numbers values;
            // All arguments are read before the test, so an error in a later one shows even when
            // an earlier one is 0.
            if (!collect(n, &values, &e))
                return e;
            if (values.empty())
                return err(FormulaError::Value);
            return V::fromNumber(std::all_of(values.begin(), values.end(), [](double v) { return v != 0; }) ? 1 : 0);
        }
        case FormulaFn::Average: {
            Numbers values;
            if (!collect(n, &values, &e))
                return e;
            // Without numbers the mean has no divisor and gives #DIV/0!, unlike SUM, MAX and MIN,
            // which give 0.
            if (values.empty())
                return err(FormulaError::Div0);
            double sum = 0;
            for (double v : values)
                sum += v;
            return number(sum / double(values.size()));
        }
        case FormulaFn::Sum:
        case FormulaFn::Max:
        case FormulaFn::Min: {
            Numbers values;
            if (!collect(n, &values, &e))
                return e;
            // Also keeps max_element and min_element from being read on an empty list.
            if (values.empty())
                return V::fromNumber(0);
            if (FormulaFn(n.op) == FormulaFn::Max)
                return V::fromNumber(*std::max_element(values.begin(), values.end()));
            if (FormulaFn(n.op) == FormulaFn::Min)
                return V::fromNumber(*std::min_element(values.begin(), values.end()));
            double sum = 0;
            for (double v : values)
                sum += v;
            return number(sum);
        }
        case FormulaFn::Mode: {
            Numbers values;
            if (!collect(n, &values, &e))
                return e;
            int best = 0;
            double mode = 0;
            for (qsizetype i = 0; i < values.size(); ++i) {
                const int count = int(std::count(values.begin(), values.end(), values[i]));
                // Strictly greater, so of several equally frequent numbers the one met first wins:
                // 1, 2, 2, 1 gives 1.
                if (count > best) {
                    best = count;
                    mode = values[i];
                }
            }
            // A number must occur at least twice; with all values different, or none at all, the
            // result is #N/A.
            return best >= 2 ? V::fromNumber(mode) : err(FormulaError::NA);
        }
        case FormulaFn::Clean: {
            QString t;
            if (!needs(1, 1))
                return err(FormulaError::Value);
            if (!argText(n, 0, &t, &e))
                return e;
            // Removes the control characters, such as tabs and line breaks; the space, code 32,
            // stays.
            t.removeIf([](QChar c) { return c.unicode() < 32; });
            return V::fromText(t);
        }
        case FormulaFn::Concatenate: {
            QString all;
            for (int k = 0; k < argc; ++k) {
                QString t;
                // Arguments go through eval(), so a range is not joined cell by cell but gives
                // #VALUE!.
                if (!argText(n, k, &t, &e))
                    return e;
                all += t;
            }
            return V::fromText(all);
        }
        case FormulaFn::Day:
        case FormulaFn::Month: {
            if (!needs(1, 1))
                return err(FormulaError::Value);
            QDate date;
            if (!argDate(n, 0, &date, &e))
                return e;
            return V::fromNumber(FormulaFn(n.op) == FormulaFn::Day ? date.day() : date.month());
        }
        case FormulaFn::Db: return db(n, argc);
        case FormulaFn::Ddb: return ddb(n, argc);
        case FormulaFn::Even: {
            if (!needs(1, 1))
                return err(FormulaError::Value);
            if (!argNumber(n, 0, &x, &e))
                return e;
            // Works on the size and puts the sign back at the end, so it rounds away from zero:
            // 1.5 gives 2, 3 gives 4, -1 gives -2, and 0 stays 0.
            double m = std::ceil(std::fabs(x));
            if (std::fmod(m, 2) != 0)
                m += 1;
            return number(x < 0 ? -m : m);
        }
        case FormulaFn::Exact: {
            QString a, b;
            if (!needs(2, 2))
                return err(FormulaError::Value);
            if (!argText(n, 0, &a, &e) || !argText(n, 1, &b, &e))
                return e;
            // Case counts here, unlike with "=". Numbers are compared by their shown text, so
            // EXACT(1,"1") is 1.
            return V::fromNumber(a == b ? 1 : 0);
        }
        case FormulaFn::Fact: {
            if (!needs(1, 1))
                return err(FormulaError::Value);
            if (!argNumber(n, 0, &x, &e))
                return e;
            x = std::trunc(x);
            // 170 is the largest whole number whose factorial fits a double. The fraction is cut
            // off first, and 0 gives 1 because the loop does not run.
            if (x < 0 || x > 170)
                return err(FormulaError::Num);
            double r = 1;
            for (int k = 2; k <= int(x); ++k)
                r *= k;
            return V::fromNumber(r);
        }
        case FormulaFn::Find: {
            QString what, within;
            if (!needs(2, 3))
                return err(FormulaError::Value);
            if (!argText(n, 0, &what, &e) || !argText(n, 1, &within, &e))
                return e;
            double start = 1;
            if (argc == 3 && !argNumber(n, 2, &start, &e))
                return e;
            start = std::trunc(start);
            // Positions count from 1, and one past the last character is still allowed.
            // FIND("b","abcb",3) starts at the "c" and gives 4.
            if (start < 1 || start > within.size() + 1)
                return err(FormulaError::Value);
            const qsizetype at = within.indexOf(what, qsizetype(start) - 1, Qt::CaseSensitive);
            return at < 0 ? err(FormulaError::Value) : V::fromNumber(double(at + 1));
        }
        case FormulaFn::Fv: {
            if (!needs(3, 5))
                return err(FormulaError::Value);
            double rate, nper, pmt, pv = 0, type = 0;
            if (!argNumber(n, 0, &rate, &e) || !argNumber(n, 1, &nper, &e) || !argNumber(n, 2, &pmt, &e)
                || (argc > 3 && !argNumber(n, 3, &pv, &e)) || (argc > 4 && !argNumber(n, 4, &type, &e)))
                return e;
            // Any type other than 0 means payment at the start of a period, which earns one
            // period's interest more.
            const double t = type != 0 ? 1 : 0;
            // Handled apart because the general formula divides by the rate.
            if (rate == 0)
                return number(-(pv + pmt * nper));
            // Growth over all periods. FV(0.1,2,-100) has g = 1.21 and gives 100 * 0.21 / 0.1 =
            // 210; with type 1 it is 210 * 1.1 = 231.
            const double g = std::pow(1 + rate, nper);
            return number(-(pv * g + pmt * (1 + rate * t) * (g - 1) / rate));
        }
        case FormulaFn::If: {
            if (!needs(2, 3))
                return err(FormulaError::Value);
            if (!argNumber(n, 0, &x, &e))
                return e;
            // Only the chosen branch is evaluated, so IF(A1=0,0,1/A1) does not fail on a zero. Its
            // value is returned as it is, text or empty included.
            if (x != 0)
                return eval(argNode(n, 1));
            return argc == 3 ? eval(argNode(n, 2)) : V::fromNumber(0);
        }
        case FormulaFn::Mid: {
            QString t;
            double start, count;
            if (!needs(3, 3))
                return err(FormulaError::Value);
            if (!argText(n, 0, &t, &e) || !argNumber(n, 1, &start, &e) || !argNumber(n, 2, &count, &e))
                return e;
            start = std::trunc(start);
            count = std::trunc(count);
            if (start < 1 || count < 0)
                return err(FormulaError::Value);
            // A start behind the end is no error but gives an empty text; the test also keeps a
            // huge start from being converted to an index.
            if (start > t.size())
                return V::fromText(QString());
            // The count is capped at the text's length before it is converted, so a very large
            // count just means the rest. MID("abcdef",3,2) gives "cd".
            return V::fromText(t.mid(qsizetype(start) - 1, qsizetype(std::min<double>(count, t.size()))));
        }
        case FormulaFn::Mod: {
            if (!needs(2, 2))
                return err(FormulaError::Value);
            if (!argNumber(n, 0, &x, &e) || !argNumber(n, 1, &y, &e))
                return e;
            if (y == 0)
                return err(FormulaError::Div0);
            // Rounding the quotient down gives the result the sign of the divisor: MOD(-3,2) is -3
            // - 2 * -2 = 1, and MOD(3,-2) is -1.
            return number(x - y * std::floor(x / y));
        }
        }
        return err(FormulaError::Name);
    }

    // Fixed-declining balance: the rate rounded to three places, the first year `month` months.
    V db(const FormulaNode &n, int argc) const
    {
        if (argc < 4 || argc > 5)
            return err(FormulaError::Value);
        double cost, salvage, life, period, month = 12;
        V e;
        if (!argNumber(n, 0, &cost, &e) || !argNumber(n, 1, &salvage, &e) || !argNumber(n, 2, &life, &e)
            || !argNumber(n, 3, &period, &e) || (argc == 5 && !argNumber(n, 4, &month, &e)))
            return e;
        period = std::trunc(period);
        month = std::trunc(month);
        // When the first year is shorter than 12 months, one more period than the life is allowed,
        // to take the months left over.
        if (cost < 0 || salvage < 0 || life <= 0 || period < 1 || month < 1 || month > 12
            || period > life + (month < 12 ? 1 : 0))
            return err(FormulaError::Num);
        // Must come before the rate, which divides by the cost.
        if (cost == 0)
            return V::fromNumber(0);
        // For cost 1000, salvage 100 and life 3 the rate is 0.536: the first full year takes 536,
        // the second (1000 - 536) * 0.536 = 248.704. With month 6 the first year takes half, 268.
        const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
        double total = cost * rate * month / 12;
        if (period == 1)
            return number(total);
        for (int p = 2; p <= int(period); ++p) {
            // The year after the life has ended covers only the months missing from the first
            // year.
            const double dep = p == int(life) + 1 ? (cost - total) * rate * (12 - month) / 12 : (cost - total) * rate;
            if (p == int(period))
                return number(dep);
            // The amount of a year depends on everything written off before it, so the years are
            // run through from the start.
            total += dep;
        }
        return err(FormulaError::Num);
    }

    // Double-declining balance with a factor (2 when left out).
    V ddb(const FormulaNode &n, int argc) const
    {
        if (argc < 4 || argc > 5)
            return err(FormulaError::Value);
        double cost, salvage, life, period, factor = 2;
        V e;
        if (!argNumber(n, 0, &cost, &e) || !argNumber(n, 1, &salvage, &e) || !argNumber(n, 2, &life, &e)
            || !argNumber(n, 3, &period, &e) || (argc == 5 && !argNumber(n, 4, &factor, &e)))
            return e;
        if (cost < 0 || salvage < 0 || life <= 0 || period <= 0 || period > life || factor <= 0)
            return err(FormulaError::Num);
        double total = 0, dep = 0;
        // A fraction of a period counts as the whole one: period 1.5 gives the amount of the
        // second.
        for (int p = 1; p <= int(std::ceil(period)); ++p) {
            // Stops at the salvage value: for cost 1000, salvage 300 and life 4 the periods take
            // 500, then 200 instead of 250, then 0. The outer maximum keeps the amount from going
            // negative when the salvage exceeds the cost.
            dep = std::max(0.0, std::min((cost - total) * factor / life, cost - salvage - total));
            total += dep;
        }
        return number(dep);
    }
};

FormulaValue Formula::evaluate(const FormulaCells &cells) const
{
    // The one place where a text that did not parse becomes visible, as #NAME?.
    if (m_root < 0)
        return FormulaValue::fromError(FormulaError::Name);
    const Evaluator ev{*this, cells};
    FormulaValue v;
    try {
        v = ev.eval(m_root);
    } catch (...) {
        // The value rules throw on what no formula should meet; a formula never throws.
        v = FormulaValue::fromError(FormulaError::Value);
    }
    // A formula that is only a reference to an empty cell shows 0.
    if (v.kind == FormulaValue::Kind::Empty)
        v = FormulaValue::fromNumber(0);
    return v;
}

// --- rewriting -----------------------------------------------------------------------------------

namespace {

// The counterpart of formulaScanCell. An own-cell flag wins over the number, so a "#" is written
// back as "#" whatever col or row holds.
QString formulaCellText(int col, int row, bool absCol, bool absRow, bool ownCol, bool ownRow)
{
    const QString colText = ownCol ? QStringLiteral("#") : (absCol ? QStringLiteral("$") : QString()) + formulaColumnName(col);
    const QString rowText = ownRow ? QStringLiteral("#") : (absRow ? QStringLiteral("$") : QString()) + QString::number(row);
    return colText + rowText;
}

} // namespace

// Replaces references token by token, so blanks, the case of names and even a text that does not
// parse are kept. Addresses inside quoted texts are not touched, because they are part of a Text
// token. The callback changes its copy in place, or returns false when the reference is lost.
QString rewriteFormulaRefs(const QString &text, const std::function<bool(FormulaRefText &)> &map)
{
    // No host position is given: a "#" coordinate reaches the callback as 0 with its own-cell flag
    // set, so the callback should look at the flag before using the number.
    FormulaLexer lexer(text);
    QString out;
    int copied = 0;
    for (FormulaToken t = lexer.next(); t.kind != FormulaTok::End; t = lexer.next()) {
        if (t.kind != FormulaTok::Ref)
            continue;
        FormulaRefText r = t.ref;
        // Copies what lies between the last reference and this one. Moving "=A1+B2" one row down
        // appends "=", "A2", "+" and "B3" in turn.
        out += QStringView(text).mid(copied, t.pos - copied);
        if (!map(r)) {
            // A lost range is replaced as a whole, by one #REF! for both corners.
            out += QStringLiteral("#REF!");
        } else {
            out += formulaCellText(r.col, r.row, r.absCol, r.absRow, r.ownCol, r.ownRow);
            if (r.isRange)
                out += u':' + formulaCellText(r.col2, r.row2, r.absCol2, r.absRow2, r.ownCol2, r.ownRow2);
        }
        // Measured in the old text, not in the output, whose length may differ by now.
        copied = t.pos + t.len;
    }
    // The loop ends at End without copying, so the text behind the last reference, or the whole
    // text if there was none, is added here.
    out += QStringView(text).mid(copied);
    return out;
}

} // namespace spread
