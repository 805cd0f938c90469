#pragma once

#include "platform/ado/Engine_p.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace ado::detail {

// The file database engine: one SQLite handle, the program's SQL turned into SQLite's by the dialect
// adapter, the program's functions registered on the handle, and SQLite's faults reported as the
// program's database errors.
class SqliteEngine final : public Engine
{
public:
    SqliteEngine() = default;
    ~SqliteEngine() override;

    void open(const QString &connectionText) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    ResultData run(const QString &programSql, qint64 *affected) override;
    QList<SchemaTable> tables() override;

    sqlite3 *handle() const { return m_db; }

    // The file path named by a connection text (plain path or "Data Source=" item), in native form.
    static QString pathOfConnectionText(const QString &connectionText);

private:
    struct ColumnMeta
    {
        QString declaredType;
        bool notNull = false;
        bool primaryKey = false;
        bool autoIncrement = false;
    };

    ResultData fetch(sqlite3_stmt *stmt);
    ColumnInfo describe(sqlite3_stmt *stmt, int column);
    const ColumnMeta &columnMeta(const QString &table, const QString &column);
    [[noreturn]] void raise(int rc, const QString &statement);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, ColumnMeta> m_metaCache; // "table\ncolumn" lower-case; cleared by any change
};

} // namespace ado::detail
