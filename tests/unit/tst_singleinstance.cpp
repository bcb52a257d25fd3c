// One running program per folder: a live program's lock hands a later start over to it, and
// any other failure to lock lets the program run without the guard, never exit.

#include "app/singleinstance.h"
#include "tests/unit/permissionchecks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A file system with no space left, mounted for the life of the object (needs root).
struct FullDisk
{
    explicit FullDisk(const QString &path) : path(path)
    {
        mounted =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), path}) == 0;
        QFile filler(path + QStringLiteral("/filler"));
        if (mounted && filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
        }
    }
    ~FullDisk()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {path});
    }
    QString path;
    bool mounted = false;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void laterStartShowsTheRunningOne();
    void lockFailures_data();
    void lockFailures();
};

void TestSingleInstance::laterStartShowsTheRunningOne()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    for (int start = 1; start <= 2; ++start) {
        SingleInstance later(dir.path());
        QElapsedTimer took;
        took.start();
        QCOMPARE(later.claim(), SingleInstance::Claim::HandedOver);
        QVERIFY(later.why().isEmpty());
        QVERIFY(took.elapsed() < 1000);
        QTRY_COMPARE(shown.size(), start);
    }
}

void TestSingleInstance::lockFailures_data()
{
    // Places of the lock, tried in turn, and the reason given; "-": the lock is had; empty:
    // the system's own words.
    QTest::addColumn<QStringList>("places");
    QTest::addColumn<QString>("reason");
    QTest::newRow("directory in the lock's place")
        << QStringList{QStringLiteral("folder.lock")} << QStringLiteral("not a lock file");
#ifdef Q_OS_UNIX
    QTest::newRow("FIFO in the lock's place")
        << QStringList{QStringLiteral("fifo.lock")} << QStringLiteral("not a lock file");
#endif
    QTest::newRow("missing folder") << QStringList{QStringLiteral("gone/x.lock")} << QString();
    QTest::newRow("read-only folder")
        << QStringList{QStringLiteral("read-only/x.lock")} << QString();
    QTest::newRow("both places fail")
        << QStringList{QStringLiteral("folder.lock"), QStringLiteral("gone/x.lock")} << QString();
    QTest::newRow("second place taken")
        << QStringList{QStringLiteral("folder.lock"), QStringLiteral("x.lock")}
        << QStringLiteral("-");
    // The system's lock writes nothing: a full disk keeps the guard.
    QTest::newRow("no space") << QStringList{QStringLiteral("full/x.lock")} << QStringLiteral("-");
    QTest::newRow("lock file left by a killed program")
        << QStringList{QStringLiteral("left.lock")} << QStringLiteral("-");
}

void TestSingleInstance::lockFailures()
{
    QFETCH(QStringList, places);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("folder.lock")) && root.mkdir(QStringLiteral("read-only")) &&
            root.mkdir(QStringLiteral("full")));
    QVERIFY(QFile(root.filePath(QStringLiteral("read-only")))
                .setPermissions(QFile::ReadOwner | QFile::ExeOwner));
#ifdef Q_OS_UNIX
    QVERIFY(mkfifo(QFile::encodeName(root.filePath(QStringLiteral("fifo.lock"))).constData(),
                   0600) == 0);
#endif
    QFile left(root.filePath(QStringLiteral("left.lock")));
    QVERIFY(left.open(QIODevice::WriteOnly) && left.write("12345\nklokkavard\n") > 0);
    left.close();
    std::optional<FullDisk> full;
    if (places.join(u' ').contains(QStringLiteral("full/"))) {
        full.emplace(root.filePath(QStringLiteral("full")));
        if (!full->mounted)
            QSKIP("mounting a small file system needs root");
    }
    for (QString &place : places)
        place = root.filePath(place);
    PermissionChecksEnforced enforced;
    QFile probe(root.filePath(QStringLiteral("read-only/probe")));
    if (places.first().endsWith(QStringLiteral("read-only/x.lock")) &&
        probe.open(QIODevice::WriteOnly))
        QSKIP("this user writes into read-only folders all the same");

    // A first start and a second one: with the guard the second hands over, without it both
    // run; neither waits.
    SingleInstance first(dir.path(), places);
    SingleInstance second(dir.path(), places);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    QElapsedTimer took;
    took.start();
    const SingleInstance::Claim claimed = first.claim();
    const SingleInstance::Claim again = second.claim();
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
    if (reason == QLatin1String("-")) {
        QCOMPARE(claimed, SingleInstance::Claim::Claimed);
        QCOMPARE(again, SingleInstance::Claim::HandedOver);
        QVERIFY2(second.why().isEmpty(), qPrintable(second.why()));
        QTRY_COMPARE(shown.size(), 1);
        return;
    }
    QCOMPARE(claimed, SingleInstance::Claim::Unguarded);
    QCOMPARE(again, SingleInstance::Claim::Unguarded);
    QVERIFY2(first.why().contains(reason), qPrintable(first.why()));
    for (const QString &place : places)
        QVERIFY2(first.why().contains(QDir::toNativeSeparators(place)), qPrintable(first.why()));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
