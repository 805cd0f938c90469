#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ado::dialect {

// What a read of one table may see in its place: a SELECT over that table in the same SQL as the
// statement (for example "SELECT * FROM [T] WHERE (condition)"), or nullopt for the whole table.
// The name comes unquoted, as the statement wrote it.
using TableReadView = std::function<std::optional<QString>(const QString &table)>;

// The statement with every table that a FROM or a JOIN of a SELECT names (in subqueries too)
// read through its view: "FROM T a" becomes "FROM (view) a" and "FROM T" becomes "FROM (view) T",
// so the rest of the statement still finds the table by the name it used. A statement that is not
// a SELECT, and a SELECT ... INTO, come back unchanged: the narrowing is for reading rows, never for
// copying a table.
QString narrowTableReads(const QString &sql, const TableReadView &viewOf);

} // namespace ado::dialect
