/*
 * Drives the reminder scheduler through a fake clock and a recorder of its actions, and checks
 * which reminders it hands over, with which actions, in which order. A Rig puts one Scheduler over
 * a ReminderTable, a FakeClock and RecordingActions. Its helpers set the clock, call
 * CheckDueReminders or CheckStartupReminders, and return only the calls made during that call.
 * Table-driven slots cover the date and time rules, action lists, re-entrant and slow actions, and
 * a reload under a running pass. The timelines and nextRing slots replay whole sequences of clock
 * moves, restarts, edits and snoozes, keeping fired state and snoozes in a temporary folder.
 */
#include "scheduler/firedstore.h"
#include "scheduler/scheduler.h"
#include "scheduler/snoozes.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/recordingactions.h"
#include "tests/fakes/skips.h"
#include "tests/unit/tablerows.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <ctime>
#include <memory>

namespace {

// A table, a clock and the recorded actions around one scheduler. Each row shows a
// message naming it, so the calls tell which rows fired and in which order.
struct Rig
{
    // With a store, what fired is kept for the next start; with a state store, the snoozes.
    explicit Rig(const FiredStore *store = nullptr, const StateStore *state = nullptr)
        : store(store), state(state)
    {
        // The first scheduler is built here, so a Rig can tick as soon as it is constructed.
        restart();
    }

    // The program ends and starts again: a new scheduler over the same store and table, its
    // monotonic clock begun anew.
    void restart()
    {
        // The old scheduler is destroyed before the new one is built, so only one scheduler is
        // ever bound to this table, clock and actions.
        scheduler.reset();
        // Only the monotonic clock starts again from zero; the wall clock keeps its reading. The
        // new scheduler therefore learns about earlier firings only through the stores.
        clock.setMonotonic(0);
        // The stores are passed as given; when both are null, a restart carries nothing over.
        scheduler = std::make_unique<Scheduler>(table, clock, actions, store, state);
    }

    // Not owned. timelines() declares its stores before the Rig, so they outlive it.
    const FiredStore *store;
    const StateStore *state;
    // Tests either append rows or replace the whole table. Either way they call tableReloaded
    // afterwards when the scheduler must notice.
    ReminderTable table;
    FakeClock clock;
    RecordingActions actions;
    // Declared last, so it is destroyed before the table, clock and actions it was built over.
    std::unique_ptr<Scheduler> scheduler;

    // The row is taken by value so the name can be set on the copy. The name becomes the message
    // text, so a row that shows a message records "message <name>".
    void add(TableRow row, const QString &name)
    {
        row.messageText = name;
        AppendRow(table, row);
    }

    // One tick at the given moment, half a second after the one before; the calls it made.
    QStringList tickAt(const QDate &date, const QTime &time)
    {
        // The wall clock may move by any amount here, while the monotonic clock always moves by
        // exactly 500 ms. Calling tickAt(9:00) and then tickAt(9:01:30) therefore looks like 90 s
        // passing in one half-second tick, which is how the tests get a late firing.
        clock.set(date, time);
        clock.setMonotonic(clock.monotonicMs() + 500);
        return tick();
    }

    // Ticks every half second, both clocks moving on, until the wall clock reaches
    // `until`; the calls they made.
    QStringList runUntil(const QDateTime &until)
    {
        QStringList calls;
        // The last step is cut to what remains, so the loop stops exactly at `until`. For example,
        // 09:04:50 to 09:05:10 gives 40 ticks of 500 ms. If `until` has already passed, no tick
        // runs at all.
        while (clock.now() < until) {
            // advanceMs moves the wall and monotonic clocks together, so these ticks never look
            // like a jump.
            clock.advanceMs(std::min<qint64>(500, clock.now().msecsTo(until)));
            calls << tick();
        }
        return calls;
    }

    QStringList tick()
    {
        // Cleared first so the returned list holds only the calls of this one pass, including any
        // nested pass run from inside an action.
        actions.calls.clear();
        scheduler->CheckDueReminders();
        return actions.calls;
    }

    QStringList startupAt(const QDate &date, const QTime &time)
    {
        clock.set(date, time);
        // Unlike tickAt, the start-up pass leaves the monotonic clock where it is.
        actions.calls.clear();
        scheduler->CheckStartupReminders();
        return actions.calls;
    }
};

// Only the four rule fields are set; every other field keeps its TableRow default. timeValue stays
// empty for rules that take no value.
TableRow Row(const QString &dateRule, const QString &dateValue, const QString &timeRule,
             const QString &timeValue = QString())
{
    TableRow row;
    row.dateRule = dateRule;
    row.dateValue = dateValue;
    row.timeRule = timeRule;
    row.timeValue = timeValue;
    return row;
}

// Builds the calls expected from rows that only show their message. For example, {"a", "b"} gives
// {"message a", "message b"}.
QStringList Messages(const QStringList &names)
{
    QStringList calls;
    for (const QString &name : names)
        calls << QStringLiteral("message ") + name;
    return calls;
}

// Reminders of the timelines, each showing a message of its name.
TableRow Named(TableRow row, const QString &name)
{
    // Setting messageText is the same naming that Rig::add does, applied before the row reaches
    // the table.
    row.messageText = name;
    return row;
}

TableRow Daily(const QString &time, const QString &name)
{
    // "a." is due on every date (see dateRules_data); the time rule is the time itself, such as
    // "9:05".
    return Named(Row(QStringLiteral("a."), QString(), time), name);
}

TableRow EveryHourAt(const QString &minute, const QString &name)
{
    // With "om", the value is a two-digit minute that rings once in every hour (see
    // timeRules_data).
    return Named(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), minute), name);
}

TableRow WholeHour(const QString &hour, const QString &name)
{
    // With "oh", the value is an unpadded hour; the row is due in any minute of that hour, and
    // rings once in it.
    return Named(Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), hour), name);
}

TableRow AtStart(const QString &name)
{
    // Rule "r" is never handed over by a tick, only by the start-up pass.
    return Named(Row(QStringLiteral("a."), QString(), QStringLiteral("r")), name);
}

TableRow AllActions(TableRow row)
{
    // These flags add the minimise, sound and countdown calls to the message the row shows by
    // default. On time, that gives four calls: "minimise", "message <name>", "sound /s.wav",
    // "countdown".
    row.hideWin = true;
    row.soundSpec = QStringLiteral("/s.wav");
    row.offComp = true;
    return row;
}

TableRow SwitchedOff(TableRow row)
{
    // A disabled row is passed over by both passes and by nextRing.
    row.enabled = false;
    return row;
}

// One step of a timeline and the calls it must make.
struct Step
{
    // timelines() runs the steps in order and compares each step's calls. Only Start, Restart,
    // Run, Jump, Pause and Zone read `wall`.
    enum Kind
    {
        Start,     // the program starts at `wall`: the start-up pass and the first tick
        Restart,   // the program ends and starts again at `wall`
        Run,       // ticks every half second until `wall`
        Jump,      // the next tick finds the wall clock at `wall` and the monotonic clock half
                   // a second on: the clock was set, or the computer slept and the monotonic
                   // clock stood still
        Pause,     // the next tick comes at `wall`, both clocks having moved on alike: a busy
                   // or stopped program, or a sleep the monotonic clock counts
        Reload,    // the table is loaded anew, as after a save of another reminder
        Edit,      // row `row` saved as `edited`, and the table loaded anew
        SwitchOn,  // row `row`'s check box ticked
        SwitchOff, // row `row`'s check box cleared
        Zone,      // the system's zone becomes that of `wall`, whose moment is not used; the
                   // next tick comes half a second on
        Snooze,    // row `row` snoozed from its message for `minutes`
        Delete,    // row `row` deleted, and the table loaded anew
    };
    Kind kind;
    QDateTime wall;
    // -1 for steps that concern no row. Otherwise it is an index into the table as it stands at
    // that step, which shifts after a Delete.
    int row = -1;
    // Compared as a whole list, order included; an empty list means the step must make no calls.
    QStringList calls;
    // Read only by Edit steps.
    TableRow edited;
    // Written with an offset that the local zone does not give at that moment.
    bool otherZone = false;
    // Read only by Snooze steps; it is the number of minutes passed to Scheduler::Snooze.
    int minutes = 0;
};

// A moment written in ISO form: a reading of a clock kept in UTC, or with its offset, a
// moment of the local zone (Europe/Berlin here), which the clock then shows in local time.
QDateTime Moment(const char *text)
{
    // ISODateWithMs also accepts fractional seconds, such as "2024-03-08T09:01:00.500".
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
    // With TZ set to Europe/Berlin by main, "2024-03-31T03:00:10+02:00" becomes the local reading
    // 03:00:10. A text without an offset is taken as a UTC reading, so it means the same instant
    // whatever the local zone is.
    if (moment.timeSpec() == Qt::OffsetFromUTC)
        return moment.toLocalTime();
    return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

Step At(Step::Kind kind, const char *moment, const QStringList &calls = {})
{
    // Parsed again here because Moment discards the written offset, and that offset is needed for
    // the comparison below.
    const QDateTime written = QDateTime::fromString(QString::fromLatin1(moment), Qt::ISODateWithMs);
    // This is true when the local zone gives another offset at that instant. Under Berlin,
    // "01:59:00+01:00" on 31 March matches. Under a UTC local zone, 0 differs from 3600, so the
    // timeline is skipped.
    const bool otherZone = written.timeSpec() == Qt::OffsetFromUTC &&
                           written.toLocalTime().offsetFromUtc() != written.offsetFromUtc();
    // Aggregate order: kind, wall, row, calls, edited, otherZone; minutes stays 0.
    return Step{kind, Moment(moment), -1, calls, {}, otherZone};
}

// A reading of the clock in the zone named, such as "America/New_York".
Step InZone(Step::Kind kind, const char *reading, const char *zone, const QStringList &calls = {})
{
    // Parsed as a plain reading with no offset, then placed in the named zone. So
    // "2024-03-20T09:00:06" in America/New_York is nine o'clock there.
    const QDateTime plain = QDateTime::fromString(QString::fromLatin1(reading), Qt::ISODate);
    // otherZone stays false, because the zone is named and does not depend on the local one.
    return Step{kind, QDateTime(plain.date(), plain.time(), QTimeZone(zone)), -1, calls, {}};
}

Step ToZone(const char *zone, const QStringList &calls)
{
    // A Zone step reads only the zone of `wall`, so this reading is never used as a moment.
    return InZone(Step::Zone, "2000-01-01T00:00:00", zone, calls);
}

Step Change(Step::Kind kind, int row = -1, const QStringList &calls = {})
{
    // `wall` is left invalid, because Reload, Switch and Delete steps do not move the clock.
    return Step{kind, QDateTime(), row, calls, {}};
}

Step Edit(int row, const TableRow &edited, const QStringList &calls = {})
{
    return Step{Step::Edit, QDateTime(), row, calls, edited};
}

Step Snoozed(int row, int minutes)
{
    // A Snooze step expects no calls of its own; what it causes shows up in the later steps.
    Step step{Step::Snooze, QDateTime(), row, {}, {}};
    step.minutes = minutes;
    return step;
}

// The start of the local minute of a moment.
QDateTime MinuteOf(const QDateTime &moment)
{
    // Takes away the seconds and milliseconds. For example, 09:05:30.250 becomes 09:05:00.000 in
    // the same zone spec.
    return moment.addMSecs(-(moment.time().second() * 1000 + moment.time().msec()));
}

// Runs until `until` as Rig::runUntil does, and checks the next ring foretold at the start
// against the tick: the first ring comes in its minute with the message of its row, and with
// none foretold, or one after `until`, nothing rings.
QStringList RunFirstAsForetold(Rig &rig, const QDateTime &until, QString *mismatch)
{
    // Asked once, before any tick of the run, so the forecast is made from the clock as the run
    // begins.
    const std::optional<NextRing> next = rig.scheduler->nextRing();
    // The forecast reads like "2024-03-08T09:05:00Z daily": the minute of the ring followed by the
    // message text of its row. It is "nothing" when no ring is foretold.
    const QString foretold =
        next ? QStringLiteral("%1 %2").arg(MinuteOf(next->at).toString(Qt::ISODate),
                                           rig.table.MessageText[next->index])
             : QStringLiteral("nothing");
    QStringList calls;
    // Steps the clocks the same way Rig::runUntil does, so a run behaves alike through either
    // path.
    while (rig.clock.now() < until) {
        rig.clock.advanceMs(std::min<qint64>(500, rig.clock.now().msecsTo(until)));
        const QStringList tick = rig.tick();
        // Only the first tick that makes any calls is checked; later rings in the same run are not
        // compared with the forecast.
        if (calls.isEmpty() && !tick.isEmpty()) {
            // Only on-time message calls count. "late message …", sound, minimise and countdown
            // calls are filtered out. If no message remains, just the minute is compared.
            const QStringList messages =
                tick.filter(QRegularExpression(QStringLiteral("^message ")));
            const QString rang = QStringLiteral("%1 %2").arg(
                MinuteOf(rig.clock.now()).toString(Qt::ISODate),
                messages.isEmpty() ? QString() : messages.first().mid(8));
            // A mismatch is any of three cases: nothing was foretold, the minute differs, or a
            // message rang with another name. For example, a forecast of 09:05 daily and "message
            // daily" at 09:05:00.5 agree.
            if (!next || MinuteOf(next->at) != MinuteOf(rig.clock.now()) ||
                (!messages.isEmpty() && rang != foretold))
                *mismatch = QStringLiteral("foretold %1, rang %2").arg(foretold, rang);
        }
        calls << tick;
    }
    // If the run made no calls although the foretold moment lies at or before its end, the
    // forecast was wrong as well.
    if (calls.isEmpty() && next && next->at <= rig.clock.now())
        *mismatch = QStringLiteral("foretold %1, nothing rang").arg(foretold);
    return calls;
}

} // namespace

// Registering these list types lets QTest carry them as columns of a data table.
Q_DECLARE_METATYPE(QList<TableRow>)
Q_DECLARE_METATYPE(QList<Step>)

class TestScheduler : public QObject
{
    Q_OBJECT

private slots:
    // Each *_data slot fills the table that the slot of the same name then runs once per row.
    void dateRules_data();
    void dateRules();
    void skipsRowsSwitchedOffOrFired();
    void timeRules_data();
    void timeRules();
    void runRuleFiresOnlyAtStartup();
    void handsOverInIndexOrder();
    void actions_data();
    void actions();
    void actionsThatTickOrTakeLong();
    void actionThatReloadsTheTable();
    void passJudgesByOneMoment();
    void timelines_data();
    void timelines();
    void nextRing_data();
    void nextRing();
};

void TestScheduler::dateRules_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("due");

    const QDate mar5(2024, 3, 5);
    // "d.m" compares its value as zero-padded day.month: "05.03" is due on 5 March, while "5.3" is
    // never due.
    QTest::newRow("d.m 05.03 on 5 March") << mar5 << "d.m"
                                          << "05.03" << true;
    QTest::newRow("d.m 5.3 on 5 March") << mar5 << "d.m"
                                        << "5.3" << false;
    QTest::newRow("d.m 05.03 on 5 April") << QDate(2024, 4, 5) << "d.m"
                                          << "05.03" << false;
    QTest::newRow("d.m without value") << mar5 << "d.m" << QString() << false;
    // 29.02 is due only in a leap year. In 2023 it is not moved to 28 February or to 1 March.
    QTest::newRow("d.m 29.02 leap year") << QDate(2024, 2, 29) << "d.m"
                                         << "29.02" << true;
    QTest::newRow("d.m 29.02 on 28 Feb 2023") << QDate(2023, 2, 28) << "d.m"
                                              << "29.02" << false;
    QTest::newRow("d.m 29.02 on 1 Mar 2023") << QDate(2023, 3, 1) << "d.m"
                                             << "29.02" << false;
    // "d." takes a zero-padded day of the month. "31" is due only in months that have a 31st;
    // nothing is carried to the month's last day or to the next day.
    QTest::newRow("d. 05 on the 5th") << mar5 << "d."
                                      << "05" << true;
    QTest::newRow("d. 5 on the 5th") << mar5 << "d."
                                     << "5" << false;
    QTest::newRow("d. 31 on 31 March") << QDate(2024, 3, 31) << "d."
                                       << "31" << true;
    QTest::newRow("d. 31 on 30 April") << QDate(2024, 4, 30) << "d."
                                       << "31" << false;
    QTest::newRow("d. 31 on 1 May") << QDate(2024, 5, 1) << "d."
                                    << "31" << false;
    // "a." takes no value and is due on every date.
    QTest::newRow("a.") << mar5 << "a." << QString() << true;

    // 8 March 2024 is a Friday.
    const QDate fri(2024, 3, 8), sat(2024, 3, 9), sun(2024, 3, 10), mon(2024, 3, 11);
    // From these rows, "w.d" is due Monday to Friday and "w." on Saturday and Sunday.
    QTest::newRow("w.d Friday") << fri << "w.d" << QString() << true;
    QTest::newRow("w.d Saturday") << sat << "w.d" << QString() << false;
    QTest::newRow("w.d Sunday") << sun << "w.d" << QString() << false;
    QTest::newRow("w.d Monday") << mon << "w.d" << QString() << true;
    QTest::newRow("w. Friday") << fri << "w." << QString() << false;
    QTest::newRow("w. Saturday") << sat << "w." << QString() << true;
    QTest::newRow("w. Sunday") << sun << "w." << QString() << true;
    QTest::newRow("w. Monday") << mon << "w." << QString() << false;

    const QDate d2002(2002, 3, 5);
    // Any other rule text is read as a fixed date day.month.year. Separators are not compared and
    // text after the year is ignored, but an unpadded day or a cut-short year is never due.
    QTest::newRow("fixed date on its day") << d2002 << "05.03.2002" << QString() << true;
    QTest::newRow("fixed date a year later")
        << QDate(2003, 3, 5) << "05.03.2002" << QString() << false;
    QTest::newRow("fixed date other month")
        << QDate(2002, 4, 5) << "05.03.2002" << QString() << false;
    QTest::newRow("separators not compared") << d2002 << "05/03/2002" << QString() << true;
    QTest::newRow("text after year ignored") << d2002 << "05.03.2002 утром" << QString() << true;
    QTest::newRow("unpadded fixed date") << d2002 << "5.3.2002" << QString() << false;
    QTest::newRow("year cut short") << d2002 << "05.03.200" << QString() << false;
    // The codes are compared exactly: an empty rule, a code in another case or a code with a
    // trailing blank is due on no date.
    QTest::newRow("empty rule") << d2002 << "" << QString() << false;
    QTest::newRow("code with another case") << d2002 << "A." << QString() << false;
    QTest::newRow("code with a blank") << d2002 << "a. " << QString() << false;
}

// Both passes decide the date alike; the tick pass hands over a fixed-time row, the start-up
// pass a row that runs at start.
void TestScheduler::dateRules()
{
    QFETCH(QDate, date);
    QFETCH(QString, rule);
    QFETCH(QString, value);
    QFETCH(bool, due);

    Rig rig;
    // Both rows share the date rule. The start-up pass must hand over only "at start", and the
    // noon tick only "at noon".
    rig.add(Row(rule, value, QStringLiteral("r")), QStringLiteral("at start"));
    rig.add(Row(rule, value, QStringLiteral("12:00")), QStringLiteral("at noon"));

    // Both passes run at the same noon moment on the same date, so any difference between their
    // results comes from the time rule alone.
    QCOMPARE(rig.startupAt(date, QTime(12, 0)),
             due ? Messages({QStringLiteral("at start")}) : QStringList());
    QCOMPARE(rig.tickAt(date, QTime(12, 0)),
             due ? Messages({QStringLiteral("at noon")}) : QStringList());
}

void TestScheduler::skipsRowsSwitchedOffOrFired()
{
    Rig rig;
    // With an empty table, both passes make no calls and do not fail.
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0)), QStringList()); // empty table
    QCOMPARE(rig.startupAt(QDate(2024, 3, 5), QTime(9, 0)), QStringList());

    TableRow off = Row(QStringLiteral("a."), QString(), QStringLiteral("9:00"));
    off.enabled = false;
    rig.add(off, QStringLiteral("off"));
    TableRow offAtStart = Row(QStringLiteral("a."), QString(), QStringLiteral("r"));
    offAtStart.enabled = false;
    rig.add(offAtStart, QStringLiteral("off at start"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), QStringLiteral("on"));
    // The rows were appended directly, so the scheduler is told about them as a finished load
    // would tell it.
    rig.scheduler->tableReloaded(); // as a load ends

    // The only "r" row is disabled, so the start-up pass hands over nothing.
    QCOMPARE(rig.startupAt(QDate(2024, 3, 5), QTime(9, 0)), QStringList());
    // Of the two 9:00 rows, only the enabled one rings.
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0, 0, 500)), Messages({QStringLiteral("on")}));
    // Half a second later, still in the 9:00 minute, the row has already fired and stays silent.
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0, 1)), QStringList()); // fired already

    // A LastIndex beyond the rows, as a half-built table would have, visits only the rows.
    Rig half;
    half.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), QStringLiteral("on"));
    // LastIndex points past the single row. The tick must still ring that row and must not touch
    // anything beyond it.
    half.table.LastIndex = 10;
    QCOMPARE(half.tickAt(QDate(2024, 3, 5), QTime(9, 0)), Messages({QStringLiteral("on")}));
}

void TestScheduler::timeRules_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fires");

    // A fixed time in H:mm form covers its whole minute: "9:30" fires from 9:30:00 to 9:30:59.999.
    // It does not fire at 9:31 or 19:30, and never when written as "09:30" or "9:5".
    QTest::newRow("9:30 at 9:30:00") << QTime(9, 30) << "9:30" << QString() << true;
    QTest::newRow("9:30 at 9:30:59") << QTime(9, 30, 59, 999) << "9:30" << QString() << true;
    QTest::newRow("9:30 at 9:31") << QTime(9, 31) << "9:30" << QString() << false;
    QTest::newRow("9:30 at 19:30") << QTime(19, 30) << "9:30" << QString() << false;
    QTest::newRow("09:30 at 9:30") << QTime(9, 30) << "09:30" << QString() << false;
    QTest::newRow("9:5 at 9:05") << QTime(9, 5) << "9:5" << QString() << false;
    QTest::newRow("14:05 at 14:05") << QTime(14, 5) << "14:05" << QString() << true;
    QTest::newRow("14:05 at 4:05") << QTime(4, 5) << "14:05" << QString() << false;
    QTest::newRow("0:00 at midnight") << QTime(0, 0) << "0:00" << QString() << true;
    QTest::newRow("23:59 at 23:59:59") << QTime(23, 59, 59) << "23:59" << QString() << true;
    // The separator is not compared. A seven-character "9:30:00" is read as H:mm, and an empty
    // time never fires.
    QTest::newRow("separator not compared") << QTime(9, 30) << "9.30" << QString() << true;
    QTest::newRow("7 characters read as H:mm") << QTime(9, 30) << "9:30:00" << QString() << true;
    QTest::newRow("empty time") << QTime(0, 0) << "" << QString() << false;
    // "oh" takes an unpadded hour and is due in any minute of it, so "9" fires at 9:45 but not at
    // 10:00, and "09" never fires.
    QTest::newRow("oh 9 at 9:45") << QTime(9, 45) << "oh"
                                  << "9" << true;
    QTest::newRow("oh 9 at 10:00") << QTime(10, 0) << "oh"
                                   << "9" << false;
    QTest::newRow("oh 09 at 9:00") << QTime(9, 0) << "oh"
                                   << "09" << false;
    // "om" takes a zero-padded minute of every hour, so "05" fires at 14:05 and "5" never fires.
    QTest::newRow("om 05 at 14:05") << QTime(14, 5) << "om"
                                    << "05" << true;
    QTest::newRow("om 05 at 14:06") << QTime(14, 6) << "om"
                                    << "05" << false;
    QTest::newRow("om 5 at 14:05") << QTime(14, 5) << "om"
                                   << "5" << false;
    // A tick never fires "r". "OH" in capitals is not the hour code; it is taken as a time and
    // matches nothing.
    QTest::newRow("r at 9:00") << QTime(9, 0) << "r" << QString() << false;
    QTest::newRow("OH taken as a time") << QTime(9, 0) << "OH"
                                        << "9" << false;
}

void TestScheduler::timeRules()
{
    QFETCH(QTime, time);
    QFETCH(QString, rule);
    QFETCH(QString, value);
    QFETCH(bool, fires);

    Rig rig;
    rig.add(Row(QStringLiteral("a."), QString(), rule, value), QStringLiteral("row"));
    // Every row here uses "a.", so the result depends only on the time rule at 5 March.
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), time),
             fires ? Messages({QStringLiteral("row")}) : QStringList());
}

void TestScheduler::runRuleFiresOnlyAtStartup()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("r")), QStringLiteral("start"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), QStringLiteral("nine"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("00")),
            QStringLiteral("om"));

    // Called directly, each firing operation keeps to its own rules.
    rig.clock.set(day, QTime(9, 0));
    // Indices are crossed on purpose: row 0 is the start-up row, rows 1 and 2 are tick rows, and
    // -1 and 3 lie outside the three rows. None of these calls may make any action.
    rig.scheduler->FireReminder(0);
    rig.scheduler->FireStartupReminder(1);
    rig.scheduler->FireStartupReminder(2);
    rig.scheduler->FireReminder(-1);
    rig.scheduler->FireReminder(3);
    rig.scheduler->FireStartupReminder(3);
    QCOMPARE(rig.actions.calls, QStringList());

    // However the ticks fall, none of them hands over the start-up row, even though "nine" and
    // "om" are due then.
    for (int s = 0; s < 120; s += 30)
        QCOMPARE(rig.tickAt(day, QTime(9, 0, s)).contains(QStringLiteral("message start")), false);

    // The start-up pass fires every time it runs, whatever has fired.
    QCOMPARE(rig.startupAt(day, QTime(9, 0)), Messages({QStringLiteral("start")}));
    QCOMPARE(rig.startupAt(day, QTime(9, 0, 30)), Messages({QStringLiteral("start")}));
}

void TestScheduler::handsOverInIndexOrder()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    // Rows 0, 2 and 3 are due at 9:00 on 5 March; row 1, at 9:01, is not. Together they check that
    // the due rows ring in row order, not grouped by rule kind.
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), QStringLiteral("9")),
            QStringLiteral("first"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:01")), QStringLiteral("other"));
    rig.add(Row(QStringLiteral("d."), QStringLiteral("05"), QStringLiteral("9:00")),
            QStringLiteral("second"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("00")),
            QStringLiteral("third"));

    // The rows ring in row order, and the row due at 9:01 is passed over.
    QCOMPARE(
        rig.tickAt(day, QTime(9, 0)),
        Messages({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
}

void TestScheduler::actions_data()
{
    QTest::addColumn<bool>("hideWin");
    QTest::addColumn<bool>("winMsg");
    QTest::addColumn<QString>("sound");
    QTest::addColumn<bool>("offComp");
    QTest::addColumn<QStringList>("calls");
    // Late, only the message, with the time it was due, and the sound.
    QTest::addColumn<QStringList>("lateCalls");

    const QString wav = QStringLiteral("/home/u/Звуки/будильник.wav");
    // On time, the order is minimise, message, sound, countdown. Late, there is only a "late
    // message" with the due time "9:00", then the sound.
    QTest::newRow("all four") << true << true << wav << true
                              << QStringList{"minimise", "message Пора", "sound " + wav,
                                             "countdown"}
                              << QStringList{"late message Пора 9:00", "sound " + wav};
    // A row that only minimises does nothing when late.
    QTest::newRow("minimise only")
        << true << false << "off" << false << QStringList{"minimise"} << QStringList();
    // The sound is handed on even without a message, late or not.
    QTest::newRow("sound without window")
        << false << false << wav << false << QStringList{"sound " + wav}
        << QStringList{"sound " + wav};
    QTest::newRow("message only") << false << true << "off" << false << QStringList{"message Пора"}
                                  << QStringList{"late message Пора 9:00"};
    QTest::newRow("countdown only")
        << false << false << "off" << true << QStringList{"countdown"} << QStringList();
    QTest::newRow("nothing") << false << false << "off" << false << QStringList() << QStringList();
    // Only "off" in lower case means no sound. "beep", an empty text and "Off" are all passed to
    // the sound action unchanged.
    QTest::newRow("beep is a file name") << false << false << "beep" << false
                                         << QStringList{"sound beep"} << QStringList{"sound beep"};
    QTest::newRow("empty sound is handed on")
        << false << false << "" << false << QStringList{"sound "} << QStringList{"sound "};
    QTest::newRow("Off is a file name")
        << false << false << "Off" << false << QStringList{"sound Off"} << QStringList{"sound Off"};
}

// The same actions, in the same order, from both firing operations; a late firing never
// minimises the windows and never starts the shutdown countdown.
void TestScheduler::actions()
{
    QFETCH(bool, hideWin);
    QFETCH(bool, winMsg);
    QFETCH(QString, sound);
    QFETCH(bool, offComp);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, lateCalls);

    // Returned through a unique_ptr, so a Rig is never copied or moved after its scheduler has
    // been built over its members.
    const auto rig = [&](std::initializer_list<const char *> times) {
        auto r = std::make_unique<Rig>();
        for (const char *time : times) {
            TableRow row = Row(QStringLiteral("a."), QString(), QString::fromLatin1(time));
            row.hideWin = hideWin;
            row.winMsg = winMsg;
            row.soundSpec = sound;
            row.offComp = offComp;
            r->add(row, QStringLiteral("Пора"));
        }
        return r;
    };
    // One row runs at start and one at 9:00, so each pass fires its own row with the same flags.
    const auto onTime = rig({"r", "9:00"});
    QCOMPARE(onTime->startupAt(QDate(2024, 3, 5), QTime(9, 0)), calls);
    // At the same 9:00 moment, the tick must yield the same calls as the start-up pass.
    QCOMPARE(onTime->tickAt(QDate(2024, 3, 5), QTime(9, 0)), calls);

    const auto late = rig({"9:00"});
    // The first tick, at 8:59:59, finds the row not yet due.
    QCOMPARE(late->tickAt(QDate(2024, 3, 5), QTime(8, 59, 59)), QStringList());
    // The second tick moves the wall clock 90 s but the monotonic clock only 500 ms. The 9:00
    // minute was skipped, so the row fires late.
    QCOMPARE(late->tickAt(QDate(2024, 3, 5), QTime(9, 1, 30)), lateCalls);
}

void TestScheduler::actionsThatTickOrTakeLong()
{
    const QDate day(2024, 3, 5);
    {
        // An action that lets the timer run again, as a nested event loop would, must not
        // fire the same reminder a second time.
        Rig rig;
        rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("14:59")),
                QStringLiteral("fixed"));
        rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), QStringLiteral("14")),
                QStringLiteral("oh"));
        // Nesting is limited to three levels so the recursion always ends.
        int depth = 0;
        // RecordingActions calls `during` inside each recorded action, with the text of that call.
        rig.actions.during = [&](const QString &) {
            if (depth < 3) {
                ++depth;
                // A nested pass records into the same list as the outer one, so any second firing
                // would show up in the result below.
                rig.scheduler->CheckDueReminders();
                --depth;
            }
        };
        // Both rows are due at 14:59:59.5, and each must appear exactly once in spite of three
        // nested passes.
        QCOMPARE(rig.tickAt(day, QTime(14, 59, 59, 500)),
                 Messages({QStringLiteral("fixed"), QStringLiteral("oh")}));
    }
    {
        // Actions that run into the next hour take nothing from it.
        Rig rig;
        rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("59")),
                QStringLiteral("om"));
        // Each action moves both clocks on by 700 ms, so the pass ends at 15:00:00.2, in the next
        // hour.
        rig.actions.during = [&](const QString &) { rig.clock.advanceMs(700); };
        QCOMPARE(rig.tickAt(day, QTime(14, 59, 59, 500)), Messages({QStringLiteral("om")}));
        rig.actions.during = nullptr;
        // The ticks early in hour 15 ring nothing.
        QCOMPARE(rig.tickAt(day, QTime(15, 0, 0, 700)), QStringList());
        QCOMPARE(rig.tickAt(day, QTime(15, 0, 1)), QStringList());
        // The overrun did not count as hour 15's firing: the row still rings once at 15:59.
        QCOMPARE(rig.runUntil(QDateTime(day, QTime(15, 59, 1), Qt::UTC)),
                 Messages({QStringLiteral("om")}));
    }
}

void TestScheduler::actionThatReloadsTheTable()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    // Row 0, at "om 00", comes first and rings at 9:00. Rows b and c, at 9:00, come after it.
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("00")),
            QStringLiteral("a"));
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("c")})
        rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), name);
    ReminderTable loaded;
    for (const QString &name : {QStringLiteral("x"), QStringLiteral("y")}) {
        TableRow row = Row(QStringLiteral("a."), QString(), QStringLiteral("9:00"));
        row.messageText = name;
        // Each new row also gets a file name through AppendRow's third argument.
        AppendRow(loaded, row, name);
    }

    // A save inside an action loads the table anew under the running pass: the pass ends
    // there and leaves the new rows to the next tick.
    rig.actions.during = [&](const QString &) {
        // Replaces the very table the scheduler was built over, in the middle of its pass.
        rig.table = loaded;
        rig.scheduler->tableReloaded();
    };
    // Only "a" rings. The pass stops at the reload, and the old rows b and c are gone before their
    // turn.
    QCOMPARE(rig.tickAt(day, QTime(9, 0)), Messages({QStringLiteral("a")}));

    rig.actions.during = nullptr;
    // Half a second later in the same minute, both new rows are due and ring.
    QCOMPARE(rig.tickAt(day, QTime(9, 0, 0, 500)),
             Messages({QStringLiteral("x"), QStringLiteral("y")}));
}

// Every row of a pass is judged by the moment the pass began, even when an action takes
// the clock on: otherwise a pass running over midnight would ring a row by the new day, and
// the new day's arming would ring it again.
void TestScheduler::passJudgesByOneMoment()
{
    Rig rig;
    const QDate day1(2024, 3, 8), day2(2024, 3, 9);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("23:59")), QStringLiteral("late"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("0:00")), QStringLiteral("early"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("23:59")),
            QStringLiteral("late 2"));
    // Only the first row's message moves the clock by 400 ms: 23:59:59.8 becomes 0:00:00.2 on the
    // next day.
    rig.actions.during = [&](const QString &call) {
        if (call == QLatin1String("message late"))
            rig.clock.advanceMs(400);
    };

    // "late 2" is still judged at 23:59:59.8 and rings. "early" (0:00) is not due at that moment,
    // even though the clock shows midnight when its row is reached.
    QCOMPARE(rig.tickAt(day1, QTime(23, 59, 59, 800)),
             Messages({QStringLiteral("late"), QStringLiteral("late 2")}));
    // The next tick, on the new day, rings "early" once.
    QCOMPARE(rig.tickAt(day2, QTime(0, 0, 0, 300)), Messages({QStringLiteral("early")}));
    // Later in the same minute it does not ring again.
    QCOMPARE(rig.tickAt(day2, QTime(0, 0, 0, 800)), QStringList());
}

void TestScheduler::timelines_data()
{
    QTest::addColumn<QList<TableRow>>("reminders");
    QTest::addColumn<QList<Step>>("steps");
    using S = Step;
    const QString all = QStringLiteral("sound /s.wav");

    // The start at 9:04:50 rings "start" in the start-up pass and "whole" in the first tick of
    // hour 9. The run to 9:05:10 rings daily and hourly. Neither the reload nor an edit that keeps
    // 9:05 rings again. Moving the row to 9:07 rings it there, and at 10:05 only hourly rings.
    QTest::newRow("reload and edits in the due minute")
        << QList<TableRow>{Daily("9:05", "daily"), EveryHourAt("05", "hourly"),
                           WholeHour("9", "whole"), AtStart("start")}
        << QList<Step>{At(S::Start, "2024-03-08T09:04:50", Messages({"start", "whole"})),
                       At(S::Run, "2024-03-08T09:05:10", Messages({"daily", "hourly"})),
                       Change(S::Reload),
                       Edit(0, Daily("9:05", "daily, edited")),
                       At(S::Run, "2024-03-08T09:06:00"),
                       Edit(0, Daily("9:07", "daily, moved")),
                       At(S::Run, "2024-03-08T09:07:10", Messages({"daily, moved"})),
                       At(S::Run, "2024-03-08T10:05:10", Messages({"hourly"}))};

    // All three rows ring once by 00:12. After the clock is set back to 23:54 on the 8th, running
    // to 00:12 again rings none of them. Hourly then rings on time at 01:05.
    QTest::newRow("clock set back across midnight")
        << QList<TableRow>{Daily("23:55", "daily"), EveryHourAt("05", "hourly"),
                           Daily("0:10", "early")}
        << QList<Step>{At(S::Start, "2024-03-08T23:50:00"),
                       At(S::Run, "2024-03-09T00:12:00", Messages({"daily", "hourly", "early"})),
                       At(S::Jump, "2024-03-08T23:54:00"), At(S::Run, "2024-03-09T00:12:00"),
                       At(S::Run, "2024-03-09T01:06:00", Messages({"hourly"}))};

    // The wrong year's day looks slept through: its last day rings late, once.
    QTest::newRow("clock corrected after a wrong jump to next year")
        << QList<TableRow>{Daily("9:00", "daily"), EveryHourAt("30", "hourly")}
        << QList<Step>{At(S::Start, "2024-03-08T08:59:50"),
                       At(S::Run, "2024-03-08T09:00:10", Messages({"daily"})),
                       At(S::Jump, "2025-03-08T09:00:15",
                          {"late message daily 9:00", "late message hourly 8:30"}),
                       At(S::Jump, "2024-03-08T09:00:20"),
                       At(S::Run, "2024-03-09T09:00:10",
                          QStringList(24, QStringLiteral("message hourly"))
                              << QStringLiteral("message daily"))};

    // A one-minute sleep over 9:00 gives a late message and the sound. It gives neither the
    // minimise nor the countdown.
    QTest::newRow("asleep 1 minute over the due minute")
        << QList<TableRow>{AllActions(Daily("9:00", "daily"))}
        << QList<Step>{At(S::Start, "2024-03-08T08:59:59"),
                       At(S::Jump, "2024-03-08T09:01:00.500", {"late message daily 9:00", all}),
                       At(S::Run, "2024-03-08T09:02:00")};

    const QList<TableRow> dailyAndHourly{AllActions(Daily("9:00", "daily")),
                                         EveryHourAt("15", "hourly")};
    // Three hours of sleep yield one late ring per row: daily at 9:00, and hourly only at 11:15,
    // its latest reading. Hourly then rings on time at 12:15.
    const QList<Step> threeHours{At(S::Start, "2024-03-08T08:50:00"),
                                 At(S::Jump, "2024-03-08T11:50:00",
                                    {"late message daily 9:00", all, "late message hourly 11:15"}),
                                 At(S::Run, "2024-03-08T12:16:00", Messages({"hourly"}))};
    QTest::newRow("asleep 3 hours over the due minute") << dailyAndHourly << threeHours;
    // The same steps with the sleep counted by the monotonic clock must give the same calls.
    QList<Step> counted = threeHours;
    counted[1].kind = S::Pause;
    QTest::newRow("asleep 3 hours, the monotonic clock counting the sleep")
        << dailyAndHourly << counted;

    // Only the last day is caught up: the fixed date is 29 hours 50 minutes old.
    QTest::newRow("asleep 30 hours over the due minute")
        << QList<TableRow>{Daily("9:00", "daily"),
                           Named(Row("08.03.2024", QString(), "9:00"), "once"),
                           EveryHourAt("15", "hourly")}
        << QList<Step>{At(S::Start, "2024-03-08T08:50:00"),
                       At(S::Jump, "2024-03-09T14:50:00",
                          {"late message daily 9:00", "late message hourly 14:15"}),
                       At(S::Run, "2024-03-09T15:16:00", Messages({"hourly"}))};

    // Both clocks move on 30 s together across 9:00. The row rings on time with all four actions,
    // not as late.
    QTest::newRow("a busy half minute over the due minute is no sleep")
        << QList<TableRow>{AllActions(Daily("9:00", "daily"))}
        << QList<Step>{At(S::Start, "2024-03-08T08:59:45"),
                       At(S::Pause, "2024-03-08T09:00:15",
                          {"minimise", "message daily", all, "countdown"})};

    // A start at 9:30 does not catch up the 9:00 that passed before the program ran.
    QTest::newRow("started after the due minute")
        << QList<TableRow>{Daily("9:00", "daily")}
        << QList<Step>{At(S::Start, "2024-03-08T09:30:00"), At(S::Run, "2024-03-08T09:31:00")};

    // What rang rings no more after a restart (a logout, a crash, a kill), in its minute or its
    // hour, nor after a restart with the clock set back; the start-up reminders ring at
    // every start.
    const QList<TableRow> atTen{AllActions(Daily("10:00", "ten")), EveryHourAt("00", "hourly"),
                                WholeHour("10", "whole"), AtStart("start")};
    // At 10:00, the four calls of "ten" come first, then hourly and whole in row order.
    const QStringList tenRings{"minimise",  "message ten",    all,
                               "countdown", "message hourly", "message whole"};
    // A restart at 10:00:07 rings only "start"; what rang in the 10:00 minute stays silent. A
    // second restart at 10:30 does not ring "whole" again in hour 10. Hourly then rings at 11:00.
    QTest::newRow("restarted in the due minute")
        << atTen
        << QList<Step>{At(S::Start, "2024-03-08T09:59:58", Messages({"start"})),
                       At(S::Run, "2024-03-08T10:00:05", tenRings),
                       At(S::Restart, "2024-03-08T10:00:07", Messages({"start"})),
                       At(S::Run, "2024-03-08T10:01:00"),
                       At(S::Restart, "2024-03-08T10:30:00", Messages({"start"})),
                       At(S::Run, "2024-03-08T11:00:10", Messages({"hourly"}))};
    // After a restart with the clock set back to 9:58, the run through 10:00 again rings none of
    // the rows that already fired.
    QTest::newRow("restarted with the clock set back")
        << atTen
        << QList<Step>{At(S::Start, "2024-03-08T09:59:58", Messages({"start"})),
                       At(S::Run, "2024-03-08T10:00:05", tenRings),
                       At(S::Restart, "2024-03-08T09:58:00", Messages({"start"})),
                       At(S::Run, "2024-03-08T10:01:00")};
    // A late firing counts as fired for a restart in the same minute.
    QTest::newRow("restarted after a late firing")
        << atTen
        << QList<Step>{At(S::Start, "2024-03-08T09:50:00", Messages({"start"})),
                       At(S::Jump, "2024-03-08T10:00:30",
                          {"late message ten 10:00", all, "late message hourly 10:00",
                           "late message whole 10:00"}),
                       At(S::Restart, "2024-03-08T10:00:40", Messages({"start"})),
                       At(S::Run, "2024-03-08T10:01:00")};
    // A restart on the next day rings every row again at its time.
    QTest::newRow("restarted the next day")
        << atTen
        << QList<Step>{At(S::Start, "2024-03-08T09:59:58", Messages({"start"})),
                       At(S::Run, "2024-03-08T10:00:05", tenRings),
                       At(S::Restart, "2024-03-09T09:59:58", Messages({"start"})),
                       At(S::Run, "2024-03-09T10:00:05", tenRings)};

    // A row switched on inside its due minute rings on the next tick of that minute. Switching it
    // off and on again does not ring it a second time.
    QTest::newRow("switched on in the due minute, off and on again")
        << QList<TableRow>{SwitchedOff(Daily("9:05", "daily"))}
        << QList<Step>{At(S::Start, "2024-03-08T09:04:50"),
                       At(S::Run, "2024-03-08T09:05:10"),
                       Change(S::SwitchOn, 0),
                       At(S::Run, "2024-03-08T09:05:20", Messages({"daily"})),
                       Change(S::SwitchOff, 0),
                       Change(S::SwitchOn, 0),
                       At(S::Run, "2024-03-08T09:06:00")};

    // While row 0 is off, "other" rings on both days and row 0 stays silent. The jump over 10
    // March rings only "other" late, so nothing is caught up for row 0. Switched on again, row 0
    // rings with "other" on 11 March.
    QTest::newRow("switched off, silent day after day")
        << QList<TableRow>{Daily("9:05", "daily"), Daily("9:05", "other")}
        << QList<Step>{At(S::Start, "2024-03-08T09:04:00"),
                       Change(S::SwitchOff, 0),
                       At(S::Run, "2024-03-09T09:06:00", Messages({"other", "other"})),
                       At(S::Jump, "2024-03-10T09:06:00", {"late message other 9:05"}),
                       Change(S::SwitchOn, 0),
                       At(S::Run, "2024-03-11T09:06:00", Messages({"daily", "other"}))};

    // Berlin: on 31 March 2024 the clocks go from 2:00 to 3:00, on 27 October from 3:00
    // back to 2:00.
    const QList<TableRow> night{Daily("2:30", "fixed"), WholeHour("2", "whole"),
                                EveryHourAt("30", "hourly"), Daily("3:00", "three")};
    // In the gap, 2:30 and hour 2 do not exist. Fixed and whole ring at 3:00, with three, in row
    // order, while hourly skips the missing 2:30 and rings at 3:30.
    QTest::newRow("spring gap") << night
                                << QList<Step>{At(S::Start, "2024-03-31T01:59:00+01:00"),
                                               At(S::Run, "2024-03-31T03:00:10+02:00",
                                                  Messages({"fixed", "whole", "three"})),
                                               At(S::Run, "2024-03-31T03:31:00+02:00",
                                                  Messages({"hourly"}))};
    // Sleeping across the gap rings fixed, whole and three late, each with its own written time.
    // Hourly is not caught up, and then rings at 3:30.
    QTest::newRow("asleep over the spring gap")
        << night
        << QList<Step>{At(S::Start, "2024-03-31T01:50:00+01:00"),
                       At(S::Jump, "2024-03-31T03:20:00+02:00",
                          {"late message fixed 2:30", "late message whole 2:00",
                           "late message three 3:00"}),
                       At(S::Run, "2024-03-31T03:31:00+02:00", Messages({"hourly"}))};
    // In the first 2:00–2:59 (+02:00), whole rings at 2:00, and fixed and hourly at 2:30. In the
    // repeated hour (+01:00), only whole and hourly ring again. Three and hourly then ring at 3:00
    // and 3:30.
    QTest::newRow("autumn repeat")
        << night
        << QList<Step>{
               At(S::Start, "2024-10-27T01:59:00+02:00"),
               At(S::Run, "2024-10-27T02:59:00+02:00", Messages({"whole", "fixed", "hourly"})),
               At(S::Run, "2024-10-27T02:59:00+01:00", Messages({"whole", "hourly"})),
               At(S::Run, "2024-10-27T03:31:00+01:00", Messages({"three", "hourly"}))};

    // A reminder that runs at start rings once a start, and once when saved changed or
    // switched on; a load after another reminder was saved rings nothing.
    QTest::newRow("at start: each start, and when saved or switched on")
        << QList<TableRow>{AtStart("start"), Daily("9:05", "daily")}
        << QList<Step>{At(S::Start, "2024-03-08T09:00:00", Messages({"start"})),
                       Change(S::Reload),
                       Edit(1, Daily("9:06", "daily, moved")),
                       Edit(0, AtStart("start, edited"), Messages({"start, edited"})),
                       Change(S::SwitchOff, 0),
                       Change(S::SwitchOn, 0, Messages({"start, edited"})),
                       At(S::Run, "2024-03-08T09:10:00", Messages({"daily, moved"})),
                       At(S::Restart, "2024-03-08T09:11:00", Messages({"start, edited"}))};

    // A snooze rings the message and the sound again, never the minimising nor the countdown:
    // on time by real time, late (once) when the clock was set past it or the computer slept.
    const QList<TableRow> nine{AllActions(Daily("9:00", "daily"))};
    // On time, the 9:00 row makes all four calls.
    const QStringList nineRings{"minimise", "message daily", all, "countdown"};
    const QList<Step> rang{At(S::Start, "2024-03-08T08:59:50"),
                           At(S::Run, "2024-03-08T09:00:10", nineRings)};
    // Snoozed at 9:00:10 for 10 minutes, the row rings between 9:10:05 and 9:10:20 with the
    // message and sound only. It does not ring again by 9:40.
    QTest::newRow("snoozed 10 minutes")
        << nine
        << (rang + QList<Step>{Snoozed(0, 10), At(S::Run, "2024-03-08T09:10:05"),
                               At(S::Run, "2024-03-08T09:10:20", {"message daily", all}),
                               At(S::Run, "2024-03-08T09:40:00")});
    // When the snooze time is passed over, the row rings late once, showing the snooze's own time
    // of 9:05.
    QTest::newRow("snoozed, asleep or the clock set forward over its time")
        << nine
        << (rang + QList<Step>{Snoozed(0, 5),
                               At(S::Jump, "2024-03-08T09:30:00", {"late message daily 9:05", all}),
                               At(S::Run, "2024-03-08T09:40:00")});
    QTest::newRow("snoozed, asleep over its time, the monotonic clock counting")
        << nine
        << (rang +
            QList<Step>{Snoozed(0, 5),
                        At(S::Pause, "2024-03-08T09:30:00", {"late message daily 9:05", all}),
                        At(S::Run, "2024-03-08T09:40:00")});
    // A sleep over a whole day gives one late ring, shown with the row's own 9:00 and not the
    // snooze's time.
    QTest::newRow("snoozed, asleep over a day")
        << nine
        << (rang + QList<Step>{Snoozed(0, 5), At(S::Jump, "2024-03-09T09:06:00",
                                                 {"late message daily 9:00", all})});
    // With the clock set back an hour, the snooze rings 10 minutes of real time after it was set,
    // at the reading 8:10. It does not ring again at 9:10.
    QTest::newRow("snoozed, the clock set back: rings by real time, once")
        << nine
        << (rang + QList<Step>{Snoozed(0, 10), At(S::Jump, "2024-03-08T08:00:10"),
                               At(S::Run, "2024-03-08T08:10:05"),
                               At(S::Run, "2024-03-08T08:10:20", {"message daily", all}),
                               At(S::Run, "2024-03-08T09:20:00")});
    // Snoozes survive restarts. Daily rings at 9:15 after the restart at 9:05. Other rings late
    // with 9:30 at the restart at 9:50, and a further restart rings nothing.
    QTest::newRow("snoozed, restarted before and after its time")
        << QList<TableRow>{AllActions(Daily("9:00", "daily")), Daily("9:00", "other")}
        << QList<Step>{At(S::Start, "2024-03-08T08:59:50"),
                       At(S::Run, "2024-03-08T09:00:10",
                          {"minimise", "message daily", all, "countdown", "message other"}),
                       Snoozed(0, 15),
                       Snoozed(1, 30),
                       At(S::Restart, "2024-03-08T09:05:00"),
                       At(S::Run, "2024-03-08T09:15:05"),
                       At(S::Run, "2024-03-08T09:15:20", {"message daily", all}),
                       At(S::Restart, "2024-03-08T09:50:00", {"late message other 9:30"}),
                       At(S::Restart, "2024-03-08T10:00:00")};
    // Ten real minutes after 1:55:10 (+01:00) fall at 3:05:10 (+02:00). The snooze rings there and
    // not at a missing 2:05.
    QTest::newRow("snoozed over the spring gap")
        << QList<TableRow>{AllActions(Daily("1:55", "night"))}
        << QList<Step>{At(S::Start, "2024-03-31T01:54:50+01:00"),
                       At(S::Run, "2024-03-31T01:55:10+01:00",
                          {"minimise", "message night", all, "countdown"}),
                       Snoozed(0, 10), At(S::Run, "2024-03-31T03:05:05+02:00"),
                       At(S::Run, "2024-03-31T03:05:20+02:00", {"message night", all})};
    // Ten real minutes after 2:55:10 (+02:00) fall at 2:05:10 (+01:00) in the repeated hour. The
    // daily 2:55 does not ring again in that hour.
    QTest::newRow("snoozed over the autumn repeat")
        << QList<TableRow>{AllActions(Daily("2:55", "night"))}
        << QList<Step>{At(S::Start, "2024-10-27T02:54:50+02:00"),
                       At(S::Run, "2024-10-27T02:55:10+02:00",
                          {"minimise", "message night", all, "countdown"}),
                       Snoozed(0, 10),
                       At(S::Run, "2024-10-27T02:05:05+01:00"),
                       At(S::Run, "2024-10-27T02:05:20+01:00", {"message night", all}),
                       At(S::Run, "2024-10-27T03:00:00+01:00")};
    // Deleting, switching off or saving a reminder anew drops its snooze; a load after
    // another one's save keeps it.
    QTest::newRow("snoozes dropped by a delete, a switch off, a save")
        << QList<TableRow>{Daily("9:00", "a"), Daily("9:00", "b"), Daily("9:00", "c"),
                           Daily("9:00", "d")}
        << QList<Step>{At(S::Start, "2024-03-08T08:59:50"),
                       At(S::Run, "2024-03-08T09:00:10", Messages({"a", "b", "c", "d"})),
                       Snoozed(0, 10),
                       Snoozed(1, 10),
                       Snoozed(2, 10),
                       Snoozed(3, 10),
                       Change(S::Delete, 0),
                       Change(S::SwitchOff, 0),
                       Change(S::SwitchOn, 0),
                       Edit(2, Daily("9:00", "d, edited")),
                       Change(S::Reload),
                       At(S::Run, "2024-03-08T09:20:00", Messages({"c"}))};

    // From 10 to 31 March 2024 New York is 5 hours behind Berlin. A new zone further on
    // passes over readings as a clock set forward does: what they held rings late, once.
    const char *newYork = "America/New_York";
    const char *berlin = "Europe/Berlin";
    // The switch from New York to Berlin moves the reading 9:00:06 on to 14:00:06. Ten, eleven,
    // one and noon ring late, each once, and hourly rings late only for 13:30. Then hourly at
    // 14:30, three at 15:00 and hourly at 15:30 ring on time.
    QTest::newRow("zone changed to one further on")
        << QList<TableRow>{Daily("9:00", "nine"),    AllActions(Daily("10:00", "ten")),
                           Daily("11:00", "eleven"), Daily("13:00", "one"),
                           Daily("15:00", "three"),  EveryHourAt("30", "hourly"),
                           WholeHour("12", "noon")}
        << QList<Step>{InZone(S::Start, "2024-03-20T08:59:50", newYork),
                       InZone(S::Run, "2024-03-20T09:00:06", newYork, Messages({"nine"})),
                       ToZone(berlin, {"late message ten 10:00", all, "late message eleven 11:00",
                                       "late message one 13:00", "late message hourly 13:30",
                                       "late message noon 12:00"}),
                       InZone(S::Run, "2024-03-20T15:31:00", berlin,
                              Messages({"hourly", "three", "hourly"}))};
    // Sleeping from 8:50 in New York to 15:00 in Berlin rings every reading passed over late,
    // hourly only for 14:15. Hourly then rings at 15:15.
    QTest::newRow("asleep from New York to Berlin")
        << QList<TableRow>{Daily("9:00", "nine"), Daily("11:00", "eleven"),
                           Daily("14:30", "half past two"), EveryHourAt("15", "hourly")}
        << QList<Step>{InZone(S::Start, "2024-03-20T08:50:00", newYork),
                       InZone(S::Jump, "2024-03-20T15:00:00", berlin,
                              {"late message nine 9:00", "late message eleven 11:00",
                               "late message half past two 14:30", "late message hourly 14:15"}),
                       InZone(S::Run, "2024-03-20T15:16:00", berlin, Messages({"hourly"}))};
    // Back, the readings come again: what rang in them stays silent; the rules of the hour
    // ring in each real hour.
    QTest::newRow("zone changed to one further back")
        << QList<TableRow>{Daily("10:00", "ten"), Daily("15:00", "three"),
                           EveryHourAt("30", "hourly")}
        << QList<Step>{
               InZone(S::Start, "2024-03-20T09:59:50", berlin),
               InZone(S::Run, "2024-03-20T15:00:06", berlin,
                      Messages({"ten", "hourly", "hourly", "hourly", "hourly", "hourly", "three"})),
               ToZone(newYork, {}),
               InZone(S::Run, "2024-03-20T15:01:00", newYork,
                      QStringList(5, QStringLiteral("message hourly")))};
}

void TestScheduler::timelines()
{
    QFETCH(QList<TableRow>, reminders);
    QFETCH(QList<Step>, steps);

    // Windows takes its zone from the system, not from TZ: a timeline written in Berlin's
    // offsets cannot run where the local zone shows other ones.
    for (const Step &step : steps) {
        // Any step written with an offset that the local zone does not give skips the whole
        // timeline.
        if (step.otherZone)
            SKIP_UNLESS_CAPABLE_OR_WINDOWS(
                "the local time zone is not Europe/Berlin and cannot be set from here");
    }

    // Every timeline keeps what fired and the snoozes, as the program does.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Declared before the Rig so they outlive it, since the Rig keeps only their addresses.
    const FiredStore store(folder.filePath(QStringLiteral(".klokkavard-fired")));
    const StateStore state(folder.filePath(QStringLiteral(".klokkavard-state")));
    Rig rig(&store, &state);
    // Each reminder keeps its file name when another is deleted.
    QStringList names;
    for (int i = 0; i < reminders.size(); ++i)
        names << QString::number(i);
    // Rebuilds the table from `reminders` with the same file names and tells the scheduler. Calls
    // made during the reload are cleared, so a load by itself always yields an empty list.
    const auto load = [&] {
        rig.table = ReminderTable();
        for (int i = 0; i < reminders.size(); ++i)
            AppendRow(rig.table, reminders[i], names[i]);
        rig.scheduler->tableReloaded();
        rig.actions.calls.clear();
        return rig.actions.calls;
    };
    // Passes one row's change to the scheduler and returns only the calls that this change made.
    const auto changed = [&](int row) {
        rig.actions.calls.clear();
        rig.scheduler->ReminderChanged(row);
        return rig.actions.calls;
    };
    for (int n = 0; n < steps.size(); ++n) {
        const Step &step = steps[n];
        QStringList calls;
        // The next ring as foretold before a run, against what the run rang.
        QString mismatch;
        switch (step.kind) {
        // A restart rebuilds the scheduler over the same stores, then proceeds as a Start does.
        case Step::Restart:
            rig.restart();
            [[fallthrough]];
        case Step::Start:
            // The table is loaded, the start-up pass runs, then the first tick runs; the step's
            // calls are their calls joined in that order.
            rig.clock.setWall(step.wall);
            calls = load();
            rig.scheduler->CheckStartupReminders();
            calls = rig.actions.calls;
            calls += rig.tick();
            break;
        case Step::Run:
            // The forecast is also checked against the first ring of the run.
            calls = RunFirstAsForetold(rig, step.wall, &mismatch);
            break;
        case Step::Jump:
            // The wall clock jumps while the monotonic clock moves only 500 ms, as after a clock
            // change or a sleep the monotonic clock does not count.
            rig.clock.setWall(step.wall);
            rig.clock.setMonotonic(rig.clock.monotonicMs() + 500);
            calls = rig.tick();
            break;
        case Step::Pause:
            // Both clocks move by the whole gap together.
            rig.clock.advanceMs(rig.clock.now().msecsTo(step.wall));
            calls = rig.tick();
            break;
        case Step::Zone:
            // The instant stays the same and only the local reading changes; the tick comes half a
            // second later.
            rig.clock.setZone(step.wall.timeZone());
            rig.clock.advanceMs(500);
            calls = rig.tick();
            break;
        case Step::Edit:
            // The edit is kept in `reminders`, so later loads keep it too.
            reminders[step.row] = step.edited;
            calls = load();
            // The load is followed by a ReminderChanged call for the edited row, which a plain
            // reload does not make.
            calls += changed(step.row);
            break;
        case Step::Reload:
            calls = load();
            break;
        case Step::SwitchOn:
        case Step::SwitchOff:
            // The Enabled column is set in place without a reload, then the change is reported.
            rig.table.Enabled[step.row] = step.kind == Step::SwitchOn;
            calls = changed(step.row);
            break;
        case Step::Snooze:
            // Snoozes are set by the row's file name, not its index.
            rig.scheduler->Snooze(rig.table.FileName[step.row], step.minutes);
            break;
        case Step::Delete:
            // Removing the name with the row keeps the other rows' names, and so their snoozes.
            reminders.removeAt(step.row);
            names.removeAt(step.row);
            calls = load();
            break;
        }
        // The failure text gives the step number, the clock, and the calls made against the calls
        // wanted.
        QVERIFY2(calls == step.calls,
                 qPrintable(QStringLiteral("step %1 at %2: %3, wanted %4")
                                .arg(n)
                                .arg(rig.clock.now().toString(Qt::ISODate), calls.join(u", "),
                                     step.calls.join(u", "))));
        QVERIFY2(mismatch.isEmpty(),
                 qPrintable(QStringLiteral("step %1: %2").arg(n).arg(mismatch)));
    }
}

void TestScheduler::nextRing_data()
{
    QTest::addColumn<QList<TableRow>>("reminders");
    // The ticks run every half second from `from` to `now`, when the next ring is asked for.
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("now");
    // The moment (as Moment() reads it) and message of the next ring; none: nothing rings.
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("message");

    // Builds a named row from any date rule, value and time.
    const auto row = [](const char *dateRule, const char *dateValue, const char *time,
                        const char *name) {
        return Named(
            Row(QString::fromUtf8(dateRule), QString::fromUtf8(dateValue), QString::fromUtf8(time)),
            QString::fromUtf8(name));
    };
    // 8 March 2024 is a Friday.
    QTest::newRow("later today") << QList<TableRow>{Daily("9:05", "daily")} << ""
                                 << "2024-03-08T09:00:00"
                                 << "2024-03-08T09:05:00"
                                 << "daily";
    // The ticks from 9:04:59 ring the row at 9:05, so the next ring is on the next day.
    QTest::newRow("rung this minute: tomorrow")
        << QList<TableRow>{Daily("9:05", "daily")} << "2024-03-08T09:04:59"
        << "2024-03-08T09:05:30"
        << "2024-03-09T09:05:00"
        << "daily";
    // With no ticks run, the row is still due in the current minute, and that minute is the
    // answer.
    QTest::newRow("due this minute and not rung yet")
        << QList<TableRow>{Daily("9:05", "daily")} << ""
        << "2024-03-08T09:05:30"
        << "2024-03-08T09:05:00"
        << "daily";
    // The earliest time wins; between two rows of the same minute, the lower index is chosen.
    QTest::newRow("earliest row; of one minute, the first")
        << QList<TableRow>{Daily("9:30", "late"), Daily("9:10", "first"), Daily("9:10", "second")}
        << ""
        << "2024-03-08T09:00:00"
        << "2024-03-08T09:10:00"
        << "first";
    // Disabled and start-up rows are skipped, so the 9:20 row is next.
    QTest::newRow("switched off and start-up rows are passed over")
        << QList<TableRow>{SwitchedOff(Daily("9:10", "off")), AtStart("start"), Daily("9:20", "on")}
        << ""
        << "2024-03-08T09:00:00"
        << "2024-03-08T09:20:00"
        << "on";
    // Past 9:30, the next hourly ring is 10:30; past 23:30 it is 0:30 on the next day.
    QTest::newRow("every hour, after this hour's minute")
        << QList<TableRow>{EveryHourAt("30", "hourly")} << ""
        << "2024-03-08T09:31:00"
        << "2024-03-08T10:30:00"
        << "hourly";
    QTest::newRow("every hour, after the last hour's minute")
        << QList<TableRow>{EveryHourAt("30", "hourly")} << ""
        << "2024-03-08T23:31:00"
        << "2024-03-09T00:30:00"
        << "hourly";
    // A whole-hour row that rang in hour 9 next rings at 9:00 on the next day. With no ticks run,
    // it is due now at 9:20.
    QTest::newRow("whole hour, rung in it")
        << QList<TableRow>{WholeHour("9", "whole")} << "2024-03-08T08:59:59"
        << "2024-03-08T09:20:00"
        << "2024-03-09T09:00:00"
        << "whole";
    QTest::newRow("whole hour, switched on in it") << QList<TableRow>{WholeHour("9", "whole")} << ""
                                                   << "2024-03-08T09:20:00"
                                                   << "2024-03-08T09:20:00"
                                                   << "whole";
    // On Saturday 9 March, the next working day is Monday the 11th. On Sunday the 10th after 8:00,
    // the next weekend day is Saturday the 16th.
    QTest::newRow("working days on a Saturday")
        << QList<TableRow>{row("w.d", "", "8:00", "work")} << ""
        << "2024-03-09T09:00:00"
        << "2024-03-11T08:00:00"
        << "work";
    QTest::newRow("weekend on a Sunday after its time")
        << QList<TableRow>{row("w.", "", "8:00", "rest")} << ""
        << "2024-03-10T09:00:00"
        << "2024-03-16T08:00:00"
        << "rest";
    // April has no 31st, so the answer is 31 May.
    QTest::newRow("31st of the month in April")
        << QList<TableRow>{row("d.", "31", "8:00", "31st")} << ""
        << "2024-04-01T09:00:00"
        << "2024-05-31T08:00:00"
        << "31st";
    // After 29 February 2024, the next 29 February is in 2028. From 2097, 2100 is no leap year
    // under the Gregorian calendar, so the answer is 2104.
    QTest::newRow("29 February after a leap day")
        << QList<TableRow>{row("d.m", "29.02", "8:00", "leap")} << ""
        << "2024-02-29T09:00:00"
        << "2028-02-29T08:00:00"
        << "leap";
    QTest::newRow("29 February over 2100, eight years on")
        << QList<TableRow>{row("d.m", "29.02", "8:00", "leap")} << ""
        << "2097-01-01T09:00:00"
        << "2104-02-29T08:00:00"
        << "leap";
    // A day that no month has, or a fixed date already past, gives no next ring.
    QTest::newRow("31 February never comes")
        << QList<TableRow>{row("d.m", "31.02", "8:00", "never")} << ""
        << "2024-01-01T09:00:00"
        << ""
        << "";
    QTest::newRow("a date years ahead")
        << QList<TableRow>{row("05.03.2099", "", "9:00", "once")} << ""
        << "2024-03-08T09:00:00"
        << "2099-03-05T09:00:00"
        << "once";
    QTest::newRow("a date gone by") << QList<TableRow>{row("05.03.2024", "", "9:00", "once")} << ""
                                    << "2024-03-08T09:00:00"
                                    << ""
                                    << "";
    // Values that the tick never matches (padded, unpadded or the wrong length) give no ring
    // either.
    QTest::newRow("numbers the tick never matches")
        << QList<TableRow>{Daily("09:30", "padded"), row("5.3.2024", "", "9:00", "unpadded"),
                           row("d.", "5", "9:00", "day 5"), EveryHourAt("5", "minute 5"),
                           WholeHour("09", "hour 09")}
        << ""
        << "2024-03-01T09:00:00"
        << ""
        << "";
    // The missing 2:30 rings at 3:00, the first minute after the gap, while hourly skips to 3:30.
    QTest::newRow("spring gap: at the first minute after")
        << QList<TableRow>{Daily("2:30", "fixed")} << ""
        << "2024-03-31T01:00:00+01:00"
        << "2024-03-31T03:00:00+02:00"
        << "fixed";
    QTest::newRow("spring gap: every hour skips it")
        << QList<TableRow>{EveryHourAt("30", "hourly")} << ""
        << "2024-03-31T01:31:00+01:00"
        << "2024-03-31T03:30:00+02:00"
        << "hourly";
    // After 2:30 (+02:00) has rung, hourly's next ring is the repeated 2:30 (+01:00), but a fixed
    // 2:30 waits until the next day.
    QTest::newRow("autumn repeat: every hour rings again")
        << QList<TableRow>{EveryHourAt("30", "hourly")} << "2024-10-27T02:29:59+02:00"
        << "2024-10-27T02:40:00+02:00"
        << "2024-10-27T02:30:00+01:00"
        << "hourly";
    QTest::newRow("autumn repeat: a fixed time rings once")
        << QList<TableRow>{Daily("2:30", "fixed")} << "2024-10-27T02:29:59+02:00"
        << "2024-10-27T02:40:00+02:00"
        << "2024-10-28T02:30:00+01:00"
        << "fixed";
}

// The next ring as the tick will ring it; the timelines check it against the tick as well.
void TestScheduler::nextRing()
{
    QFETCH(QList<TableRow>, reminders);
    QFETCH(QString, from);
    QFETCH(QString, now);
    QFETCH(QString, at);
    QFETCH(QString, message);
    // The same local-zone test as in timelines() applies, to each moment that is given.
    for (const QString &moment : {from, now, at}) {
        if (!moment.isEmpty() && At(Step::Run, moment.toLatin1().constData()).otherZone)
            SKIP_UNLESS_CAPABLE_OR_WINDOWS(
                "the local time zone is not Europe/Berlin and cannot be set from here");
    }

    Rig rig;
    // The rows are appended without file names.
    for (const TableRow &row : reminders)
        AppendRow(rig.table, row);
    rig.scheduler->tableReloaded();
    const QDateTime end = Moment(now.toLatin1().constData());
    // Ticks run only when `from` is given, so the scheduler has fired what it rang. Without
    // `from`, nothing has fired.
    if (!from.isEmpty()) {
        rig.clock.setWall(Moment(from.toLatin1().constData()));
        rig.tick();
        rig.runUntil(end);
    }
    // After a run the clock is already at `end`; without one, this sets it there.
    rig.clock.setWall(end);
    const std::optional<NextRing> next = rig.scheduler->nextRing();
    if (at.isEmpty()) {
        // The failure text shows the unexpected ring's moment.
        QVERIFY2(!next, qPrintable(next ? next->at.toString(Qt::ISODate) : QString()));
        return;
    }
    QVERIFY(next);
    // The moment must match exactly, not just to the minute, and the row must be the one with the
    // wanted message.
    QCOMPARE(next->at, Moment(at.toLatin1().constData()));
    QCOMPARE(rig.table.MessageText[next->index], message);
}

int main(int argc, char *argv[])
{
    // The timelines of the clocks going forward and back are Berlin's; the zone is read at
    // the first local time, so it is set before any.
#ifdef Q_OS_WIN
    // Windows's zone is the system's; a TZ left in the environment, which its C runtime reads
    // in a form of its own, would only hide it.
    qunsetenv("TZ");
    // _tzset rereads the environment so the C runtime takes the system zone from now on.
    _tzset();
#else
    // TZ is set before any local time is read, so every reading in the process uses Berlin's
    // rules.
    qputenv("TZ", "Europe/Berlin");
    // tzset applies the new TZ to the C library's local time.
    tzset();
#endif
    TestScheduler test;
    // The test object's slots run in the order they are declared.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scheduler.moc"
