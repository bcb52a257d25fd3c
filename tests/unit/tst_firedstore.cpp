#include "scheduler/firedstore.h"
#include "scheduler/scheduler.h"
#include "scheduler/snoozes.h"
#include "tests/fakes/fakeclock.h"
#include "tests/fakes/recordingactions.h"
#include "tests/unit/fiforescue.h"
#include "tests/unit/fullfilesystem.h"
#include "tests/unit/tablerows.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDate kDay(2024, 3, 5);
// Row 0, a daily reminder at 10:00, has fired on kDay at 10:00:00.5: what a store keeps for it.
const QString kTen = QStringLiteral("0/2024-03-05 10:00");
const qint64 kTenFiredMs = QDateTime(kDay, QTime(10, 0, 0, 500), Qt::UTC).toMSecsSinceEpoch();

QByteArray StoreBytes(const QString &key, qint64 wallMs)
{
    return QByteArrayLiteral("{\"fired\":{\"") + key.toUtf8() + "\":" + QByteArray::number(wallMs) +
           "}}";
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program started on `date` at `time` over `store`, with a daily reminder at 10:00 as row 0.
struct Program
{
    Program(const FiredStore &store, const QDate &date, const QTime &time)
        : clock(date, time), scheduler(table, clock, actions, &store)
    {
        TableRow row;
        row.timeRule = QStringLiteral("10:00");
        row.messageText = QStringLiteral("ten");
        AppendRow(table, row);
    }

    // One tick; the calls it made.
    QStringList tick()
    {
        actions.calls.clear();
        scheduler.CheckDueReminders();
        return actions.calls;
    }

    ReminderTable table;
    FakeClock clock;
    RecordingActions actions;
    Scheduler scheduler;
};

const QStringList kRings{QStringLiteral("message ten")};

} // namespace

class TestFiredStore : public QObject
{
    Q_OBJECT

private slots:
    void untrustedStoreIsIgnored_data();
    void untrustedStoreIsIgnored();
    void fullDiskKeepsTheOldStore();
    void keepsOnlyTheLastDay();
    void manyFiringsWriteTheStoreOnce_data();
    void manyFiringsWriteTheStoreOnce();
    void untrustedStateIsIgnored_data();
    void untrustedStateIsIgnored();
};

void TestFiredStore::untrustedStoreIsIgnored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("trusted");
    QTest::newRow("the program's own store") << "own" << true;
    QTest::newRow("damaged") << "damaged" << false;
    QTest::newRow("not an object") << "array" << false;
    QTest::newRow("a time that is no number") << "text time" << false;
    QTest::newRow("larger than any store") << "huge" << false;
    QTest::newRow("another user's") << "foreign" << false;
    QTest::newRow("link to a store") << "link" << false;
    QTest::newRow("FIFO") << "fifo" << false;
    QTest::newRow("folder") << "folder" << false;
}

// A store the program cannot trust reads as empty, so the reminder rings in its minute after
// a restart; the program's own store keeps it silent. A start over any of them neither blocks
// nor replaces what is there by writing through it.
void TestFiredStore::untrustedStoreIsIgnored()
{
    QFETCH(QString, kind);
    QFETCH(bool, trusted);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral(".klokkavard-fired"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QByteArray good = StoreBytes(kTen, kTenFiredMs);
    uint owner = 0;
    if (kind == u"own" || kind == u"foreign") {
        QVERIFY(WriteBytes(path, good));
        owner = QFileInfo(path).ownerId() + (kind == u"foreign" ? 1 : 0);
    } else if (kind == u"damaged") {
        QVERIFY(WriteBytes(path, good.left(good.size() - 3)));
    } else if (kind == u"array") {
        QVERIFY(WriteBytes(path, "[" + good + "]"));
    } else if (kind == u"text time") {
        QVERIFY(WriteBytes(path, StoreBytes(kTen, 0).replace(":0}", ":\"10:00\"}")));
    } else if (kind == u"huge") {
        QVERIFY(WriteBytes(path, good + QByteArray(2 << 20, ' ')));
    } else if (kind == u"link") {
        if (QSysInfo::productType() == QLatin1String("windows"))
            SKIP_ON_THIS_SYSTEM(
                "a link on Windows is a shortcut file (.lnk), a plain file to the store");
        QVERIFY(WriteBytes(elsewhere, good));
        QVERIFY(QFile::link(elsewhere, path));
    } else if (kind == u"fifo") {
        if (!FifoRescue::make(path))
            SKIP_ON_THIS_SYSTEM("FIFOs are POSIX special files");
    } else {
        QVERIFY(QDir(dir.path()).mkdir(QFileInfo(path).fileName()));
    }
    if (!owner)
        owner = QFileInfo(dir.path()).ownerId();
    const FiredStore store(path, owner);

    FifoRescue rescue({path});
    QCOMPARE(store.load().contains(kTen), trusted);
    const QStringList calls = Program(store, kDay, QTime(10, 0, 5)).tick();
    QVERIFY2(!rescue.finish(), "a FIFO in the store's place held the start up");
    QCOMPARE(calls, trusted ? QStringList() : kRings);
    if (kind == u"link") {
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(ReadBytes(elsewhere), good);
    }
    if (kind == u"fifo" || kind == u"folder")
        QVERIFY(!QFileInfo(path).isFile());
}

// No space left: the firing is remembered all the same, and the store on disk stays as it was.
void TestFiredStore::fullDiskKeepsTheOldStore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("msg"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("msg")));
    FullFileSystem disk(folder);
    SKIP_UNLESS_MOUNTED(disk);
    const QString path = QDir(folder).filePath(QStringLiteral(".klokkavard-fired"));
    const QByteArray old = StoreBytes(QStringLiteral("0/2024-03-05 9:00"), kTenFiredMs - 3600000);
    QVERIFY(WriteBytes(path, old));
    QVERIFY(disk.fill());
    const FiredStore store(path);

    Program program(store, kDay, QTime(10, 0));
    QCOMPARE(program.tick(), kRings);
    QCOMPARE(ReadBytes(path), old);
    program.clock.advanceMs(500);
    QCOMPARE(program.tick(), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral(".filler"), QStringLiteral(".klokkavard-fired")}));
}

// What fired more than a day ago is dropped at the next start, and the next write leaves it
// out: the store stays a day's firings long.
void TestFiredStore::keepsOnlyTheLastDay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const FiredStore store(dir.filePath(QStringLiteral(".klokkavard-fired")));
    QCOMPARE(Program(store, kDay, QTime(10, 0)).tick(), kRings);
    QCOMPARE(store.load().keys(), QStringList{kTen});
    QCOMPARE(Program(store, kDay.addDays(2), QTime(10, 0, 1)).tick(), kRings);
    QCOMPARE(store.load().keys(), QStringList{QStringLiteral("0/2024-03-07 10:00")});
}

namespace {

// A store that counts its writes.
struct CountingStore : FiredStore
{
    using FiredStore::FiredStore;
    bool save(const QHash<QString, qint64> &fired) const override
    {
        ++saves;
        return FiredStore::save(fired);
    }
    mutable int saves = 0;
};

} // namespace

void TestFiredStore::manyFiringsWriteTheStoreOnce_data()
{
    QTest::addColumn<bool>("late"); // caught up after a sleep over 10:00, or on time
    QTest::newRow("on time") << false;
    QTest::newRow("after a sleep") << true;
}

// Thousands of reminders due in one pass: the store is written before the first one's actions
// and once more at the end of the pass, not once for each (each write is the whole store).
void TestFiredStore::manyFiringsWriteTheStoreOnce()
{
    QFETCH(bool, late);
    constexpr int kRows = 2000;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const CountingStore store(dir.filePath(QStringLiteral(".klokkavard-fired")));
    Program program(store, kDay, late ? QTime(9, 59, 59) : QTime(10, 0));
    TableRow ten;
    ten.timeRule = QStringLiteral("10:00");
    ten.messageText = QStringLiteral("ten");
    for (int i = 1; i < kRows; ++i)
        AppendRow(program.table, ten);
    if (late) {
        QCOMPARE(program.tick(), QStringList());
        program.clock.setWall(program.clock.now().addSecs(3600)); // asleep until 11:00
        program.clock.advanceMs(500);
    }
    QCOMPARE(program.tick().size(), kRows);
    QCOMPARE(store.saves, 2);
    QCOMPARE(store.load().size(), kRows);
    // A restart fires none of them again.
    Program again(store, kDay, QTime(10, 0, 30));
    for (int i = 1; i < kRows; ++i)
        AppendRow(again.table, ten);
    QCOMPARE(again.tick(), QStringList());
}

void TestFiredStore::untrustedStateIsIgnored_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<bool>("snoozed");
    const QByteArray good = R"({"snoozes":{"0":1709629200000},"snoozeMinutes":30})";
    QTest::newRow("the program's own") << "own" << good << 30 << true;
    QTest::newRow("damaged") << "own" << good.left(good.size() - 2) << 10 << false;
    QTest::newRow("a length that is no choice")
        << "own" << QByteArray(R"({"snoozes":{"0":1709629200000},"snoozeMinutes":7})") << 10
        << true;
    QTest::newRow("a time that is no number")
        << "own" << QByteArray(R"({"snoozes":{"0":"10:00"},"snoozeMinutes":5})") << 5 << false;
    QTest::newRow("a name with a slash")
        << "own" << QByteArray(R"({"snoozes":{"../0":1709629200000}})") << 10 << false;
    QTest::newRow("another user's") << "foreign" << good << 10 << false;
    QTest::newRow("link") << "link" << good << 10 << false;
}

// The snoozes and the length chosen come back from the program's own state file only; a
// snooze made since replaces the file, but never a link or what it points to.
void TestFiredStore::untrustedStateIsIgnored()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, minutes);
    QFETCH(bool, snoozed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral(".klokkavard-state"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    if (kind == u"link") {
        if (QSysInfo::productType() == QLatin1String("windows"))
            SKIP_ON_THIS_SYSTEM("a link on Windows is a shortcut file (.lnk)");
        QVERIFY(WriteBytes(elsewhere, bytes));
        QVERIFY(QFile::link(elsewhere, path));
    } else {
        QVERIFY(WriteBytes(path, bytes));
    }
    const uint owner = QFileInfo(dir.path()).ownerId() + (kind == u"foreign" ? 1 : 0);
    const StateStore store(path, owner);
    ReminderTable table;
    AppendRow(table, TableRow());
    FakeClock clock(kDay, QTime(9, 0));
    RecordingActions actions;
    Scheduler scheduler(table, clock, actions, nullptr, &store);
    QCOMPARE(scheduler.SnoozeMinutes(), minutes);
    QCOMPARE(scheduler.NextSnooze().has_value(), snoozed);

    scheduler.Snooze(QStringLiteral("0"), 15);
    if (kind == u"link") {
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(ReadBytes(elsewhere), bytes);
        return;
    }
    const StateStore again(path, QFileInfo(dir.path()).ownerId());
    QCOMPARE(again.load().minutes, 15);
    QCOMPARE(again.load().due.value(QStringLiteral("0")),
             clock.now().addSecs(15 * 60).toMSecsSinceEpoch());
}

QTEST_GUILESS_MAIN(TestFiredStore)

#include "tst_firedstore.moc"
