// One running program per msg folder: a live program that answers hands a later start over to
// it, whatever name leads to msg; a lock of another user, or one they hold, or a link in its
// place keeps nobody out; the user's own program that does not answer does; any other failure
// to lock lets the program run without the guard, never exit.

#include "app/singleinstance.h"
#include "reminders/remindertable.h"
#include "tests/fakes/skips.h"
#include "tests/unit/fullfilesystem.h"
#include "tests/unit/permissionchecks.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX
// A file readable by all at `path`, as an earlier version left the user's own files or as
// another user makes one where a folder lets them (`foreign`: owned by 65534, "nobody"; the
// superuser may give files away); when `held`, another user locks it through a descriptor
// opened while they could.
struct StrangersFile
{
    StrangersFile(const QString &path, bool foreign, bool held)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT, 0644);
        ok = fd >= 0 && ::fchmod(fd, 0644) == 0 && (!foreign || ::fchown(fd, 65534, 65534) == 0) &&
             (!held || ::flock(fd, LOCK_EX | LOCK_NB) == 0);
    }
    ~StrangersFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    int fd = -1;
    bool ok = false;
};
#endif

struct Start
{
    SingleInstance::Claim claim;
    QString why;
};

// A later start as in a process of its own: its claim runs in a thread of its own while this
// thread's event loop lets the running program answer.
Start StartElsewhere(const QString &programDir, const QStringList &places = {})
{
    Start start;
    const std::unique_ptr<QThread> later(QThread::create([&] {
        SingleInstance instance(programDir, places);
        start.claim = instance.claim();
        start.why = instance.why();
    }));
    later->start();
    while (!later->wait(5))
        QCoreApplication::processEvents();
    return start;
}

#ifdef Q_OS_UNIX
// Whether the lock at `path` is held by someone, this process included.
bool IsHeld(const QString &path)
{
    InstanceLock probe;
    return probe.lock(path) == InstanceLock::Result::HeldElsewhere;
}
#endif

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void laterStartShowsTheRunningOne();
    void lockFailures_data();
    void lockFailures();
    void sharedMsgFolder_data();
    void sharedMsgFolder();
    void foldersWithoutMsg();
#ifdef Q_OS_UNIX
    void onlyTheUserReachesTheFiles_data();
    void onlyTheUserReachesTheFiles();
    void strangers_data();
    void strangers();
    void ownProgramNotAnswering();
#endif

private:
    QTemporaryDir m_runtime;
};

void TestSingleInstance::initTestCase()
{
    // The user's runtime folder is one of the test's own.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
#ifdef Q_OS_UNIX
    ::umask(022); // as on most desktops: what the program does not restrict, all may read
#endif
}

void TestSingleInstance::laterStartShowsTheRunningOne()
{
    QTemporaryDir dir;
    SingleInstance first(dir.path());
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    for (int start = 1; start <= 2; ++start) {
        QElapsedTimer took;
        took.start();
        const Start later = StartElsewhere(dir.path());
        QCOMPARE(later.claim, SingleInstance::Claim::HandedOver);
        QVERIFY(later.why.isEmpty());
        QVERIFY(took.elapsed() < 1000);
        QCOMPARE(shown.size(), start);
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
    std::optional<FullFileSystem> full;
    if (places.join(u' ').contains(QStringLiteral("full/"))) {
        full.emplace(root.filePath(QStringLiteral("full")));
        SKIP_UNLESS_MOUNTED(*full);
        QVERIFY(full->fill());
    }
    for (QString &place : places)
        place = root.filePath(place);
    PermissionChecksEnforced enforced;
    QFile probe(root.filePath(QStringLiteral("read-only/probe")));
    if (places.first().endsWith(QStringLiteral("read-only/x.lock")) &&
        probe.open(QIODevice::WriteOnly))
        SKIP_UNLESS_CAPABLE_OR_WINDOWS("this user writes into read-only folders all the same");

    // A first start and a second one: with the guard the second hands over, without it both
    // run; neither waits.
    SingleInstance first(dir.path(), places);
    QSignalSpy shown(&first, &SingleInstance::showRequested);
    QElapsedTimer took;
    took.start();
    const SingleInstance::Claim claimed = first.claim();
    const Start second = StartElsewhere(dir.path(), places);
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed())));
    if (reason == QLatin1String("-")) {
        QCOMPARE(claimed, SingleInstance::Claim::Claimed);
        QCOMPARE(second.claim, SingleInstance::Claim::HandedOver);
        QVERIFY2(second.why.isEmpty(), qPrintable(second.why));
        QCOMPARE(shown.size(), 1);
        return;
    }
    QCOMPARE(claimed, SingleInstance::Claim::Unguarded);
    QCOMPARE(second.claim, SingleInstance::Claim::Unguarded);
    QVERIFY2(first.why().contains(reason), qPrintable(first.why()));
    for (const QString &place : places)
        QVERIFY2(first.why().contains(QDir::toNativeSeparators(place)), qPrintable(first.why()));
}

void TestSingleInstance::sharedMsgFolder_data()
{
    // The second program folder: b, whose msg leads to Тесты/a's, or Тесты/a spelt otherwise;
    // and whether msg's own lock can be had (where it cannot, the lock in the user's own
    // folder is the one guard, and its name must stand for msg however it is spelt).
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("msgLock");
    for (const bool msgLock : {true, false}) {
        const char *const lock = msgLock ? "" : ", no lock in msg";
#ifdef Q_OS_UNIX
        QTest::addRow("b/msg is a link to a/msg%s", lock) << QStringLiteral("b") << msgLock;
#endif
#ifdef Q_OS_WIN
        QTest::addRow("in capitals%s", lock) << QStringLiteral("ТЕСТЫ/A") << msgLock;
        QTest::addRow("in small letters%s", lock) << QStringLiteral("тесты/a") << msgLock;
#endif
        QTest::addRow("by way of b%s", lock) << QStringLiteral("b/../Тесты/a") << msgLock;
    }
}

void TestSingleInstance::sharedMsgFolder()
{
    // Two program folders, one msg: whichever starts second hands over.
    QFETCH(QString, second);
    QFETCH(bool, msgLock);
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QString first = root.filePath(QStringLiteral("Тесты/a"));
    QVERIFY(root.mkpath(QStringLiteral("Тесты/a/msg")) && root.mkdir(QStringLiteral("b")));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(QDir(first).filePath(QStringLiteral("msg")),
                        root.filePath(QStringLiteral("b/msg"))));
#endif
    // A folder where msg's lock goes: no lock can be had there.
    if (!msgLock)
        QVERIFY(QDir().mkpath(MsgLockFile(MsgFolder(first))));
    SingleInstance running(first);
    QCOMPARE(running.claim(), SingleInstance::Claim::Claimed);
    QCOMPARE(running.holdsFolderLock(), msgLock);
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    const Start later = StartElsewhere(root.filePath(second));
    QVERIFY2(later.claim == SingleInstance::Claim::HandedOver, qPrintable(later.why));
    QCOMPARE(shown.size(), 1);
}

void TestSingleInstance::foldersWithoutMsg()
{
    // Program folders where msg cannot be made: each one's lock stands for its own folder, in
    // the user's runtime folder.
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("a")) && root.mkdir(QStringLiteral("b")));
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b")})
        QVERIFY(QFile(root.filePath(name)).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    PermissionChecksEnforced enforced;
    if (QDir().mkpath(root.filePath(QStringLiteral("a/msg"))))
        SKIP_UNLESS_CAPABLE_OR_WINDOWS("this user writes into read-only folders all the same");
    SingleInstance first(root.filePath(QStringLiteral("a")));
    SingleInstance second(root.filePath(QStringLiteral("b")));
    QCOMPARE(first.claim(), SingleInstance::Claim::Claimed);
    QCOMPARE(second.claim(), SingleInstance::Claim::Claimed);
    QCOMPARE(StartElsewhere(root.filePath(QStringLiteral("a"))).claim,
             SingleInstance::Claim::HandedOver);
}

#ifdef Q_OS_UNIX
void TestSingleInstance::onlyTheUserReachesTheFiles_data()
{
    QTest::addColumn<bool>("left"); // an earlier version left the files readable by all
    QTest::newRow("new files") << false;
    QTest::newRow("files left readable by all") << true;
}

void TestSingleInstance::onlyTheUserReachesTheFiles()
{
    QFETCH(bool, left);
    QTemporaryDir dir;
    const QString lock = QDir(dir.path()).filePath(QStringLiteral("x.lock"));
    const QString request = QDir(dir.path()).filePath(QStringLiteral("x.show"));
    for (const QString &file : {lock, request}) {
        if (left)
            QVERIFY(StrangersFile(file, false, false).ok);
    }
    SingleInstance instance(dir.path(), {lock});
    QCOMPARE(instance.claim(), SingleInstance::Claim::Claimed);
    for (const QString &file : {lock, request}) {
        struct stat info = {};
        QVERIFY2(::lstat(QFile::encodeName(file).constData(), &info) == 0, qPrintable(file));
        QCOMPARE(info.st_mode & 07777, mode_t(0600));
    }
}

void TestSingleInstance::strangers_data()
{
    // What another user put in place of the lock in the folder. Each time the program runs,
    // with the lock in the user's own folder.
    QTest::addColumn<bool>("foreign");      // the lock file is theirs
    QTest::addColumn<bool>("held");         // they lock it
    QTest::addColumn<bool>("staleRequest"); // a request file of an earlier run is there
    QTest::addColumn<bool>("link");         // a link to a file that does not exist yet
    QTest::newRow("their lock file, locked") << true << true << false << false;
    QTest::newRow("their lock file, locked, a stale request") << true << true << true << false;
    QTest::newRow("their lock file, free") << true << false << false << false;
    QTest::newRow("the user's lock file, locked by them, a stale request")
        << false << true << true << false;
    QTest::newRow("a link") << false << false << false << true;
}

void TestSingleInstance::strangers()
{
    QFETCH(bool, foreign);
    QFETCH(bool, held);
    QFETCH(bool, staleRequest);
    QFETCH(bool, link);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkdir(QStringLiteral("own")));
    const QString lock = root.filePath(QStringLiteral("x.lock"));
    const QString own = root.filePath(QStringLiteral("own/y.lock"));
    const QString target = root.filePath(QStringLiteral("target"));
    std::optional<StrangersFile> theirs;
    if (link)
        QVERIFY(QFile::link(target, lock));
    else
        QVERIFY(theirs.emplace(lock, foreign, held).ok);
    if (staleRequest) {
        QFile request(root.filePath(QStringLiteral("x.show")));
        QVERIFY(request.open(QIODevice::WriteOnly));
    }

    SingleInstance instance(dir.path(), {own, lock});
    QElapsedTimer took;
    took.start();
    const SingleInstance::Claim claimed = instance.claim();
    qInfo("claimed after %lld ms: %s", took.elapsed(), qPrintable(instance.why()));
    QCOMPARE(claimed, SingleInstance::Claim::Claimed);
    QVERIFY(IsHeld(own));
    QVERIFY(!instance.holdsFolderLock()); // what is left in that folder may be theirs
    QVERIFY(!QFileInfo::exists(target));
    // A start that went to the user's own lock because the stranger's did not answer waits for
    // the answer, no more.
    QVERIFY2(took.elapsed() < (held && !foreign ? 7000 : 1000),
             qPrintable(QString::number(took.elapsed())));
    if (held && !foreign)
        QVERIFY2(instance.why().contains(QStringLiteral("does not answer")),
                 qPrintable(instance.why()));
}

void TestSingleInstance::ownProgramNotAnswering()
{
    // A program of the user that holds the lock in the user's own folder and does not answer
    // (stopped, or busy) keeps a second copy out, and the start says so; it takes no lock.
    QTemporaryDir dir;
    const QDir root(dir.path());
    const QStringList places{root.filePath(QStringLiteral("own.lock")),
                             root.filePath(QStringLiteral("msg.lock"))};
    StrangersFile stopped(places[0], false, true);
    QVERIFY(stopped.ok);
    SingleInstance instance(dir.path(), places);
    QElapsedTimer took;
    took.start();
    QCOMPARE(instance.claim(), SingleInstance::Claim::Unanswered);
    QVERIFY2(took.elapsed() < 7000, qPrintable(QString::number(took.elapsed())));
    QVERIFY2(instance.why().contains(QDir::toNativeSeparators(places[0])),
             qPrintable(instance.why()));
    QVERIFY(!IsHeld(places[1]));
}
#endif

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
