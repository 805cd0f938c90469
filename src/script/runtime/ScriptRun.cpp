#include "script/runtime/ScriptRun.h"

#include "base/ConnectionLoss.h"
#include "base/Globals.h"
#include "db/DB_Base_cls.h"
#include "platform/ado/TransactionGuard.h"

namespace {
ScriptRun *gCurrentRun = nullptr; // runs happen on the window thread only
}

ScriptRun::ScriptRun() : m_outer(gCurrentRun)
{
    if (gDBBase) {
        // The commands tell a database gone as they meet it.
        const ConnectionLoss::Doing aside(ConnectionLoss::Work::Aside);
        m_connection = OpenedProgramConnection();
    }
    if (m_connection)
        m_guard = std::make_unique<ado::TransactionGuard>(*m_connection);
    gCurrentRun = this;
}

ScriptRun::~ScriptRun()
{
    m_guard.reset(); // an uncommitted guard rolls back, never throwing
    gCurrentRun = m_outer;
}

void ScriptRun::commit()
{
    if (m_guard)
        m_guard->commit();
    m_guard.reset();
}

void ScriptRun::rollback()
{
    m_guard.reset();
}

ScriptRun::WindowPause::WindowPause()
{
    ScriptRun *run = gCurrentRun;
    // A run inside another holds a savepoint only: the work is the outer run's to commit.
    if (!run || run->m_outer || !run->m_guard || run->m_guard->nested())
        return;
    run->m_guard->commit();
    run->m_guard.reset();
    m_run = run;
}

ScriptRun::WindowPause::~WindowPause()
{
    if (!m_run)
        return;
    try {
        m_run->m_guard = std::make_unique<ado::TransactionGuard>(*m_run->m_connection);
    } catch (...) {
        // The rest of the run then writes outside a transaction, as each write did before runs had one.
    }
}
