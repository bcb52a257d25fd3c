#include "scheduler/ownfile.h"

#include "reminders/reminderfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

// Qt makes sure the runtime folder is the user's own (and gives none otherwise). Where files
// have no owner id, every file has the same one.
uint OwnUserId()
{
    return QFileInfo(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).ownerId();
}

QJsonObject ReadOwnFile(const QString &path, uint ownerId)
{
    // As the reminder reader does: only a plain file is opened, as a FIFO would wait for a
    // writer; and no link, nor a file another user could have put there.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.ownerId() != ownerId ||
        info.size() > kMaxReminderFileBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.read(kMaxReminderFileBytes)).object();
}

bool WriteOwnFile(const QString &path, const QJsonObject &contents)
{
    // A hidden temporary file that takes the name in one step: a full disk or a kill leaves
    // the old file whole; a link or a special file in its place is never written through.
    return WriteReminderFile(path, QJsonDocument(contents).toJson(QJsonDocument::Compact));
}
