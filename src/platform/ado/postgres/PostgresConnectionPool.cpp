#include "platform/ado/postgres/PostgresConnectionPool.h"

#include <QMutexLocker>
#include <libpq-fe.h>

#include <chrono>

namespace ado::detail {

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
    if (reusable) {
        // Nothing of this session may reach the next user, nor hold locks on the server meanwhile.
        PGresult *reset = PQexec(conn, "DISCARD ALL");
        reusable = PQresultStatus(reset) == PGRES_COMMAND_OK;
        PQclear(reset);
    }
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
