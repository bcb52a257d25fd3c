#include "app/programdirectory.h"
#include "reminders/remindertable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool CanKeepReminders(const QString &folder)
{
    const QFileInfo msg(MsgFolder(folder));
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

std::optional<QString> ProgramDir(const QString &dir, QString *error)
{
    if (dir.isEmpty())
        return DefaultProgramDir(QCoreApplication::applicationDirPath());
    const QFileInfo info(dir);
    if (!info.exists()) {
        *error = QStringLiteral("The folder %1 does not exist.").arg(dir);
        return std::nullopt;
    }
    if (!info.isDir()) {
        *error = QStringLiteral("%1 is not a folder.").arg(dir);
        return std::nullopt;
    }
    return info.absoluteFilePath();
}
