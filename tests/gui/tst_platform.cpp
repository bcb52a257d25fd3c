/*
 * Qt Test cases for the platform layer. The first cases cover how the shutdown command variable
 * turns into a command line, that the system platform starts the configured command detached and
 * returns without waiting for it, and that a command that cannot start is refused without warnings
 * or side effects. A further case checks that window calls keep the window visible with its flags
 * intact. On Unix, the remaining cases check that quit signals reach the program through the event
 * loop, and that a session bus which accepts connections but never replies is detected. init and
 * cleanup save and restore the shutdown variable around every row, so rows that set or unset it
 * leave the environment as they found it.
 */
#include "platform/platform.h"
#include "platform/shutdowncommand.h"
#include "tests/fakes/fakeplatform.h"
#include "tests/fakes/skips.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <type_traits>

#ifdef Q_OS_UNIX
#include "platform/quitsignals.h"
#include "platform/sessionbusprobe.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <csignal>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#endif

// Fails the build if FakePlatform leaves any pure virtual of the platform interface unimplemented,
// so a new platform call must also get an answer in the fake.
static_assert(!std::is_abstract_v<FakePlatform>, "the fake answers every platform call");

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commandLine_data();
    void commandLine();
    void startsReplacementDetachedOnce();
    void commandThatCannotStart_data();
    void commandThatCannotStart();
    void windowCallsOffX11LeaveTheWindowAlone();
#ifdef Q_OS_UNIX
    void signalsQuitThroughTheLoop_data();
    void signalsQuitThroughTheLoop();
    void hungSessionBusIsTold_data();
    void hungSessionBusIsTold();
#endif

private:
    // The variable's bytes and whether it existed are kept apart: an unset variable and one set to
    // empty give different command lines ("unset" and "set but empty" rows).
    QByteArray savedCommand;
    bool commandWasSet = false;
};

void TestPlatform::init()
{
    // Presence is read separately because qgetenv returns an empty array both for an unset
    // variable and for one set to nothing.
    commandWasSet = qEnvironmentVariableIsSet(kShutdownCommandVariable);
    savedCommand = qgetenv(kShutdownCommandVariable);
}

void TestPlatform::cleanup()
{
    // Put back exactly what init found, so an unset variable is not left behind set to an empty
    // value.
    if (commandWasSet)
        qputenv(kShutdownCommandVariable, savedCommand);
    else
        qunsetenv(kShutdownCommandVariable);
}

void TestPlatform::commandLine_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    // The default request passed to ShutdownCommandLine; only the unset row expects it back.
    const QStringList system{"systemctl", "poweroff"};
    QTest::newRow("unset: the system's request") << false << QString() << system;
    QTest::newRow("program alone") << true << "/opt/recorder" << QStringList{"/opt/recorder"};
    // Double quotes group words that contain spaces and are removed from the resulting arguments.
    QTest::newRow("quoted arguments") << true << R"("/my tools/rec" -x "two words")"
                                      << QStringList{"/my tools/rec", "-x", "two words"};
    // Never the real request in its place.
    QTest::newRow("disabled") << true << "none" << QStringList{};
    // The disabling word is matched after trimming blanks, and case-sensitively, as the "None" row
    // shows.
    QTest::newRow("disabled, blanks around") << true << " none " << QStringList{};
    QTest::newRow("a program named otherwise") << true << "None" << QStringList{"None"};
    // A variable that is set but empty or blank yields no command at all, not the default request.
    QTest::newRow("set but empty") << true << "" << QStringList{};
    QTest::newRow("set to blanks") << true << "   " << QStringList{};
}

void TestPlatform::commandLine()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);

    if (set)
        qputenv(kShutdownCommandVariable, value.toLocal8Bit());
    else
        qunsetenv(kShutdownCommandVariable);
    // Some systems drop a variable set to an empty value, so the "set" rows cannot be tested
    // there.
    if (set && !qEnvironmentVariableIsSet(kShutdownCommandVariable))
        SKIP_ON_THIS_SYSTEM(
            "this system removes a variable set to nothing: \"none\" is the way to disable");
    // The default request is passed on every row; only the unset row expects to get it back.
    QCOMPARE(ShutdownCommandLine({"systemctl", "poweroff"}), expected);
}

// The recorder notes its start, then waits for the test's go-ahead (at most 5 s) before it
// notes its end: a start that waited for it, or killed it, shows in the files.
void TestPlatform::startsReplacementDetachedOnce()
{
    // The folder name holds a space, so the folder argument only arrives whole if the quoting is
    // kept.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/klokkavard test-XXXXXX"));
    QVERIFY(dir.isValid());
    // Command: quoted recorder path, quoted folder, then "now" and one argument containing a
    // space.
    qputenv(kShutdownCommandVariable,
            QString("\"%1\" \"%2\" now \"two words\"")
                .arg(QStringLiteral(KLOKKAVARD_SHUTDOWN_RECORDER), dir.path())
                .toLocal8Bit());

    // startShutdown must return long before the recorder could finish, since the recorder waits
    // for the "go" file.
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(CreateSystemPlatform()->startShutdown());
    // Right after the call returns, "finished" must still be absent, which shows the call did not
    // wait for the command.
    QVERIFY2(!QFile::exists(dir.filePath("finished")), "the start waited for the command");
    QVERIFY(elapsed.elapsed() < 2000);

    // The detached process starts asynchronously, so the test polls for its "started" mark.
    QTRY_VERIFY(QFile::exists(dir.filePath("started")));
    // Creating the empty "go" file is the go-ahead that lets the recorder note its end.
    QVERIFY(QFile(dir.filePath("go")).open(QIODevice::WriteOnly));
    // The timeout is set above the recorder's own 5 s wait, so a missed go-ahead still ends up
    // writing "finished".
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("finished")), 10000);

    QFile started(dir.filePath("started"));
    QVERIFY(started.open(QIODevice::ReadOnly));
    // Byte-exact comparison of the recorder's record, including how the arguments after the folder
    // arrived.
    QCOMPARE(started.readAll(), QByteArray("start:2:now two words\n"));
}

void TestPlatform::commandThatCannotStart_data()
{
    QTest::addColumn<QString>("name"); // a file in the test folder, or a bare program name
    QTest::addColumn<bool>("inFolder");

    // Rows cover a missing file path, a bare name not found on the search path, a file without
    // execute permission, and a folder.
    QTest::newRow("missing file") << "no-such-program" << true;
    QTest::newRow("not on the search path") << "klokkavard-no-such-program" << false;
    QTest::newRow("not executable") << "plain.txt" << true;
    QTest::newRow("a folder") << "sub" << true;
}

void TestPlatform::commandThatCannotStart()
{
    QFETCH(QString, name);
    QFETCH(bool, inFolder);

    // plain.txt is a shell script that would create "ran" beside itself if it were ever executed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A script on Linux; on Windows, text in a file that is no program.
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    // Snapshot of the folder's entries; any new entry afterwards would mean something did run.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString program = inFolder ? dir.filePath(name) : name;
    qputenv(kShutdownCommandVariable, QString("\"%1\" now").arg(program).toLocal8Bit());
    // The pattern matches every message, so any Qt warning emitted during the refused start fails
    // the row.
    QTest::failOnWarning(QRegularExpression(".*"));

    // The platform must report that the command did not start.
    QVERIFY(!CreateSystemPlatform()->startShutdown());
    // Gives a process that did start time to create "ran" before the listings are compared.
    QTest::qWait(200);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Under the offscreen platform there is no window manager to ask. On Windows the calls go
// to the system itself: minimise-all would reach the real desktop, and a window is kept out
// of the task list as a tool window.
void TestPlatform::windowCallsOffX11LeaveTheWindowAlone()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Flags saved before any platform call, to compare against afterwards.
    const Qt::WindowFlags flags = window.windowFlags();
    const bool windows = QSysInfo::productType() == QLatin1String("windows");

    auto platform = CreateSystemPlatform();
    if (!windows)
        platform->minimiseAllWindows();
    platform->keepOutOfTaskList(&window);
    // Called twice: a repeated call must leave the same result as a single one.
    platform->keepOutOfTaskList(&window);

    QVERIFY(window.isVisible());
    if (windows) {
        // On Windows only the window-type bits change, to Tool; every hint bit stays as it was
        // saved.
        QCOMPARE(window.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QCOMPARE(window.windowFlags() & ~Qt::WindowType_Mask, flags & ~Qt::WindowType_Mask);
        SKIP_ON_THIS_SYSTEM(
            "minimise-all not sent: on Windows it would reach the desktop (end-to-end only)");
    }
    // Off Windows, the flags must be exactly as before.
    QCOMPARE(window.windowFlags(), flags);
}

#ifdef Q_OS_UNIX
void TestPlatform::signalsQuitThroughTheLoop_data()
{
    QTest::addColumn<int>("signal");
    // ignoredBefore plays the role of nohup, which starts a program with SIGHUP set to SIG_IGN.
    QTest::addColumn<bool>("ignoredBefore");
    QTest::newRow("SIGTERM") << SIGTERM << false;
    QTest::newRow("SIGINT") << SIGINT << false;
    QTest::newRow("SIGHUP") << SIGHUP << false;
    QTest::newRow("SIGHUP under nohup") << SIGHUP << true;
}

// Had the handler not taken the signal, the test program would end here.
void TestPlatform::signalsQuitThroughTheLoop()
{
    QFETCH(int, signal);
    QFETCH(bool, ignoredBefore);
    // The disposition must be set before QuitSignals is built, so that it finds the signal already
    // ignored.
    if (ignoredBefore)
        std::signal(signal, SIG_IGN);
    {
        QuitSignals quit;
        QSignalSpy requests(&quit, &QuitSignals::quitRequested);
        // raise delivers the signal to this thread before it returns, so the handler has run by
        // the next line.
        std::raise(signal);
        QCOMPARE(requests.count(), 0); // from the event loop, not inside the handler
        if (ignoredBefore) {
            // A signal ignored from the start must stay ignored: after 200 ms of event processing
            // there is still no request.
            QTest::qWait(200);
            QCOMPARE(requests.count(), 0);
        } else {
            // QTRY_COMPARE spins the event loop, which is where the single request must arrive.
            QTRY_COMPARE(requests.count(), 1);
        }
    }
    // Runs after QuitSignals is destroyed; restoring the default keeps the ignore from the nohup
    // row out of later rows.
    std::signal(signal, SIG_DFL);
}

void TestPlatform::hungSessionBusIsTold_data()
{
    QTest::addColumn<QString>("address"); // %1: the socket's path
    // listens: the socket is bound and listening; replies: the daemon thread accepts and answers;
    // answers: the result expected from the probe.
    QTest::addColumn<bool>("listens");
    QTest::addColumn<bool>("replies");
    QTest::addColumn<bool>("answers");
    const QString path = QStringLiteral("unix:path=%1");
    QTest::newRow("answering") << path << true << true << true;
    QTest::newRow("hung") << path << true << false << false;
    // The probe must look past a tcp entry to find the unix path in a later entry.
    QTest::newRow("hung, second address")
        << QStringLiteral("tcp:host=localhost;unix:guid=1,path=%1") << true << false << false;
    // No socket at the path counts as not hung, so the probe answers true.
    QTest::newRow("no daemon") << path << false << false << true;
    // A tcp-only address is not probed at all and counts as answering.
    QTest::newRow("tcp only: not checked")
        << QStringLiteral("tcp:host=localhost,port=1") << false << false << true;
}

// A daemon stopped with SIGSTOP: the kernel takes the connection, nothing reads from it.
void TestPlatform::hungSessionBusIsTold()
{
    QFETCH(QString, address);
    QFETCH(bool, listens);
    QFETCH(bool, replies);
    QFETCH(bool, answers);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("bus")));
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    QVERIFY(server >= 0);
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    std::memcpy(name.sun_path, path.constData(), size_t(path.size()));
    // Without listens the socket is never bound, so nothing exists at the path and connecting
    // fails.
    if (listens) {
        QVERIFY(::bind(server, reinterpret_cast<sockaddr *>(&name), sizeof name) == 0);
        // The kernel queues the probe's connection in this backlog even though nothing accepts it,
        // which is the hung case.
        QVERIFY(::listen(server, 4) == 0);
    }
    // With replies false the thread returns at once, leaving the queued connection unaccepted and
    // unread.
    std::thread daemon([server, replies] {
        if (!replies)
            return;
        const int client = ::accept(server, nullptr, nullptr);
        char hello[16];
        // Any first bytes from the probe get one 19-byte authentication rejection line back, which
        // is enough to count as a reply.
        if (::read(client, hello, sizeof hello) > 0)
            (void)!::write(client, "REJECTED EXTERNAL\r\n", 19);
        ::close(client);
    });
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.arg(QString::fromLocal8Bit(path)).toLocal8Bit());
    QElapsedTimer took;
    took.start();
    // The probe is given a 300 ms limit.
    const bool answered = SessionBusAnswers(300);
    const qint64 ms = took.elapsed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    // The thread is joined before the server socket is closed, so its accept never runs on a
    // closed descriptor.
    daemon.join();
    ::close(server);
    QCOMPARE(answered, answers);
    // An answer must come inside the limit; a hung bus must take about the full 300 ms (290 allows
    // timer granularity) but far less than 2 s. The elapsed time is printed on failure.
    QVERIFY2(answers ? ms < 300 : ms >= 290 && ms < 2000, qPrintable(QString::number(ms)));
}
#endif

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
