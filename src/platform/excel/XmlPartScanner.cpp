/*
 * Walks the bytes of one XML part once and hands them out as start, end and text tokens that are
 * views into the caller's buffer. readNext picks the reader for the next token from the bytes at
 * m_pos and the stack of open elements, and the element-level helpers loop over it. A start tag
 * pushes onto m_open and m_prefixes and its end takes both back, so nesting and prefix scope stay
 * in step. Text is checked while scanning but becomes a QString only in appendText. The first
 * thing refused sets m_failed, after which readNext keeps answering Unsure.
 */
#include "XmlPartScanner_p.h"

#include <cstring>

namespace excel::detail {

namespace {

constexpr int kScannerMostDepth = 256;
constexpr int kScannerMostAttributes = 64;

bool scannerIsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool scannerIsNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool scannerIsNameChar(char c)
{
    return scannerIsNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A character XML allows (references and decoded text alike).
bool scannerIsXmlChar(char32_t c)
{
    // Narrower than XML 1.0, which also takes 0x7F to 0x9F. U+FFFE, U+FFFF and the surrogates fall
    // into the gaps between the ranges.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// The character of a reference starting after its '&', `pos` moved past its ';'; 0 when it is
// none of the predefined or numeric ones.
char32_t scannerReference(const char *&pos, const char *end)
{
    // The names carry their ';', so a match also proves that the reference is closed. Zero can
    // mean "no match" because no character in the table is zero.
    const auto named = [&](const char *text, char32_t c) -> char32_t {
        const size_t size = std::strlen(text);
        if (size_t(end - pos) < size || std::memcmp(pos, text, size) != 0)
            return 0;
        pos += size;
        return c;
    };
    if (pos < end && *pos == '#') {
        const char *p = pos + 1;
        const bool hex = p < end && *p == 'x';
        if (hex)
            ++p;
        char32_t value = 0;
        int digits = 0;
        for (; p < end && *p != ';'; ++p, ++digits) {
            int digit;
            if (*p >= '0' && *p <= '9')
                digit = *p - '0';
            else if (hex && *p >= 'a' && *p <= 'f')
                digit = *p - 'a' + 10;
            else if (hex && *p >= 'A' && *p <= 'F')
                digit = *p - 'A' + 10;
            else
                return 0;
            // At most seven digits, leading zeros counted: the largest value, 0xFFFFFFF, fits
            // char32_t, so the sum cannot wrap before the range check below.
            if (digits >= 7)
                return 0;
            // For "&#x41;" the value goes 4, then 4 * 16 + 1 = 65, which is 'A'.
            value = value * (hex ? 16 : 10) + char32_t(digit);
        }
        if (p == end || digits == 0 || !scannerIsXmlChar(value))
            return 0;
        pos = p + 1;
        return value;
    }
    for (const auto &[text, c] : {std::pair{"lt;", U'<'}, {"gt;", U'>'}, {"amp;", U'&'}, {"quot;", U'"'},
                                 {"apos;", U'\''}}) {
        if (const char32_t found = named(text, c))
            return found;
    }
    return 0;
}

} // namespace

// Each call decodes its bytes on their own, so a piece must not end inside a multi-byte sequence;
// appendText keeps to this by cutting at '&'. An empty target takes over the decoded string
// instead of having it appended.
void scannerAppendUtf8(QString *out, QByteArrayView utf8)
{
    if (out->isEmpty())
        *out = QString::fromUtf8(utf8);
    else if (!utf8.isEmpty())
        out->append(QString::fromUtf8(utf8));
}

// Only pointers are kept, and the names, values and texts given out are views of the same bytes,
// so the buffer must outlive them all.
XmlPartScanner::XmlPartScanner(QByteArrayView xml)
    : m_pos(xml.data())
    , m_end(xml.data() + xml.size())
{
}

// Dropping the pending end and moving to the end of the input leave nothing more to hand out;
// m_failed makes the result permanent.
XmlPartScanner::Token XmlPartScanner::unsure()
{
    m_pos = m_end;
    m_pendingEnd = false;
    m_failed = true;
    return m_token = Unsure;
}

void XmlPartScanner::skipSpace()
{
    while (m_pos < m_end && scannerIsSpace(*m_pos))
        ++m_pos;
}

bool XmlPartScanner::isPlainAttribute(QByteArrayView value)
{
    for (const char c : value) {
        if (c == '&' || c == '\t' || c == '\n' || c == '\r')
            return false;
    }
    return true;
}

bool XmlPartScanner::attribute(QByteArrayView name, QByteArrayView *value) const
{
    for (const Attribute &attribute : m_attributes) {
        // The prefix test matters when the caller passes a qualified name: "r:id" equals the full
        // name of such an attribute, yet is not found.
        if (attribute.prefix.isEmpty() && attribute.name == name) {
            *value = attribute.value;
            return true;
        }
    }
    return false;
}

// A UTF-8 sequence of two to four bytes at m_pos, strictly formed and of a character XML allows.
bool XmlPartScanner::skipMultiByte()
{
    const auto byte = [this](int i) { return quint8(m_pos[i]); };
    const auto continuation = [&](int i) { return m_pos + i < m_end && (byte(i) & 0xC0) == 0x80; };
    const quint8 lead = byte(0);
    char32_t c;
    int size;
    // 0xC0 and 0xC1 could only start overlong forms, and 0xF5 upwards lies beyond U+10FFFF, so
    // none of them counts as a lead byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        c = lead & 0x07;
    } else {
        return false;
    }
    for (int i = 1; i < size; ++i) {
        if (!continuation(i))
            return false;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC, the
        // euro sign.
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Overlong forms, surrogates and characters beyond Unicode fail here.
    const char32_t least = size == 2 ? 0x80 : size == 3 ? 0x800 : 0x10000;
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || !scannerIsXmlChar(c))
        return false;
    m_pos += size;
    return true;
}

// Checks a reference without keeping its character. `plain` is cleared and never set here, so one
// reference marks the whole text or value.
bool XmlPartScanner::skipReference(bool *plain)
{
    ++m_pos; // '&'
    if (scannerReference(m_pos, m_end) == 0)
        return false;
    *plain = false;
    return true;
}

// Reads an ASCII name with at most one colon: "x:row" gives the prefix "x" and the local name
// "row", while "row" gives an empty prefix. After a refusal m_pos may stand inside the name, so
// callers go straight to unsure().
bool XmlPartScanner::readName(QByteArrayView *name, QByteArrayView *prefix, QByteArrayView *local)
{
    const char *start = m_pos;
    const char *colon = nullptr;
    if (m_pos == m_end || !scannerIsNameStart(*m_pos))
        return false;
    ++m_pos;
    while (m_pos < m_end) {
        if (*m_pos == ':') {
            if (colon || m_pos + 1 == m_end || !scannerIsNameStart(m_pos[1]))
                return false;
            colon = m_pos;
        } else if (!scannerIsNameChar(*m_pos)) {
            break;
        }
        ++m_pos;
    }
    *name = QByteArrayView(start, m_pos - start);
    *prefix = colon ? QByteArrayView(start, colon - start) : QByteArrayView();
    *local = colon ? QByteArrayView(colon + 1, m_pos - colon - 1) : *name;
    return true;
}

bool XmlPartScanner::prefixDeclared(QByteArrayView prefix) const
{
    for (qsizetype i = m_prefixes.size(); i-- > 0;) {
        if (m_prefixes.at(i) == prefix)
            return true;
    }
    return false;
}

// The XML declaration at the start, in the plain form: version 1.0, UTF-8, standalone or not.
bool XmlPartScanner::readDeclaration()
{
    if (m_end - m_pos >= 3 && std::memcmp(m_pos, "\xEF\xBB\xBF", 3) == 0)
        m_pos += 3;
    if (m_end - m_pos < 6 || std::memcmp(m_pos, "<?xml", 5) != 0)
        return true; // none
    if (!scannerIsSpace(m_pos[5]))
        return false; // another processing instruction
    m_pos += 5;
    // Reads one name="value" piece and accepts only the listed values. When an optional piece is
    // absent, m_pos returns to before the blanks, because the next piece demands blanks of its
    // own; without that, standalone would fail whenever encoding is left out.
    const auto pseudo = [this](const char *name, std::initializer_list<const char *> values, bool required) {
        const char *back = m_pos;
        skipSpace();
        const size_t size = std::strlen(name);
        if (back == m_pos || size_t(m_end - m_pos) < size || std::memcmp(m_pos, name, size) != 0) {
            m_pos = back;
            return !required;
        }
        m_pos += size;
        skipSpace();
        if (m_pos == m_end || *m_pos != '=')
            return false;
        ++m_pos;
        skipSpace();
        if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\''))
            return false;
        const char quote = *m_pos++;
        const char *close = static_cast<const char *>(std::memchr(m_pos, quote, size_t(m_end - m_pos)));
        if (!close)
            return false;
        const QByteArrayView value(m_pos, close - m_pos);
        m_pos = close + 1;
        for (const char *allowed : values) {
            if (value == QByteArrayView(allowed))
                return true;
        }
        return false;
    };
    if (!pseudo("version", {"1.0"}, true) || !pseudo("encoding", {"UTF-8", "utf-8"}, false)
        || !pseudo("standalone", {"yes", "no"}, false))
        return false;
    skipSpace();
    if (m_end - m_pos < 2 || m_pos[0] != '?' || m_pos[1] != '>')
        return false;
    m_pos += 2;
    return true;
}

XmlPartScanner::Token XmlPartScanner::readNext()
{
    // Both final states repeat themselves. m_token also starts as Unsure, so m_failed is what
    // tells a real failure from a fresh scanner.
    if (m_failed || m_token == EndDocument)
        return m_token;
    if (!m_started) {
        m_started = true;
        if (!readDeclaration())
            return unsure();
    }
    // A self-closing tag such as "<c/>" gives two tokens: readStartTag left it on m_open, and this
    // call takes it off without moving m_pos. This has to happen before more input is read, or the
    // following bytes would count as the element's content.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        const Open open = m_open.last();
        m_open.removeLast();
        m_prefixes.resize(open.prefixes);
        // indexOf gives -1 for a name without a colon, so the slice starts at 0 and keeps the
        // whole name.
        m_local = open.name.sliced(open.name.indexOf(':') + 1);
        m_rootDone = m_open.isEmpty();
        return m_token = EndElement;
    }
    if (m_open.isEmpty()) {
        // Outside the root element only blanks may stand, and only one root.
        skipSpace();
        // Input that ends before any root element, an empty part included, is Unsure and not
        // EndDocument.
        if (m_pos == m_end)
            return m_rootDone ? (m_token = EndDocument) : unsure();
        if (m_rootDone || *m_pos != '<')
            return unsure();
        return readStartTag();
    }
    if (m_pos == m_end)
        return unsure();
    if (*m_pos != '<')
        return readCharacters();
    if (m_pos + 1 < m_end && m_pos[1] == '/')
        return readEndTag();
    // Comments, CDATA and processing instructions arrive here too and fail in readName, since '!'
    // and '?' start no name.
    return readStartTag();
}

// Takes everything up to the next '<' as one token, blanks between tags included, and records in
// m_textPlain whether appendText may decode the bytes directly.
XmlPartScanner::Token XmlPartScanner::readCharacters()
{
    const char *start = m_pos;
    bool plain = true;
    while (m_pos < m_end && *m_pos != '<') {
        const char c = *m_pos;
        if (quint8(c) >= 0x80) {
            if (!skipMultiByte())
                return unsure();
            continue;
        }
        if (c == '&') {
            if (!skipReference(&plain))
                return unsure();
            continue;
        }
        if (c == ']' && m_end - m_pos >= 3 && m_pos[1] == ']' && m_pos[2] == '>')
            return unsure();
        // A carriage return passes the scan but makes appendText refuse the text, so an element
        // that is merely skipped may still hold one.
        if (c == '\r')
            plain = false;
        else if ((quint8(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7F)
            return unsure();
        ++m_pos;
    }
    if (m_pos == m_end)
        return unsure(); // text after the root's start and no end
    m_text = QByteArrayView(start, m_pos - start);
    m_textPlain = plain;
    return m_token = Characters;
}

XmlPartScanner::Token XmlPartScanner::readStartTag()
{
    ++m_pos; // '<'
    QByteArrayView name, prefix, local;
    if (!readName(&name, &prefix, &local) || m_open.size() >= kScannerMostDepth)
        return unsure();
    m_attributes.clear();
    // Taken before the tag's own declarations are added, so that the element's end can cut
    // m_prefixes back to what was in scope outside it.
    const int prefixesBefore = int(m_prefixes.size());
    bool selfClosing = false;
    for (;;) {
        const char *before = m_pos;
        skipSpace();
        if (m_pos == m_end)
            return unsure();
        if (*m_pos == '>') {
            ++m_pos;
            break;
        }
        if (*m_pos == '/') {
            if (m_pos + 1 == m_end || m_pos[1] != '>')
                return unsure();
            m_pos += 2;
            selfClosing = true;
            break;
        }
        // Attributes need a blank before them: in a="1"b="2" nothing is skipped ahead of b, and
        // the tag is refused.
        if (before == m_pos || m_attributes.size() >= kScannerMostAttributes)
            return unsure();
        Attribute attribute;
        if (!readName(&attribute.name, &attribute.prefix, &attribute.local))
            return unsure();
        skipSpace();
        if (m_pos == m_end || *m_pos != '=')
            return unsure();
        ++m_pos;
        skipSpace();
        if (m_pos == m_end || (*m_pos != '"' && *m_pos != '\''))
            return unsure();
        const char quote = *m_pos++;
        const char *valueStart = m_pos;
        bool plain = true;
        while (m_pos < m_end && *m_pos != quote) {
            const char c = *m_pos;
            if (quint8(c) >= 0x80) {
                if (!skipMultiByte())
                    return unsure();
                continue;
            }
            if (c == '&') {
                if (!skipReference(&plain))
                    return unsure();
                continue;
            }
            if (c == '<' || (quint8(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F)
                return unsure();
            ++m_pos;
        }
        if (m_pos == m_end)
            return unsure();
        attribute.value = QByteArrayView(valueStart, m_pos - valueStart);
        ++m_pos; // the closing quote
        // Repeats are left to the general reader, also those that only namespaces would tell apart.
        const bool declaration = attribute.name == "xmlns" || attribute.prefix == "xmlns";
        // Ordinary attributes clash by local name, so id beside r:id is already given up.
        // Declarations clash by full name, so xmlns:a and xmlns:b can stand together.
        for (const Attribute &other : std::as_const(m_attributes)) {
            const bool otherDeclaration = other.name == "xmlns" || other.prefix == "xmlns";
            if (declaration == otherDeclaration && (declaration ? other.name == attribute.name : other.local == attribute.local))
                return unsure();
        }
        if (declaration) {
            if (attribute.prefix == "xmlns") {
                // An empty value is refused only for a prefix; xmlns="" passes, as it merely takes
                // away the default namespace.
                if (attribute.local == "xml" || attribute.local == "xmlns" || attribute.value.isEmpty())
                    return unsure();
                m_prefixes.append(attribute.local);
            }
            if (attribute.value.contains("http://www.w3.org/XML/1998/namespace")
                || attribute.value.contains("http://www.w3.org/2000/xmlns/"))
                return unsure();
        }
        m_attributes.append(attribute);
    }
    // Prefixes are judged after the whole tag is read, because a declaration also covers its own
    // element and the attributes before it, as in <x:a x:b="1" xmlns:x="u">.
    if (!prefix.isEmpty() && !prefixDeclared(prefix))
        return unsure(); // also "xml" and "xmlns", which an element does not take
    for (const Attribute &attribute : std::as_const(m_attributes)) {
        if (!attribute.prefix.isEmpty() && attribute.prefix != "xmlns" && attribute.prefix != "xml"
            && !prefixDeclared(attribute.prefix))
            return unsure();
    }
    // Pushed even when the tag closes itself, since readNext needs the entry to give the matching
    // end.
    m_open.append(Open{name, prefixesBefore});
    m_local = local;
    m_pendingEnd = selfClosing;
    return m_token = StartElement;
}

// readNext calls this only while an element is open, so m_open.last() exists. The full name,
// prefix included, must match the start tag's.
XmlPartScanner::Token XmlPartScanner::readEndTag()
{
    m_pos += 2; // "</"
    QByteArrayView name, prefix, local;
    if (!readName(&name, &prefix, &local) || name != m_open.last().name)
        return unsure();
    skipSpace();
    if (m_pos == m_end || *m_pos != '>')
        return unsure();
    ++m_pos;
    m_prefixes.resize(m_open.last().prefixes);
    m_open.removeLast();
    m_local = local;
    m_rootDone = m_open.isEmpty();
    return m_token = EndElement;
}

// Text that is not plain is decoded in pieces: "a&lt;b" appends "a", then '<', then "b". On false,
// `out` may already hold earlier pieces.
bool XmlPartScanner::appendText(QString *out) const
{
    if (m_textPlain) {
        scannerAppendUtf8(out, m_text);
        return true;
    }
    const char *pos = m_text.data();
    const char *end = pos + m_text.size();
    while (pos < end) {
        const char *amp = static_cast<const char *>(std::memchr(pos, '&', size_t(end - pos)));
        const char *stop = amp ? amp : end;
        // This looks at raw bytes only; a carriage return written as "&#13;" is decoded and kept.
        if (std::memchr(pos, '\r', size_t(stop - pos)))
            return false;
        scannerAppendUtf8(out, QByteArrayView(pos, stop - pos));
        if (!amp)
            break;
        pos = amp + 1;
        const char32_t c = scannerReference(pos, end);
        if (c == 0)
            return false;
        // QString holds UTF-16, so a character above U+FFFF takes two units: U+1F600 becomes D83D
        // DE00.
        if (QChar::requiresSurrogates(c)) {
            out->append(QChar(QChar::highSurrogate(c)));
            out->append(QChar(QChar::lowSurrogate(c)));
        } else {
            out->append(QChar(char16_t(c)));
        }
    }
    return true;
}

// Call it right after a StartElement. A self-closing element gives its end at once, so the result
// is true with an empty `out`.
bool XmlPartScanner::readElementText(QString *out)
{
    out->clear();
    for (;;) {
        switch (readNext()) {
        case Characters:
            if (!appendText(out))
                return false;
            break;
        case EndElement:
            return true;
        default:
            return false; // an element inside, or the part gave out
        }
    }
}

// `depth` starts at 1 for the element already entered: inside <si><t>a</t><t>b</t></si> it goes 2,
// 1, 2, 1, 0, and `out` ends as "ab".
bool XmlPartScanner::readElementTextWithin(QString *out)
{
    out->clear();
    for (int depth = 1;;) {
        switch (readNext()) {
        case Characters:
            if (!appendText(out))
                return false;
            break;
        case StartElement:
            ++depth;
            break;
        case EndElement:
            if (--depth == 0)
                return true;
            break;
        default:
            return false;
        }
    }
}

// Goes through readNext token by token instead of searching for the end tag, so the skipped
// content is still checked and m_open and m_prefixes stay balanced.
bool XmlPartScanner::skipCurrentElement()
{
    for (int depth = 1;;) {
        switch (readNext()) {
        case Characters:
            break;
        case StartElement:
            ++depth;
            break;
        case EndElement:
            if (--depth == 0)
                return true;
            break;
        default:
            return false;
        }
    }
}

} // namespace excel::detail
