#pragma once

// Reads a record set's rows again from the database, so that it holds what was saved elsewhere,
// while the changes it holds unsaved stay as they are. A set without pending changes runs its
// statement again (rows added or removed meanwhile included; its filter and sort stay); a set with
// some re-reads only its rows without a change, one by one, and keeps the others as typed.

#include "platform/ado/Recordset.h"

namespace SavedRowsReread {

// Whether the set holds a change not written yet (an edit in progress included).
bool hasPendingChanges(const ado::RecordsetPtr &rows);

// Reads the set again on the program's connection and leaves it attached as it was. True when
// the statement ran again: the set's bookmarks are then new ones and its position the first row.
// Throws what the database raises (a row removed meanwhile is no error: it leaves the set).
bool readAgain(const ado::RecordsetPtr &rows);

} // namespace SavedRowsReread
