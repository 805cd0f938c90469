#pragma once

#include "platform/ado/DeclaredType_p.h"
#include "platform/ado/Engine_p.h"

#include <QHash>

#include <array>
#include <deque>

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
    QString nativeSql(const QString &programSql) const override;
    QList<SchemaTable> tables() override;
    QList<ForeignKey> foreignKeys() override;
    const SqlDialect &dialect() const override { return SqlDialect::forEngine(EngineKind::Sqlite); }
    QString nullSafeEquals(const QString &left, const QString &right) const override;
    QString comparable(const ColumnInfo &column, const QString &expression) const override;
    QString stillHolds(const ColumnInfo &column, const QString &name, int position) const override;
    ResultData runNative(const QString &sql, const QVariantList &params, qint64 *affected) override;
    RowValues runChange(const QString &sql, const QVariantList &params, qint64 *affected) override;
    QStringList insertReadingBack(const QString &insert, const QString &table, const QString &columns) override;
    std::shared_ptr<InsertEcho> insertEcho(const QString &table, const QStringList &columns,
                                           const QList<bool> &assigned) override;
    void begin(const QString &savepoint) override;
    void commit(const QString &savepoint) override;
    void rollback(const QString &savepoint) override;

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

    // A single statement with parameters, prepared once and kept with what is known of its result.
    struct CachedStatement
    {
        sqlite3_stmt *stmt = nullptr;
        QList<ValueKind> kinds; // how each result column is read
        QList<int> untyped;     // result columns without a declared type
        int describedAt = -1;   // the statement's count of re-preparations when they were learnt
    };

    ResultData execute(const QString &sql, const QVariantList &params, qint64 *affected);
    // The kept statement for `sql`, reset and with `params` bound; null when `sql` is not a single
    // statement.
    CachedStatement *boundStatement(const QString &sql, const QVariantList &params);
    ResultData step(sqlite3_stmt *stmt, const QString &sql, qint64 *affected);
    void clearStatements();
    void bind(sqlite3_stmt *stmt, int position, const QVariant &value);
    void bindAll(sqlite3_stmt *stmt, const QVariantList &params);
    // Binds text without a copy: `text` must live until the statement has run. A statement is bound
    // afresh before every run (bindAll binds each of its parameters), so no binding is read after it.
    static int bindText(sqlite3_stmt *stmt, int position, const QString &text);
    // A text made for a binding, kept until the next statement is bound.
    const QString &keptText(QString &&text);
    // A date's stored text written into a kept buffer of sizeof(KeptDate) bytes, kept as keptText
    // keeps a text; null for a date the general form writes (invalid, or a year beyond 0-9999).
    using KeptDate = std::array<char16_t, 19>;
    const char16_t *keptDateText(const QDateTime &date);
    QString primaryKeyColumn(const QString &table);
    QStringList constraintNames(const QString &table);
    // The rows of a statement whose first step gave `firstStep` (SQLITE_ROW or SQLITE_DONE).
    ResultData fetch(sqlite3_stmt *stmt, int firstStep);
    ColumnInfo describe(sqlite3_stmt *stmt, int column);
    const ColumnMeta &columnMeta(const QString &table, const QString &column);
    [[noreturn]] void raise(int rc, const QString &statement);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, ColumnMeta> m_metaCache; // "table\ncolumn" lower-case; cleared by schema changes
    static constexpr int kStatementCacheSize = 64;
    QHash<QString, CachedStatement> m_statements; // prepared statements of runNative, by text
    // The statement looked up last: a save runs one text row after row, found again by the text's
    // own data without hashing it. Forgotten whenever m_statements changes.
    CachedStatement *m_lastStatement = nullptr;
    QString m_lastStatementSql;
    // Texts made for the bindings of the statement bound last (dates written out and the like): a
    // statement reads its bound texts where they are, until it is bound again.
    std::deque<QString> m_keptTexts;
    std::deque<KeptDate> m_keptDates;
};

} // namespace ado::detail
