#pragma once

#include <QString>

// The single-instance lock of the start-up sequence, for tests: each uses a lock file of its own
// and lets it go again, where the program holds its lock until the process ends.
namespace Main_bas {
void SetInstanceLockPath(const QString &path);
void ReleaseInstanceLock();
} // namespace Main_bas
