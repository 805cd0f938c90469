#include "common/Gbk.h"

#include "core/TrappedError.h"

#include <QList>

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

struct Conversion
{
    QByteArray output;
    qsizetype faultOffset = -1; // byte offset in the input of the first faulty input, or -1
    bool incomplete = false;    // the input ends inside a character
};

enum class Faults { Stop, Replace };

// The bytes of the UTF-8 sequence that `lead` begins (1 for a byte that begins none).
qsizetype utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead < 0xF8)
        return 4;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    if (lead >= 0xC0 && lead < 0xE0)
        return 2;
    return 1;
}

// With Faults::Replace, each byte that begins no character becomes "?" and the conversion goes on;
// from UTF-8, the whole character that cannot be converted becomes one "?".
Conversion convert(const char *to, const char *from, const QByteArray &input, Faults faults = Faults::Stop)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw TrappedError::runtime(5, QStringLiteral("The conversion from %1 to %2 is not available")
                                           .arg(QLatin1String(from), QLatin1String(to)));

    // A GBK byte pair becomes 3 bytes of UTF-8, and so does the one-byte euro sign (0x80): three
    // times the input always suffices; the loop only guards against a converter that disagrees.
    Conversion result;
    result.output = QByteArray(input.size() * 3 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    qsizetype written = 0;
    for (;;) {
        char *out = result.output.data() + written;
        size_t outLeft = static_cast<size_t>(result.output.size() - written);
        const size_t converted = iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        if (converted != static_cast<size_t>(-1))
            iconv(cd, nullptr, nullptr, &out, &outLeft); // flush any shift state
        written = result.output.size() - static_cast<qsizetype>(outLeft);
        if (converted == static_cast<size_t>(-1) && error == E2BIG) {
            result.output.resize(result.output.size() * 2);
            continue;
        }
        if (converted == static_cast<size_t>(-1) && faults == Faults::Replace) {
            if (written == result.output.size())
                result.output.resize(written * 2);
            result.output[written++] = '?';
            const qsizetype skip =
                qstrcmp(from, "UTF-8") == 0 ? utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
            const size_t skipped = std::min(static_cast<size_t>(skip), inLeft);
            in += skipped;
            inLeft -= skipped;
            continue;
        }
        if (converted == static_cast<size_t>(-1)) {
            result.incomplete = error == EINVAL;
            result.faultOffset = input.size() - static_cast<qsizetype>(inLeft);
        }
        break;
    }
    iconv_close(cd);
    result.output.truncate(written);
    return result;
}

} // namespace

QString gbkToUnicode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const Conversion c = convert("UTF-8", "GBK", bytes);
    if (c.faultOffset >= 0)
        throw TrappedError::runtime(
            5, c.incomplete ? QStringLiteral("GBK text ends inside a character at byte %1").arg(c.faultOffset)
                            : QStringLiteral("GBK text has an invalid byte sequence at byte %1 (0x%2)")
                                  .arg(c.faultOffset)
                                  .arg(QString::fromLatin1(bytes.mid(c.faultOffset, 2).toHex())));
    return QString::fromUtf8(c.output);
}

QString gbkToUnicodeReplacing(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes, Faults::Replace).output);
}

QByteArray unicodeToGbk(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    const QByteArray utf8 = text.toUtf8();
    const Conversion c = convert("GBK", "UTF-8", utf8);
    if (c.faultOffset >= 0) {
        // iconv counts UTF-8 bytes; name the position as a character of the text instead.
        const qsizetype at = QString::fromUtf8(utf8.left(c.faultOffset)).size();
        const QString character = text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1);
        throw TrappedError::runtime(
            5, QStringLiteral("Text cannot be written as GBK: \"%1\" (U+%2) at character %3 has no GBK code")
                   .arg(character)
                   .arg(QString::number(character.toUcs4().value(0), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                   .arg(at));
    }
    return c.output;
}

QByteArray unicodeToGbkReplacing(const QString &text)
{
    if (text.isEmpty())
        return QByteArray();
    return convert("GBK", "UTF-8", text.toUtf8(), Faults::Replace).output;
}
