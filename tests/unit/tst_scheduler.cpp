#include "scheduler/scheduler.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/recordingactions.h"
#include "tests/unit/tablerows.h"

#include <QTest>

namespace {

// A table, a clock and the recorded actions around one scheduler. Each row shows a
// message naming it, so the calls tell which rows fired and in which order.
struct Rig
{
    ReminderTable table;
    FakeClock clock;
    RecordingActions actions;
    Scheduler scheduler{table, clock, actions};

    void add(TableRow row, const QString &name)
    {
        row.message = name;
        AppendRow(table, row);
    }

    // One tick at the given moment; the calls it made.
    QStringList tickAt(const QDate &date, const QTime &time)
    {
        clock.set(date, time);
        return tick();
    }

    QStringList tick()
    {
        actions.calls.clear();
        scheduler.CheckDueReminders();
        return actions.calls;
    }

    QStringList startupAt(const QDate &date, const QTime &time)
    {
        clock.set(date, time);
        actions.calls.clear();
        scheduler.CheckStartupReminders();
        return actions.calls;
    }
};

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

QStringList Messages(const QStringList &names)
{
    QStringList calls;
    for (const QString &name : names)
        calls << QStringLiteral("message ") + name;
    return calls;
}

} // namespace

class TestScheduler : public QObject
{
    Q_OBJECT

private slots:
    void dateRules_data();
    void dateRules();
    void skipsRowsSwitchedOffOrFired();
    void timeRules_data();
    void timeRules();
    void everyHourFiresOncePerHour();
    void wholeHourAndFixedTimeFireOncePerLoad();
    void runRuleFiresOnlyAtStartup();
    void handsOverInIndexOrder();
    void actions_data();
    void actions();
    void disarmsBeforeActionsAndReadsTheHourAfter();
    void newDayArmsEveryRow();
    void actionThatReloadsTheTable();
    void passJudgesByOneMoment();
    void clockSetBackAcrossMidnight();
    void reloadStartsTheDaysAfresh();
};

void TestScheduler::dateRules_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("due");

    const QDate mar5(2024, 3, 5);
    QTest::newRow("d.m 05.03 on 5 March") << mar5 << "d.m"
                                          << "05.03" << true;
    QTest::newRow("d.m 5.3 on 5 March") << mar5 << "d.m"
                                        << "5.3" << false;
    QTest::newRow("d.m 05.03 on 5 April") << QDate(2024, 4, 5) << "d.m"
                                          << "05.03" << false;
    QTest::newRow("d.m without value") << mar5 << "d.m" << QString() << false;
    QTest::newRow("d.m 29.02 leap year") << QDate(2024, 2, 29) << "d.m"
                                         << "29.02" << true;
    QTest::newRow("d.m 29.02 on 28 Feb 2023") << QDate(2023, 2, 28) << "d.m"
                                              << "29.02" << false;
    QTest::newRow("d.m 29.02 on 1 Mar 2023") << QDate(2023, 3, 1) << "d.m"
                                             << "29.02" << false;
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
    QTest::newRow("a.") << mar5 << "a." << QString() << true;

    // 8 March 2024 is a Friday.
    const QDate fri(2024, 3, 8), sat(2024, 3, 9), sun(2024, 3, 10), mon(2024, 3, 11);
    QTest::newRow("w.d Friday") << fri << "w.d" << QString() << true;
    QTest::newRow("w.d Saturday") << sat << "w.d" << QString() << false;
    QTest::newRow("w.d Sunday") << sun << "w.d" << QString() << false;
    QTest::newRow("w.d Monday") << mon << "w.d" << QString() << true;
    QTest::newRow("w. Friday") << fri << "w." << QString() << false;
    QTest::newRow("w. Saturday") << sat << "w." << QString() << true;
    QTest::newRow("w. Sunday") << sun << "w." << QString() << true;
    QTest::newRow("w. Monday") << mon << "w." << QString() << false;

    const QDate d2002(2002, 3, 5);
    QTest::newRow("fixed date on its day") << d2002 << "05.03.2002" << QString() << true;
    QTest::newRow("fixed date a year later")
        << QDate(2003, 3, 5) << "05.03.2002" << QString() << false;
    QTest::newRow("fixed date other month")
        << QDate(2002, 4, 5) << "05.03.2002" << QString() << false;
    QTest::newRow("separators not compared") << d2002 << "05/03/2002" << QString() << true;
    QTest::newRow("text after year ignored") << d2002 << "05.03.2002 утром" << QString() << true;
    QTest::newRow("unpadded fixed date") << d2002 << "5.3.2002" << QString() << false;
    QTest::newRow("year cut short") << d2002 << "05.03.200" << QString() << false;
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
    rig.add(Row(rule, value, QStringLiteral("r")), QStringLiteral("at start"));
    rig.add(Row(rule, value, QStringLiteral("12:00")), QStringLiteral("at noon"));

    QCOMPARE(rig.startupAt(date, QTime(12, 0)),
             due ? Messages({QStringLiteral("at start")}) : QStringList());
    QCOMPARE(rig.tickAt(date, QTime(12, 0)),
             due ? Messages({QStringLiteral("at noon")}) : QStringList());
}

void TestScheduler::skipsRowsSwitchedOffOrFired()
{
    Rig rig;
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0)), QStringList()); // empty table
    QCOMPARE(rig.startupAt(QDate(2024, 3, 5), QTime(9, 0)), QStringList());

    TableRow off = Row(QStringLiteral("a."), QString(), QStringLiteral("9:00"));
    off.enabled = false;
    rig.add(off, QStringLiteral("off"));
    TableRow offAtStart = Row(QStringLiteral("a."), QString(), QStringLiteral("r"));
    offAtStart.enabled = false;
    rig.add(offAtStart, QStringLiteral("off at start"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), QStringLiteral("fired"));
    rig.table.Armed[2] = false;
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), QStringLiteral("on"));

    QCOMPARE(rig.startupAt(QDate(2024, 3, 5), QTime(9, 0)), QStringList());
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0)), Messages({QStringLiteral("on")}));

    // A LastIndex beyond the rows, as a half-built table would have, visits only the rows.
    rig.table.LastIndex = 10;
    rig.table.Armed[3] = true;
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0)), Messages({QStringLiteral("on")}));
}

void TestScheduler::timeRules_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fires");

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
    QTest::newRow("separator not compared") << QTime(9, 30) << "9.30" << QString() << true;
    QTest::newRow("7 characters read as H:mm") << QTime(9, 30) << "9:30:00" << QString() << true;
    QTest::newRow("empty time") << QTime(0, 0) << "" << QString() << false;
    QTest::newRow("oh 9 at 9:45") << QTime(9, 45) << "oh"
                                  << "9" << true;
    QTest::newRow("oh 9 at 10:00") << QTime(10, 0) << "oh"
                                   << "9" << false;
    QTest::newRow("oh 09 at 9:00") << QTime(9, 0) << "oh"
                                   << "09" << false;
    QTest::newRow("om 05 at 14:05") << QTime(14, 5) << "om"
                                    << "05" << true;
    QTest::newRow("om 05 at 14:06") << QTime(14, 6) << "om"
                                    << "05" << false;
    QTest::newRow("om 5 at 14:05") << QTime(14, 5) << "om"
                                   << "5" << false;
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
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), time),
             fires ? Messages({QStringLiteral("row")}) : QStringList());
}

void TestScheduler::everyHourFiresOncePerHour()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("05")),
            QStringLiteral("om"));
    const QStringList once = Messages({QStringLiteral("om")});

    QCOMPARE(rig.tickAt(day, QTime(14, 4, 59, 500)), QStringList());
    QCOMPARE(rig.tickAt(day, QTime(14, 5)), once);
    QCOMPARE(rig.table.LastFiredHour[0], QStringLiteral("14"));
    QVERIFY(rig.table.Armed[0]);
    QCOMPARE(rig.tickAt(day, QTime(14, 5, 0, 500)), QStringList());
    QCOMPARE(rig.tickAt(day, QTime(14, 5, 30)), QStringList());
    QCOMPARE(rig.tickAt(day, QTime(15, 5, 0, 200)), once);
    QCOMPARE(rig.table.LastFiredHour[0], QStringLiteral("15"));
    QCOMPARE(rig.tickAt(day, QTime(9, 5)), once); // hour 9 differs from "15"
    QCOMPARE(rig.table.LastFiredHour[0], QStringLiteral("9"));
}

void TestScheduler::wholeHourAndFixedTimeFireOncePerLoad()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), QStringLiteral("9")),
            QStringLiteral("oh"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:45")), QStringLiteral("fixed"));

    QCOMPARE(rig.tickAt(day, QTime(9, 45)),
             Messages({QStringLiteral("oh"), QStringLiteral("fixed")}));
    QCOMPARE(rig.table.Armed, QList<bool>({false, false}));
    QCOMPARE(rig.tickAt(day, QTime(9, 45, 30)), QStringList());
    QCOMPARE(rig.tickAt(day, QTime(9, 46)), QStringList());
    QCOMPARE(rig.tickAt(day, QTime(9, 59, 59)), QStringList());

    // A load inside the same minute arms both again, so both ring once more.
    const ReminderTable loaded = [] {
        ReminderTable t;
        TableRow oh =
            Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), QStringLiteral("9"));
        oh.message = QStringLiteral("oh");
        AppendRow(t, oh);
        TableRow fixed = Row(QStringLiteral("a."), QString(), QStringLiteral("9:45"));
        fixed.message = QStringLiteral("fixed");
        AppendRow(t, fixed);
        return t;
    }();
    rig.table = loaded;
    rig.scheduler.tableReloaded();
    QCOMPARE(rig.tickAt(day, QTime(9, 45, 40)),
             Messages({QStringLiteral("oh"), QStringLiteral("fixed")}));
}

void TestScheduler::runRuleFiresOnlyAtStartup()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("r")), QStringLiteral("start"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), QStringLiteral("nine"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("00")),
            QStringLiteral("om"));

    for (int s = 0; s < 120; s += 30)
        QCOMPARE(rig.tickAt(day, QTime(9, 0, s)).contains(QStringLiteral("message start")), false);

    // The start-up pass ignores every other rule and leaves the guards alone.
    rig.table.Armed = {true, true, true};
    rig.table.LastFiredHour = {QString(), QString(), QString()};
    QCOMPARE(rig.startupAt(day, QTime(9, 0)), Messages({QStringLiteral("start")}));
    QCOMPARE(rig.startupAt(day, QTime(9, 0, 30)), Messages({QStringLiteral("start")}));
    QCOMPARE(rig.table.Armed, QList<bool>({true, true, true}));
    QCOMPARE(rig.table.LastFiredHour, QStringList({QString(), QString(), QString()}));

    // Called directly, each firing operation keeps to its own rules.
    rig.clock.set(day, QTime(9, 0));
    rig.actions.calls.clear();
    rig.scheduler.FireReminder(0);
    rig.scheduler.FireStartupReminder(1);
    rig.scheduler.FireStartupReminder(2);
    rig.scheduler.FireReminder(-1);
    rig.scheduler.FireReminder(3);
    rig.scheduler.FireStartupReminder(3);
    QCOMPARE(rig.actions.calls, QStringList());
}

void TestScheduler::handsOverInIndexOrder()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), QStringLiteral("9")),
            QStringLiteral("first"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:01")), QStringLiteral("other"));
    rig.add(Row(QStringLiteral("d."), QStringLiteral("05"), QStringLiteral("9:00")),
            QStringLiteral("second"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("00")),
            QStringLiteral("third"));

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

    const QString wav = QStringLiteral("/home/u/Звуки/будильник.wav");
    QTest::newRow("all four") << true << true << wav << true
                              << QStringList{"minimise", "message Пора", "sound " + wav,
                                             "countdown"};
    QTest::newRow("minimise only") << true << false << "off" << false << QStringList{"minimise"};
    QTest::newRow("sound without window")
        << false << false << wav << false << QStringList{"sound " + wav};
    QTest::newRow("message only") << false << true << "off" << false << QStringList{"message Пора"};
    QTest::newRow("countdown only") << false << false << "off" << true << QStringList{"countdown"};
    QTest::newRow("nothing") << false << false << "off" << false << QStringList();
    QTest::newRow("beep is a file name")
        << false << false << "beep" << false << QStringList{"sound beep"};
    QTest::newRow("empty sound is handed on")
        << false << false << "" << false << QStringList{"sound "};
    QTest::newRow("Off is a file name")
        << false << false << "Off" << false << QStringList{"sound Off"};
}

// The same actions, in the same order, from both firing operations.
void TestScheduler::actions()
{
    QFETCH(bool, hideWin);
    QFETCH(bool, winMsg);
    QFETCH(QString, sound);
    QFETCH(bool, offComp);
    QFETCH(QStringList, calls);

    Rig rig;
    for (const QString &time : {QStringLiteral("r"), QStringLiteral("9:00")}) {
        TableRow row = Row(QStringLiteral("a."), QString(), time);
        row.hideWin = hideWin;
        row.winMsg = winMsg;
        row.sound = sound;
        row.offComp = offComp;
        rig.add(row, QStringLiteral("Пора"));
    }
    QCOMPARE(rig.startupAt(QDate(2024, 3, 5), QTime(9, 0)), calls);
    QCOMPARE(rig.tickAt(QDate(2024, 3, 5), QTime(9, 0)), calls);
}

void TestScheduler::disarmsBeforeActionsAndReadsTheHourAfter()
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
        QStringList armedDuring;
        int depth = 0;
        rig.actions.during = [&](const QString &call) {
            armedDuring << call + (rig.table.Armed[0] ? " 1" : " 0") +
                               (rig.table.Armed[1] ? "1" : "0");
            if (depth < 3) {
                ++depth;
                rig.scheduler.CheckDueReminders();
                --depth;
            }
        };
        QCOMPARE(rig.tickAt(day, QTime(14, 59, 59, 500)),
                 Messages({QStringLiteral("fixed"), QStringLiteral("oh")}));
        QCOMPARE(armedDuring, QStringList({"message fixed 01", "message oh 00"}));
    }
    {
        // The hour of an every-hour reminder is read after its actions.
        Rig rig;
        rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("59")),
                QStringLiteral("om"));
        QStringList hourDuring;
        rig.actions.during = [&](const QString &) {
            hourDuring << rig.table.LastFiredHour[0];
            rig.clock.advanceMs(700); // the actions run into the next hour
        };
        QCOMPARE(rig.tickAt(day, QTime(14, 59, 59, 500)), Messages({QStringLiteral("om")}));
        QCOMPARE(hourDuring, QStringList({QString()}));
        QCOMPARE(rig.table.LastFiredHour[0], QStringLiteral("15"));
        QVERIFY(rig.table.Armed[0]);

        // Hour 15 now counts as fired, so 15:59 stays silent.
        rig.actions.during = nullptr;
        QCOMPARE(rig.tickAt(day, QTime(15, 59)), QStringList());
        QCOMPARE(rig.tickAt(day, QTime(16, 59)), Messages({QStringLiteral("om")}));
    }
}

void TestScheduler::newDayArmsEveryRow()
{
    Rig rig;
    const QDate day1(2024, 3, 8), day2(2024, 3, 9);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("23:05")), QStringLiteral("daily"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("oh"), QStringLiteral("23")),
            QStringLiteral("oh"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("05")),
            QStringLiteral("om"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("r")), QStringLiteral("start"));
    TableRow off = Row(QStringLiteral("a."), QString(), QStringLiteral("0:00"));
    off.enabled = false;
    rig.add(off, QStringLiteral("off"));
    const QStringList evening = Messages({QStringLiteral("daily"), QStringLiteral("om")});

    QCOMPARE(rig.startupAt(day1, QTime(8, 0)), Messages({QStringLiteral("start")}));
    QCOMPARE(rig.tickAt(day1, QTime(23, 0)), Messages({QStringLiteral("oh")}));
    QCOMPARE(rig.tickAt(day1, QTime(23, 5)), evening);
    QCOMPARE(rig.tickAt(day1, QTime(23, 5, 30)), QStringList());
    QCOMPARE(rig.tickAt(day1, QTime(23, 59, 59, 800)), QStringList());
    QCOMPARE(rig.table.Armed, QList<bool>({false, false, true, true, true}));
    QCOMPARE(rig.table.LastFiredHour[2], QStringLiteral("23"));

    // The first tick of the new day arms every row and clears the hours, as a load would,
    // but runs no start-up pass.
    QCOMPARE(rig.tickAt(day2, QTime(0, 0, 0, 300)), QStringList());
    QCOMPARE(rig.table.Armed, QList<bool>({true, true, true, true, true}));
    QCOMPARE(rig.table.LastFiredHour[2], QString());
    QCOMPARE(rig.tickAt(day2, QTime(23, 0, 0, 100)), Messages({QStringLiteral("oh")}));
    QCOMPARE(rig.tickAt(day2, QTime(23, 5, 0, 100)), evening);
    QCOMPARE(rig.tickAt(day2, QTime(23, 5, 0, 600)), QStringList());

    // Days skipped by a jump forward count as a new day too.
    QCOMPARE(rig.tickAt(day2.addDays(3), QTime(23, 5)),
             Messages({QStringLiteral("daily"), QStringLiteral("oh"), QStringLiteral("om")}));
}

void TestScheduler::actionThatReloadsTheTable()
{
    Rig rig;
    const QDate day(2024, 3, 5);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("00")),
            QStringLiteral("a"));
    for (const QString &name : {QStringLiteral("b"), QStringLiteral("c")})
        rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("9:00")), name);
    ReminderTable loaded;
    for (const QString &name : {QStringLiteral("x"), QStringLiteral("y")}) {
        TableRow row = Row(QStringLiteral("a."), QString(), QStringLiteral("9:00"));
        row.message = name;
        AppendRow(loaded, row);
    }

    // A save inside an action loads the table anew under the running pass: the pass ends
    // there and leaves the new rows as the load made them.
    rig.actions.during = [&](const QString &) {
        rig.table = loaded;
        rig.scheduler.tableReloaded();
    };
    QCOMPARE(rig.tickAt(day, QTime(9, 0)), Messages({QStringLiteral("a")}));
    QCOMPARE(rig.table.Armed, QList<bool>({true, true}));
    QCOMPARE(rig.table.LastFiredHour, QStringList({QString(), QString()}));

    rig.actions.during = nullptr;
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
    rig.actions.during = [&](const QString &call) {
        if (call == QLatin1String("message late"))
            rig.clock.advanceMs(400);
    };

    QCOMPARE(rig.tickAt(day1, QTime(23, 59, 59, 800)),
             Messages({QStringLiteral("late"), QStringLiteral("late 2")}));
    QCOMPARE(rig.tickAt(day2, QTime(0, 0, 0, 300)), Messages({QStringLiteral("early")}));
    QCOMPARE(rig.tickAt(day2, QTime(0, 0, 0, 800)), QStringList());
}

void TestScheduler::clockSetBackAcrossMidnight()
{
    Rig rig;
    const QDate day1(2024, 3, 8), day2(2024, 3, 9), day3(2024, 3, 10);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("23:55")), QStringLiteral("daily"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("om"), QStringLiteral("05")),
            QStringLiteral("om"));
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("23:58")),
            QStringLiteral("missed"));

    QCOMPARE(rig.tickAt(day1, QTime(23, 5)), Messages({QStringLiteral("om")}));
    QCOMPARE(rig.tickAt(day1, QTime(23, 55)), Messages({QStringLiteral("daily")}));
    // The clock jumps over 23:58 into the next day, then is set back to the evening before.
    QCOMPARE(rig.tickAt(day2, QTime(0, 5)), Messages({QStringLiteral("om")}));
    QCOMPARE(rig.tickAt(day1, QTime(23, 4)), QStringList());

    // What already rang stays quiet while the clock goes over that evening again; what
    // never rang still rings.
    QCOMPARE(rig.tickAt(day1, QTime(23, 5)), QStringList());
    QCOMPARE(rig.tickAt(day1, QTime(23, 55)), QStringList());
    QCOMPARE(rig.tickAt(day1, QTime(23, 58)), Messages({QStringLiteral("missed")}));
    QCOMPARE(rig.tickAt(day2, QTime(0, 0)), QStringList());
    QCOMPARE(rig.tickAt(day2, QTime(0, 5)), QStringList()); // rang at 0:05 already

    QCOMPARE(rig.tickAt(day2, QTime(1, 5)), Messages({QStringLiteral("om")}));
    QCOMPARE(rig.tickAt(day2, QTime(23, 55)), Messages({QStringLiteral("daily")}));
    QCOMPARE(rig.tickAt(day3, QTime(23, 55)), Messages({QStringLiteral("daily")}));
}

void TestScheduler::reloadStartsTheDaysAfresh()
{
    Rig rig;
    const QDate day1(2024, 3, 8), day2(2024, 3, 9);
    rig.add(Row(QStringLiteral("a."), QString(), QStringLiteral("23:55")), QStringLiteral("daily"));
    const ReminderTable loaded = rig.table;

    QCOMPARE(rig.tickAt(day1, QTime(23, 55)), Messages({QStringLiteral("daily")}));
    QCOMPARE(rig.tickAt(day2, QTime(0, 1)), QStringList());
    QCOMPARE(rig.tickAt(day1, QTime(23, 50)), QStringList());

    // A load arms everything as it stands, as it always has.
    rig.table = loaded;
    rig.scheduler.tableReloaded();
    QCOMPARE(rig.tickAt(day1, QTime(23, 55)), Messages({QStringLiteral("daily")}));
    QCOMPARE(rig.tickAt(day2, QTime(23, 55)), Messages({QStringLiteral("daily")}));
}

QTEST_APPLESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
