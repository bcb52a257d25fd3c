// The cost of one tick of the due check over a large table, of the tick that catches up a
// day slept through, of the search for the next ring, and of rewriting one reminder file from the
// table (a click in the main list).

#include "reminders/remindertable.h"
#include "reminders/reminderwriters.h"
#include "scheduler/scheduler.h"
#include "tests/unit/tablerows.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kTicks = 501;
constexpr int kWrites = 201;
constexpr int kCatchUps = 11;

// A Tuesday, mid-morning: working-day and every-day rows pass the date test.
const QDateTime kMorning(QDate(2024, 3, 5), QTime(10, 17, 30));

class FixedClock final : public Clock
{
public:
    explicit FixedClock(const QDateTime &now) : wall(now) {}
    QDateTime now() const override { return wall; }
    qint64 monotonicMs() const override { return monotonic; }

    QDateTime wall;
    qint64 monotonic = 0;
};

class CountingActions final : public AlarmActions
{
public:
    void minimiseAllWindows() override { ++calls; }
    void showMessage(const QString &) override { ++calls; }
    void showLateMessage(const QString &, const QTime &) override { ++calls; }
    void playSound(const QString &) override { ++calls; }
    void showShutdownCountdown() override { ++calls; }
    qint64 calls = 0;
};

void Append(ReminderTable &t, const QString &dateRule, const QString &dateValue,
            const QString &timeRule, const QString &timeValue, bool enabled)
{
    TableRow row;
    row.dateRule = dateRule;
    row.dateValue = dateValue;
    row.timeRule = timeRule;
    row.timeValue = timeValue;
    row.messageText = QStringLiteral("Напоминание\r\nвторая строка");
    row.enabled = enabled;
    AppendRow(t, row);
}

// Every row a fixed date long past: each tick only tests dates.
ReminderTable NoneDue()
{
    ReminderTable t;
    for (int i = 0; i < kRows; ++i)
        Append(t, QStringLiteral("05.03.2002"), QString(), QStringLiteral("9:05"), QString(), true);
    return t;
}

// A spread of every rule, a tenth switched off; many rows pass the date test every day and
// are handed to the time test.
ReminderTable Mix()
{
    QRandomGenerator rng(2002);
    ReminderTable t;
    for (int i = 0; i < kRows; ++i) {
        const auto pick = [&](int n) { return int(rng.bounded(n)); };
        QString dateRule, dateValue, timeRule, timeValue;
        switch (pick(10)) {
        case 0:
        case 1:
        case 2:
            dateRule = QStringLiteral("a.");
            break;
        case 3:
        case 4:
            dateRule = QStringLiteral("w.d");
            break;
        case 5:
            dateRule = QStringLiteral("w.");
            break;
        case 6:
            dateRule = QStringLiteral("d.m");
            dateValue = QStringLiteral("%1.%2")
                            .arg(pick(28) + 1, 2, 10, QChar(u'0'))
                            .arg(pick(12) + 1, 2, 10, QChar(u'0'));
            break;
        case 7:
            dateRule = QStringLiteral("d.");
            dateValue = QStringLiteral("%1").arg(pick(31) + 1, 2, 10, QChar(u'0'));
            break;
        default:
            dateRule = QStringLiteral("%1.%2.%3")
                           .arg(pick(28) + 1, 2, 10, QChar(u'0'))
                           .arg(pick(12) + 1, 2, 10, QChar(u'0'))
                           .arg(2020 + pick(10));
            break;
        }
        switch (pick(10)) {
        case 0:
            timeRule = QStringLiteral("oh");
            timeValue = QString::number(pick(24));
            break;
        case 1:
            timeRule = QStringLiteral("om");
            timeValue = QStringLiteral("%1").arg(pick(60), 2, 10, QChar(u'0'));
            break;
        case 2:
            timeRule = QStringLiteral("r");
            break;
        default:
            timeRule = QStringLiteral("%1:%2").arg(pick(24)).arg(pick(60), 2, 10, QChar(u'0'));
            break;
        }
        Append(t, dateRule, dateValue, timeRule, timeValue, pick(10) != 0);
    }
    return t;
}

double MedianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Median time of one tick in microseconds, after one tick that lets the due rows fire.
double TickMicros(ReminderTable table, const Clock &clock, qint64 *fired)
{
    CountingActions actions;
    Scheduler scheduler(table, clock, actions);
    scheduler.CheckDueReminders();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kTicks; ++i) {
        timer.start();
        scheduler.CheckDueReminders();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    *fired = actions.calls;
    return MedianOf(times);
}

// Median time in milliseconds of the tick after a day asleep, which looks at every minute of
// the day for every row.
double CatchUpMillis(const ReminderTable &table, qint64 *fired)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kCatchUps; ++i) {
        FixedClock clock(kMorning);
        CountingActions actions;
        Scheduler scheduler(table, clock, actions);
        scheduler.CheckDueReminders();
        actions.calls = 0;
        clock.wall = clock.wall.addDays(1);
        clock.monotonic += 500;
        timer.start();
        scheduler.CheckDueReminders();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        *fired = actions.calls;
    }
    return MedianOf(times);
}

// Median time in milliseconds of the search for the next ring over the switched-on rows, as
// the tooltip makes it after a due minute (the tick's search for its next due minute takes
// every row).
double NextRingMillis(const ReminderTable &table)
{
    FixedClock clock(kMorning);
    CountingActions actions;
    Scheduler scheduler(table, clock, actions);
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kCatchUps; ++i) {
        timer.start();
        if (!scheduler.nextRing())
            return -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return MedianOf(times);
}

// Nothing when a write failed.
std::optional<double> WriteMicros(const ReminderTable &table)
{
    QTemporaryDir program;
    if (!program.isValid() || !QDir().mkpath(MsgFolder(program.path())))
        return std::nullopt;
    // The files are there to be rewritten, as after a load; a click reads its file again.
    for (int i = 0; i < kWrites; ++i) {
        QFile file(QDir(MsgFolder(program.path())).filePath(table.FileName[i]));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(ComposeReminderFile(LinesFromTable(table, i, true), {})) < 0)
            return std::nullopt;
    }
    const QDateTime stamp = QDateTime::currentDateTime();
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < kWrites; ++i) {
        timer.start();
        if (!WriteReminderFromTable(program.path(), table, i, i % 2 == 0, stamp))
            return std::nullopt;
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return MedianOf(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const FixedClock fixed(kMorning);
    const SystemClock system;
    const ReminderTable none = NoneDue();
    const ReminderTable mix = Mix();

    qint64 fired = 0;
    TickMicros(mix, fixed, &fired); // warm up
    std::printf("tick over %d reminders, median of %d ticks:\n", kRows, kTicks);
    // Each figure is taken before it is printed beside the number of actions it counted.
    const auto row = [&](const char *what, double figure, const char *unit) {
        std::printf("  %-44s %8.1f %s  (%lld actions)\n", what, figure, unit,
                    static_cast<long long>(fired));
    };
    double figure = TickMicros(none, fixed, &fired);
    row("none due (fixed dates past), fixed clock:", figure, "us");
    figure = TickMicros(none, system, &fired);
    row("none due (fixed dates past), system clock:", figure, "us");
    figure = TickMicros(mix, fixed, &fired);
    row("realistic mix, fixed clock:", figure, "us");
    figure = TickMicros(mix, system, &fired);
    row("realistic mix, system clock:", figure, "us");
    figure = CatchUpMillis(mix, &fired);
    std::printf("tick after a day asleep, median of %d:\n", kCatchUps);
    row("realistic mix:", figure, "ms");
    std::printf("search for the next ring, median of %d:\n", kCatchUps);
    std::printf("  %-44s %8.1f ms\n", "realistic mix:", NextRingMillis(mix));
    const std::optional<double> write = WriteMicros(mix);
    if (!write) {
        std::printf("WriteReminderFromTable, median of %d writes:   failed\n", kWrites);
        return 1;
    }
    std::printf("WriteReminderFromTable, median of %d writes: %8.1f us\n", kWrites, *write);
    return 0;
}
