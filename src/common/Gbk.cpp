#include "common/Gbk.h"

#include "common/TrappedError.h"

#include <QList>

#include <cerrno>
#include <iconv.h>

namespace {

struct Conversion
{
    QByteArray output;
    qsizetype faultOffset = -1; // byte offset in the input of the first faulty input, or -1
    bool incomplete = false;    // the input ends inside a character
};

Conversion convert(const char *to, const char *from, const QByteArray &input)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw TrappedError::runtime(5, QStringLiteral("The conversion from %1 to %2 is not available")
                                           .arg(QLatin1String(from), QLatin1String(to)));

    // A GBK character is at most 2 bytes and becomes at most 3 bytes of UTF-8; a UTF-8 character
    // of up to 4 bytes becomes at most 2 bytes of GBK. Twice the input always suffices.
    Conversion result;
    result.output = QByteArray(input.size() * 2 + 16, Qt::Uninitialized);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char *out = result.output.data();
    size_t outLeft = static_cast<size_t>(result.output.size());

    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
        result.incomplete = errno == EINVAL;
        result.faultOffset = input.size() - static_cast<qsizetype>(inLeft);
    } else {
        iconv(cd, nullptr, nullptr, &out, &outLeft); // flush any shift state
    }
    iconv_close(cd);
    result.output.truncate(result.output.size() - static_cast<qsizetype>(outLeft));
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
