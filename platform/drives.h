#pragma once

#include <QString>
#include <QStringList>

// The system's drives, as the sound browser lists them: the drive letters (also those without
// a medium) and the mounted volumes, their root folders with '/' separators ("C:/" on Windows,
// mount points elsewhere), sorted without regard to case.
QStringList SystemDriveRoots();
// False when the device is unavailable (an empty removable drive, a volume gone away).
bool SystemDriveReady(const QString &root);

// Whether a path begins with a drive letter ("c:", "C:/Music"); such paths ignore case, as
// their system does.
bool HasDriveLetter(const QString &path);

// A drive as the drive list shows it: "c:" for a drive letter, the mount point otherwise.
QString DriveText(const QString &root);
