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

    // While a window in which the user saves is open: the outermost run commits what it wrote so
    // far, holds no transaction while the window is open, and goes on in a new one after it, so
    // that nothing the user saves is taken back with the run.
    class WindowPause
    {
    public:
        WindowPause();
        ~WindowPause();
        WindowPause(const WindowPause &) = delete;
        WindowPause &operator=(const WindowPause &) = delete;

    private:
        ScriptRun *m_run = nullptr;
    };

private:
    ado::ConnectionPtr m_connection;
    std::unique_ptr<ado::TransactionGuard> m_guard;
    ScriptRun *m_outer = nullptr;
};
