#pragma once

#include "platform/ado/Connection.h"

#include <memory>

namespace ado {
class TransactionGuard;
}

// The transaction of one script run on the program's connection. A run started while another runs
// (an event command set off by a field the first one writes) joins it as a savepoint. The writes of
// a run land when it commits, or none of them when it is destroyed uncommitted.
class ScriptRun
{
public:
    ScriptRun();
    ~ScriptRun();
    ScriptRun(const ScriptRun &) = delete;
    ScriptRun &operator=(const ScriptRun &) = delete;

    void commit();
    // Takes back what the run wrote so far.
    void rollback();

    // Before a window opens in which the user saves: the outermost run commits what it wrote so
    // far and goes on in a new transaction, so that nothing the user saves is taken back with it.
    static void commitSoFar();

private:
    ado::ConnectionPtr m_connection;
    std::unique_ptr<ado::TransactionGuard> m_guard;
    ScriptRun *m_outer = nullptr;
};
