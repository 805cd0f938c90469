/*
 * Both functions walk a clone, which shares the rows but has its own position, so the caller's
 * current record does not move. readAgain lends the set the program's connection and asks
 * hasPendingChanges which path to take: Requery for the whole set, or Resync row by row.
 */
#include "db/SavedRowsReread.h"

#include "core/TrappedError.h"
#include "db/DB_Base_cls.h"

#include <QScopeGuard>

namespace {

constexpr qint32 kPendingStatus = ado::adRecNew | ado::adRecModified | ado::adRecDeleted;
constexpr qint32 kRowDeleted = qint32(0x80040E23u);

} // namespace

namespace SavedRowsReread {

bool hasPendingChanges(const ado::RecordsetPtr &rows)
{
    if (!rows || rows->State() != ado::adStateOpen)
        return false;
    if (rows->EditMode() != ado::adEditNone)
        return true;
    const ado::RecordsetPtr each = rows->Clone();
    for (each->MoveFirst(); !each->Eof(); each->MoveNext()) {
        if (each->Status() & kPendingStatus)
            return true;
    }
    return false;
}

bool readAgain(const ado::RecordsetPtr &rows)
{
    if (!rows || rows->State() != ado::adStateOpen)
        return false;
    const ado::ConnectionPtr conn = OpenedProgramConnection();
    if (!conn)
        throw TrappedError::objectNotSet();
    const ado::ConnectionPtr before = rows->ActiveConnection();
    rows->setActiveConnection(conn);
    // Runs on every way out, exceptions included, so the set gets its former connection back, even
    // a null one.
    const auto detach = qScopeGuard([&] { rows->setActiveConnection(before); });
    if (!hasPendingChanges(rows)) {
        rows->Requery();
        return true;
    }
    // The record being edited is the set's current one; its edit lives in the set, not in a clone.
    const QVariant editing =
        rows->EditMode() != ado::adEditNone && !rows->Bof() && !rows->Eof() ? rows->Bookmark() : QVariant();
    const ado::RecordsetPtr each = rows->Clone();
    for (each->MoveFirst(); !each->Eof(); each->MoveNext()) {
        if ((each->Status() & kPendingStatus) || (editing.isValid() && each->Bookmark() == editing))
            continue;
        try {
            each->Resync(ado::adAffectCurrent, ado::adResyncAllValues);
        } catch (const TrappedError &e) {
            // A row deleted in the database meanwhile is passed over and the walk goes on; another
            // error ends it, with the rows before it already refreshed.
            if (e.Number != kRowDeleted)
                throw;
        }
    }
    return false;
}

} // namespace SavedRowsReread
