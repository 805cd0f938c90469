/*
 * Converts between bytes and their printable hex text. The blanks BytesToHexText puts between
 * groups are among the characters HexTextToBytes skips, so reading back a written text gives the
 * same bytes for any grouping.
 */
#include "common/CipherHexText.h"

#include "core/TrappedError.h"

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

namespace PublicFunction_Bas {

qint32 HexTextToBytes(const QString &text, QByteArray &bytes)
{
    QByteArray found;
    found.reserve(text.size() / 2);
    // -1 means no first digit is waiting; 0 cannot mark that, being a digit itself. "4x1 F" gives
    // the single byte 0x41.
    int pending = -1;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            continue;
        if (pending < 0) {
            pending = digit;
        } else {
            found.append(char(pending * 16 + digit));
            pending = -1;
        }
    }
    bytes = found;
    return qint32(bytes.size());
}

QString BytesToHexText(const QByteArray &bytes, qint32 n, qint32 k)
{
    if (n > bytes.size())
        throw TrappedError::subscriptOutOfRange();
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(qsizetype(n) * 2 + (k > 0 ? 2 * qsizetype(n / k) : 0));
    for (qint32 i = 0; i < n; ++i) {
        // Testing k first keeps i % k from dividing by zero.
        if (k > 0 && i > 0 && i % k == 0)
            text += QLatin1String("  ");
        // Unsigned, because a negative char such as 0xC3 would give a negative index into digits.
        const auto byte = static_cast<unsigned char>(bytes.at(i));
        text += QLatin1Char(digits[byte >> 4]);
        text += QLatin1Char(digits[byte & 0x0F]);
    }
    return text;
}

} // namespace PublicFunction_Bas
