#pragma once

#include "platform/ado/AdoErrors.h"

#include <QByteArray>
#include <QList>
#include <QString>

typedef struct pg_conn PGconn;

namespace ado::detail {

// Opens one server connection for the server engine. The connection text (keyword/value or URI
// form) is used as written, with UTF8 as client encoding. The attempt gives up after a connect
// timeout: the text's own connect_timeout when it has one, else the setting
// "Database/ConnectTimeout" (organisation TOLVA, application ZODEZAR), 10 seconds by default; 0
// or less waits without limit. A failed attempt is told apart by the SQLSTATE the server gave and
// by libpq's connection state, never by the wording of a message.
class PostgresConnector
{
public:
    // Throws the error of a text libpq cannot read.
    explicit PostgresConnector(const QString &connectionText);

    // The options handed to libpq: those of the text, with the connector's own added or replacing.
    const QList<QByteArray> &keywords() const { return m_keywords; }
    const QList<QByteArray> &values() const { return m_values; }
    int timeoutSeconds() const { return m_timeoutSeconds; }

    // The open connection, or the TrappedError of the failed attempt.
    PGconn *connect() const;

    // The fault of a failed attempt: the server's SQLSTATE when it gave one (empty when the
    // server was never reached), and whether the server asked for a password that was not given.
    static DbFault connectionFault(const QString &sqlState, bool passwordNeeded);

    static constexpr int kDefaultTimeoutSeconds = 10;

private:
    void setOption(const QByteArray &keyword, const QByteArray &value);

    QList<QByteArray> m_keywords;
    QList<QByteArray> m_values;
    int m_timeoutSeconds = kDefaultTimeoutSeconds;
};

} // namespace ado::detail
