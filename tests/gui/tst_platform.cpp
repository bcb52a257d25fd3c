#include "platform/platform.h"
#include "platform/shutdowncommand.h"
#include "tests/fakes/fakeplatform.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <type_traits>

static_assert(!std::is_abstract_v<FakePlatform>, "the fake answers every platform call");

class PlatformTest : public QObject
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

private:
    QByteArray savedCommand;
    bool commandWasSet = false;
};

void PlatformTest::init()
{
    commandWasSet = qEnvironmentVariableIsSet(ShutdownCommandVariable);
    savedCommand = qgetenv(ShutdownCommandVariable);
}

void PlatformTest::cleanup()
{
    if (commandWasSet)
        qputenv(ShutdownCommandVariable, savedCommand);
    else
        qunsetenv(ShutdownCommandVariable);
}

void PlatformTest::commandLine_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected");

    const QStringList system{"systemctl", "poweroff"};
    QTest::newRow("unset: the system's request") << false << QString() << system;
    QTest::newRow("program alone") << true << "/opt/recorder" << QStringList{"/opt/recorder"};
    QTest::newRow("quoted arguments") << true << R"("/my tools/rec" -x "two words")"
                                      << QStringList{"/my tools/rec", "-x", "two words"};
    // Never the real request in its place.
    QTest::newRow("set but empty") << true << "" << QStringList{};
    QTest::newRow("set to blanks") << true << "   " << QStringList{};
}

void PlatformTest::commandLine()
{
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QStringList, expected);

    if (set)
        qputenv(ShutdownCommandVariable, value.toLocal8Bit());
    else
        qunsetenv(ShutdownCommandVariable);
    QCOMPARE(ShutdownCommandLine({"systemctl", "poweroff"}), expected);
}

// The recorder notes its start, then waits for the test's go-ahead (at most 5 s) before it
// notes its end: a start that waited for it, or killed it, shows in the files.
void PlatformTest::startsReplacementDetachedOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath("recorder.sh");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n"
                   "dir=$(dirname \"$0\")\n"
                   "echo \"start:$#:$*\" >> \"$dir/started\"\n"
                   "i=0\n"
                   "while [ ! -e \"$dir/go\" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done\n"
                   "echo done >> \"$dir/finished\"\n");
        QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
    }
    qputenv(ShutdownCommandVariable, QString("\"%1\" now \"two words\"").arg(script).toLocal8Bit());

    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY(CreateSystemPlatform()->startShutdown());
    QVERIFY2(!QFile::exists(dir.filePath("finished")), "the start waited for the command");
    QVERIFY(elapsed.elapsed() < 2000);

    QTRY_VERIFY(QFile::exists(dir.filePath("started")));
    QVERIFY(QFile(dir.filePath("go")).open(QIODevice::WriteOnly));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath("finished")), 10000);

    QFile started(dir.filePath("started"));
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(started.readAll(), QByteArray("start:2:now two words\n"));
}

void PlatformTest::commandThatCannotStart_data()
{
    QTest::addColumn<QString>("name"); // a file in the test folder, or a bare program name
    QTest::addColumn<bool>("inFolder");

    QTest::newRow("missing file") << "no-such-program" << true;
    QTest::newRow("not on the search path") << "klokkavard-no-such-program" << false;
    QTest::newRow("not executable") << "plain.txt" << true;
    QTest::newRow("a folder") << "sub" << true;
}

void PlatformTest::commandThatCannotStart()
{
    QFETCH(QString, name);
    QFETCH(bool, inFolder);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile plain(dir.filePath("plain.txt"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\ntouch \"$(dirname \"$0\")/ran\"\n");
    plain.close();
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const QString program = inFolder ? dir.filePath(name) : name;
    qputenv(ShutdownCommandVariable, QString("\"%1\" now").arg(program).toLocal8Bit());
    QTest::failOnWarning(QRegularExpression(".*"));

    QVERIFY(!CreateSystemPlatform()->startShutdown());
    QTest::qWait(200);
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

// Under the offscreen platform there is no window manager to ask.
void PlatformTest::windowCallsOffX11LeaveTheWindowAlone()
{
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Qt::WindowFlags flags = window.windowFlags();

    auto platform = CreateSystemPlatform();
    platform->minimiseAllWindows();
    platform->keepOutOfTaskList(&window);
    platform->keepOutOfTaskList(&window);

    QVERIFY(window.isVisible());
    QCOMPARE(window.windowFlags(), flags);
}

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
