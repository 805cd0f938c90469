#pragma once

#include <QString>

namespace ado::dialect {

// Turns a statement in the program's own SQL into SQLite's. String literals and comments pass
// through untouched; see the .cpp for the forms that are rewritten. Throws TrappedError for a date
// literal that is no date.
QString toSqlite(const QString &sql);

} // namespace ado::dialect
