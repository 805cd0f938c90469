#include "platform/ado/postgres/PostgresConnectionPool.h"

#include <QMutexLocker>
#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <climits>
#include <cstdlib>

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
    // Made on the heap and never freed, so that a global object that closes its connection late in
    // the program's end still finds it. The kept connections are finished at the end: the handler
    // is registered after every object made before the pool, so it runs before their destructors.
    static PostgresConnectionPool *const pool = [] {
        auto *made = new PostgresConnectionPool;
        std::atexit([] { instance().finishAll(); });
        return made;
    }();
    return *pool;
}

void PostgresConnectionPool::finishAll()
{
    QMutexLocker lock(&m_mutex);
    m_ended = true;
    for (const Idle &idle : m_idle)
        PQfinish(idle.conn);
    m_idle.clear();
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
    if (reusable) {
        QMutexLocker lock(&m_mutex);
        reusable = !m_ended;
    }
    if (reusable)
        reusable = resetSession(conn, kResetWaitMs);
    if (!reusable) {
        PQfinish(conn);
        return;
    }
    QMutexLocker lock(&m_mutex);
    if (m_ended) { // the program ended while the session was reset
        lock.unlock();
        PQfinish(conn);
        return;
    }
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
