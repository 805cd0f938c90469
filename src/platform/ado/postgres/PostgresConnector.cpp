#include "platform/ado/postgres/PostgresConnector.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QSettings>

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <new>
#include <vector>

namespace ado::detail {

namespace {

int timeoutSetting()
{
    bool ok = false;
    const int seconds = QSettings(QStringLiteral("TOLVA"), QStringLiteral("ZODEZAR"))
                            .value(QStringLiteral("Database/ConnectTimeout"), PostgresConnector::kDefaultTimeoutSeconds)
                            .toInt(&ok);
    return ok ? seconds : PostgresConnector::kDefaultTimeoutSeconds;
}

// Waits until the connection's socket is ready in the direction libpq asked for; false when the
// deadline passes first. A fault of the socket itself is left to libpq to report.
bool waitForSocket(PGconn *conn, bool forReading, const QDeadlineTimer &deadline)
{
    pollfd entry{};
    entry.fd = PQsocket(conn);
    entry.events = forReading ? POLLIN : POLLOUT;
    if (entry.fd < 0)
        return true;
    for (;;) {
        const qint64 remaining = deadline.remainingTime(); // -1: no limit
        const int ready = ::poll(&entry, 1, remaining < 0 ? -1 : int(std::min<qint64>(remaining, INT_MAX)));
        if (ready > 0)
            return true;
        if (ready == 0)
            return false;
        if (errno != EINTR)
            return true;
    }
}

// Verbose errors put the SQLSTATE after the severity: "FATAL:  3D000: database ...". Neither
// part of that frame is translated, whatever language the server and libpq speak.
const QRegularExpression &sqlStatePattern()
{
    static const QRegularExpression pattern(QStringLiteral(":  ([0-9A-Z]{5}): "));
    return pattern;
}

// The server's SQLSTATE in the message of a failed attempt (the last one when several hosts were
// tried); empty when libpq failed before any server answered.
QString sqlStateOf(const QString &message)
{
    QString state;
    for (const QRegularExpressionMatch &match : sqlStatePattern().globalMatch(message))
        state = match.captured(1);
    return state;
}

// The message without what verbose errors add for the developer: the SQLSTATE and the server's
// source location (a line of its own, "LOCATION:  function, file.c:line").
QString readableMessage(QString message)
{
    static const QRegularExpression location(QStringLiteral("\\n[^\\n]*:  ([^\\n]*, )?[^\\n\\s]+\\.c:\\d+(?=\\n|$)"));
    message.replace(sqlStatePattern(), QStringLiteral(":  "));
    message.remove(location);
    return message.trimmed();
}

} // namespace

PostgresConnector::PostgresConnector(const QString &connectionText)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(connectionText.toUtf8().constData(), &error);
    if (!options) {
        if (!error)
            throw std::bad_alloc();
        const QString message = QString::fromUtf8(error).trimmed();
        PQfreemem(error);
        throw dbError(DbFault::ConnectionFailed, QString(), message);
    }
    bool timeoutGiven = false;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        m_keywords << QByteArray(option->keyword);
        m_values << QByteArray(option->val);
        if (m_keywords.last() == "connect_timeout") {
            // A text libpq cannot read as a number fails the attempt before any wait.
            timeoutGiven = true;
            m_timeoutSeconds = m_values.last().trimmed().toInt();
        }
    }
    PQconninfoFree(options);
    if (!timeoutGiven) {
        m_timeoutSeconds = timeoutSetting();
        setOption("connect_timeout", QByteArray::number(m_timeoutSeconds));
    }
    // The engine reads and writes every text as UTF-8.
    setOption("client_encoding", "UTF8");
}

void PostgresConnector::setOption(const QByteArray &keyword, const QByteArray &value)
{
    const qsizetype at = m_keywords.indexOf(keyword);
    if (at >= 0) {
        m_values[at] = value;
    } else {
        m_keywords << keyword;
        m_values << value;
    }
}

PGconn *PostgresConnector::connect() const
{
    std::vector<const char *> keywords, values;
    for (qsizetype i = 0; i < m_keywords.size(); ++i) {
        keywords.push_back(m_keywords[i].constData());
        values.push_back(m_values[i].constData());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);

    // libpq's own waiting (PQconnectdb) cannot be told apart by SQLSTATE afterwards: the attempt
    // runs step by step, with verbose errors, under this connector's deadline.
    PGconn *conn = PQconnectStartParams(keywords.data(), values.data(), 0);
    if (!conn)
        throw std::bad_alloc();
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    const QDeadlineTimer deadline = m_timeoutSeconds > 0 ? QDeadlineTimer(std::chrono::seconds(m_timeoutSeconds))
                                                         : QDeadlineTimer(QDeadlineTimer::Forever);
    bool timedOut = false;
    PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
    while (PQstatus(conn) != CONNECTION_BAD && polling != PGRES_POLLING_OK && polling != PGRES_POLLING_FAILED) {
        if (!waitForSocket(conn, polling == PGRES_POLLING_READING, deadline)) {
            timedOut = true;
            break;
        }
        polling = PQconnectPoll(conn);
    }
    if (!timedOut && PQstatus(conn) == CONNECTION_OK) {
        PQsetErrorVerbosity(conn, PQERRORS_DEFAULT);
        return conn;
    }

    const QString message = timedOut
                                ? QStringLiteral("no answer from the server within %1 seconds").arg(m_timeoutSeconds)
                                : QString::fromUtf8(PQerrorMessage(conn));
    const DbFault fault = connectionFault(sqlStateOf(message), PQconnectionNeedsPassword(conn) != 0);
    QString subject;
    if (fault == DbFault::FileMissing)
        subject = QString::fromUtf8(PQdb(conn));
    else if (fault == DbFault::ConnectionFailed) {
        subject = QString::fromUtf8(PQhost(conn));
        const QString port = QString::fromUtf8(PQport(conn));
        if (!port.isEmpty())
            subject += QLatin1Char(':') + port;
    }
    PQfinish(conn);
    throw dbError(fault, subject, readableMessage(message));
}

DbFault PostgresConnector::connectionFault(const QString &sqlState, bool passwordNeeded)
{
    // Class 28 is the server refusing the user or the password; 42501 a user without the right to
    // connect to that database.
    if (passwordNeeded || sqlState.startsWith(QLatin1String("28")) || sqlState == QLatin1String("42501"))
        return DbFault::LoginFailed;
    if (sqlState == QLatin1String("3D000"))
        return DbFault::FileMissing;
    // Class 08, a server starting up or shutting down, too many connections, or no server reached.
    return DbFault::ConnectionFailed;
}

} // namespace ado::detail
