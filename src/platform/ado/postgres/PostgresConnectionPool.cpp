#include "platform/ado/postgres/PostgresConnectionPool.h"

#include <QMutexLocker>
#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <climits>

namespace ado::detail {

namespace {

// Resets the session (temporary tables, locks, prepared statements, settings), waiting at most
// `waitMs` for the server: a close must not hang on a server that no longer answers.
bool resetSession(PGconn *conn, int waitMs)
{
    if (!PQsendQuery(conn, "DISCARD ALL"))
        return false;
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (!PQconsumeInput(conn))
            return false;
        if (!PQisBusy(conn))
            break;
        pollfd entry{};
        entry.fd = PQsocket(conn);
        entry.events = POLLIN;
        const qint64 remaining = deadline.remainingTime();
        if (entry.fd < 0 || remaining <= 0 || ::poll(&entry, 1, int(std::min<qint64>(remaining, INT_MAX))) <= 0)
            return false;
    }
    bool reset = true;
    while (PGresult *result = PQgetResult(conn)) {
        reset = reset && PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    return reset;
}

} // namespace

PostgresConnectionPool &PostgresConnectionPool::instance()
{
    static PostgresConnectionPool pool;
    return pool;
}

PostgresConnectionPool::~PostgresConnectionPool()
{
    for (const Idle &idle : m_idle)
        PQfinish(idle.conn);
}

PGconn *PostgresConnectionPool::take(const QString &connectionText)
{
    QMutexLocker lock(&m_mutex);
    dropExpired();
    // The most recently kept first: the likeliest to be alive.
    for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
        if (it->connectionText == connectionText) {
            PGconn *conn = it->conn;
            m_idle.erase(std::next(it).base());
            return conn;
        }
    }
    return nullptr;
}

void PostgresConnectionPool::give(const QString &connectionText, PGconn *conn)
{
    if (!conn)
        return;
    bool reusable = PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE;
    // Nothing of this session may reach the next user, nor hold locks on the server meanwhile.
    if (reusable)
        reusable = resetSession(conn, kResetWaitMs);
    if (!reusable) {
        PQfinish(conn);
        return;
    }
    QMutexLocker lock(&m_mutex);
    dropExpired();
    m_idle.push_back({connectionText, conn, QDeadlineTimer(std::chrono::seconds(kIdleSeconds))});
    while (m_idle.size() > size_t(kMaxIdle)) {
        PQfinish(m_idle.front().conn);
        m_idle.erase(m_idle.begin());
    }
}

void PostgresConnectionPool::dropExpired()
{
    while (!m_idle.empty() && m_idle.front().expires.hasExpired()) {
        PQfinish(m_idle.front().conn);
        m_idle.erase(m_idle.begin());
    }
}

} // namespace ado::detail
