#pragma once

#include "platform/ado/DeclaredType_p.h"
#include "platform/ado/Engine_p.h"

#include <QHash>

#include <optional>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace ado::detail {

// The server database engine: one libpq connection, the program's SQL turned into PostgreSQL's by
// the dialect adapter, the program's functions installed in their own schema at connect, and the
// server's faults reported as the program's database errors.
//
// Names: PostgreSQL folds names to lower case; the case in which a column was created, and the
// type name it was declared with, are kept in the column's comment ("Name<TAB>VarWChar(50)") so that
// record sets report both as on the file database.
class PostgresEngine final : public Engine
{
public:
    PostgresEngine() = default;
    ~PostgresEngine() override;

    void open(const QString &connectionText) override;
    // Closes the connection; an idle one is kept for the next open of the same text.
    void close() override;
    bool isOpen() const override { return m_conn != nullptr; }
    const TrappedError *lostConnection() const override { return m_lost ? &*m_lost : nullptr; }
    ResultData run(const QString &programSql, qint64 *affected) override;
    QString nativeSql(const QString &programSql) const override;
    QList<SchemaTable> tables() override;
    QList<ForeignKey> foreignKeys() override;
    const SqlDialect &dialect() const override { return SqlDialect::forEngine(EngineKind::Postgres); }
    bool readsLiteralsAsWritten() const override;
    QString nullSafeEquals(const QString &left, const QString &right) const override;
    QString comparable(const ColumnInfo &column, const QString &expression) const override;
    ResultData runNative(const QString &sql, const QVariantList &params, qint64 *affected) override;
    RowValues runChange(const QString &sql, const QVariantList &params, qint64 *affected) override;
    void begin(const QString &savepoint) override;
    void commit(const QString &savepoint) override;
    void rollback(const QString &savepoint) override;

    // Whether a connection text names a server database rather than a file.
    static bool isServerConnectionText(const QString &connectionText);

private:
    struct ColumnMeta
    {
        QString table;        // the table's name
        QString name;         // as created
        QString declaredType; // as declared, when known
        QString serverType;   // the server's own type name
        bool notNull = false;
        bool primaryKey = false;
        bool autoIncrement = false;
        qint32 maxLength = -1;
        quint32 typeOid = 0; // the type results gave the column when this was read
        int typeModifier = -1;
        bool known = false;
    };

    // A statement prepared on the server, with what is known of its result.
    struct PreparedStatement
    {
        QByteArray name;
        QList<quint32> types; // the result's column types when the rest was learnt
        QList<ValueKind> kinds;
        QList<bool> boolTypes;
    };

    PGresult *execute(const QString &sql, const QVariantList &params);
    // The number of rows a result reports changed, when it is a change.
    static void readAffected(PGresult *result, qint64 *affected);
    ResultData collect(PGresult *result, const QHash<QString, QString> &nameCase, qint64 *affected);
    ColumnInfo describe(PGresult *result, int column, const QHash<QString, QString> &nameCase, ValueKind *kind);
    // What is known of a table's column; read again when a result shows it with another type than
    // when it was read (another connection altered it).
    const ColumnMeta &columnMeta(quint32 tableOid, int attribute, quint32 typeOid, int typeModifier);
    // Reads what is not yet known of the table columns of a result in one query rather than one
    // query a column: every query of a freshly opened connection would otherwise wait on a round
    // trip per column.
    void prefetchColumnMeta(PGresult *result);
    static void readColumnMeta(PGresult *rows, int row, ColumnMeta *meta);
    QString typeName(quint32 typeOid);
    void setUpSession();
    // Installs the program's functions unless the installed ones are of this version.
    void installFunctions(bool installed);
    // Closes the connection for good.
    void finish();
    [[noreturn]] void raise(PGresult *result, const QString &statement);
    // The server as the person knows it: "host:port".
    QString serverName() const;

    PGconn *m_conn = nullptr;
    QString m_connectionText; // what m_conn was opened with
    std::optional<TrappedError> m_lost; // the server dropped the connection: every use after says so
    QHash<quint64, ColumnMeta> m_columnCache; // (table oid << 16) | attribute number
    QHash<quint32, QString> m_typeNames;
    QHash<QString, PreparedStatement> m_prepared; // by statement text
};

} // namespace ado::detail
