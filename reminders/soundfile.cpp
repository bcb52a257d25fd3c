#include "reminders/soundfile.h"

#include <QDir>
#include <QFileInfo>

QString LocalSoundFile(const QString &programDir, const QString &soundSpec)
{
    if (soundSpec.isEmpty())
        return QString();
    // Two leading separators name a network share on Windows: never reached out to.
    const QString slashed = QDir::fromNativeSeparators(soundSpec);
    if (slashed.startsWith(QLatin1String("//")))
        return QString();
    const QString path = QDir::cleanPath(QDir(programDir).absoluteFilePath(slashed));
    // Only a regular file (or a link to one): a FIFO or a device would block whoever reads it.
    return QFileInfo(path).isFile() ? path : QString();
}
