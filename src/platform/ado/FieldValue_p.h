#pragma once

// Private: turning a value given to a field into the value its column holds.

#include "platform/ado/Engine_p.h"

namespace ado::detail {

// The value `value` takes in a column of `column`'s type: numbers from numeric text, dates from date
// text, text from anything, booleans from numbers or "True"/"False". Null stays Null. A value the
// type cannot hold (text that is no number for a number column, text longer than the column) raises
// the cursor engine's "multiple-step" error, and the field keeps its old value.
QVariant toColumnValue(const ColumnInfo &column, const QVariant &value);

// Whether two field values are the same value (Null equals only Null).
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace ado::detail
