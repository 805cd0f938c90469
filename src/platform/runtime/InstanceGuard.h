#pragma once

#include <QString>

namespace platform {

// The mark of a running copy of the program: an exclusive lock on a file, held while the guard
// lives. The system lets the lock go when the process ends in any way, a crash included, so a file
// left behind never keeps a new copy from starting; what the file holds does not matter, and it is
// never removed (removing it would let a later copy lock a new file beside a held one).
class InstanceGuard
{
public:
    enum class Outcome {
        Taken,         // this copy holds the lock now (or already held it)
        HeldElsewhere, // another copy holds it
        Unavailable,   // the file could not be opened or locked for another reason (see problem())
    };

    explicit InstanceGuard(const QString &path);
    ~InstanceGuard();
    InstanceGuard(const InstanceGuard &) = delete;
    InstanceGuard &operator=(const InstanceGuard &) = delete;

    Outcome take();
    bool held() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
    int m_fd = -1;
};

} // namespace platform
