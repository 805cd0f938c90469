#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page of the stored files (GBK). Text files, XML with gb2312 headers and logs are
// read and written through these two calls.
//
// Input that has no counterpart in the other encoding is not replaced silently: both calls throw
// TrappedError 5 whose description names the byte or character offset of the first faulty input.

QString gbkToUnicode(const QByteArray &bytes);
// As gbkToUnicode, but a byte that begins no GBK character (or ends the input inside one) reads as
// "?" instead of failing, for bytes that may be no text at all.
QString gbkToUnicodeReplacing(const QByteArray &bytes);
QByteArray unicodeToGbk(const QString &text);
// As unicodeToGbk, but a character that GBK cannot hold is written as one "?" instead of failing,
// for text that must be written whatever it holds (a log).
QByteArray unicodeToGbkReplacing(const QString &text);
