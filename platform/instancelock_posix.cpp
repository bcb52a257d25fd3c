// POSIX: flock on the open file.
#include "platform/instancelock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

InstanceLock::~InstanceLock()
{
    if (m_handle != kNoHandle)
        ::close(int(m_handle)); // and the lock goes with it
}

InstanceLock::Result InstanceLock::lock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Never waits: a FIFO in the lock's place would block an ordinary open.
    const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0644);
    // A lock file that exists in a folder we may not write to still takes a lock.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        const int writeError = errno;
        fd = ::open(name.constData(), O_RDONLY | flags);
        if (fd < 0)
            errno = writeError;
    }
    struct stat info = {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
        errno = EISDIR;
    }
    if (fd < 0) {
        m_error = errno == EISDIR
                      ? QStringLiteral("something that is not a lock file is in its place")
                      : SystemError(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        m_error = SystemError(error);
        return Result::Failed;
    }
    m_handle = fd;
    return Result::Locked;
}
