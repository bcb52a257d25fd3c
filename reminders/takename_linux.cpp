#include "reminders/takename.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio> // renameat2
#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates `path` only where no entry holds it, and writes the bytes straight into it, forced to
// disk. A kill in the middle leaves the file short of its "[end]": no reminder, and nothing
// else replaced.
TakenName WriteNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const QFileInfo entry(path);
        return entry.exists() || entry.isSymLink() ? TakenName::Occupied : TakenName::Failed;
    }
    const bool whole =
        file.write(bytes) == bytes.size() && file.flush() && ::fdatasync(file.handle()) == 0;
    file.close();
    if (whole && file.error() == QFileDevice::NoError)
        return TakenName::Taken;
    file.remove();
    return TakenName::Failed;
}

} // namespace

TakenName TakeNameWithoutLink(const QString &temporary, const QString &path,
                              const QByteArray &bytes)
{
    // The kernel's FAT and exFAT rename without replacing; FAT through FUSE (fusefat) refuses
    // the flag with EINVAL, and there the name is taken by creating the file exclusively.
    if (::renameat2(AT_FDCWD, QFile::encodeName(temporary).constData(), AT_FDCWD,
                    QFile::encodeName(path).constData(), RENAME_NOREPLACE) == 0)
        return TakenName::Taken;
    if (errno == EEXIST)
        return TakenName::Occupied;
    if (errno != EINVAL && errno != ENOSYS)
        return TakenName::Failed;
    return WriteNewFile(path, bytes);
}
