#pragma once

#include <QChar>
#include <QtGlobal>

// The character code of a character in the ANSI code page (GBK), as the classic runtime gives it:
// a one-byte code as is, a two-byte code (lead byte first) as a signed 16-bit number, so that
// Chinese characters are negative. A character that GBK cannot hold counts as "?" (63).
qint16 ansiCode(QChar c);
