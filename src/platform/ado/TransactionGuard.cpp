#include "platform/ado/TransactionGuard.h"

#include "platform/ado/Engine_p.h"

#include <QtDebug>
#include <exception>

namespace ado {

TransactionGuard::TransactionGuard(Connection &connection)
    : m_connection(connection.shared_from_this())
{
    if (m_connection->inTransaction()) {
        // Savepoints of one name nest: each release or rollback takes the newest.
        m_savepoint = QStringLiteral("korvane_guard");
        m_connection->engine().begin(m_savepoint);
    } else {
        m_connection->BeginTrans();
    }
}

TransactionGuard::~TransactionGuard()
{
    if (m_finished)
        return;
    try {
        rollback();
    } catch (const std::exception &e) {
        qWarning("Rolling back a failed write failed as well: %s", e.what());
    } catch (...) {
        qWarning("Rolling back a failed write failed as well");
    }
}

void TransactionGuard::commit()
{
    if (m_finished)
        return;
    if (nested())
        m_connection->engine().commit(m_savepoint);
    else
        m_connection->CommitTrans();
    // Only a commit that went through ends the guard: after a failed one the destructor rolls back.
    m_finished = true;
}

void TransactionGuard::rollback()
{
    m_finished = true;
    if (nested())
        m_connection->engine().rollback(m_savepoint);
    else
        m_connection->RollbackTrans();
}

} // namespace ado
