#include "platform/ado/FileBackup.h"

#include "core/FileInPlace.h"
#include "platform/ado/AdoErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace ado {

namespace {

constexpr int kBusyTimeoutMs = 2000;

// One SQLite handle, closed when it goes.
struct Handle
{
    sqlite3 *db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

[[noreturn]] void raise(int rc, const QString &path, sqlite3 *db)
{
    const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw dbError(DbFault::Locked, shown(path), message);
    case SQLITE_READONLY:
    case SQLITE_PERM:
        throw dbError(DbFault::ReadOnly, shown(path), message);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw dbError(DbFault::NotADatabase, shown(path), message);
    case SQLITE_CANTOPEN:
        throw dbError(DbFault::FileMissing, shown(path), message);
    default:
        throw dbError(DbFault::Other, shown(path), message);
    }
}

void open(Handle &handle, const QString &path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle.db, flags, nullptr);
    if (rc != SQLITE_OK)
        raise(rc, path, handle.db);
    sqlite3_extended_result_codes(handle.db, 1);
    sqlite3_busy_timeout(handle.db, kBusyTimeoutMs);
}

// Opens an existing database file for reading, and proves that it is one: SQLite opens any file
// lazily, and would take an empty one for an empty database.
void openExistingDatabase(Handle &handle, const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw dbError(DbFault::FileMissing, shown(path), QString());
    if (QFileInfo(path).size() == 0)
        throw dbError(DbFault::NotADatabase, shown(path), QString());
    open(handle, path, SQLITE_OPEN_READONLY);
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle.db, "PRAGMA quick_check", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        const bool sound = rc == SQLITE_ROW
                           && QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))) == "ok";
        sqlite3_finalize(stmt);
        if (rc == SQLITE_ROW && !sound)
            throw dbError(DbFault::NotADatabase, shown(path), QStringLiteral("integrity check failed"));
        if (rc == SQLITE_ROW)
            return;
    }
    raise(rc, path, handle.db);
}

// Copies every page of `from` into `to` in one step, so the destination changes all at once or
// not at all.
void copyPages(Handle &from, Handle &to, const QString &shownPath)
{
    sqlite3_backup *backup = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!backup)
        raise(sqlite3_errcode(to.db), shownPath, to.db);
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        raise(stepped, shownPath, stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED ? nullptr : to.db);
    if (finished != SQLITE_OK)
        raise(finished, shownPath, to.db);
}

} // namespace

void BackupFileDatabase(const QString &databasePath, const QString &targetPath)
{
    Handle source;
    openExistingDatabase(source, databasePath);
    // The copy is written beside the target and put in its place only when it is complete, so that
    // a failed backup never leaves a half-written file under the chosen name.
    const QString partial = targetPath + QStringLiteral(".part");
    QFile::remove(partial);
    try {
        Handle target;
        open(target, partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        copyPages(source, target, targetPath);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (const std::error_code failed = putFileInPlace(partial, targetPath))
        throw dbError(failed == std::errc::permission_denied ? DbFault::ReadOnly : DbFault::InvalidPath,
                      shown(targetPath), QString());
}

void RestoreFileDatabase(const QString &sourcePath, const QString &databasePath)
{
    Handle source;
    openExistingDatabase(source, sourcePath);
    if (!QFileInfo(databasePath).isFile())
        throw dbError(DbFault::FileMissing, shown(databasePath), QString());
    Handle target;
    open(target, databasePath, SQLITE_OPEN_READWRITE);
    copyPages(source, target, databasePath);
}

} // namespace ado
