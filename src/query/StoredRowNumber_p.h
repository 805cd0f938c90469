#pragma once

#include <QString>

#include <optional>

namespace query {

// The number a stored row is known by, from its text form. Only a whole number names a row; any
// other text (empty, a designer's temporary "N1", anything else) names none. The number, never the
// text, is what goes into SQL.
inline std::optional<qint64> storedRowNumber(const QString &id)
{
    bool ok = false;
    const qint64 number = id.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

} // namespace query
