#pragma once

#include <QString>

// The line break of the program's messages and stored texts.
inline const QString kCrLf = QStringLiteral("\r\n");
