#pragma once

// The file list of an update: its lines, and the check that a line names a file below the download
// folder before anything is fetched or written.

#include <QString>
#include <QStringList>

namespace UpdateList {

// The list split at CR LF, every CR and LF then removed from each line; empty lines are kept.
QStringList Lines(const QString &list);
// True when the line is a relative path of plain segments ("/" or "\" between them): not absolute
// ("/x", "\x", "X:x"), no empty, "." or ".." segment, no control character.
bool IsSafePath(const QString &line);
// The file of the line below the folder (both separators turned into "/"); empty when it would lie
// outside the folder or the line is not safe.
QString FileBelow(const QString &folder, const QString &line);
// The program's new name: the line without its last four characters and "exe" in their place; empty
// when nothing would be left of the name.
QString ProgramName(const QString &line);

} // namespace UpdateList
