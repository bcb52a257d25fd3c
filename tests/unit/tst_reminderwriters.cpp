#include "buildinfo.h"
#include "reminders/remindertable.h"
#include "reminders/reminderwriters.h"
#include "tests/unit/permissionchecks.h"
#include "tests/unit/reminderbytes.h"
#include "tests/unit/tablerows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime kStamp(QDate(2002, 12, 13), QTime(15, 4, 5));

// The values of one reminder file, each section's lines as they should stand.
struct FileLines
{
    QStringList date;
    QStringList time;
    QString select = QStringLiteral("ok");
    QString message;
    QString winMsg = QStringLiteral("true");
    QString sound = QStringLiteral("off");
    QString hideWin = QStringLiteral("false");
    QString offComp = QStringLiteral("false");
};

// The whole file as it must be written, spelt out here rather than taken from the writer.
QByteArray ExpectedBytes(const FileLines &f)
{
    const QString rule(44, u'.');
    QStringList lines{rule, QStringLiteral("Klokka vard v.2.0..........................."), rule};
    lines << QStringLiteral("[date]") << f.date << QStringLiteral("[time]") << f.time;
    lines << QStringLiteral("[select]") << f.select << QStringLiteral("[msg]") << f.message;
    lines << QStringLiteral("[win_msg]") << f.winMsg << QStringLiteral("[sound]") << f.sound;
    lines << QStringLiteral("[hide_win]") << f.hideWin << QStringLiteral("[off_comp]") << f.offComp;
    lines << QStringLiteral("[end]") << rule
          << QStringLiteral("13.12.2002 15:04:05 ..........................") << rule << QString()
          << QStringLiteral(KLOKKAVARD_NOTICE) << QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS);
    return CrLfLines(lines);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry of a folder, hidden ones and broken links included.
QStringList AllEntries(const QString &dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

EditorState NewState()
{
    EditorState state;
    state.DateChoice[0] = true;
    state.EditDay = 1;
    state.EditMonth = 1;
    state.EditYear = 2024;
    state.TimeChoice[0] = true;
    state.MsgChoice[0] = true;
    state.SoundChoice[1] = true;
    state.HideWinChecked = true;
    return state;
}

template <std::size_t N> void Choose(std::array<bool, N> &group, const QList<int> &members)
{
    group.fill(false);
    for (int m : members)
        group[std::size_t(m)] = true;
}

bool MakeFile(const QString &path, const QByteArray &bytes = QByteArray("old"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

struct MsgDir
{
    QTemporaryDir program;
    QString msg = MsgFolder(program.path());
    bool ok = program.isValid() && QDir().mkpath(msg);
    QString path(const QString &name) const { return QDir(msg).filePath(name); }
};

} // namespace

class TestReminderWriters : public QObject
{
    Q_OBJECT

private slots:
    void editorRules_data();
    void editorRules();
    void editorValues_data();
    void editorValues();
    void tableRows_data();
    void tableRows();
    void newNames_data();
    void newNames();
    void nameSequence();
    void createsExclusively();
    void givesUpAfterTheLastCandidate();
    void failedWriteKeepsTheOldFile();
};

void TestReminderWriters::editorRules_data()
{
    QTest::addColumn<QList<int>>("dates");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("numbers"); // day, month, year, hour, minute
    QTest::addColumn<QStringList>("dateLines");
    QTest::addColumn<QStringList>("timeLines");

    using L = QList<int>;
    QTest::newRow("date and H:mm")
        << L{0} << L{0} << L{5, 3, 2002, 9, 5} << QStringList{"05.03.2002"} << QStringList{"9:05"};
    QTest::newRow("two-digit numbers") << L{0} << L{0} << L{13, 12, 2002, 14, 30}
                                       << QStringList{"13.12.2002"} << QStringList{"14:30"};
    QTest::newRow("day&month, only_hour")
        << L{1} << L{1} << L{8, 3, 2024, 7, 45} << QStringList{"day&month", "08.03"}
        << QStringList{"only_hour", "7"};
    QTest::newRow("only_day, only_min")
        << L{2} << L{2} << L{7, 3, 2024, 7, 5} << QStringList{"only_day", "07"}
        << QStringList{"only_min", "05"};
    QTest::newRow("always, run") << L{3} << L{3} << L{7, 3, 2024, 7, 5} << QStringList{"always"}
                                 << QStringList{"run"};
    QTest::newRow("workingdays, midnight")
        << L{4} << L{0} << L{1, 1, 2024, 0, 0} << QStringList{"workingdays"} << QStringList{"0:00"};
    QTest::newRow("weekend, 23:59")
        << L{5} << L{0} << L{1, 1, 2024, 23, 59} << QStringList{"weekend"} << QStringList{"23:59"};
    QTest::newRow("first chosen wins")
        << L{2, 4} << L{1, 3} << L{9, 1, 2024, 6, 0} << QStringList{"only_day", "09"}
        << QStringList{"only_hour", "6"};
    QTest::newRow("none chosen") << L{} << L{} << L{9, 1, 2024, 6, 0} << QStringList{""}
                                 << QStringList{""};
}

// The editor's rule lines, in exact bytes; the loader then reads the file into a row that
// the table writer puts back byte for byte.
void TestReminderWriters::editorRules()
{
    QFETCH(QList<int>, dates);
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, numbers);
    QFETCH(QStringList, dateLines);
    QFETCH(QStringList, timeLines);

    MsgDir dir;
    QVERIFY(dir.ok);
    EditorState state = NewState();
    Choose(state.DateChoice, dates);
    Choose(state.TimeChoice, times);
    state.EditDay = qint16(numbers[0]);
    state.EditMonth = qint16(numbers[1]);
    state.EditYear = qint16(numbers[2]);
    state.EditHour = qint16(numbers[3]);
    state.EditMinute = qint16(numbers[4]);

    QVERIFY(SaveEditedReminder(dir.program.path(), QStringLiteral("7"), state,
                               QStringLiteral("Текст"), QString(), kStamp));
    FileLines expected;
    expected.date = dateLines;
    expected.time = timeLines;
    expected.message = QStringLiteral("Текст");
    expected.hideWin = QStringLiteral("true");
    const QByteArray bytes = ExpectedBytes(expected);
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("7"))), bytes);

    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);
    QVERIFY(WriteReminderFromTable(dir.program.path(), table, 0, true, kStamp));
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("7"))), bytes);
}

void TestReminderWriters::editorValues_data()
{
    QTest::addColumn<QList<int>>("msgChoice");
    QTest::addColumn<QList<int>>("soundChoice");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<bool>("hideWin");
    QTest::addColumn<bool>("offComp");
    QTest::addColumn<QStringList>("lines"); // msg, win_msg, sound, hide_win, off_comp

    using L = QList<int>;
    const QString wav = QStringLiteral("/home/u/Звуки/утро.wav");
    QTest::newRow("shown, no sound")
        << L{0} << L{1} << "Купить хлеба"
        << "" << true << false << QStringList{"Купить хлеба", "true", "off", "true", "false"};
    QTest::newRow("hidden, sound, shutdown") << L{1} << L{0} << "" << wav << false << true
                                             << QStringList{"", "false", wav, "false", "true"};
    QTest::newRow("no sound ignores the path") << L{0} << L{1} << "x" << wav << false << false
                                               << QStringList{"x", "true", "off", "false", "false"};
    QTest::newRow("sound with empty path")
        << L{0} << L{0} << "x"
        << "" << false << false << QStringList{"x", "true", "", "false", "false"};
    QTest::newRow("path off is written as typed")
        << L{0} << L{0} << "x"
        << "off" << false << false << QStringList{"x", "true", "off", "false", "false"};
    QTest::newRow("two lines") << L{0} << L{1} << "Первая\r\nвторая"
                               << "" << false << false
                               << QStringList{"Первая<br>вторая", "true", "off", "false", "false"};
    QTest::newRow("no group chosen") << L{} << L{} << "x" << wav << false << false
                                     << QStringList{"x", "false", "", "false", "false"};
    QTest::newRow("both sounds chosen") << L{0, 1} << L{0, 1} << "x" << wav << false << false
                                        << QStringList{"x", "true", wav, "false", "false"};
}

void TestReminderWriters::editorValues()
{
    QFETCH(QList<int>, msgChoice);
    QFETCH(QList<int>, soundChoice);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(bool, hideWin);
    QFETCH(bool, offComp);
    QFETCH(QStringList, lines);

    MsgDir dir;
    QVERIFY(dir.ok);
    EditorState state = NewState();
    state.EditDay = 8;
    state.EditMonth = 3;
    state.EditYear = 2024;
    state.EditHour = 8;
    Choose(state.MsgChoice, msgChoice);
    Choose(state.SoundChoice, soundChoice);
    state.HideWinChecked = hideWin;
    state.OffCompChecked = offComp;
    state.EditingExisting = true; // has no say in what is written

    // An edited reminder is always written switched on, over the old content.
    QVERIFY(MakeFile(dir.path(QStringLiteral("4")), QByteArray(4000, 'x')));
    QVERIFY(
        SaveEditedReminder(dir.program.path(), QStringLiteral("4"), state, text1, text2, kStamp));
    FileLines expected;
    expected.date = QStringList{QStringLiteral("08.03.2024")};
    expected.time = QStringList{QStringLiteral("8:00")};
    expected.message = lines[0];
    expected.winMsg = lines[1];
    expected.sound = lines[2];
    expected.hideWin = lines[3];
    expected.offComp = lines[4];
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("4"))), ExpectedBytes(expected));
}

void TestReminderWriters::tableRows_data()
{
    QTest::addColumn<QStringList>("row"); // date rule, date value, time rule, time value, sound
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("dateLines");
    QTest::addColumn<QStringList>("timeLines");
    QTest::addColumn<QString>("sound");

    const QString n; // no value line
    QTest::newRow("d.m, oh") << QStringList{"d.m", "08.03", "oh", "9", "off"} << true
                             << QStringList{"day&month", "08.03"} << QStringList{"only_hour", "9"}
                             << "off";
    QTest::newRow("d., om, unchecked")
        << QStringList{"d.", "07", "om", "05", "/a.wav"} << false << QStringList{"only_day", "07"}
        << QStringList{"only_min", "05"} << "/a.wav";
    QTest::newRow("a., r") << QStringList{"a.", n, "r", n, "beep"} << true << QStringList{"always"}
                           << QStringList{"run"} << "off";
    QTest::newRow("w.d, H:mm") << QStringList{"w.d", n, "9:05", n, "Beep"} << true
                               << QStringList{"workingdays"} << QStringList{"9:05"} << "Beep";
    QTest::newRow("w., HH:mm") << QStringList{"w.", n, "14:30", n, ""} << false
                               << QStringList{"weekend"} << QStringList{"14:30"} << "";
    QTest::newRow("fixed date") << QStringList{"05.03.2002", n, "0:00", n, "off"} << true
                                << QStringList{"05.03.2002"} << QStringList{"0:00"} << "off";
    QTest::newRow("odd texts as they stand")
        << QStringList{"5.3.2002", n, "09:5", n, "off"} << true << QStringList{"5.3.2002"}
        << QStringList{"09:5"} << "off";
}

// A row goes back as it was read: codes become the file's words, the check box decides
// "[select]", and only "beep" changes on the way.
void TestReminderWriters::tableRows()
{
    QFETCH(QStringList, row);
    QFETCH(bool, checked);
    QFETCH(QStringList, dateLines);
    QFETCH(QStringList, timeLines);
    QFETCH(QString, sound);

    MsgDir dir;
    QVERIFY(dir.ok);
    ReminderTable table;
    AppendRow(table, TableRow{}, QStringLiteral("0"));
    TableRow r;
    r.dateRule = row[0];
    r.dateValue = row[1];
    r.timeRule = row[2];
    r.timeValue = row[3];
    r.sound = row[4];
    r.message = QStringLiteral("Первая\r\nвторая");
    r.winMsg = false;
    r.hideWin = true;
    r.offComp = true;
    r.enabled = !checked; // the check box decides, not the column
    AppendRow(table, r, QStringLiteral("12"));
    QVERIFY(MakeFile(dir.path(QStringLiteral("12"))));

    QVERIFY(WriteReminderFromTable(dir.program.path(), table, 1, checked, kStamp));
    FileLines expected;
    expected.date = dateLines;
    expected.time = timeLines;
    expected.select = checked ? QStringLiteral("ok") : QStringLiteral("-");
    expected.message = QStringLiteral("Первая<br>вторая");
    expected.winMsg = QStringLiteral("false");
    expected.sound = sound;
    expected.hideWin = QStringLiteral("true");
    expected.offComp = QStringLiteral("true");
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("12"))), ExpectedBytes(expected));
    QCOMPARE(AllEntries(dir.msg), QStringList{QStringLiteral("12")});

    QVERIFY(!WriteReminderFromTable(dir.program.path(), table, 2, true, kStamp));
    QVERIFY(!WriteReminderFromTable(dir.program.path(), table, -1, true, kStamp));
}

void TestReminderWriters::newNames_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QStringList>("brokenLinks");
    QTest::addColumn<QString>("name");

    const QStringList none;
    const QStringList zeroToFour{"0", "1", "2", "3", "4"};
    QTest::newRow("empty") << none << none << none << "0";
    QTest::newRow("five files") << zeroToFour << none << none << "5";
    QTest::newRow("ten files") << QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}
                               << none << none << "10";
    QTest::newRow("0 and 2") << QStringList{"0", "2"} << none << none << "21";
    QTest::newRow("folder takes N") << zeroToFour << QStringList{"5"} << none << "51";
    QTest::newRow("folders take N and N1") << zeroToFour << QStringList{"5", "51"} << none << "52";
    QTest::newRow("broken link takes N") << QStringList{"0"} << none << QStringList{"1"} << "11";
    QTest::newRow("hidden files not counted") << QStringList{"0", ".hidden"} << none << none << "1";
    QTest::newRow("names need not be numbers") << QStringList{"a", "b"} << none << none << "2";
}

void TestReminderWriters::newNames()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, brokenLinks);
    QFETCH(QString, name);

    MsgDir dir;
    QVERIFY(dir.ok);
    for (const QString &f : files)
        QVERIFY(MakeFile(dir.path(f)));
    for (const QString &f : folders)
        QVERIFY(QDir(dir.msg).mkdir(f));
    const QString nowhere = dir.program.filePath(QStringLiteral("nowhere"));
    if (!brokenLinks.isEmpty() && QSysInfo::productType() == QLatin1String("windows"))
        QSKIP("a link on Windows is a shortcut file (.lnk), not a name that leads nowhere");
    for (const QString &f : brokenLinks)
        QVERIFY(QFile::link(nowhere, dir.path(f)));
    const QStringList before = AllEntries(dir.msg);

    const std::optional<QString> chosen =
        SaveNewReminder(dir.program.path(), NewState(), QStringLiteral("Новая"), QString(), kStamp);
    QCOMPARE(chosen, std::optional<QString>(name));

    FileLines expected;
    expected.date = QStringList{QStringLiteral("01.01.2024")};
    expected.time = QStringList{QStringLiteral("0:00")};
    expected.message = QStringLiteral("Новая");
    expected.hideWin = QStringLiteral("true");
    QCOMPARE(ReadBytes(dir.path(name)), ExpectedBytes(expected));
    QStringList after = before;
    after << name;
    after.sort();
    QCOMPARE(AllEntries(dir.msg), after); // nothing else left behind
    QVERIFY(!QFile::exists(nowhere));
    for (const QString &f : files)
        QCOMPARE(ReadBytes(dir.path(f)), QByteArray("old"));
}

void TestReminderWriters::nameSequence()
{
    QTemporaryDir program;
    QVERIFY(program.isValid());
    QDir msg(MsgFolder(program.path()));
    const auto save = [&] {
        return SaveNewReminder(program.path(), NewState(), QString(), QString(), kStamp)
            .value_or(QStringLiteral("<failed>"));
    };

    // The folder is created on the first save.
    QCOMPARE(save(), QStringLiteral("0"));
    for (const char *expected : {"1", "2", "3", "4", "5"})
        QCOMPARE(save(), QString::fromLatin1(expected));
    QVERIFY(msg.remove(QStringLiteral("0")));
    QCOMPARE(save(), QStringLiteral("51"));
    QVERIFY(msg.remove(QStringLiteral("1")));
    QCOMPARE(save(), QStringLiteral("52"));
    for (const QString &f : msg.entryList(QDir::Files))
        QVERIFY(msg.remove(f));

    QVERIFY(MakeFile(msg.filePath(QStringLiteral("0"))));
    QVERIFY(MakeFile(msg.filePath(QStringLiteral("2"))));
    QCOMPARE(save(), QStringLiteral("21"));
    QCOMPARE(save(), QStringLiteral("3"));
    QCOMPARE(ListReminderFolder(msg.path()), QStringList({"0", "2", "21", "3"}));
}

// The name may be taken between the check and the creation; whatever holds it then is
// never replaced.
void TestReminderWriters::createsExclusively()
{
    MsgDir dir;
    QVERIFY(dir.ok);
    QVERIFY(MakeFile(dir.path(QStringLiteral("file"))));
    QVERIFY(QDir(dir.msg).mkdir(QStringLiteral("folder")));
    const QString nowhere = dir.program.filePath(QStringLiteral("nowhere"));
    QVERIFY(QFile::link(nowhere, dir.path(QStringLiteral("link"))));

    for (const char *taken : {"file", "folder", "link"}) {
        QCOMPARE(CreateFileExclusively(dir.path(QString::fromLatin1(taken)), "new"),
                 CreateResult::NameTaken);
    }
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("file"))), QByteArray("old"));
    QVERIFY(QFileInfo(dir.path(QStringLiteral("folder"))).isDir());
    QVERIFY(!QFile::exists(nowhere));

    QCOMPARE(CreateFileExclusively(dir.path(QStringLiteral("free")), "new"), CreateResult::Created);
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("free"))), QByteArray("new"));
    QCOMPARE(AllEntries(dir.msg), QStringList({"file", "folder", "free", "link"}));

    QCOMPARE(CreateFileExclusively(dir.program.filePath(QStringLiteral("no/such/folder/x")), "new"),
             CreateResult::Failed);
}

void TestReminderWriters::givesUpAfterTheLastCandidate()
{
    // 32768 files make N = 32768, and they are the names "32768", "327681" … "3276832767".
    if (QSysInfo::productType() == QLatin1String("windows"))
        QSKIP("32768 files take longer than QtTest's five minutes to make under Wine");
    MsgDir dir;
    QVERIFY(dir.ok);
    const QString n = QStringLiteral("32768");
    QVERIFY(MakeFile(dir.path(n), QByteArray()));
    for (int k = 1; k <= 32767; ++k)
        QVERIFY(MakeFile(dir.path(n + QString::number(k)), QByteArray()));

    QCOMPARE(SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), kStamp),
             std::nullopt);
    QCOMPARE(AllEntries(dir.msg).size(), 32768);

    // The last name of the range is still tried.
    QVERIFY(QFile::rename(dir.path(n + QStringLiteral("32767")), dir.path(QStringLiteral("x"))));
    QCOMPARE(SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), kStamp),
             std::optional<QString>(n + QStringLiteral("32767")));
}

void TestReminderWriters::failedWriteKeepsTheOldFile()
{
    MsgDir dir;
    QVERIFY(dir.ok);
    QVERIFY(SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                               QStringLiteral("старый"), QString(), kStamp));
    const QByteArray old = ReadBytes(dir.path(QStringLiteral("0")));
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);

    const QFile::Permissions writable = QFile::permissions(dir.msg);
    QVERIFY(QFile::setPermissions(dir.msg, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser |
                                               QFile::ExeUser));
    {
        PermissionChecksEnforced enforced;
        if (MakeFile(dir.path(QStringLiteral("probe")))) {
            QFile::remove(dir.path(QStringLiteral("probe")));
            QFile::setPermissions(dir.msg, writable);
            QSKIP("this user writes into read-only folders all the same");
        }

        const QDateTime later = kStamp.addDays(1);
        QVERIFY(!WriteReminderFromTable(dir.program.path(), table, 0, false, later));
        QVERIFY(!SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                                    QStringLiteral("новый"), QString(), later));
        QCOMPARE(SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), later),
                 std::nullopt);
    }
    QVERIFY(QFile::setPermissions(dir.msg, writable));
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("0"))), old);
    QCOMPARE(AllEntries(dir.msg), QStringList{QStringLiteral("0")});

    // No name, no file.
    QVERIFY(!SaveEditedReminder(dir.program.path(), QString(), NewState(), QString(), QString(),
                                kStamp));
}

QTEST_APPLESS_MAIN(TestReminderWriters)
#include "tst_reminderwriters.moc"
