#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// The lengths a snooze may have, in minutes, and the one offered before any was chosen.
inline constexpr std::array<int, 5> kSnoozeChoices{5, 10, 15, 30, 60};
inline constexpr int kDefaultSnoozeMinutes = 10;

// What the state file keeps: each snoozed reminder (its file name) with the moment it rings
// again, in milliseconds since the epoch (UTC), and the length of the last snooze chosen.
struct SnoozeState
{
    QHash<QString, qint64> due;
    int minutes = kDefaultSnoozeMinutes;
};

// The file beside the reminders that keeps the snoozes across restarts and sleeps. Trusted,
// read and written as the file of what has fired is (see ownfile.h); a length that is none of
// the choices reads as the default.
class StateStore
{
public:
    explicit StateStore(const QString &path);
    StateStore(const QString &path, uint ownerId);
    virtual ~StateStore() = default;

    SnoozeState load() const;
    virtual bool save(const SnoozeState &state) const;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    uint m_ownerId;
};

// One snoozed reminder.
struct Snooze
{
    QString fileName;
    qint64 dueWallMs;
    // When it is due by the monotonic clock of this run, so that a wall clock set back does
    // not put it off; unknown (the largest value) for a snooze kept from an earlier run.
    qint64 dueMonotonicMs;
};

// The snoozed reminders, at most one each, and the length of the last snooze chosen; every
// change goes to the store at once. There are only as many as the user snoozed, so a tick
// looks at these and never at the table.
class Snoozes
{
public:
    explicit Snoozes(const StateStore *store);

    // Snoozes `fileName`, replacing a snooze it had, and remembers `minutes` as the choice.
    void add(const QString &fileName, int minutes, qint64 nowWallMs, qint64 nowMonotonicMs);
    void drop(const QString &fileName);
    void dropIf(const std::function<bool(const QString &fileName)> &drop);
    // Takes out a snooze whose moment has come by either clock, if any.
    std::optional<Snooze> takeDue(qint64 wallMs, qint64 monotonicMs);
    // The snooze that comes first by either clock, its dueWallMs the wall-clock moment that is.
    std::optional<Snooze> earliest(qint64 wallMs, qint64 monotonicMs) const;
    int minutes() const { return m_minutes; }

private:
    void save() const;

    const StateStore *m_store;
    QList<Snooze> m_snoozes;
    int m_minutes = kDefaultSnoozeMinutes;
};
