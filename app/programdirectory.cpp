/*
 * Decides which folder holds msg. A given --dir is checked and made absolute; without one, the
 * executable's folder is used when a probe file can be created in its msg, and otherwise the
 * user's data folder. The first time the data folder is chosen while msg beside the executable
 * holds reminders, they are copied across without replacing anything. A marker file then stops
 * later starts from copying again. describe turns that outcome into one console line.
 */
#include "app/programdirectory.h"
#include "reminders/remindertable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

// In the data folder once the reminders beside the executable were copied in: later starts
// neither copy nor say anything again.
const QString kCopiedMarker = QStringLiteral(".klokkavard-copied");

// Copies the reminders of `from` into `to`, never replacing a file there.
CopiedReminders CopyReminders(const QString &from, const QString &to)
{
    // The three name lists start empty, so when msg cannot be made in the target the result's
    // any() is false and nothing is told.
    CopiedReminders result{from, to, {}, {}, {}};
    if (!QDir().mkpath(to))
        return result;
    for (const QString &name : ListReminderFolder(from)) {
        const QString target = QDir(to).filePath(name);
        // A name already present counts as kept whatever its contents, so a reminder edited in the
        // data folder is never overwritten by the older one beside the executable.
        if (QFileInfo::exists(target))
            result.kept << name;
        else if (QFile::copy(QDir(from).filePath(name), target))
            result.copied << name;
        else
            result.failed << name;
    }
    return result;
}

void WriteMarker(const QString &dataDir, const QString &from)
{
    QSaveFile marker(QDir(dataDir).filePath(kCopiedMarker));
    if (marker.open(QIODevice::WriteOnly)) {
        // Only the marker's existence is checked on later starts; the source folder written into
        // it is there for a reader.
        marker.write(QDir::toNativeSeparators(from).toUtf8() + '\n');
        marker.commit();
    }
}

} // namespace

QString CopiedReminders::describe() const
{
    QString text = QStringLiteral("the program's folder cannot be written, so reminders are kept "
                                  "in %1; %2 reminder(s) copied there from %3")
                       .arg(QDir::toNativeSeparators(to))
                       .arg(copied.size())
                       .arg(QDir::toNativeSeparators(from));
    if (!kept.isEmpty())
        text += QStringLiteral("; already there, so not replaced: %1").arg(kept.join(u", "));
    if (!failed.isEmpty())
        text += QStringLiteral("; could not be copied: %1").arg(failed.join(u", "));
    return text + u'.';
}

bool CanKeepReminders(const QString &folder)
{
    const QString msg = MsgFolder(folder);
    if (!QDir().mkpath(msg) || !QFileInfo(msg).isDir())
        return false;
    // A name the start-up clean-up removes, should the program be killed right here.
    QTemporaryFile probe(QDir(msg).filePath(QStringLiteral(".klokkavard-probe.tmp.XXXXXX")));
    // The probe file is removed when it goes out of scope, so a successful check leaves only msg
    // behind.
    return probe.open();
}

QString DefaultProgramDir(const QString &executableDir, const QString &dataDir,
                          CopiedReminders *copied)
{
    if (CanKeepReminders(executableDir))
        return executableDir;
    QDir().mkpath(dataDir);
    const QString beside = MsgFolder(executableDir);
    // In both of these cases *copied is left as the caller gave it, normally empty, so any() is
    // false and nothing is reported.
    if (QFileInfo::exists(QDir(dataDir).filePath(kCopiedMarker)) ||
        ListReminderFolder(beside).isEmpty())
        return dataDir;
    CopiedReminders result = CopyReminders(beside, MsgFolder(dataDir));
    // Where a copy failed, the next start tries again and says so again.
    if (result.failed.isEmpty())
        WriteMarker(dataDir, beside);
    if (copied)
        *copied = result;
    return dataDir;
}

std::optional<QString> ProgramDir(const QString &dir, QString *error, CopiedReminders *copied)
{
    // Only this default path can fill *copied; an explicit folder never triggers a copy.
    if (dir.isEmpty())
        return DefaultProgramDir(
            QCoreApplication::applicationDirPath(),
            QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), copied);
    const QFileInfo info(dir);
    if (!info.exists()) {
        *error = QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(dir));
        return std::nullopt;
    }
    if (!info.isDir()) {
        *error = QStringLiteral("%1 is not a folder.").arg(QDir::toNativeSeparators(dir));
        return std::nullopt;
    }
    // A relative --dir is resolved against the current working directory here.
    return info.absoluteFilePath();
}
