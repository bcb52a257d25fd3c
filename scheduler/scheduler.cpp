#include "scheduler/scheduler.h"

#include "reminders/filewords.h"
#include "reminders/rules.h"
#include "scheduler/firedstore.h"

#include <QList>
#include <QStringView>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr qint64 kSecondMs = 1000;
constexpr qint64 kMinuteMs = 60 * kSecondMs;
constexpr qint64 kHourMs = 60 * kMinuteMs;
constexpr qint64 kDayMs = 24 * kHourMs;

// Between two ticks the wall clock moves as far as the monotonic clock, half a second. When
// it moves further by more than the small steps of a clock kept in time, it was set forward,
// or the computer slept (where the monotonic clock stands still in a suspend).
constexpr qint64 kClockMovedMs = 5 * kSecondMs;
// A tick this late: the computer slept (where the monotonic clock runs on in a suspend) or the
// program was stopped. A busy machine's ticks come far sooner.
constexpr qint64 kLongestTickMs = kMinuteMs;
// How old a missed occurrence may be and still fire.
constexpr qint64 kCatchUpMs = kDayMs;
// What has fired is remembered a day, and the hour the clocks repeat in autumn.
constexpr qint64 kRememberMs = kDayMs + kHourMs;
// The readings that a jump of the zone's offset skips are due in the minute after it; no
// zone has skipped more than a day.
constexpr qint64 kLongestSkipMs = kDayMs;

// Whether the date rule of row i is due on a day.
bool DayDue(const ReminderTable &t, int i, const DayTexts &day)
{
    const QString &code = t.DateRule[i];
    const DateRule &rule = DateRuleOfCode(code);
    return rule.due(rule.numbers(code, t.DateValue[i]), day);
}

// One local minute as the clock face shows it, due in one real minute.
struct Reading
{
    int day; // index into the day texts
    MinuteTexts shown;
    // The real minute's offset from UTC; it tells apart the two real hours that show the
    // same readings when the clocks are put back.
    int offsetSecs;
};

struct Occurrence
{
    QString key;
    QTime due;
};

// The occurrence of row i that a reading of a day due for that row stands for, if any. Its
// key is the file name and the due local minute, and for the rules of the hour also the
// offset, so that they ring in each real hour of a repeated one.
std::optional<Occurrence> DueOccurrence(const ReminderTable &t, int i, const QDate &date,
                                        const Reading &r)
{
    const QString &code = t.TimeRule[i];
    const TimeRule &rule = TimeRuleOfCode(code);
    const std::optional<TimeDue> due = rule.due(rule.numbers(code, t.TimeValue[i]), r.shown);
    if (!due)
        return {};
    // A file name holds no "/", so no two keys run together.
    QString key = t.FileName[i] + u'/' + date.toString(Qt::ISODate) + u' ' +
                  due->at.toString(QStringLiteral("H:mm"));
    if (due->eachRealHour)
        key += u' ' + QString::number(r.offsetSecs);
    return Occurrence{key, due->at};
}

// The start of the local minute that holds `moment`.
QDateTime MinuteStart(const QDateTime &moment)
{
    const QTime time = moment.time();
    return moment.addMSecs(-(time.second() * kSecondMs + time.msec()));
}

// A reading as a plain date and time, compared without any zone.
QDateTime PlainReading(const QDateTime &moment)
{
    return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

// The wall clock left the ticks behind: it moved on further than real time did, or real time
// went on without a tick. Set back, it has missed nothing: the minutes it passes again get
// their ticks, and what fired in them is remembered.
bool LostSight(qint64 wallStepMs, qint64 realStepMs)
{
    return wallStepMs > 0 &&
           (wallStepMs - realStepMs > kClockMovedMs || realStepMs > kLongestTickMs);
}

} // namespace

// Local readings, each due in a real minute, with the date texts of their days.
class Scheduler::Minutes
{
public:
    // Adds the readings due in the real minute that begins at `start`: its own, and at the
    // first minute after the clocks were put forward, the ones they skipped. `previous` is the
    // start of the real minute before.
    void add(const QDateTime &previous, const QDateTime &start)
    {
        const QDateTime before = PlainReading(previous);
        const QDateTime shown = PlainReading(start);
        const int offset = start.offsetFromUtc();
        if (before.msecsTo(shown) <= kLongestSkipMs) {
            for (QDateTime r = before.addMSecs(kMinuteMs); r < shown; r = r.addMSecs(kMinuteMs))
                addReading(r, true, offset);
        }
        addReading(shown, false, offset);
    }

    // Adds the readings a change of zone passed over: those of the minutes after the one of
    // `before`, up to the one of `after`, both one moment in the old and the new zone.
    void addPassed(const QDateTime &before, const QDateTime &after)
    {
        const QDateTime shown = PlainReading(MinuteStart(after));
        QDateTime r = std::max(PlainReading(MinuteStart(before)), shown.addMSecs(-kCatchUpMs));
        for (r = r.addMSecs(kMinuteMs); r <= shown; r = r.addMSecs(kMinuteMs))
            addReading(r, false, after.offsetFromUtc());
    }

    // The real minute that holds `moment`.
    static Minutes of(const QDateTime &moment)
    {
        const QDateTime start = MinuteStart(moment);
        Minutes minutes;
        minutes.add(start.addMSecs(-kMinuteMs), start);
        return minutes;
    }

    QList<Reading> readings;
    QList<DayTexts> days;

private:
    void addReading(const QDateTime &shown, bool skipped, int offset)
    {
        const QDate date = shown.date();
        if (days.isEmpty() || days.last().date != date)
            days << DayTexts(date);
        const QTime time = shown.time();
        readings << Reading{.day = int(days.size() - 1),
                            .shown = {.hour = time.hour(),
                                      .minute = time.minute(),
                                      .hourText = QString::number(time.hour()),
                                      .minuteText = TwoDigits(time.minute()),
                                      .skipped = skipped},
                            .offsetSecs = offset};
    }
};

Scheduler::Scheduler(const ReminderTable &table, const Clock &clock, AlarmActions &actions,
                     const FiredStore *store, const StateStore *state)
    : m_table(table), m_clock(clock), m_actions(actions), m_store(store), m_snoozes(state)
{}

// The clock is read once a tick: every row is judged by the same moment, and a pass that
// runs over midnight cannot fire a row by the new day.
void Scheduler::CheckDueReminders()
{
    recall();
    const QDateTime now = m_clock.now();
    const Tick tick{now.toMSecsSinceEpoch(), m_clock.monotonicMs(), now.offsetFromUtc()};
    const std::optional<Tick> last = m_lastTick;
    m_lastTick = tick;
    forgetOld(tick.monotonicMs);

    const quint64 generation = m_generation;
    if (last) {
        // The last tick's moment as the clock shows it now, and as it showed it then: a new
        // zone further on shows it later, and the readings in between were never seen.
        const QDateTime since = now.addMSecs(last->wallMs - tick.wallMs);
        const QDateTime sinceBefore = since.toOffsetFromUtc(last->offsetSecs);
        if (since.offsetFromUtc() > last->offsetSecs ||
            LostSight(tick.wallMs - last->wallMs, tick.monotonicMs - last->monotonicMs))
            catchUp(sinceBefore, since, now);
    }
    if (m_generation == generation) {
        const Minutes due = Minutes::of(now);
        walkSwitchedOnRows([&](int i) { fireOnTime(i, due); });
    }
    fireDueSnoozes(now);
    finishPass();
}

void Scheduler::CheckStartupReminders()
{
    const DayTexts today(m_clock.now().date());
    walkSwitchedOnRows([&](int i) {
        if (DayDue(m_table, i, today))
            FireStartupReminder(i);
    });
}

// Rows in index order, up to LastIndex as it stood at the start. An action may lead to a load:
// the rows are other reminders then, left to the next pass.
template <typename Visit> void Scheduler::walkSwitchedOnRows(Visit visit)
{
    const int last = m_table.LastIndex;
    const quint64 generation = m_generation;
    for (int i = 0; i <= last && i < m_table.size() && m_generation == generation; ++i) {
        if (m_table.Enabled[i])
            visit(i);
    }
}

void Scheduler::catchUp(const QDateTime &sinceBefore, const QDateTime &since, const QDateTime &now)
{
    Minutes missed;
    if (since >= now.addMSecs(-kCatchUpMs))
        missed.addPassed(sinceBefore, since);
    QDateTime previous = MinuteStart(std::max(since, now.addMSecs(-kCatchUpMs)));
    for (QDateTime start = previous.addMSecs(kMinuteMs); start <= now;
         start = start.addMSecs(kMinuteMs)) {
        missed.add(previous, start);
        previous = start;
    }
    walkSwitchedOnRows([&](int i) {
        QStringList keys;
        QTime due;
        forEachUnfired(i, missed, [&](const Occurrence &o) {
            if (!keys.contains(o.key)) {
                keys << o.key;
                due = o.due;
            }
            return true;
        });
        if (keys.isEmpty())
            return;
        for (const QString &key : keys)
            remember(key);
        keep();
        runActions(i, due);
    });
}

void Scheduler::FireReminder(int index)
{
    recall();
    if (m_table.hasRow(index))
        fireOnTime(index, Minutes::of(m_clock.now()));
    finishPass();
}

void Scheduler::fireOnTime(int index, const Minutes &due)
{
    std::optional<QString> first;
    forEachUnfired(index, due, [&](const Occurrence &o) {
        first = o.key;
        return false;
    });
    if (!first)
        return;
    // Remembered before the actions, so nothing they start, and no start of the program
    // after a kill in the middle of them, can fire it again.
    remember(*first);
    keep();
    runActions(index, QTime());
}

template <typename Take>
void Scheduler::forEachUnfired(int index, const Minutes &minutes, Take take) const
{
    int day = -1;
    bool dayDue = false;
    for (const Reading &r : minutes.readings) {
        if (r.day != day) {
            day = r.day;
            dayDue = DayDue(m_table, index, minutes.days[day]);
        }
        if (!dayDue)
            continue;
        const std::optional<Occurrence> o =
            DueOccurrence(m_table, index, minutes.days[day].date, r);
        if (o && !m_fired.contains(o->key) && !take(*o))
            return;
    }
}

void Scheduler::FireStartupReminder(int index)
{
    if (!m_table.hasRow(index) || !TimeRuleOfCode(m_table.TimeRule[index]).atStartup)
        return;
    runActions(index, QTime());
}

void Scheduler::tableReloaded()
{
    ++m_generation;
    m_snoozes.dropIf([this](const QString &fileName) {
        const qsizetype index = m_table.FileName.indexOf(fileName);
        return !m_table.hasRow(int(index)) || !m_table.Enabled[index];
    });
}

void Scheduler::ReminderChanged(int index)
{
    if (!m_table.hasRow(index))
        return;
    m_snoozes.drop(m_table.FileName[index]);
    if (m_table.Enabled[index] && DayDue(m_table, index, DayTexts(m_clock.now().date())))
        FireStartupReminder(index);
}

void Scheduler::Snooze(const QString &fileName, int minutes)
{
    m_snoozes.add(fileName, minutes, m_clock.now().toMSecsSinceEpoch(), m_clock.monotonicMs());
}

std::optional<Scheduler::PendingSnooze> Scheduler::NextSnooze() const
{
    const std::optional<::Snooze> next = m_snoozes.earliest();
    if (!next)
        return {};
    const QDateTime now = m_clock.now();
    return PendingSnooze{now.addMSecs(next->dueWallMs - now.toMSecsSinceEpoch()), next->fileName};
}

void Scheduler::fireDueSnoozes(const QDateTime &now)
{
    const qint64 wallMs = now.toMSecsSinceEpoch();
    const qint64 monotonicMs = m_clock.monotonicMs();
    // Each is taken out before it rings, and its row looked up afresh, as an action may load
    // the table anew.
    while (const std::optional<::Snooze> due = m_snoozes.takeDue(wallMs, monotonicMs)) {
        const qsizetype index = m_table.FileName.indexOf(due->fileName);
        const qint64 lateMs = wallMs - due->dueWallMs;
        if (!m_table.hasRow(int(index)) || !m_table.Enabled[index] || lateMs > kCatchUpMs)
            continue;
        runActions(int(index), lateMs >= kMinuteMs ? now.addMSecs(-lateMs).time() : QTime(), true);
    }
}

void Scheduler::remember(const QString &occurrence)
{
    m_fired.insert(occurrence, Fired{m_clock.monotonicMs(), m_clock.now().toMSecsSinceEpoch()});
}

void Scheduler::keep()
{
    if (m_keptThisPass) {
        m_unkept = true;
        return;
    }
    m_keptThisPass = true;
    writeStore();
}

void Scheduler::finishPass()
{
    if (m_unkept)
        writeStore();
    m_keptThisPass = m_unkept = false;
}

void Scheduler::writeStore() const
{
    if (!m_store)
        return;
    QHash<QString, qint64> kept;
    for (auto it = m_fired.begin(); it != m_fired.end(); ++it)
        kept.insert(it.key(), it->wallMs);
    m_store->save(kept);
}

// Kept occurrences are as old as the wall clock says; one that the clock, set back since,
// shows as fired in the future is as new as now. What is older than a day either way goes,
// as it would have gone from a program that ran all along.
void Scheduler::recall()
{
    if (m_recalled)
        return;
    m_recalled = true;
    if (!m_store)
        return;
    const qint64 wallMs = m_clock.now().toMSecsSinceEpoch();
    const qint64 monotonicMs = m_clock.monotonicMs();
    const QHash<QString, qint64> kept = m_store->load();
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        const qint64 ageMs = wallMs - it.value();
        if (std::abs(ageMs) <= kRememberMs)
            m_fired.insert(it.key(), Fired{monotonicMs - std::max<qint64>(ageMs, 0), it.value()});
    }
}

void Scheduler::forgetOld(qint64 monotonicMs)
{
    if (monotonicMs - m_forgottenAt < kHourMs)
        return;
    m_forgottenAt = monotonicMs;
    m_fired.removeIf([monotonicMs](const QHash<QString, Fired>::iterator &fired) {
        return monotonicMs - fired->monotonicMs > kRememberMs;
    });
}

void Scheduler::runActions(int index, const QTime &late, bool snoozed)
{
    // Copies: an action may lead to a reload that replaces the table.
    const bool hideWin = m_table.HideWin[index];
    const bool winMsg = m_table.WinMsg[index];
    const QString message = m_table.MessageText[index];
    const QString sound = m_table.SoundSpec[index];
    const bool offComp = m_table.OffComp[index];
    const QString fileName = m_table.FileName[index];

    m_actions.beginReminder(fileName);
    // Late, a reminder only tells: it never minimises the windows of someone who has just
    // come back, nor shuts down a computer that has just woken up. Nor does one snoozed: the
    // user has seen it already.
    const bool onlyTell = late.isValid() || snoozed;
    if (hideWin && !onlyTell)
        m_actions.minimiseAllWindows();
    if (winMsg) {
        if (late.isValid())
            m_actions.showLateMessage(message, late);
        else
            m_actions.showMessage(message);
    }
    if (sound != ValueWord::NoSound)
        m_actions.playSound(sound);
    if (offComp && !onlyTell)
        m_actions.showShutdownCountdown();
}
