#include "scheduler/firedstore.h"

#include "reminders/reminderfile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

const QString kFiredKey = QStringLiteral("fired");

// The user this program runs as, as the owner of a file: Qt makes sure the runtime folder is
// the user's own (and gives none otherwise). Where files have no owner id, every file has the
// same one.
uint OwnUserId()
{
    return QFileInfo(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).ownerId();
}

} // namespace

FiredStore::FiredStore(const QString &path) : FiredStore(path, OwnUserId()) {}

FiredStore::FiredStore(const QString &path, uint ownerId) : m_path(path), m_ownerId(ownerId) {}

QHash<QString, qint64> FiredStore::load() const
{
    QHash<QString, qint64> fired;
    // As the reminder reader does: only a plain file is opened, as a FIFO would wait for a
    // writer; and no link, nor a file another user could have put there.
    const QFileInfo info(m_path);
    if (info.isSymLink() || !info.isFile() || info.ownerId() != m_ownerId ||
        info.size() > kMaxReminderFileBytes)
        return fired;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return fired;
    const QJsonObject kept = QJsonDocument::fromJson(file.read(kMaxReminderFileBytes))
                                 .object()
                                 .value(kFiredKey)
                                 .toObject();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it.value().isDouble())
            fired.insert(it.key(), qint64(it.value().toDouble()));
    }
    return fired;
}

bool FiredStore::save(const QHash<QString, qint64> &fired) const
{
    QJsonObject kept;
    for (auto it = fired.begin(); it != fired.end(); ++it)
        kept.insert(it.key(), double(it.value()));
    const QJsonObject root{{kFiredKey, kept}};
    // A hidden temporary file that takes the name in one step: a full disk or a kill leaves
    // the old file whole; a link or a special file in its place is never written through.
    return WriteReminderFile(m_path, QJsonDocument(root).toJson(QJsonDocument::Compact));
}
