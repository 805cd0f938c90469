#pragma once

// What the schema editors of every engine ask of a column name before the engine sees it.

#include <QString>

namespace schemanames {

// Refuses a blank column name (empty or blanks only) with the program's own error, whichever
// engine would otherwise take or refuse it.
void requireColumnName(const QString &column);

} // namespace schemanames
