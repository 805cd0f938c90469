#include "platform/runtime/InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

InstanceGuard::InstanceGuard(const QString &path)
    : m_path(path)
{
}

InstanceGuard::~InstanceGuard()
{
    if (m_fd >= 0)
        ::close(m_fd); // lets the lock go
}

InstanceGuard::Outcome InstanceGuard::take()
{
    if (m_fd >= 0)
        return Outcome::Taken;
    m_problem.clear();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Opened, never created through a link another user may have put in its place.
    const QByteArray name = QFile::encodeName(m_path);
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_problem = QString::fromLocal8Bit(std::strerror(errno));
        return Outcome::Unavailable;
    }
    // An exclusive lock of this open file, not of the process: a second guard of the same process
    // on the same file is refused as another copy would be.
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK)
            return Outcome::HeldElsewhere;
        m_problem = QString::fromLocal8Bit(std::strerror(reason));
        return Outcome::Unavailable;
    }
    // The process number, for a person who looks at the file; nothing reads it.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::write(fd, pid.constData(), size_t(pid.size())) < 0) {
        // Only information: the lock holds without it.
    }
    m_fd = fd;
    return Outcome::Taken;
}

} // namespace platform
