#include "buildinfo.h"
#include "reminderbytes.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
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
    void createsMsg();
    void usesExecutableFolder();
    void unusableDir_data();
    void unusableDir();
    void helpAndVersion();
};

void TestListCommand::printsListLines()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(MsgOf(dir)));
    QVERIFY(WriteRaw(MsgOf(dir), "2", ReminderBytes({"weekend"}, {"only_hour", "24"}, "-")));
    QVERIFY(WriteRaw(MsgOf(dir), "0", ReminderBytes({"always"}, {"9:05"})));
    QVERIFY(WriteRaw(MsgOf(dir), "1", QByteArray("[date]\r\nalways\r\n"))); // no [end]
    QVERIFY(WriteRaw(MsgOf(dir), "10", ReminderBytes({QStringLiteral("завтра")}, {"run"}, "ok ")));
    QVERIFY(WriteRaw(MsgOf(dir), ".3", ReminderBytes({"always"}, {"run"})));

    const Run run = RunProgram({"--list", "--dir", dir.path()});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("[x] Ежедневно в 9:05\n"
                                                        "[ ] завтра при запуске\n"
                                                        "[ ] В выходные дни в 24 \n"));
}

void TestListCommand::createsMsg()
{
    QTemporaryDir dir;
    const Run run = RunProgram({"--dir", dir.path(), "--list"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(QFileInfo(MsgOf(dir)).isDir());
}

void TestListCommand::usesExecutableFolder()
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("klokkavard"));
    QVERIFY(QFile::copy(QStringLiteral(KLOKKAVARD_EXE), program));

    const Run empty = RunProgram({"--list"}, program);
    QCOMPARE(empty.exitCode, 0);
    QCOMPARE(empty.out, QByteArray());
    QVERIFY(QFileInfo(MsgOf(dir)).isDir());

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
        path = dir.path();
        QVERIFY(WriteRaw(dir.path(), "msg", ReminderBytes({"always"}, {"run"})));
    }

    const Run run = RunProgram({"--list", "--dir", path});
    QVERIFY2(run.exitCode > 0, qPrintable(QString::number(run.exitCode)));
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.startsWith("klokkavard: "));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
}

void TestListCommand::helpAndVersion()
{
    const Run version = RunProgram({"--version"});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("klokkavard " KLOKKAVARD_VERSION "\n"));

    const Run help = RunProgram({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("--list"));
    QVERIFY(help.out.contains("--dir <PATH>"));

    const Run unknown = RunProgram({"--lsit"});
    QVERIFY(unknown.exitCode > 0);
    QVERIFY(unknown.err.contains("lsit"));
    QCOMPARE(unknown.out, QByteArray());
}

QTEST_GUILESS_MAIN(TestListCommand)
#include "tst_listcommand.moc"
