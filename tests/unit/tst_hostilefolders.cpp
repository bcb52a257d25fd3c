// Folders a user or another program may leave behind: the load lists what it can, leaves
// out what is not a whole reminder, and never follows a link into an endless read.

#include "reminderbytes.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "scheduler/scheduler.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/recordingactions.h"
#include "tests/fakes/skips.h"
#include "tests/unit/fiforescue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray AlwaysRun(const QString &message)
{
    return CrLfLines({QStringLiteral("[date]"), QStringLiteral("always"), QStringLiteral("[time]"),
                      QStringLiteral("run"), QStringLiteral("[select]"), QStringLiteral("ok"),
                      QStringLiteral("[msg]"), message, QStringLiteral("[win_msg]"),
                      QStringLiteral("true"), QStringLiteral("[sound]"), QStringLiteral("off"),
                      QStringLiteral("[end]")});
}

// Runs the start-up pass over a table and returns the messages it fired.
QStringList Fired(ReminderTable &table)
{
    FakeClock clock(QDate(2026, 3, 5), QTime(12, 0));
    RecordingActions actions;
    Scheduler scheduler(table, clock, actions);
    scheduler.CheckStartupReminders();
    return actions.calls;
}

} // namespace

class TestHostileFolders : public QObject
{
    Q_OBJECT

private slots:
    void strayFilesAreLeftOut();
    void oddNamesAreListed();
    void linksAreNotFollowedIntoEndlessReads();
    void specialFilesAreNeverOpened_data();
    void specialFilesAreNeverOpened();
    void manyFiles();
    void msgThatIsAFile();
};

void TestHostileFolders::strayFilesAreLeftOut()
{
    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    QVERIFY(WriteRaw(msg, QStringLiteral("0"), AlwaysRun(QStringLiteral("real"))));
    // 10 MB on one line, with a whole reminder after it that lies past what is read.
    QByteArray huge(10 * 1024 * 1024, 'x');
    QVERIFY(WriteRaw(msg, QStringLiteral("1"), huge + "\r\n" + AlwaysRun(QStringLiteral("huge"))));
    // Binary bytes of every value, CRs included.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 37) & 0xFF));
    QVERIFY(WriteRaw(msg, QStringLiteral("2"), binary));
    QVERIFY(WriteRaw(msg, QStringLiteral("3"), QByteArray())); // empty
    QVERIFY(WriteRaw(msg, QStringLiteral("4"), AlwaysRun(QStringLiteral("cut")).left(40)));

    ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.FileName, QStringList{QStringLiteral("0")});
    QCOMPARE(table.LastIndex, 0);
    QCOMPARE(Fired(table), QStringList{QStringLiteral("message real")});
}

void TestHostileFolders::oddNamesAreListed()
{
    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    const QStringList names{QStringLiteral("-rf"), QStringLiteral("с пробелом"),
                            QStringLiteral("Ёлка"), QStringLiteral("a b")};
    for (const QString &name : names)
        QVERIFY(WriteRaw(msg, name, AlwaysRun(name)));
    ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 4);
    for (int i = 0; i < table.size(); ++i)
        QCOMPARE(table.MessageText[i], table.FileName[i]); // each row read from its own file
    QVERIFY(DeleteSelectedReminder(dir.path(), table,
                                   int(table.FileName.indexOf(QStringLiteral("-rf")))));
    QVERIFY(!QFile::exists(QDir(msg).filePath(QStringLiteral("-rf"))));
    QCOMPARE(QDir(msg).entryList(QDir::Files).size(), 3);
}

void TestHostileFolders::linksAreNotFollowedIntoEndlessReads()
{
    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    QVERIFY(WriteRaw(msg, QStringLiteral("0"), AlwaysRun(QStringLiteral("real"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), QDir(msg).filePath(QStringLiteral("1"))));
    QVERIFY(QFile::link(dir.path(), QDir(msg).filePath(QStringLiteral("2")))); // a loop
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/target"),
                        QDir(msg).filePath(QStringLiteral("3"))));
    // A reminder kept elsewhere and linked in is read and fired like any other (a Windows
    // link is a shortcut file, which is no reminder).
    const bool windows = QSysInfo::productType() == QLatin1String("windows");
    QVERIFY(WriteRaw(dir.path(), QStringLiteral("kept"), AlwaysRun(QStringLiteral("linked"))));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("kept")), QDir(msg).filePath("4")));

    QElapsedTimer timer;
    timer.start();
    ReminderTable table = LoadReminders(dir.path());
    QVERIFY2(timer.elapsed() < 10000, "the load must not read without end");
    QStringList names{QStringLiteral("0")};
    QStringList fired{QStringLiteral("message real")};
    if (!windows) {
        names << QStringLiteral("4");
        fired << QStringLiteral("message linked");
    }
    QCOMPARE(table.FileName, names);
    QCOMPARE(Fired(table), fired);
}

void TestHostileFolders::specialFilesAreNeverOpened_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("link to a FIFO") << "link to fifo";
    QTest::newRow("link to a device") << "link to device";
}

// Only regular files are opened: a FIFO would keep the load (and with it the start-up, the
// editor's reader and --list) waiting for a writer, a device might never end.
void TestHostileFolders::specialFilesAreNeverOpened()
{
    QFETCH(QString, kind);

    if (QSysInfo::productType() == QLatin1String("windows"))
        SKIP_ON_THIS_SYSTEM(
            "FIFOs and devices are POSIX special files, and a Windows link is a shortcut");
    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    QVERIFY(WriteRaw(msg, QStringLiteral("0"), AlwaysRun(QStringLiteral("real"))));
    const QString special = QDir(msg).filePath(QStringLiteral("1"));
    const QString fifo = kind == u"fifo" ? special : dir.filePath(QStringLiteral("fifo"));
    QVERIFY(FifoRescue::make(fifo));
    if (kind == u"link to fifo")
        QVERIFY(QFile::link(fifo, special));
    else if (kind == u"link to device")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), special));

    FifoRescue rescue({fifo});
    ReminderTable table = LoadReminders(dir.path());
    const std::optional<ReminderRead> read = ReadReminderFile(special);
    QVERIFY2(!rescue.finish(), "a FIFO was opened and kept the program waiting");
    QVERIFY(!read);
    QCOMPARE(table.FileName, QStringList{QStringLiteral("0")});
    QCOMPARE(Fired(table), QStringList{QStringLiteral("message real")});
}

void TestHostileFolders::manyFiles()
{
    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    const QByteArray bytes = ReminderBytes({QStringLiteral("always")}, {QStringLiteral("9:05")});
    for (int i = 0; i < 20000; ++i)
        QVERIFY(WriteRaw(msg, QString::number(i), bytes));
    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 20000);
    QCOMPARE(table.LastIndex, 19999);
    QCOMPARE(table.FileName.value(2), QStringLiteral("10")); // "0", "1", "10", "100", …
    QCOMPARE(table.FileName.value(3), QStringLiteral("100"));
}

void TestHostileFolders::msgThatIsAFile()
{
    QTemporaryDir dir;
    QVERIFY(WriteRaw(dir.path(), QStringLiteral("msg"), AlwaysRun(QStringLiteral("x"))));
    ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 0);
    QCOMPARE(table.LastIndex, -1);
    QVERIFY(Fired(table).isEmpty());
    QVERIFY(QFileInfo(MsgFolder(dir.path())).isFile()); // left as it was
}

QTEST_GUILESS_MAIN(TestHostileFolders)
#include "tst_hostilefolders.moc"
