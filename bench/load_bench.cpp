// Load time of a large msg folder: LoadReminders beside the bare cost of reading the same
// files' bytes (list the folder, then open, read and close each file).

#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each file is named by its index, 0 to 9999, and main's exit status checks the loaded row count
// against this number.
constexpr int kFiles = 10000;
// An odd count gives a single middle value: of 9 sorted timings the median is the fifth, index 4.
constexpr int kRuns = 9;

// Rules come from the index's residues, so the rows vary. For example, i = 7 gives "workingdays",
// "only_min", time value "7", switched on (7 % 3 = 1) and sound "off" (7 is odd).
ReminderLines SampleLines(int i)
{
    static const char *const dateLines[] = {"always",    "workingdays", "weekend",
                                            "day&month", "only_day",    "31.12.2030"};
    static const char *const timeLines[] = {"9:05", "only_hour", "only_min", "run", "23:59"};
    ReminderLines lines;
    lines.dateLine = QString::fromLatin1(dateLines[i % 6]);
    lines.dateValue = lines.dateLine == QLatin1String("day&month") ? QStringLiteral("08.03")
                                                                   : QStringLiteral("15");
    lines.timeLine = QString::fromLatin1(timeLines[i % 5]);
    lines.timeValue = QString::number(i % 24);
    lines.enabled = i % 3 != 0;
    lines.message = QStringLiteral("Напоминание номер %1\nвторая строка текста").arg(i);
    lines.winMsg = true;
    lines.sound = i % 2 ? QStringLiteral("off") : QStringLiteral("/usr/share/sounds/alarm.wav");
    return lines;
}

bool BuildFolder(const QString &programDir)
{
    const QDir msg(MsgFolder(programDir));
    if (!QDir().mkpath(msg.path()))
        return false;
    // A fixed stamp means each run writes the same input, whatever the day it runs on.
    const QDateTime stamp(QDate(2002, 12, 13), QTime(15, 4, 5));
    for (int i = 0; i < kFiles; ++i) {
        QFile file(msg.filePath(QString::number(i)));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(ComposeReminderFile(SampleLines(i), stamp));
    }
    return true;
}

// Median of kRuns timings in milliseconds; `check` guards against the work being skipped.
double MedianMs(const std::function<qint64()> &run, qint64 *check)
{
    std::vector<double> times;
    for (int r = 0; r < kRuns; ++r) {
        QElapsedTimer timer;
        timer.start();
        *check = run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With kRuns = 9 this is times[4], which one slow or fast outlier cannot move.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid() || !BuildFolder(dir.path())) {
        std::fprintf(stderr, "load_bench: cannot build the test folder\n");
        return 1;
    }
    const QString msgDir = MsgFolder(dir.path());

    qint64 bytesRead = 0;
    // Each file is read only up to kMaxReminderFileBytes, the same cap the byte count is reported
    // under.
    const auto readBytes = [&msgDir] {
        qint64 total = 0;
        const QDir msg(msgDir);
        for (const QString &name : ListReminderFolder(msgDir)) {
            QFile file(msg.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                total += file.read(kMaxReminderFileBytes).size();
        }
        return total;
    };
    qint64 rows = 0;
    // Only the row count is kept; the table is built and dropped inside each timed run.
    const auto load = [&dir] { return qint64(LoadReminders(dir.path()).size()); };

    readBytes(); // warm the page cache and the directory cache
    // The floor is timed before the load, and both come after the warm-up, so both see cached
    // files.
    const double floorMs = MedianMs(readBytes, &bytesRead);
    const double loadMs = MedianMs(load, &rows);

    std::printf("files: %d, bytes: %lld, rows loaded: %lld, runs: %d\n", kFiles,
                static_cast<long long>(bytesRead), static_cast<long long>(rows), kRuns);
    std::printf("read bytes only (median): %8.2f ms\n", floorMs);
    std::printf("LoadReminders   (median): %8.2f ms\n", loadMs);
    // For example, 30 ms against 12 ms prints 2.50. The goal is only printed and does not change
    // the exit status.
    std::printf("ratio: %.2f (goal: at most 3)\n", loadMs / floorMs);
    // Success means every file became a row; the timings never decide it.
    return rows == kFiles ? 0 : 1;
}
