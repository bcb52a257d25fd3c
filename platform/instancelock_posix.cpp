// POSIX: flock on the open file.
#include "platform/instancelock.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
    // Never waits: a FIFO in the lock's place would block an ordinary open. Never follows a
    // link: another user could have planted one where a folder lets them.
    const int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0600);
    // A lock file that exists in a folder we may not write to still takes a lock.
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        const int writeError = errno;
        fd = ::open(name.constData(), O_RDONLY | flags);
        if (fd < 0)
            errno = writeError;
    }
    struct stat info = {};
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        m_error = errno == ELOOP || errno == EISDIR
                      ? QStringLiteral("something that is not a lock file is in its place")
                      : SystemError(errno);
        return Result::Failed;
    }
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        m_error = S_ISREG(info.st_mode)
                      ? QStringLiteral("the lock file belongs to another user")
                      : QStringLiteral("something that is not a lock file is in its place");
        return Result::Failed;
    }
    // A file an earlier version left readable by all: nobody else may open it any more.
    if ((info.st_mode & 077) != 0)
        ::fchmod(fd, 0600);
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

bool InstanceLock::IsUsersOwnFile(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

QString InstanceLock::UsersOwnFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString InstanceLock::NameOnDisk(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}
