/*
 * Keeps the snoozed reminders in a list, each with a wall-clock and a monotonic due time, plus the
 * last snooze length chosen, and writes every change to a JSON state file through StateStore. On
 * load, a length that is not a choice falls back to the default. Entries whose key is empty or
 * holds "/", or whose value is not a number, are skipped. Snoozes read from the file have no
 * monotonic time, so they ring by the wall clock alone.
 */
#include "scheduler/snoozes.h"

#include "scheduler/ownfile.h"

#include <QJsonObject>

#include <algorithm>
#include <limits>

namespace {

const QString kSnoozesKey = QStringLiteral("snoozes");
const QString kMinutesKey = QStringLiteral("snoozeMinutes");
constexpr qint64 kMinuteMs = 60 * 1000;
// The largest value, so a monotonic comparison against it never comes true.
constexpr qint64 kUnknownMs = std::numeric_limits<qint64>::max();

bool IsChoice(int minutes)
{
    return std::find(kSnoozeChoices.begin(), kSnoozeChoices.end(), minutes) != kSnoozeChoices.end();
}

} // namespace

StateStore::StateStore(const QString &path) : StateStore(path, OwnUserId()) {}

StateStore::StateStore(const QString &path, uint ownerId) : m_path(path), m_ownerId(ownerId) {}

SnoozeState StateStore::load() const
{
    const QJsonObject kept = ReadOwnFile(m_path, m_ownerId);
    SnoozeState state;
    // A missing or non-numeric value reads as 0, which is no choice, so the default stays.
    const int minutes = kept.value(kMinutesKey).toInt();
    if (IsChoice(minutes))
        state.minutes = minutes;
    const QJsonObject snoozes = kept.value(kSnoozesKey).toObject();
    for (auto it = snoozes.begin(); it != snoozes.end(); ++it) {
        // A file name holds no "/": anything else names no reminder.
        if (it.value().isDouble() && !it.key().isEmpty() && !it.key().contains(u'/'))
            state.due.insert(it.key(), qint64(it.value().toDouble()));
    }
    return state;
}

bool StateStore::save(const SnoozeState &state) const
{
    QJsonObject snoozes;
    for (auto it = state.due.begin(); it != state.due.end(); ++it)
        snoozes.insert(it.key(), double(it.value()));
    return WriteOwnFile(m_path, QJsonObject{{kSnoozesKey, snoozes}, {kMinutesKey, state.minutes}});
}

Snoozes::Snoozes(const StateStore *store) : m_store(store)
{
    if (!m_store)
        return;
    const SnoozeState kept = m_store->load();
    m_minutes = kept.minutes;
    for (auto it = kept.due.begin(); it != kept.due.end(); ++it)
        m_snoozes << Snooze{it.key(), it.value(), kUnknownMs};
}

void Snoozes::add(const QString &fileName, int minutes, qint64 nowWallMs, qint64 nowMonotonicMs)
{
    if (!IsChoice(minutes))
        return;
    m_minutes = minutes;
    // Removing first keeps at most one snooze per file. An empty name only records the length and
    // clears the entry.
    m_snoozes.removeIf([&](const Snooze &s) { return s.fileName == fileName; });
    if (!fileName.isEmpty())
        m_snoozes << Snooze{fileName, nowWallMs + minutes * kMinuteMs,
                            nowMonotonicMs + minutes * kMinuteMs};
    save();
}

void Snoozes::drop(const QString &fileName)
{
    dropIf([&](const QString &name) { return name == fileName; });
}

void Snoozes::dropIf(const std::function<bool(const QString &fileName)> &drop)
{
    if (m_snoozes.removeIf([&](const Snooze &s) { return drop(s.fileName); }) > 0)
        save();
}

std::optional<Snooze> Snoozes::takeDue(qint64 wallMs, qint64 monotonicMs)
{
    for (qsizetype i = 0; i < m_snoozes.size(); ++i) {
        if (m_snoozes[i].dueWallMs <= wallMs || m_snoozes[i].dueMonotonicMs <= monotonicMs) {
            const Snooze due = m_snoozes.takeAt(i);
            // Written before it rings: a crash in its actions never rings it again.
            save();
            return due;
        }
    }
    return {};
}

std::optional<Snooze> Snoozes::earliest(qint64 wallMs, qint64 monotonicMs) const
{
    std::optional<Snooze> first;
    for (Snooze snooze : m_snoozes) {
        // With a wall due time 10 minutes off but a monotonic one 5,000 ms off, the estimate
        // becomes now + 5,000 ms.
        if (snooze.dueMonotonicMs != std::numeric_limits<qint64>::max())
            snooze.dueWallMs =
                std::min(snooze.dueWallMs, wallMs + (snooze.dueMonotonicMs - monotonicMs));
        if (!first || snooze.dueWallMs < first->dueWallMs)
            first = snooze;
    }
    return first;
}

void Snoozes::save() const
{
    if (!m_store)
        return;
    SnoozeState state;
    state.minutes = m_minutes;
    for (const Snooze &s : m_snoozes)
        state.due.insert(s.fileName, s.dueWallMs);
    m_store->save(state);
}
