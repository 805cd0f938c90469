#include "support/db/LockWaitSignal.h"

#include <sqlite3.h>

namespace {

std::function<void()> &callback()
{
    static std::function<void()> onWait;
    return onWait;
}

sqlite3_vfs *g_system = nullptr;
sqlite3_vfs g_signalling;

// SQLite's busy timeout sleeps through the file system layer of the connection between its tries.
int sleepSignalling(sqlite3_vfs *, int microseconds)
{
    if (const std::function<void()> onWait = callback())
        onWait();
    return g_system->xSleep(g_system, microseconds);
}

} // namespace

void setLockWaitSignal(std::function<void()> onWait)
{
    callback() = std::move(onWait);
    if (g_system)
        return;
    sqlite3_initialize();
    g_system = sqlite3_vfs_find(nullptr);
    // The system's layer in all but its sleep, made the default for the connections opened next.
    g_signalling = *g_system;
    g_signalling.zName = "lock-wait-signal";
    g_signalling.pNext = nullptr;
    g_signalling.xSleep = sleepSignalling;
    sqlite3_vfs_register(&g_signalling, 1);
}
