#pragma once

#include "platform/ado/AdoTypes.h"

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
}

// One connection to the database. Everything that holds the same ConnectionPtr shares it; record
// sets opened on it keep a reference only while attached.
//
// Connection texts: a plain file path, or "key=value;" items with "Data Source=<file path>" for an
// SQLite file ("Busy Timeout=<ms>" optional; other keys are ignored).
class Connection : public std::enable_shared_from_this<Connection>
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

    // The tables row set (adSchemaTables): TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, TABLE_TYPE.
    // Restrictions are matched in that order; an empty or null restriction matches everything.
    RecordsetPtr OpenSchema(SchemaEnum schema, const QVariantList &restrictions = QVariantList());

    detail::Engine &engine(); // throws when closed

private:
    Connection();

    QString m_connectionString;
    CursorLocationEnum m_cursorLocation = adUseClient;
    std::unique_ptr<detail::Engine> m_engine;
};

// Creates an empty database file (an SQLite file) at `path`; throws when it cannot.
void CreateDatabaseFile(const QString &path);

} // namespace ado
