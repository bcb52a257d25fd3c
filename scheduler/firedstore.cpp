/*
 * Reads and writes the fired occurrences as one JSON object under "fired", mapping each key to its
 * wall-clock milliseconds.
 */
#include "scheduler/firedstore.h"

#include "scheduler/ownfile.h"

#include <QJsonObject>

namespace {

const QString kFiredKey = QStringLiteral("fired");

} // namespace

FiredStore::FiredStore(const QString &path) : FiredStore(path, OwnUserId()) {}

FiredStore::FiredStore(const QString &path, uint ownerId) : m_path(path), m_ownerId(ownerId) {}

QHash<QString, qint64> FiredStore::load() const
{
    QHash<QString, qint64> fired;
    const QJsonObject kept = ReadOwnFile(m_path, m_ownerId).value(kFiredKey).toObject();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        // Values that are not numbers are skipped. Each count crosses JSON as a double, so it is
        // exact only up to 2^53 ms.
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
    return WriteOwnFile(m_path, QJsonObject{{kFiredKey, kept}});
}
