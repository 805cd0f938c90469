#pragma once

#include <functional>

// Calls `onWait` each time an SQLite connection of this process sleeps while waiting for a lock
// that another connection holds (the waits of its busy timeout), so that a test can act exactly
// while a writer waits instead of guessing how long it would take to get there. Applies to the
// connections opened after the first call; a later call replaces the callback (empty: none).
void setLockWaitSignal(std::function<void()> onWait);
