#pragma once

// Private to the saved-query classes: the row number as SQL takes it, and the columns of a row as
// the saved query reads them (Null as the row's defaults).

#include "common/PublicFunction_Bas.h"
#include "core/VbValue.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"

#include <QString>

#include <optional>

namespace query::rows {

// The row number a text names: a whole number; any other text (empty, a designer's temporary "N1",
// anything else) names no row. The number, never the text, is what goes into SQL.
inline std::optional<qint64> rowNumber(const QString &id)
{
    bool ok = false;
    const qint64 n = id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The number a text names, raising a type mismatch for an empty or non-numeric text.
inline qint64 number(const QString &id)
{
    const std::optional<qint64> n = rowNumber(id);
    if (!n)
        throw TrappedError::typeMismatch();
    return *n;
}

inline QString text(ado::Recordset &row, const QString &column)
{
    return PublicFunction_Bas::NzValue(row.Field(column).Value(), QString()).toString();
}

} // namespace query::rows
