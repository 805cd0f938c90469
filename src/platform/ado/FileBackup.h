#pragma once

#include <QString>

// Copies of a file database made page by page through SQLite's online backup, never by copying the
// open file: the copy is the database as it stood at one committed moment, even while other
// connections write to it. Failures are raised as the program's database errors (TrappedError); a
// database that another connection holds locked raises the locked fault.
namespace ado {

// Writes the file database at `databasePath` to `targetPath`, replacing a file of that name.
void BackupFileDatabase(const QString &databasePath, const QString &targetPath);

// Replaces the whole content of the file database at `databasePath` by that of `sourcePath`, in one
// step: a failure leaves the database as it was. A source that is no database (an empty file
// included) is refused before anything is written. Close the program's own connections first.
void RestoreFileDatabase(const QString &sourcePath, const QString &databasePath);

} // namespace ado
