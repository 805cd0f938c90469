#pragma once

#include "platform/ado/Connection.h"

#include <QString>

namespace ado {

// Keeps a group of writes together: all of them land, or none. On a connection outside a
// transaction it begins one; inside the caller's transaction it sets a savepoint, so that a failure
// takes back only this group and leaves the caller's work as it was.
//
// commit() makes the writes final. A guard that goes out of scope uncommitted rolls back; the
// destructor never throws, so the error that is unwinding stays the one the caller sees, and a
// rollback that fails as well (the connection closed underneath, say) is only logged.
class TransactionGuard
{
public:
    explicit TransactionGuard(Connection &connection);
    ~TransactionGuard();

    TransactionGuard(const TransactionGuard &) = delete;
    TransactionGuard &operator=(const TransactionGuard &) = delete;

    void commit();
    // True when the guard set a savepoint inside the caller's transaction.
    bool nested() const { return !m_savepoint.isEmpty(); }

private:
    void rollback();

    ConnectionPtr m_connection; // kept alive until the guard has finished
    QString m_savepoint;        // empty: the guard owns the transaction
    bool m_finished = false;
};

} // namespace ado
