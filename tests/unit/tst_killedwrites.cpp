// A program killed in the middle of a save (kill -9, a crash) leaves every reminder whole,
// old or new, and never a second copy that would be listed and fired twice; a hidden
// temporary file that it may leave goes at the next start.
//
// strace kills the saving program exactly at its n-th call of each system call that changes
// the folder or a file's content, n = 1 … kCalls: every state a save passes through is a
// state a kill can leave behind.

#include "reminderbytes.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "tests/fakes/skips.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#endif

class TestKilledWrites : public QObject
{
    Q_OBJECT

private slots:
    void killedAtEveryStepOfSaves();
};

void TestKilledWrites::killedAtEveryStepOfSaves()
{
#ifndef Q_OS_LINUX
    SKIP_ON_THIS_SYSTEM("strace, which kills the saver at each step, is a Linux tool");
#else
    // Each save writes, syncs, links, renames and removes; these calls cover two rounds of
    // the saver's three saves.
    const QStringList calls{"write", "fdatasync", "chmod", "link", "linkat", "rename", "unlink"};
    constexpr int kCalls = 8;

    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        SKIP_UNLESS_CAPABLE(
            "strace kills the saver at each step of a save, and it is not installed");
    QProcess probe;
    probe.start(strace, {"-o", "/dev/null", "true"});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        SKIP_UNLESS_CAPABLE("strace cannot trace here (no ptrace permission?): " +
                            QString::fromLocal8Bit(probe.readAllStandardError()));

    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    QVERIFY(WriteRaw(msg, QStringLiteral("0"), ReminderBytes({"always"}, {"9:05"})));
    QVERIFY(WriteRaw(msg, QStringLiteral("1"), ReminderBytes({"weekend"}, {"run"})));
    const QStringList names{QStringLiteral("0"), QStringLiteral("1")};

    int kills = 0;
    for (const QString &call : calls) {
        for (int n = 1; n <= kCalls; ++n) {
            QProcess saver;
            saver.start(strace, {"-qq", "-f", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                 QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n),
                                 QStringLiteral(REWRITER_EXE), dir.path()});
            // A call this system never makes leaves the saver running: it does not count.
            if (!saver.waitForFinished(3000)) {
                const QList<QByteArray> started = saver.readAllStandardOutput().split(' ');
                if (started.size() == 2)
                    ::kill(pid_t(started[1].trimmed().toLongLong()), SIGKILL);
                saver.kill();
                QVERIFY(saver.waitForFinished(30000));
                break;
            }
            ++kills;

            // The saver's new reminder may have been saved and not yet deleted again: a whole
            // reminder of its own, which the test deletes.
            QFile::remove(QDir(msg).filePath(QStringLiteral("2")));
            const QString where = QStringLiteral("killed at %1 no. %2").arg(call).arg(n);
            QVERIFY2(ListReminderFolder(msg) == names,
                     qPrintable(where + ": " + ListReminderFolder(msg).join(u' ')));
            QVERIFY2(LoadReminders(dir.path()).FileName == names, qPrintable(where));
            for (const QString &name :
                 QDir(msg).entryList(QDir::Files | QDir::Hidden | QDir::System))
                QVERIFY2(names.contains(name) || IsTemporaryFileName(name),
                         qPrintable(where + ": " + name));
        }
    }
    QVERIFY(kills >= kCalls * 3);

    const int stale = int(QDir(msg).entryList(QDir::Files | QDir::Hidden).size()) - 2;
    qInfo("%d kills left no file in sight and %d hidden temporary files", kills, stale);
    QCOMPARE(RemoveStaleTemporaryFiles(msg), stale);
    QCOMPARE(QDir(msg).entryList(QDir::Files | QDir::Hidden | QDir::System), names);
    QCOMPARE(LoadReminders(dir.path()).FileName, names);
#endif
}

QTEST_GUILESS_MAIN(TestKilledWrites)
#include "tst_killedwrites.moc"
