#include "scheduler/scheduler.h"

#include "reminders/filewords.h"
#include "reminders/rules.h"
#include "reminders/schedulewording.h"
#include "scheduler/firedstore.h"

#include <QList>
#include <QStringView>
#include <QTimeZone>

#include <algorithm>
#include <cstdlib>
#include <limits>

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

// The key of an occurrence of row i: the file name and the due local minute, and for the rules
// of the hour also the real minute's offset, so that they ring in each real hour of a repeated
// one. A file name holds no "/", so no two keys run together.
QString OccurrenceKey(const ReminderTable &t, int i, const QDate &date, const TimeDue &due,
                      int offsetSecs)
{
    QString key = t.FileName[i] + u'/' + date.toString(Qt::ISODate) + u' ' +
                  QString::number(due.at.hour()) + u':' + TwoDigits(due.at.minute());
    if (due.eachRealHour)
        key += u' ' + QString::number(offsetSecs);
    return key;
}

// The occurrence of row i that a reading of a day due for that row stands for, if any.
std::optional<Occurrence> DueOccurrence(const ReminderTable &t, int i, const QDate &date,
                                        const Reading &r)
{
    const QString &code = t.TimeRule[i];
    const TimeRule &rule = TimeRuleOfCode(code);
    const std::optional<TimeDue> due = rule.due(rule.numbers(code, t.TimeValue[i]), r.shown);
    if (!due)
        return {};
    return Occurrence{OccurrenceKey(t, i, date, *due, r.offsetSecs), due->at};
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

// A moment shown as the clock shows `like`: in its zone, the system's or a fixed offset.
QDateTime InZoneOf(const QDateTime &like, qint64 msecsSinceEpoch)
{
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, like.timeZone());
    case Qt::LocalTime:
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    case Qt::UTC:
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC);
    case Qt::OffsetFromUTC:
        break;
    }
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::OffsetFromUTC, like.offsetFromUtc());
}

// The zone whose changes of offset the clock follows, if it follows any.
QTimeZone ZoneOf(const QDateTime &moment)
{
    if (moment.timeSpec() == Qt::TimeZone)
        return moment.timeZone();
    if (moment.timeSpec() == Qt::LocalTime)
        return QTimeZone::systemTimeZone();
    return QTimeZone();
}

// The readings due in the real minute that begins at `start`: its own, `shown`, and at the
// first minute after the clocks were put forward, those they skipped, from `first` up to
// `shown`. Otherwise `first` is `shown`. The tick and the search for the next ring both ask.
struct DueReadings
{
    QDateTime first;
    QDateTime shown;
};

DueReadings ReadingsDueIn(const QDateTime &start)
{
    const QDateTime before = PlainReading(start.addMSecs(-kMinuteMs));
    const QDateTime shown = PlainReading(start);
    if (before < shown && before.msecsTo(shown) <= kLongestSkipMs)
        return {before.addMSecs(kMinuteMs), shown};
    return {shown, shown};
}

// A real minute that a reading is due in: its own, or the first after the clocks were put
// forward over it (`skipped`).
struct RealMinute
{
    QDateTime start;
    bool skipped;
};

// How far from a change of offset a reading is looked for in real minutes: more than any
// daylight-saving change moves the clocks.
constexpr qint64 kNearChangeMs = 6 * kHourMs;

// The real minutes a reading is due in, as the clock shows `like`: one, but near a change of
// offset none, two (the clocks put back) or one skipped (put forward). Rows share readings and
// days, so a search over all rows finds each once.
class RealMinutes
{
public:
    explicit RealMinutes(const QDateTime &like) : m_like(like) {}
    const QList<RealMinute> &of(const QDateTime &reading);
    const DayTexts &day(const QDate &date);

private:
    QList<RealMinute> find(const QDateTime &reading) const;
    QList<RealMinute> nearChange(const QDateTime &reading, qint64 guessMs) const;
    QDateTime m_like;
    QHash<qint64, QList<RealMinute>> m_known;
    QHash<qint64, DayTexts> m_days;
};

const QList<RealMinute> &RealMinutes::of(const QDateTime &reading)
{
    const qint64 plainMs = reading.toMSecsSinceEpoch();
    auto known = m_known.find(plainMs);
    if (known == m_known.end())
        known = m_known.insert(plainMs, find(reading));
    return *known;
}

const DayTexts &RealMinutes::day(const QDate &date)
{
    auto known = m_days.find(date.toJulianDay());
    if (known == m_days.end())
        known = m_days.insert(date.toJulianDay(), DayTexts(date));
    return *known;
}

QList<RealMinute> RealMinutes::find(const QDateTime &reading) const
{
    const QDateTime &like = m_like;
    const qint64 plainMs = reading.toMSecsSinceEpoch();
    const int offset = InZoneOf(like, plainMs - like.offsetFromUtc() * kSecondMs).offsetFromUtc();
    const qint64 guessMs = plainMs - offset * kSecondMs;
    const QDateTime guess = InZoneOf(like, guessMs);
    if (PlainReading(guess) == reading &&
        InZoneOf(like, guessMs - kNearChangeMs).offsetFromUtc() == offset &&
        InZoneOf(like, guessMs + kNearChangeMs).offsetFromUtc() == offset)
        return {{guess, false}};
    return nearChange(reading, guessMs);
}

// The minutes around a change, each asked which readings are due in it as the tick asks.
QList<RealMinute> RealMinutes::nearChange(const QDateTime &reading, qint64 guessMs) const
{
    const QDateTime &like = m_like;
    QList<RealMinute> minutes;
    const qint64 first = guessMs - kNearChangeMs - kHourMs;
    for (qint64 ms = first; ms <= guessMs + kNearChangeMs + kHourMs; ms += kMinuteMs) {
        const QDateTime start = InZoneOf(like, ms);
        const DueReadings due = ReadingsDueIn(start);
        if (due.shown == reading)
            minutes << RealMinute{start, false};
        else if (due.first <= reading && reading < due.shown)
            minutes << RealMinute{start, true};
    }
    return minutes;
}

// How many readings a row's search tries at most: every rule finds its next day at once, and
// a day holds few readings that have fired.
constexpr int kMostTries = 2000;

// The day of an occurrence's key.
QDate DayOfKey(const QString &key)
{
    return QDate::fromString(key.mid(key.indexOf(u'/') + 1, 10), Qt::ISODate);
}

// The first real minute from `from` (a minute's start) at which row `index`'s rules have an
// occurrence that `fired` does not know; none after `lastFired` is asked about.
template <typename Fired>
std::optional<QDateTime> RowNextFrom(const ReminderTable &table, int index, const QDateTime &from,
                                     RealMinutes &realMinutes, const QDate &lastFired, Fired fired)
{
    const QString &dateCode = table.DateRule[index];
    const DateRule &dateRule = DateRuleOfCode(dateCode);
    const QString &dateNumbers = dateRule.numbers(dateCode, table.DateValue[index]);
    const QString &timeCode = table.TimeRule[index];
    const TimeRule &timeRule = TimeRuleOfCode(timeCode);
    const QString &timeNumbers = timeRule.numbers(timeCode, table.TimeValue[index]);
    // A time rule with no minute of the day never rings: the start-up rule, or numbers that no
    // clock shows.
    const std::optional<QTime> firstOfDay = timeRule.next(timeNumbers, QTime(0, 0));
    if (!firstOfDay || !timeRule.due(timeNumbers, MinuteTextsOf(*firstOfDay)))
        return {};
    QDateTime reading = ReadingsDueIn(from).first;
    for (int tries = 0; tries < kMostTries; ++tries) {
        const QDate day = dateRule.next(dateNumbers, reading.date());
        // A day the rule names that its due test refuses: its numbers are no date it rings on.
        if (!day.isValid() || !dateRule.due(dateNumbers, realMinutes.day(day)))
            return {};
        const std::optional<QTime> time =
            timeRule.next(timeNumbers, day == reading.date() ? reading.time() : QTime(0, 0));
        if (!time) {
            reading = QDateTime(day.addDays(1), QTime(0, 0), Qt::UTC);
            continue;
        }
        if (!timeRule.due(timeNumbers, MinuteTextsOf(*time)))
            return {};
        reading = QDateTime(day, *time, Qt::UTC);
        for (const RealMinute &real : realMinutes.of(reading)) {
            const std::optional<TimeDue> due =
                timeRule.due(timeNumbers, MinuteTextsOf(*time, real.skipped));
            if (real.start >= from && due &&
                (day > lastFired ||
                 !fired(OccurrenceKey(table, index, day, *due, real.start.offsetFromUtc()))))
                return real.start;
        }
        reading = reading.addMSecs(kMinuteMs);
    }
    return {};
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
    // Adds the readings due in the real minute that begins at `start`.
    void add(const QDateTime &start)
    {
        const DueReadings due = ReadingsDueIn(start);
        const int offset = start.offsetFromUtc();
        for (QDateTime r = due.first; r < due.shown; r = r.addMSecs(kMinuteMs))
            addReading(r, true, offset);
        addReading(due.shown, false, offset);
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
        minutes.add(start);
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
        readings << Reading{.day = int(days.size() - 1),
                            .shown = MinuteTextsOf(shown.time(), skipped),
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
        // Set back or in another zone, the readings to come are others.
        if (tick.offsetSecs != last->offsetSecs || tick.wallMs < last->wallMs)
            forgetNextDue();
        if (since.offsetFromUtc() > last->offsetSecs ||
            LostSight(tick.wallMs - last->wallMs, tick.monotonicMs - last->monotonicMs)) {
            catchUp(sinceBefore, since, now);
            forgetNextDue();
        }
    }
    if (m_generation == generation && dueNow(now)) {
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
    const QDateTime first = MinuteStart(std::max(since, now.addMSecs(-kCatchUpMs)));
    for (QDateTime start = first.addMSecs(kMinuteMs); start <= now;
         start = start.addMSecs(kMinuteMs)) {
        missed.add(start);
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
    forgetNextDue();
}

void Scheduler::ReminderChanged(int index)
{
    if (!m_table.hasRow(index))
        return;
    m_snoozes.drop(m_table.FileName[index]);
    forgetNextDue();
    if (m_table.Enabled[index] && DayDue(m_table, index, DayTexts(m_clock.now().date())))
        FireStartupReminder(index);
}

void Scheduler::Snooze(const QString &fileName, int minutes)
{
    m_snoozes.add(fileName, minutes, m_clock.now().toMSecsSinceEpoch(), m_clock.monotonicMs());
    ++m_changes; // a new next ring, perhaps; the tick's due minute is the rows' own
}

std::optional<Scheduler::PendingSnooze> Scheduler::NextSnooze() const
{
    const QDateTime now = m_clock.now();
    const std::optional<::Snooze> next =
        m_snoozes.earliest(now.toMSecsSinceEpoch(), m_clock.monotonicMs());
    if (!next)
        return {};
    return PendingSnooze{now.addMSecs(next->dueWallMs - now.toMSecsSinceEpoch()), next->fileName};
}

void Scheduler::fireDueSnoozes(const QDateTime &now)
{
    const qint64 wallMs = now.toMSecsSinceEpoch();
    const qint64 monotonicMs = m_clock.monotonicMs();
    // Each is taken out before it rings, and its row looked up afresh, as an action may load
    // the table anew.
    while (const std::optional<::Snooze> due = m_snoozes.takeDue(wallMs, monotonicMs)) {
        ++m_changes;
        const qsizetype index = m_table.FileName.indexOf(due->fileName);
        const qint64 lateMs = wallMs - due->dueWallMs;
        if (!m_table.hasRow(int(index)) || !m_table.Enabled[index] || lateMs > kCatchUpMs)
            continue;
        runActions(int(index), lateMs >= kMinuteMs ? now.addMSecs(-lateMs).time() : QTime(), true);
    }
}

void Scheduler::forgetNextDue()
{
    m_nextDue.reset();
    ++m_changes;
}

bool Scheduler::dueNow(const QDateTime &now)
{
    const QDateTime minute = MinuteStart(now);
    const qint64 ms = minute.toMSecsSinceEpoch();
    if (m_nextDue && ms >= m_nextDue->fromMs && ms <= m_nextDue->dueMs)
        return ms == m_nextDue->dueMs;
    // Every row, switched on or not: the next due minute is not looked for again when a check
    // box is ticked in it.
    const std::optional<NextRing> next =
        nextFrom(minute, [](const ReminderTable &, int) { return true; });
    m_nextDue =
        NextDue{ms, next ? next->at.toMSecsSinceEpoch() : std::numeric_limits<qint64>::max()};
    return ms == m_nextDue->dueMs;
}

std::optional<NextRing> Scheduler::nextRing()
{
    recall();
    std::optional<NextRing> next =
        nextFrom(MinuteStart(m_clock.now()),
                 [](const ReminderTable &t, int i) { return bool(t.Enabled[i]); });
    // A snooze rings too, at its own second.
    if (const std::optional<PendingSnooze> snooze = NextSnooze()) {
        const int index = int(m_table.FileName.indexOf(snooze->fileName));
        if (m_table.hasRow(index) && m_table.Enabled[index] && (!next || snooze->at < next->at))
            next = NextRing{snooze->at, index};
    }
    return next;
}

std::optional<NextRing> Scheduler::nextFrom(const QDateTime &from,
                                            bool (*take)(const ReminderTable &, int))
{
    std::optional<NextRing> best;
    RealMinutes realMinutes(from);
    const auto fired = [this](const QString &key) { return m_fired.contains(key); };
    const auto search = [&](const QDateTime &start) {
        for (int i = 0; i <= m_table.LastIndex && i < m_table.size(); ++i) {
            if (!take(m_table, i))
                continue;
            const std::optional<QDateTime> at =
                RowNextFrom(m_table, i, start, realMinutes, m_lastFiredDay, fired);
            if (at && (!best || std::pair(*at, i) < std::pair(best->at, best->index)))
                best = NextRing{*at, i};
        }
    };
    search(from);
    // Once the clocks are put back the readings come again: what fired in them the first time
    // may ring the second, so they are looked for from the change on as well.
    const QTimeZone zone = ZoneOf(from);
    if (zone.isValid()) {
        const QDateTime change = zone.nextTransition(from).atUtc;
        if (change.isValid() && (!best || change < best->at))
            search(InZoneOf(from, change.toMSecsSinceEpoch()));
    }
    return best;
}

void Scheduler::remember(const QString &occurrence)
{
    m_lastFiredDay = std::max(m_lastFiredDay, DayOfKey(occurrence));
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
        if (std::abs(ageMs) <= kRememberMs) {
            m_fired.insert(it.key(), Fired{monotonicMs - std::max<qint64>(ageMs, 0), it.value()});
            m_lastFiredDay = std::max(m_lastFiredDay, DayOfKey(it.key()));
        }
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

QString NextRingLine(const std::optional<NextRing> &next, const ReminderTable &table,
                     const QDateTime &now)
{
    if (next)
        return NextRingText(next->at, now.date(), RingLabel(table, next->index));
    return NoNextRingText(table.Enabled.first(table.size()).contains(true));
}
