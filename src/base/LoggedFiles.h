#pragma once

// File helpers that tell the user, or log, when they fail.

#include <QByteArray>
#include <QString>

namespace PublicFunction_Bas {

// Writes the text in GBK with a closing CR LF, replacing the file; on failure shows the error and
// answers false.
bool WriteTextFile(const QString &path, const QString &text);
// The file's bytes followed by one 0 byte; on failure logs, empties data and answers false.
bool ReadFileBytes(const QString &path, QByteArray &data);
// Writes the bytes to a new temporary file and answers its path ("." when no name could be made).
QString SaveBufferToTempFile(const QString &extension, const QByteArray &data);

} // namespace PublicFunction_Bas
