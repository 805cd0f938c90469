/*
 * Turns JSON bytes into a tree of SheetJsonValue nodes and gives forgiving access to that tree,
 * where a wrong kind or a missing member yields a fallback instead of an error. The reader is a
 * recursive descent over one forward-moving cursor: readValue picks the branch by the first byte,
 * and arrays and objects call it again for their contents. A false return unwinds the whole
 * descent, and the first failure message is the one reported. One array directly under the
 * top-level object can be streamed, its elements going to a callback one at a time instead of into
 * the tree.
 */
#include "SheetJson_p.h"

#include <QByteArrayView>
#include <QLocale>
#include <QUtf8StringView>

#include <algorithm>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace spread {

namespace {

// Lookups that miss return a reference to this one shared value, so calls can be chained, as in
// value(...).at(0), without a null check.
const SheetJsonValue &undefinedJsonValue()
{
    static const SheetJsonValue undefined;
    return undefined;
}

const QString &emptyJsonText()
{
    static const QString empty;
    return empty;
}

// Each level costs stack frames in the recursive reader, so depth is bounded: 1024 nested arrays
// or objects are read, the 1025th fails.
constexpr int kJsonNestingLimit = 1024;

} // namespace

// Gives the number only if an int holds it exactly. 7 and 1e2 give 7 and 100; 2.5, 3000000000 and
// a text give `otherwise`.
int SheetJsonValue::toInt(int otherwise) const
{
    if (m_kind != Kind::Number)
        return otherwise;
    if (m_integral)
        return m_integer >= std::numeric_limits<int>::min() && m_integer <= std::numeric_limits<int>::max()
                   ? int(m_integer)
                   : otherwise;
    const double d = m_number;
    // The range tests come first because casting a double outside qint64's range is undefined;
    // they also turn NaN away. The round trip through qint64 then rejects fractions.
    if (d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() && d == double(qint64(d)))
        return int(d);
    return otherwise;
}

const QString &SheetJsonValue::toString() const
{
    return m_kind == Kind::String ? m_text : emptyJsonText();
}

// Yields one text per element, so positions match the array's; null, nested arrays and objects
// become null strings. A value that is no array gives an empty list.
QStringList SheetJsonValue::toStringList() const
{
    QStringList out;
    for (const SheetJsonValue &v : elements()) {
        switch (v.m_kind) {
        case Kind::String:
            out.append(v.m_text);
            break;
        case Kind::Bool:
            out.append(v.m_bool ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case Kind::Number:
            // The shortest form that still reads back as the same double: 0.1 gives "0.1", not a
            // long tail of digits.
            out.append(v.m_integral ? QString::number(v.m_integer)
                                    : QString::number(v.m_number, 'g', QLocale::FloatingPointShortest));
            break;
        default:
            out.append(QString());
            break;
        }
    }
    return out;
}

// A linear search that stops at the first match, which is enough because the reader has already
// dropped repeated names from each object.
const SheetJsonValue &SheetJsonValue::value(QLatin1String name) const
{
    if (m_kind == Kind::Object)
        for (const SheetJsonValue &member : m_items)
            if (member.m_name == name)
                return member;
    return undefinedJsonValue();
}

// The kind is not checked, so on an object this gives the i-th kept member. The sign test must
// precede the cast, which would turn a negative index into a huge one.
const SheetJsonValue &SheetJsonValue::at(qsizetype i) const
{
    return i >= 0 && size_t(i) < m_items.size() ? m_items[size_t(i)] : undefinedJsonValue();
}

const std::vector<SheetJsonValue> &SheetJsonValue::elements() const
{
    static const std::vector<SheetJsonValue> none;
    return m_kind == Kind::Array ? m_items : none;
}

// Holds pointers into the caller's bytes and to the stream, so both must outlive it. Value readers
// start with the cursor on the value's first byte and, on success, leave it just past the last.
class SheetJsonReader
{
public:
    SheetJsonReader(const QByteArray &bytes, const SheetJsonStream *stream)
        : m_begin(bytes.constData()), m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()),
          m_stream(stream)
    {
    }

    bool read(SheetJsonValue *root)
    {
        if (m_end - m_p >= 3 && std::string_view(m_p, 3) == "\xEF\xBB\xBF")
            m_p += 3;
        skipBlanks();
        // A bare text or number is refused as a whole document, though both are fine as elements.
        if (m_p == m_end || (*m_p != '{' && *m_p != '['))
            return fail("a document starts with an object or an array");
        if (!readValue(root, 0))
            return false;
        skipBlanks();
        return m_p == m_end || fail("text after the document");
    }

    QString error;

private:
    const char *const m_begin;
    const char *m_p;
    const char *const m_end;
    const SheetJsonStream *const m_stream;
    // Names repeat on every cell: each distinct name is made into a text once.
    std::unordered_map<std::string_view, QString> m_names;

    bool fail(const char *what)
    {
        // Only the first message is kept, with the cursor's byte offset at that moment. Returning
        // false lets callers write `return fail(...)`.
        if (error.isEmpty())
            error = QStringLiteral("%1 at byte %2").arg(QLatin1String(what)).arg(m_p - m_begin);
        return false;
    }

    void skipBlanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    // Blanks are consumed even when the character is not there, so a failed take may still move
    // the cursor.
    bool take(char c)
    {
        skipBlanks();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    bool readWord(std::string_view word)
    {
        // The length is tested before the view is made, which would otherwise reach past the end.
        // What follows the word is left to the caller: in [nullx] the missing "]" is reported.
        if (size_t(m_end - m_p) < word.size() || std::string_view(m_p, word.size()) != word)
            return fail("unknown word");
        m_p += word.size();
        return true;
    }

    bool readValue(SheetJsonValue *out, int depth)
    {
        skipBlanks();
        if (m_p == m_end)
            return fail("the document ends early");
        switch (*m_p) {
        case '{':
            return readObject(out, depth + 1);
        case '[':
            return readArray(out, depth + 1);
        case '"':
            out->m_kind = SheetJsonValue::Kind::String;
            return readString(&out->m_text);
        case 't':
            out->m_kind = SheetJsonValue::Kind::Bool;
            out->m_bool = true;
            return readWord("true");
        case 'f':
            out->m_kind = SheetJsonValue::Kind::Bool;
            return readWord("false");
        case 'n':
            out->m_kind = SheetJsonValue::Kind::Null;
            return readWord("null");
        default:
            // Any other byte lands here too, so the "]" after the comma in [1,] fails as a bad
            // number.
            return readNumber(out);
        }
    }

    bool readArray(SheetJsonValue *out, int depth)
    {
        if (depth > kJsonNestingLimit)
            return fail("nesting too deep");
        ++m_p;
        out->m_kind = SheetJsonValue::Kind::Array;
        if (take(']'))
            return true;
        do {
            out->m_items.emplace_back();
            if (!readValue(&out->m_items.back(), depth))
                return false;
        } while (take(','));
        return take(']') || fail("an array lacks its \"]\"");
    }

    // As readArray one level below the top, each element handed over and dropped.
    bool streamArray(SheetJsonValue *out)
    {
        ++m_p;
        out->m_kind = SheetJsonValue::Kind::Array;
        // Index -1 with an empty value announces the array, even an empty one; [7,8] gives calls
        // with -1, 0 and 1. A callback returning false stops the reading without setting a
        // message.
        if (!m_stream->element(-1, SheetJsonValue()))
            return false;
        if (take(']'))
            return true;
        qsizetype index = 0;
        do {
            SheetJsonValue element;
            // Depth 2 counts the top-level object and this array, so the nesting limit falls at
            // the same place as without streaming.
            if (!readValue(&element, 2) || !m_stream->element(index++, element))
                return false;
        } while (take(','));
        return take(']') || fail("an array lacks its \"]\"");
    }

    bool readObject(SheetJsonValue *out, int depth)
    {
        if (depth > kJsonNestingLimit)
            return fail("nesting too deep");
        ++m_p;
        out->m_kind = SheetJsonValue::Kind::Object;
        out->m_items.reserve(4); // most hold a few members: one allocation rather than three
        if (take('}'))
            return true;
        do {
            skipBlanks();
            if (m_p == m_end || *m_p != '"')
                return fail("a member lacks its name");
            QString name;
            if (!readName(&name))
                return false;
            if (!take(':'))
                return fail("a member lacks its \":\"");
            out->m_items.emplace_back();
            SheetJsonValue &member = out->m_items.back();
            member.m_name = std::move(name);
            skipBlanks();
            // Depth 1 is the top-level object only. The blanks must be skipped first for "[" to be
            // seen; a value of another kind under the streamed name goes into the tree as usual.
            if (depth == 1 && m_stream && m_p < m_end && *m_p == '[' && member.m_name == m_stream->name) {
                if (!streamArray(&member))
                    return false;
            } else if (!readValue(&member, depth)) {
                return false;
            }
        } while (take(','));
        if (!take('}'))
            return fail("an object lacks its \"}\"");
        dropRepeatedNames(out);
        return true;
    }

    // The last member of a name is the one that counts.
    static void dropRepeatedNames(SheetJsonValue *o)
    {
        const size_t n = o->m_items.size();
        if (n < 2)
            return;
        std::vector<bool> keep(n, true);
        bool any = false;
        // Up to 16 members, at most 120 pair comparisons avoid the sort. For the names a, b, a the
        // first a is dropped, leaving b, a.
        if (n <= 16) {
            for (size_t i = 0; i < n; ++i)
                for (size_t j = i + 1; j < n && keep[i]; ++j)
                    if (o->m_items[i].m_name == o->m_items[j].m_name)
                        keep[i] = false, any = true;
        } else {
            std::vector<size_t> order(n);
            std::iota(order.begin(), order.end(), size_t(0));
            // Stability keeps equal names in document order, so in each run all but the last are
            // dropped: a at 0, 5 and 9 keeps only 9.
            std::stable_sort(order.begin(), order.end(),
                             [o](size_t a, size_t b) { return o->m_items[a].m_name < o->m_items[b].m_name; });
            for (size_t k = 0; k + 1 < n; ++k)
                if (o->m_items[order[k]].m_name == o->m_items[order[k + 1]].m_name)
                    keep[order[k]] = false, any = true;
        }
        if (!any)
            return;
        size_t w = 0;
        for (size_t i = 0; i < n; ++i)
            if (keep[i]) {
                // Moving a member onto itself could empty it, so those already in place are left
                // alone.
                if (w != i)
                    o->m_items[w] = std::move(o->m_items[i]);
                ++w;
            }
        o->m_items.erase(o->m_items.begin() + qsizetype(w), o->m_items.end());
    }

    bool readName(QString *out)
    {
        // Looks ahead from the opening quote for a name without escapes and uses its raw bytes as
        // the cache key. A hit skips decoding and the UTF-8 check, which the first reading already
        // passed. Names with a backslash go through readString each time.
        const char *start = m_p + 1;
        const char *q = start;
        while (q < m_end && *q != '"' && *q != '\\')
            ++q;
        if (q < m_end && *q == '"') {
            const std::string_view raw(start, size_t(q - start));
            const auto found = m_names.find(raw);
            if (found != m_names.end()) {
                *out = found->second;
                m_p = q + 1;
                return true;
            }
            if (!readString(out))
                return false;
            // The key is a view into the input bytes, valid as long as they are.
            m_names.emplace(raw, *out);
            return true;
        }
        return readString(out);
    }

    bool appendUtf8(QString *out, const char *from, const char *to)
    {
        if (from == to)
            return true;
        bool ascii = true;
        for (const char *c = from; c < to; ++c)
            if (uchar(*c) >= 0x80) {
                ascii = false;
                break;
            }
        if (ascii) {
            out->append(QLatin1String(from, to - from));
            return true;
        }
        // fromUtf8 would quietly replace malformed bytes, so they are checked beforehand. Runs are
        // cut only at quotes and backslashes, which cannot occur inside a multi-byte sequence.
        if (!QUtf8StringView(from, to - from).isValidUtf8())
            return fail("a text is no UTF-8");
        out->append(QString::fromUtf8(from, to - from));
        return true;
    }

    bool readHex4(char16_t *unit)
    {
        if (m_end - m_p < 4)
            return fail("a \"\\u\" lacks its four digits");
        char16_t u = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_p[i];
            u = char16_t(u << 4);
            if (c >= '0' && c <= '9')
                u = char16_t(u | (c - '0'));
            else if (c >= 'a' && c <= 'f')
                u = char16_t(u | (c - 'a' + 10));
            else if (c >= 'A' && c <= 'F')
                u = char16_t(u | (c - 'A' + 10));
            else
                return fail("a \"\\u\" lacks its four digits");
        }
        // The cursor moves only once all four digits are good, so an error points at the first of
        // them.
        m_p += 4;
        *unit = u;
        return true;
    }

    // From the opening quote; leaves m_p after the closing one.
    bool readString(QString *out)
    {
        ++m_p;
        out->clear();
        // Start of the plain bytes not yet copied; they are appended in one piece at the next
        // quote or backslash.
        const char *run = m_p;
        while (true) {
            while (m_p < m_end && *m_p != '"' && *m_p != '\\')
                ++m_p;
            if (m_p == m_end)
                return fail("a text lacks its closing quote");
            if (!appendUtf8(out, run, m_p))
                return false;
            if (*m_p == '"') {
                ++m_p;
                return true;
            }
            ++m_p; // the backslash
            if (m_p == m_end)
                return fail("a text lacks its closing quote");
            const char c = *m_p++;
            switch (c) {
            case 'b': out->append(QChar(u'\b')); break;
            case 'f': out->append(QChar(u'\f')); break;
            case 'n': out->append(QChar(u'\n')); break;
            case 'r': out->append(QChar(u'\r')); break;
            case 't': out->append(QChar(u'\t')); break;
            case 'u': {
                char16_t unit = 0;
                if (!readHex4(&unit))
                    return false;
                // Appended as a single UTF-16 unit: the two halves of a surrogate pair, written as
                // two escapes, join up in the QString.
                out->append(QChar(unit));
                break;
            }
            default:
                if (uchar(c) >= 0x80) { // an escaped character beyond ASCII stands for itself
                    // Steps back so that the lead byte opens the next run and its sequence is
                    // decoded whole.
                    --m_p;
                    run = m_p;
                    continue;
                }
                // Covers the quote, backslash and slash, and any other ASCII character: \q gives
                // q.
                out->append(QLatin1Char(c));
                break;
            }
            run = m_p;
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool readNumber(SheetJsonValue *out)
    {
        const char *start = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        const char *digits = m_p;
        // A leading zero ends the integer part, so 01 reads as 0 and the caller then fails on the
        // 1.
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        const char *intEnd = m_p;
        bool whole = true;
        if (m_p < m_end && *m_p == '.') {
            whole = false;
            ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            whole = false;
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        out->m_kind = SheetJsonValue::Kind::Number;
        const bool negative = *start == '-';
        // Eighteen digits stay below 10^18, well inside qint64, so the loop cannot overflow.
        if (whole && intEnd > digits && intEnd - digits <= 18) {
            qint64 n = 0;
            for (const char *c = digits; c < intEnd; ++c)
                n = n * 10 + (*c - '0');
            out->m_integral = true;
            out->m_integer = negative ? -n : n;
            out->m_number = double(out->m_integer);
            return true;
        }
        const QByteArrayView text(start, m_p - start);
        bool ok = false;
        // Longer integers stay exact while they fit: 9223372036854775807 is integral, one more
        // falls through to a double. A lone "-" also comes here and fails both conversions.
        if (whole) {
            const qint64 n = text.toLongLong(&ok);
            if (ok) {
                out->m_integral = true;
                out->m_integer = n;
                out->m_number = double(n);
                return true;
            }
        }
        out->m_number = text.toDouble(&ok);
        return ok || fail("bad number");
    }
};

// The tree is built aside and moved into `root` only on success, so a failure leaves `root` as it
// was. Elements already handed to the stream are not taken back.
bool readSheetJson(const QByteArray &bytes, SheetJsonValue *root, QString *error, const SheetJsonStream *stream)
{
    SheetJsonReader reader(bytes, stream);
    SheetJsonValue value;
    if (!reader.read(&value)) {
        if (error)
            *error = reader.error;
        return false;
    }
    *root = std::move(value);
    return true;
}

} // namespace spread
