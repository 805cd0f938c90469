#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QString>

#include <vector>

typedef struct pg_conn PGconn;

namespace ado::detail {

// Server connections that were closed, kept a while for the next open with the same connection
// text: a new server session costs a process on the server and a cold catalogue there, and the
// program opens and closes connections freely. A connection comes here only when it is idle (no
// transaction) and its session was reset (temporary tables, locks, prepared statements and settings
// dropped), so that the next user finds it as new.
//
// The pool is never destroyed: a connection may be closed at any time of the program's end, by an
// object whose destructor runs after every function-local static. The connections it keeps are
// finished when the program ends; a connection closed after that is finished at once.
class PostgresConnectionPool
{
public:
    static PostgresConnectionPool &instance();

    PostgresConnectionPool(const PostgresConnectionPool &) = delete;
    PostgresConnectionPool &operator=(const PostgresConnectionPool &) = delete;

    // An idle connection of that text, or nullptr. The caller owns it and sets its session up again.
    PGconn *take(const QString &connectionText);
    // Keeps `conn` for a later open, or finishes it when it cannot be reused or too many are kept.
    void give(const QString &connectionText, PGconn *conn);

    static constexpr int kMaxIdle = 8;
    static constexpr int kIdleSeconds = 60;
    // How long a close waits for the server to reset the session; one that does not answer in time
    // is finished instead of kept.
    static constexpr int kResetWaitMs = 2000;

private:
    PostgresConnectionPool() = default;
    ~PostgresConnectionPool() = default;

    // At the program's end: finishes the kept connections and keeps none from then on.
    void finishAll();

    struct Idle
    {
        QString connectionText;
        PGconn *conn = nullptr;
        QDeadlineTimer expires;
    };

    // Finishes the connections kept longer than kIdleSeconds; the caller holds the mutex.
    void dropExpired();

    QMutex m_mutex;
    std::vector<Idle> m_idle; // the oldest first
    bool m_ended = false;     // the program is ending: nothing more is kept
};

} // namespace ado::detail
