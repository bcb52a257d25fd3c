/*
 * Runs the built program as a separate process with --list and the options that go with it, and
 * checks what it prints, its exit code and what it leaves on disk. Each test writes reminder files
 * as raw bytes into a temporary folder's msg subfolder and passes that folder through --dir, or
 * copies the program so that its own folder is used. RunProgram is the single way to start the
 * program: it fixes the locale, bounds the wait and evens out line ends, so the expected text
 * compares byte for byte. The cases cover which files are listed and in what order, the next-ring
 * line, special files, control characters in file text, and folders the command cannot use.
 */
#include "buildinfo.h"
#include "reminderbytes.h"
#include "tests/fakes/skips.h"
#include "tests/unit/fiforescue.h"

#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The result of one run: exit code, standard output and standard error.
struct Run
{
    // Stays -1 when the run timed out or did not end normally, so a crash or hang never passes a
    // check for 0 or for a positive code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run RunProgram(const QStringList &arguments,
               const QString &program = QStringLiteral(KLOKKAVARD_EXE))
{
    QProcess process;
    // Neither the files nor the output may depend on the machine's locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Run run;
    // A run still going after 30 s is killed, and the run comes back with exitCode -1 and empty
    // output, which fails every test's checks.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // A Windows console program ends its lines with CR LF; the lines themselves must agree.
    run.out = process.readAllStandardOutput();
    if (QSysInfo::productType() == QLatin1String("windows"))
        run.out.replace("\r\n", "\n");
    run.err = process.readAllStandardError();
    return run;
}

// Built from the folder name alone, so each check looks where the tests expect msg to be.
QString MsgOf(const QTemporaryDir &dir)
{
    return dir.filePath(QStringLiteral("msg"));
}

} // namespace

class TestListCommand : public QObject
{
    Q_OBJECT

private slots:
    void printsListLines();
    void printsNextRing_data();
    void printsNextRing();
    void createsMsg();
    void fifoIsNotWaitedFor();
    void controlCharactersEscaped_data();
    void controlCharactersEscaped();
    void usesExecutableFolder();
    void unusableDir_data();
    void unusableDir();
    void helpAndVersion();
};

void TestListCommand::printsListLines()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(MsgOf(dir)));
    // The files are written out of name order and listed as "0", "10", "2", sorted as text. "1"
    // has no [end] and ".3" is hidden, so neither is listed. The select line "ok " with its
    // trailing space lists as [ ], like "-".
    QVERIFY(WriteRaw(MsgOf(dir), "2", ReminderBytes({"weekend"}, {"only_hour", "24"}, "-")));
    QVERIFY(WriteRaw(MsgOf(dir), "0", ReminderBytes({"always"}, {"9:05"})));
    QVERIFY(WriteRaw(MsgOf(dir), "1", QByteArray("[date]\r\nalways\r\n"))); // no [end]
    QVERIFY(WriteRaw(MsgOf(dir), "10", ReminderBytes({QStringLiteral("завтра")}, {"run"}, "ok ")));
    QVERIFY(WriteRaw(MsgOf(dir), ".3", ReminderBytes({"always"}, {"run"})));

    const Run run = RunProgram({"--list", "--dir", dir.path()});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // The trailing space after 24 is part of the expected line.
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("[x] Ежедневно в 9:05\n"
                                                        "[ ] завтра при запуске\n"
                                                        "[ ] В выходные дни в 24 \n"));
}

void TestListCommand::printsNextRing_data()
{
    QTest::addColumn<QStringList>("files"); // of those below, by name
    QTest::addColumn<QString>("line");

    const QString nothingOn = QStringLiteral("Нет включённых записей\n");
    // "earlier" (04.03.2099 23:59) comes 9 h 1 min before "2099" (05.03.2099 9:00). "past" lies in
    // 2020 and "start" rings only at start-up, so neither has a coming time, and "off" is switched
    // off.
    QTest::newRow("the earliest of those that ring")
        << QStringList{"past", "start", "off", "2099", "earlier"}
        << QStringLiteral("Следующее: 4 марта 2099 г. в 23:59 — 04.03.2099 в 23:59\n");
    QTest::newRow("switched on, none rings by time")
        << QStringList{"past", "start", "off"}
        << QStringLiteral("Больше ничего не запланировано\n");
    // A folder holding only a switched-off reminder and an empty folder give the same line.
    QTest::newRow("nothing switched on") << QStringList{"off"} << nothingOn;
    QTest::newRow("no reminders") << QStringList{} << nothingOn;
}

// The same line as the tray icon's tooltip, for scripts: the days here are years ahead, so the
// line does not depend on the moment of the run.
void TestListCommand::printsNextRing()
{
    QFETCH(QStringList, files);
    QFETCH(QString, line);

    const QHash<QString, QByteArray> kinds{
        {"past", ReminderBytes({"01.01.2020"}, {"9:00"})},
        {"start", ReminderBytes({"always"}, {"run"})},
        {"off", ReminderBytes({"always"}, {"9:00"}, "-")},
        {"2099", ReminderBytes({"05.03.2099"}, {"9:00"})},
        {"earlier", ReminderBytes({"04.03.2099"}, {"23:59"})},
    };
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(MsgOf(dir)));
    for (const QString &name : files)
        QVERIFY(WriteRaw(MsgOf(dir), name, kinds.value(name)));

    const Run run = RunProgram({"--list", "--next", "--dir", dir.path()});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), line);

    // --next without --list is a usage error: exit code 2 and a message on standard error.
    const Run alone = RunProgram({"--next", "--dir", dir.path()});
    QCOMPARE(alone.exitCode, 2);
    QVERIFY(alone.err.contains("--next goes with --list"));
}

// A FIFO linked into msg is left out at once, as every file that is not a regular one.
void TestListCommand::fifoIsNotWaitedFor()
{
    if (QSysInfo::productType() == QLatin1String("windows"))
        SKIP_ON_THIS_SYSTEM("FIFOs are POSIX special files, and a Windows link is a shortcut");
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(MsgOf(dir)));
    QVERIFY(WriteRaw(MsgOf(dir), "0", ReminderBytes({"always"}, {"9:05"})));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    QVERIFY(FifoRescue::make(fifo));
    QVERIFY(QFile::link(fifo, QDir(MsgOf(dir)).filePath(QStringLiteral("1"))));

    FifoRescue rescue({fifo});
    const Run run = RunProgram({"--list", "--dir", dir.path()});
    QVERIFY2(!rescue.finish(), "--list waited on the FIFO");
    QCOMPARE(run.exitCode, 0);
    // Only "0" is listed; the link "1" to the FIFO is left out.
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("[x] Ежедневно в 9:05\n"));
}

void TestListCommand::controlCharactersEscaped_data()
{
    QTest::addColumn<QByteArray>("dateLine"); // as the file holds it
    QTest::addColumn<QString>("listed");

    QTest::newRow("escape sequence")
        << QByteArray("\x1b[2J\x1b]0;title\x07red") << "\\x1b[2J\\x1b]0;title\\x07red";
    QTest::newRow("line feed inside the line")
        << QByteArray("first\n[x] forged") << "first\\x0a[x] forged";
    // The length 6 is given because building from a char pointer would stop at the NUL. The six
    // bytes are a, tab, b, DEL, NUL and c.
    QTest::newRow("tab, DEL, NUL") << QByteArray("a\tb\x7f\0"
                                                 "c",
                                                 6)
                                   << "a\\x09b\\x7f\\x00c";
    // The backslash is doubled, so a file's literal "\x41" cannot pass for an escape the program
    // wrote.
    QTest::newRow("backslash") << QByteArray("C:\\x41") << "C:\\\\x41";
    QTest::newRow("Cyrillic stays") << QByteArray("\xE7\xE0\xE2\xF2\xF0\xE0") << "завтра";
}

// One reminder is one line of the output, and what a file holds never reaches the terminal
// as a control character: those are shown as \xHH, and a backslash is doubled.
void TestListCommand::controlCharactersEscaped()
{
    QFETCH(QByteArray, dateLine);
    QFETCH(QString, listed);

    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(MsgOf(dir)));
    // ReminderBytes({}, {"run"}) starts with "[date]\r\n", which is 8 bytes, and is followed at
    // once by "[time]". mid(8) drops that header so the hand-made date section takes its place.
    QVERIFY(WriteRaw(MsgOf(dir), "0",
                     "[date]\r\n" + dateLine + "\r\n" + ReminderBytes({}, {"run"}).mid(8)));
    QVERIFY(WriteRaw(MsgOf(dir), "1", ReminderBytes({"always"}, {"9:05"})));

    const Run run = RunProgram({"--list", "--dir", dir.path()});
    QCOMPARE(run.exitCode, 0);
    // Both rows are switched on. The "run" time adds " при запуске", and the second row shows that
    // the first row's escapes did not break the line after it.
    QCOMPARE(QString::fromUtf8(run.out),
             "[x] " + listed + QStringLiteral(" при запуске\n[x] Ежедневно в 9:05\n"));
}

void TestListCommand::createsMsg()
{
    QTemporaryDir dir;
    // Here --dir comes before --list. On an empty folder the run creates msg and prints nothing.
    const Run run = RunProgram({"--dir", dir.path(), "--list"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(QFileInfo(MsgOf(dir)).isDir());
}

void TestListCommand::usesExecutableFolder()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("klokkavard"));
    // The copy's own folder is the temporary one, so without --dir the program must create msg
    // there.
    QVERIFY(QFile::copy(QStringLiteral(KLOKKAVARD_EXE), program));

    const Run empty = RunProgram({"--list"}, program);
    QCOMPARE(empty.exitCode, 0);
    QCOMPARE(empty.out, QByteArray());
    QVERIFY(QFileInfo(MsgOf(dir)).isDir());

    // day&month takes a value line, here "08.03".
    QVERIFY(WriteRaw(MsgOf(dir), "0", ReminderBytes({"day&month", "08.03"}, {"8:00"})));
    const Run one = RunProgram({"--list"}, program);
    QCOMPARE(one.exitCode, 0);
    QCOMPARE(QString::fromUtf8(one.out), QStringLiteral("[x] 08 марта в 8:00\n"));
}

void TestListCommand::unusableDir_data()
{
    QTest::addColumn<QString>("name"); // inside a temporary folder; empty: an empty --dir
    QTest::addColumn<bool>("asFile");
    QTest::newRow("missing") << "missing/folder" << false;
    QTest::newRow("a plain file") << "file" << true;
    QTest::newRow("msg is a plain file") << "" << true;
    // The name is empty and asFile is false, so path stays empty and --dir gets an empty argument.
    QTest::newRow("empty path") << "" << false;
}

void TestListCommand::unusableDir()
{
    QFETCH(QString, name);
    QFETCH(bool, asFile);

    QTemporaryDir dir;
    QString path;
    if (!name.isEmpty()) {
        path = dir.filePath(name);
        if (asFile)
            QVERIFY(WriteRaw(dir.path(), name, ReminderBytes({"always"}, {"run"})));
    } else if (asFile) {
        // --dir names the temporary folder itself, whose msg is a plain file.
        path = dir.path();
        QVERIFY(WriteRaw(dir.path(), "msg", ReminderBytes({"always"}, {"run"})));
    }

    const Run run = RunProgram({"--list", "--dir", path});
    QVERIFY2(run.exitCode > 0, qPrintable(QString::number(run.exitCode)));
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.startsWith("klokkavard: "));
    // The missing folder is not created, unlike msg in createsMsg.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestListCommand::helpAndVersion()
{
    const Run version = RunProgram({"--version"});
    QCOMPARE(version.exitCode, 0);
    // The expected line joins "klokkavard " with the version macro from buildinfo.h.
    QCOMPARE(version.out, QByteArray("klokkavard " KLOKKAVARD_VERSION "\n"));

    const Run help = RunProgram({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("--list"));
    QVERIFY(help.out.contains("--dir <PATH>"));

    // A misspelled option is refused and named on standard error, with nothing on standard output.
    const Run unknown = RunProgram({"--lsit"});
    QVERIFY(unknown.exitCode > 0);
    QVERIFY(unknown.err.contains("lsit"));
    QCOMPARE(unknown.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestListCommand)
#include "tst_listcommand.moc"
