#include "app/programdirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool CanKeepReminders(const QString &folder)
{
    const QFileInfo msg(QDir(folder).filePath(QStringLiteral("msg")));
    if (msg.exists())
        return msg.isDir() && msg.isWritable();
    return QFileInfo(folder).isWritable();
}

} // namespace

QString DefaultProgramDir(const QString &executableDir)
{
    if (CanKeepReminders(executableDir))
        return executableDir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return data;
}
