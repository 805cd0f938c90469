/*
 * Converts between Base64 and texts or raw bytes, texts passing through GBK. Both encoders share
 * appendGroup: EncodeText asks it for fewer characters in a short last group, while EncodeBytes
 * pads the array with zeros and overwrites the surplus characters afterwards.
 */
#include "common/Base64_Cls.h"

#include "common/Gbk.h"
#include "core/TrappedError.h"

namespace {

// "=" stands at index 64 so that DecodeText finds it as a legal character; the encoders' 6-bit
// values end at 63 and never reach it.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";

QString bytesToText(const QByteArray &bytes)
{
    try {
        return gbkToUnicode(bytes);
    } catch (const TrappedError &) {
        return QString::fromLatin1(bytes);
    }
}

// The four alphabet characters of three bytes.
void appendGroup(QByteArray &out, quint8 a, quint8 b, quint8 c, int characters = 4)
{
    // Splits 24 bits into four 6-bit values: 77, 97, 110 give 19, 22, 5, 46, that is "TWFu".
    const quint8 values[4] = {quint8(a >> 2), quint8((a & 3) << 4 | b >> 4), quint8((b & 15) << 2 | c >> 6),
                              quint8(c & 63)};
    for (int i = 0; i < characters; ++i)
        out.append(kAlphabet[values[i]]);
}

} // namespace

QString Base64_Cls::DecodeText(const QString &text) const
{
    QByteArray bytes;
    for (qsizetype start = 0; start < text.size(); start += 4) {
        int values[4] = {0, 0, 0, 0};
        int count = 4;
        for (int k = 0; k < 4 && start + k < text.size(); ++k) {
            const QChar c = text.at(start + k);
            // Zero is kept out because strchr would match the alphabet's terminating zero.
            const char *found = c.unicode() < 0x80 && c.unicode() != 0 ? strchr(kAlphabet, char(c.unicode())) : nullptr;
            if (!found)
                return QString();
            if (*found == '=') {
                count = k;
                break;
            }
            values[k] = int(found - kAlphabet);
        }
        const char group[3] = {char(values[0] * 4 + values[1] / 16), char((values[1] * 16) % 256 + values[2] / 4),
                               char((values[2] % 4) * 64 + values[3])};
        // The characters before "=" carry one byte fewer than their number: "TQ==" stops at k = 2
        // and yields the single byte 77.
        if (count > 1)
            bytes.append(group, count - 1);
    }
    return bytesToText(bytes);
}

QString Base64_Cls::EncodeText(const QString &text) const
{
    const QByteArray bytes = unicodeToGbk(text);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, bytes.size() - i);
        // n bytes need n + 1 characters; "=" fills the rest of the four.
        appendGroup(out, quint8(bytes.at(i)), n > 1 ? quint8(bytes.at(i + 1)) : 0, n > 2 ? quint8(bytes.at(i + 2)) : 0,
                    int(n) + 1);
        if (n < 3)
            out.append(QByteArray(3 - n, '='));
    }
    return QString::fromLatin1(out);
}

QByteArray Base64_Cls::EncodeBytes(QByteArray &bytes) const
{
    if (bytes.isEmpty())
        throw TrappedError::subscriptOutOfRange();
    // 4 bytes need 2 more, 6 bytes none.
    const qsizetype padding = (3 - bytes.size() % 3) % 3;
    bytes.append(QByteArray(padding, '\0'));
    QByteArray out;
    const qsizetype groups = bytes.size() / 3;
    for (qsizetype g = 0; g < groups; ++g) {
        // 19 groups make 76 characters; breaking before the next group leaves the last line to the
        // closing CR LF below.
        if (g > 0 && g % 19 == 0)
            out.append("\r\n");
        appendGroup(out, quint8(bytes.at(3 * g)), quint8(bytes.at(3 * g + 1)), quint8(bytes.at(3 * g + 2)));
    }
    // Counts back from the end, so it must run before the closing CR LF is appended.
    for (qsizetype i = 0; i < padding; ++i)
        out[out.size() - 1 - i] = '=';
    out.append("\r\n");
    return out;
}
