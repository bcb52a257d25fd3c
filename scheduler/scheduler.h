#pragma once

#include "reminders/clock.h"
#include "reminders/remindertable.h"
#include "scheduler/alarmactions.h"
#include "scheduler/snoozes.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>

#include <optional>

class FiredStore;
class StateStore;

// When a reminder rings next by its time, and which: row `index` of the table, at the local
// minute `at`.
struct NextRing
{
    QDateTime at;
    int index;
};

// Decides which reminders are due and takes their actions. It reads the program's one
// ReminderTable, which it holds by reference: a load replaces the table's contents and then
// calls tableReloaded().
//
// An occurrence is one reminder (its file name) at one due local minute, or at one real hour
// for the rules of the hour. Each fires at most once: what has fired is remembered for a day,
// across loads, edits and moves of the clock, and with a FiredStore across restarts.
// Occurrences that fell due while the program lost sight of the clock (the computer slept,
// the clock was set forward, the time zone changed to one further on) fire once, late, at the
// next tick, if they are at most a day old.
//
// The tick walks the table only in a minute due for some row (switched on or not, so that a
// check box ticked in its minute still rings it) with an occurrence that has not fired, and
// when it lost sight of the clock: it keeps that minute, and looks for the next one after it
// has passed, after a load, and when the clock was set back or shows another zone.
//
// A reminder snoozed from its message rings again after the chosen minutes, with its message
// and sound only; with a StateStore the snooze outlives a restart.
class Scheduler
{
public:
    // `store`, if any, keeps what has fired for the next start of the program; `state`, if
    // any, the snoozes.
    Scheduler(const ReminderTable &table, const Clock &clock, AlarmActions &actions,
              const FiredStore *store = nullptr, const StateStore *state = nullptr);

    // The tick pass, run by the application's tick twice a second.
    void CheckDueReminders();
    // The start-up pass, run once when the program starts.
    void CheckStartupReminders();
    // The user saved row `index` in the editor, or ticked or cleared its check box: a snooze
    // it had is dropped, the next ring is looked for again, and switched on, a reminder that
    // runs at start rings once now.
    void ReminderChanged(int index);

    // The reminder of file `fileName` rings again, message and sound only, `minutes` (one of
    // kSnoozeChoices) from now, which is also the choice offered next.
    void Snooze(const QString &fileName, int minutes);
    // The snooze length chosen last, kept across restarts; 10 minutes at first.
    int SnoozeMinutes() const { return m_snoozes.minutes(); }
    struct PendingSnooze
    {
        QDateTime at; // in the clock's zone
        QString fileName;
    };
    // The snooze that rings next, if any.
    std::optional<PendingSnooze> NextSnooze() const;

    // Fires row `index` if the current minute is due for it and has not fired it yet.
    void FireReminder(int index);
    void FireStartupReminder(int index);

    // The table was loaded anew; what has fired is still remembered. The snoozes of reminders
    // gone or switched off are dropped.
    void tableReloaded();

    // The first minute from now on at which a switched-on row rings by its time or a snooze,
    // as the tick will fire it, and the first such row; none when no row will. A rule of a day and
    // month is looked for kSearchYears ahead; the start-up rules never ring by time.
    std::optional<NextRing> nextRing();
    // Rises whenever nextRing() may say something new other than through its minute passing:
    // a load, a check box, the clock set or moved to another zone, a late firing, a snooze.
    quint64 changes() const { return m_changes; }

private:
    class Minutes;
    struct Tick
    {
        qint64 wallMs;
        qint64 monotonicMs;
        // The zone's offset from UTC the clock showed the tick in.
        int offsetSecs;
    };
    struct Fired
    {
        qint64 monotonicMs;
        qint64 wallMs; // since the epoch, UTC
    };

    // Fires, late and once a reminder, the occurrences that have not fired among the readings
    // a change of zone passed over at `since` (shown as `sinceBefore` until then), and those
    // due in the real minutes that began after `since`, up to `now`.
    void catchUp(const QDateTime &sinceBefore, const QDateTime &since, const QDateTime &now);
    // Fires row `index` on time for the first of `due` that it has not fired.
    void fireOnTime(int index, const Minutes &due);
    template <typename Visit> void walkSwitchedOnRows(Visit visit);
    // Hands take() each occurrence of row `index` among the readings of `minutes` that has not
    // fired, in order, for as long as take() returns true.
    template <typename Take>
    void forEachUnfired(int index, const Minutes &minutes, Take take) const;
    // Whether the tick's walk is due in the real minute of `now`; finds the next due minute when
    // the one kept has passed or is no longer known.
    bool dueNow(const QDateTime &now);
    // The first real minute from `from` (a minute's start) at which a row that `take` accepts
    // has an occurrence that has not fired, however the clocks go forward or back, with the
    // first such row.
    std::optional<NextRing> nextFrom(const QDateTime &from,
                                     bool (*take)(const ReminderTable &, int));
    void forgetNextDue();
    void remember(const QString &occurrence);
    // Hands what has fired to the store: at the first firing of a pass before its actions
    // start, so that a crash in them never rings it again at the next start; later firings of
    // the same pass are written once, at its end (finishPass), as a write per firing would
    // rewrite the whole store for each of thousands of reminders caught up after a sleep.
    void keep();
    void finishPass();
    void writeStore() const;
    // Takes up what the store kept from an earlier run, once, at the first look at the clock.
    void recall();
    void forgetOld(qint64 monotonicMs);
    // `late`: the time the reminder was due, or null when it fires on time. `snoozed`: it
    // rings again after a snooze, and only tells.
    void runActions(int index, const QTime &late, bool snoozed = false);
    // Rings the snoozes whose time has come: late when their minute has passed, not at all
    // when over a day late or their reminder is gone or switched off.
    void fireDueSnoozes(const QDateTime &now);

    const ReminderTable &m_table;
    const Clock &m_clock;
    AlarmActions &m_actions;
    const FiredStore *m_store;
    Snoozes m_snoozes;
    bool m_recalled = false;
    bool m_keptThisPass = false; // the store was written in the pass under way
    bool m_unkept = false;       // something fired since
    // The occurrences that have fired, with the times they fired at.
    QHash<QString, Fired> m_fired;
    // The latest day of the occurrences that have fired: later ones need not be looked up.
    QDate m_lastFiredDay;
    qint64 m_forgottenAt = 0;
    std::optional<Tick> m_lastTick;
    // Counts the loads, so a pass notices when an action led to one.
    quint64 m_generation = 0;
    quint64 m_changes = 0;
    // The tick's next due real minute, found at the real minute `fromMs` (ms since the epoch).
    struct NextDue
    {
        qint64 fromMs;
        qint64 dueMs;
    };
    std::optional<NextDue> m_nextDue;
};

// The line about the next ring that the tray icon's tooltip and "--list --next" show, by the
// day of `now`.
QString NextRingLine(const std::optional<NextRing> &next, const ReminderTable &table,
                     const QDateTime &now);
