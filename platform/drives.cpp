/*
 * Gathers the drive roots the sound browser lists, drive letters plus mounted volumes, kept once
 * each and sorted without regard to case, and turns a root into the text the drive list shows.
 */
#include "platform/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

bool HasDriveLetter(const QString &path)
{
    return path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':');
}

QStringList SystemDriveRoots()
{
    QStringList roots;
    // Drive letters are listed also when no medium is in them; choosing one says so.
    for (const QFileInfo &drive : QDir::drives())
        roots << drive.absoluteFilePath();
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QFileInfo place(volume.rootPath());
        // Single files mounted into containers are no drives.
        if (volume.isValid() && !(place.exists() && !place.isDir()))
            roots << volume.rootPath();
    }
    // A root reported by both sources, such as a drive letter that is also a mounted volume, is
    // kept once.
    roots.removeDuplicates();
    std::sort(roots.begin(), roots.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return roots;
}

bool SystemDriveReady(const QString &root)
{
    const QStorageInfo storage(root);
    return storage.isValid() && storage.isReady();
}

QString DriveText(const QString &root)
{
    // "C:/" shows as "c:".
    if (HasDriveLetter(root))
        return root.left(2).toLower();
    QString text = root;
    // Trailing slashes go except a lone one: "/media/usb/" gives "/media/usb", while "/" stays
    // "/".
    while (text.size() > 1 && text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return QDir::toNativeSeparators(text);
}
