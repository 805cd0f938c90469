#pragma once

#include <QString>

#include <optional>

namespace ado::dialect {

// The type SQLite is to store for a column type as the program writes it in CREATE TABLE and
// ALTER TABLE ... ADD ("MEMO", "VarWChar(50)"); the same text keeps it as written.
using StorageType = QString (*)(const QString &declared);

// Turns a statement in the program's own SQL into SQLite's. String literals and comments pass
// through untouched; see the .cpp for the forms that are rewritten. Throws TrappedError for a date
// literal that is no date.
QString toSqlite(const QString &sql, StorageType storageType = nullptr);

// ALTER TABLE t ALTER [COLUMN] c type, which SQLite cannot run: the table is rebuilt instead.
struct ColumnAlteration
{
    QString table;  // names without their brackets
    QString column;
    QString type;   // as written, brackets stripped: "Varchar(255)", "MEMO", "COUNTER(1, 1)"
    // COUNTER [(seed, step)]: the column becomes the autonumber, whose next value is `seed`.
    bool counter = false;
    qint64 seed = 1;
    qint64 step = 1;
};

// The column change `sql` asks for, when it is one statement of that form.
std::optional<ColumnAlteration> columnAlteration(const QString &sql);

} // namespace ado::dialect
