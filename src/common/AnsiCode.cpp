/*
 * Turns one character into its signed GBK code, with a shortcut for ASCII.
 */
#include "common/AnsiCode.h"

#include "common/Gbk.h"
#include "core/TrappedError.h"

#include <QString>

qint16 ansiCode(QChar c)
{
    if (c.unicode() < 0x80)
        return qint16(c.unicode());
    QByteArray bytes;
    try {
        bytes = unicodeToGbk(QString(c));
    } catch (const TrappedError &) {
        return 63;
    }
    if (bytes.size() == 1)
        return qint16(quint8(bytes.at(0)));
    if (bytes.size() != 2)
        return 63;
    // For bytes B0 A1 the code is 45217, which as a signed number is -20319.
    return qint16(quint16(quint8(bytes.at(0)) << 8 | quint8(bytes.at(1))));
}
