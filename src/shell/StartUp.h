#pragma once

#include <QString>

// The start-up sequence's pieces that tests reach: preparing a new database, and the single-instance
// lock (each test uses a lock file of its own and lets it go again, where the program holds its lock
// until the process ends).
namespace Main_bas {
// Makes a new, empty database ready for its first login: the system tables, the schema at the
// program's version and the super user "admin" ("管理员") with the initial password. The first start
// of a program folder does it for its new database file. False, with the reason, on failure.
bool PrepareDatabase(QString *problem = nullptr);

void SetInstanceLockPath(const QString &path);
void ReleaseInstanceLock();
} // namespace Main_bas
