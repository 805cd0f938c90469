#pragma once

#include <QByteArray>
#include <QString>

// Base64 (standard alphabet, "=" padding) of texts and byte arrays. Texts become bytes in GBK; a
// decoded byte run that is not GBK text comes back one character per byte.
class Base64_Cls
{
public:
    // Decodes four characters at a time; "=" ends a group (decoding goes on with the next group),
    // a short last group is filled with zero values. Any character outside the alphabet, line
    // breaks and blanks included, gives the empty text.
    QString DecodeText(const QString &text) const;
    // The Base64 text of the text's bytes on one line.
    QString EncodeText(const QString &text) const;
    // The Base64 codes of the bytes in lines of 76 characters, each line closed by CR LF. The
    // caller's array is lengthened with zero bytes to a multiple of 3. An empty array raises
    // TrappedError 9.
    QByteArray EncodeBytes(QByteArray &bytes) const;
};
