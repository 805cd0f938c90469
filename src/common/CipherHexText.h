#pragma once

#include <QByteArray>
#include <QString>

// The printable form of cipher bytes: upper-case hex pairs, two blanks after every group of bytes.
namespace PublicFunction_Bas {

// Reads every pair of hex digits (either case) of the text into bytes, skipping any other
// character, also between the two digits of a pair; a digit left over at the end is dropped.
// Returns the number of bytes read; bytes is empty when there are none.
qint32 HexTextToBytes(const QString &text, QByteArray &bytes);

// The first n bytes as upper-case hex pairs, with two blanks after every k bytes (never after the
// last byte). n beyond the array's size is error 9; k of 0 or less writes no blanks.
QString BytesToHexText(const QByteArray &bytes, qint32 n, qint32 k);

} // namespace PublicFunction_Bas
