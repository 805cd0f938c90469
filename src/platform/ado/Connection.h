#pragma once

#include "platform/ado/AdoTypes.h"
#include "platform/ado/dialect/SqlDialect.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>

namespace ado {

class Recordset;
using RecordsetPtr = std::shared_ptr<Recordset>;
class Connection;
using ConnectionPtr = std::shared_ptr<Connection>;

namespace detail {
class Engine;
struct ResultData;
}

// One connection to the database. Everything that holds the same ConnectionPtr shares it; record
// sets opened on it keep a reference only while attached.
//
// Connection texts: for the file database a plain file path, or "key=value;" items with
// "Data Source=<file path>" ("Busy Timeout=<ms>" optional; other keys are ignored); for the server
// database a PostgreSQL connection string ("host=... dbname=..." or a postgresql:// address).
class Connection : public std::enable_shared_from_this<Connection>, public SqlSession
{
public:
    static ConnectionPtr create();
    ~Connection();

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    QString ConnectionString() const { return m_connectionString; }
    void setConnectionString(const QString &text); // only while closed

    // Only client-side cursors exist; the setting is kept for callers that set and read it.
    CursorLocationEnum CursorLocation() const { return m_cursorLocation; }
    void setCursorLocation(CursorLocationEnum location) { m_cursorLocation = location; }

    ObjectStateEnum State() const;

    // Opens with the given text, or with ConnectionString when it is empty. User and password are
    // accepted for the callers that pass them; a file database has none.
    void Open(const QString &connectionString = QString(), const QString &userId = QString(),
              const QString &password = QString());
    void Close();

    // Runs a statement. A statement that returns rows gives an open, read-only record set attached
    // to this connection; any other gives a closed record set. `recordsAffected` receives the number
    // of rows the statement changed.
    RecordsetPtr Execute(const QString &commandText, qint64 *recordsAffected = nullptr,
                         long options = adCmdUnspecified);
    // Runs a statement written in the engine's own SQL, in which "?1".."?N" stand for the values
    // (each may appear any number of times; inside literals and comments they are plain text);
    // the values are bound as parameters, never spliced into the text. Results as with Execute.
    RecordsetPtr ExecuteBound(const QString &nativeSql, const QVariantList &values,
                              qint64 *recordsAffected = nullptr);

    // Schema row sets; an empty or null restriction matches everything, names match without regard
    // to case.
    //   adSchemaTables: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE; restrictions in that order.
    //   adSchemaForeignKeys: PK_TABLE_NAME, PK_COLUMN_NAME, FK_TABLE_NAME, FK_COLUMN_NAME, ORDINAL,
    //     UPDATE_RULE, DELETE_RULE, FK_NAME (the relation's name); restrictions: PK catalog, PK schema,
    //     PK table, FK catalog, FK schema, FK table.
    RecordsetPtr OpenSchema(SchemaEnum schema, const QVariantList &restrictions = QVariantList());

    // One transaction at a time: a second BeginTrans is refused. Returns the level, 1. The program's
    // own groups of writes use TransactionGuard, which nests inside these as a savepoint.
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const { return m_inTransaction; }

    detail::Engine &engine(); // throws when closed

    // Whether the program's read limits (ReadLimits, ReadScope.h) apply to this connection's reads:
    // the program's own connection is marked; a connection opened to copy, back up or check a
    // database is not.
    void setLimitedReads(bool on) { m_limitedReads = on; }
    bool limitedReads() const { return m_limitedReads; }

    // The SQL spelling of the engine: of the open one, or else of the one the connection text names.
    const SqlDialect &dialect() const override;
    // False while an open session would read text literals otherwise than as written.
    bool readsLiteralsAsWritten() const override;

private:
    Connection();
    RecordsetPtr resultSet(const QString &commandText, detail::ResultData data, qint64 affected,
                           qint64 *recordsAffected);

    // A statement of ExecuteBound in the engine's markers, with the value each marker takes.
    struct BoundStatement
    {
        QString sql;
        QList<int> valueOfMarker; // 0-based
    };
    const BoundStatement &boundStatement(const QString &nativeSql, detail::Engine &db);

    QString m_connectionString;
    CursorLocationEnum m_cursorLocation = adUseClient;
    // Callers send the same few statements again and again (an import sends one per batch of rows).
    QHash<QString, BoundStatement> m_boundStatements;
    std::unique_ptr<detail::Engine> m_engine;
    bool m_inTransaction = false;
    bool m_limitedReads = false;
};

// Creates an empty database file (an SQLite file) at `path`; throws when it cannot.
void CreateDatabaseFile(const QString &path);
// The file a connection text opens; empty when the text names a database server.
QString FileDatabasePath(const QString &connectionText);

} // namespace ado
