/*
 * Unit tests for the reminder writers. The editor path turns an EditorState into lines
 * (LinesFromEditor), composes them into file bytes (ComposeReminderFile) and saves them through
 * SaveEditedReminder or SaveNewReminder. The check-box path rewrites a row of a loaded
 * ReminderTable through WriteReminderFromTable, and EditorStateFromRead maps a read file back into
 * editor state. ExpectedBytes spells out every expected file independently of the writers, with
 * the fixed stamp kStamp, so any change to the layout fails the tests. Round trips save, load and
 * write again and compare bytes. Other tests check how new names are chosen, exclusive creation,
 * and that a failed write (read-only, full disk, a link or a FIFO) leaves the old file and the
 * folder as they were.
 */
#include "buildinfo.h"
#include "reminders/remindertable.h"
#include "reminders/reminderwriters.h"
#include "tests/unit/fiforescue.h"
#include "tests/unit/fullfilesystem.h"
#include "tests/unit/permissionchecks.h"
#include "tests/unit/reminderbytes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A fixed write time, so that the stamp line of every written file is known: it appears in
// ExpectedBytes as "13.12.2002 15:04:05".
const QDateTime kStamp(QDate(2002, 12, 13), QTime(15, 4, 5));

// The values of one reminder file, each section's lines as they should stand.
struct FileLines
{
    // One entry per line of the section; a rule with a value line has two entries, e.g.
    // {"day&month", "08.03"}.
    QStringList date;
    QStringList time;
    // The defaults are the lines a file saved from NewState shares with most tests; each test
    // overrides what it changes.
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
    // A line of 44 dots that frames both the header and the stamp block.
    const QString rule(44, u'.');
    QStringList lines{rule, QStringLiteral("Klokka vard v.2.0..........................."), rule};
    lines << QStringLiteral("[date]") << f.date << QStringLiteral("[time]") << f.time;
    lines << QStringLiteral("[select]") << f.select << QStringLiteral("[msg]") << f.message;
    lines << QStringLiteral("[win_msg]") << f.winMsg << QStringLiteral("[sound]") << f.sound;
    lines << QStringLiteral("[hide_win]") << f.hideWin << QStringLiteral("[off_comp]") << f.offComp;
    // After the stamp comes an empty line, from the null QString, and then the two build-info
    // lines.
    lines << QStringLiteral("[end]") << rule
          << QStringLiteral("13.12.2002 15:04:05 ..........................") << rule << QString()
          << QStringLiteral(KLOKKAVARD_NOTICE) << QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS);
    // Each line ends in CR LF, the form the loader needs to accept a file at all.
    return CrLfLines(lines);
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file yields a marker instead of empty bytes, so it cannot pass for
    // an emptied file, and toggleStartsFromTheFile compares against it in the deleted case.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every entry of a folder, hidden ones and broken links included.
QStringList AllEntries(const QString &dir)
{
    // QDir::System also lists broken symbolic links, and QDir::Name sorts the result, so tests can
    // compare whole folder contents, leftover temporary files included.
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The baseline state has the first date member (fixed date), the first time member (fixed time),
// the first message member and the second sound member chosen, plus hide checked, for 1 January
// 2024; a file saved from it reads "01.01.2024" and "0:00".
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

// Clears the whole group first, so only the listed members end up chosen; an empty list leaves
// none chosen. Members must be below N.
template <std::size_t N> void Choose(std::array<bool, N> &group, const QList<int> &members)
{
    group.fill(false);
    for (int m : members)
        group[std::size_t(m)] = true;
}

// Gives the chosen indices joined by commas, e.g. "2,3", or "-" when none is chosen, so a group
// fits in one comparable string.
template <std::size_t N> QString Chosen(const std::array<bool, N> &group)
{
    QStringList members;
    for (std::size_t i = 0; i < N; ++i) {
        if (group[i])
            members << QString::number(i);
    }
    return members.isEmpty() ? QStringLiteral("-") : members.join(u',');
}

// Creates or truncates the file and succeeds only when every byte was written. The default "old"
// lets tests check later that a file was not touched.
bool MakeFile(const QString &path, const QByteArray &bytes = QByteArray("old"))
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Members are initialised in declaration order, so msg is computed only after program exists, and
// ok after msg; reordering the fields would use them before they are set.
struct MsgDir
{
    QTemporaryDir program;
    QString msg = MsgFolder(program.path());
    // False when the temporary folder is invalid or msg cannot be made, which each test checks
    // before going on.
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
    void editorStateFromFile_data();
    void editorStateFromFile();
    void tableRows_data();
    void tableRows();
    void everyRuleReadsBackAsWritten_data();
    void everyRuleReadsBackAsWritten();
    void toggleStartsFromTheFile_data();
    void toggleStartsFromTheFile();
    void newNames_data();
    void newNames();
    void nameSequence();
    void createsExclusively();
    void createsExclusivelyOnFat();
    void givesUpAfterTheLastCandidate();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void linksAndSpecialFilesAreNotWritten_data();
    void linksAndSpecialFilesAreNotWritten();
    void newFilesFollowTheUmask_data();
    void newFilesFollowTheUmask();
};

// The rows show the written form of each rule: a fixed date as dd.MM.yyyy, a fixed time as an
// unpadded hour and a padded minute ("9:05"), day&month with a dd.MM line, only_day with a padded
// day, only_hour with an unpadded hour, only_min with a padded minute, and always and run with no
// value line.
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
    // With several members chosen, the lowest index wins: date 2 over 4 and time 1 over 3.
    QTest::newRow("first chosen wins")
        << L{2, 4} << L{1, 3} << L{9, 1, 2024, 6, 0} << QStringList{"only_day", "09"}
        << QStringList{"only_hour", "6"};
    // With nothing chosen, each section still gets one empty line.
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
    // The numbers are set after Choose, so the same state serves every rule; a rule that does not
    // use a number must leave it out of the file.
    state.EditDay = qint16(numbers[0]);
    state.EditMonth = qint16(numbers[1]);
    state.EditYear = qint16(numbers[2]);
    state.EditHour = qint16(numbers[3]);
    state.EditMinute = qint16(numbers[4]);

    // The second text is empty here and sound member 1 is chosen, so the sound line is "off";
    // hideWin is "true" because NewState checks it.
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
    // Row 0 written back, checked and with the same stamp, must give the very same bytes, so
    // loading and rewriting lose nothing the editor wrote.
    QVERIFY(WriteReminderFromTable(dir.program.path(), table, 0, true, kStamp));
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("7"))), bytes);
}

// The message member decides [win_msg]: 0 writes "true" and 1 writes "false". The sound member
// decides [sound]: 0 writes the second text as typed and 1 writes "off" whatever the path.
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
    // An empty path under sound member 0 is written as an empty line, not as "off".
    QTest::newRow("sound with empty path")
        << L{0} << L{0} << "x"
        << "" << false << false << QStringList{"x", "true", "", "false", "false"};
    QTest::newRow("path off is written as typed")
        << L{0} << L{0} << "x"
        << "off" << false << false << QStringList{"x", "true", "off", "false", "false"};
    // The CR LF in the message is stored as "<br>", keeping the message on one line.
    QTest::newRow("two lines") << L{0} << L{1} << "Первая\r\nвторая"
                               << "" << false << false
                               << QStringList{"Первая<br>вторая", "true", "off", "false", "false"};
    // With no member chosen in either group, win_msg is "false" and the sound line is empty.
    QTest::newRow("no group chosen") << L{} << L{} << "x" << wav << false << false
                                     << QStringList{"x", "false", "", "false", "false"};
    // With both members chosen, member 0 wins in each group.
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

// The shown column packs the read state into one line: day.month.year hour:minute, the chosen
// members of each group, the two flags, then the message and sound out-parameters in brackets.
void TestReminderWriters::editorStateFromFile_data()
{
    QTest::addColumn<QStringList>("sections"); // the lines of a file up to "[end]"
    QTest::addColumn<QString>("shown");        // d.m.y h:m, the groups' chosen members, the flags

    const QStringList tail{"[select]",   "ok",   "[msg]",      "Купить<br>хлеба",
                           "[win_msg]",  "true", "[sound]",    "off",
                           "[hide_win]", "true", "[off_comp]", "false"};
    // "05.03.2002" and "9:05" read back as the numbers 5, 3, 2002, 9 and 5 with member 0 in both
    // groups, and the "<br>" in the message comes back as CR LF.
    QTest::newRow("fixed date and time")
        << QStringList{"[date]", "05.03.2002", "[time]", "9:05"} + tail
        << "5.3.2002 9:5 date=0 time=0 msg=0 sound=1 hide=1 off=0 [Купить<CRLF>хлеба] []";
    QTest::newRow("two-digit hour") << QStringList{"[date]", "13.12.2002", "[time]", "14:30"}
                                    << "13.12.2002 14:30 date=0 time=0 msg=- sound=- hide=0 "
                                       "off=0 [] []";
    // Where the file gives no date, day and month default to 1 and the year is the one passed in,
    // 2026; "09:30" still reads as hour 9.
    QTest::newRow("an hour with its zero") << QStringList{"[date]", "weekend", "[time]", "09:30"}
                                           << "1.1.2026 9:30 date=5 time=0 msg=- sound=- hide=0 "
                                              "off=0 [] []";
    QTest::newRow("day&month, only_hour")
        << QStringList{"[date]", "day&month", "08.03", "[time]", "only_hour", "7"}
        << "8.3.2026 7:0 date=1 time=1 msg=- sound=- hide=0 off=0 [] []";
    QTest::newRow("only_day, only_min")
        << QStringList{"[date]", "only_day", "07", "[time]", "only_min", "05"}
        << "7.1.2026 0:5 date=2 time=2 msg=- sound=- hide=0 off=0 [] []";
    // A [sound] path chooses sound member 0 and comes back through the sound out-parameter;
    // "false" in [win_msg] chooses message member 1.
    QTest::newRow("always, run, a sound, a shutdown")
        << QStringList{"[date]",  "always",           "[time]",     "run",   "[win_msg]",  "false",
                       "[sound]", "/home/u/утро.wav", "[hide_win]", "false", "[off_comp]", "true"}
        << "1.1.2026 0:0 date=3 time=3 msg=1 sound=0 hide=0 off=1 [] [/home/u/утро.wav]";
    QTest::newRow("workingdays") << QStringList{"[date]", "workingdays", "[time]", "0:00"}
                                 << "1.1.2026 0:0 date=4 time=0 msg=- sound=- hide=0 off=0 [] []";
    // Unreadable numbers still choose the fixed members 0, but the numbers stay at their defaults.
    QTest::newRow("no numbers where they should be")
        << QStringList{"[date]", "xx.yy.zzzz", "[time]", "ab:cd"}
        << "1.1.2026 0:0 date=0 time=0 msg=- sound=- hide=0 off=0 [] []";
    // With no sections, no member is chosen and both out-parameters are overwritten with empty
    // text.
    QTest::newRow("nothing") << QStringList{}
                             << "1.1.2026 0:0 date=- time=- msg=- sound=- hide=0 off=0 [] []";
    // Every occurrence of a section chooses its own member, so both appear; the later "off" does
    // not clear the path "a.wav" read before it, and only_day sets the day to 12.
    QTest::newRow("repeated sections each have their say")
        << QStringList{"[win_msg]", "true", "[win_msg]", "false", "[date]",  "always", "[date]",
                       "only_day",  "12",   "[sound]",   "a.wav", "[sound]", "off"}
        << "12.1.2026 0:0 date=2,3 time=- msg=0,1 sound=0,1 hide=0 off=0 [] [a.wav]";
}

// What the editor shows of a file: the inverse of the writer's lines, read without a window.
void TestReminderWriters::editorStateFromFile()
{
    QFETCH(QStringList, sections);
    QFETCH(QString, shown);

    // Both out-parameters start with text, so the brackets in the expected line show that the
    // reader always replaces them.
    QString message = QStringLiteral("left over");
    QString sound = QStringLiteral("left over");
    const EditorState s = EditorStateFromRead(
        ReadReminder(CrLfLines(sections + QStringList{QStringLiteral("[end]")})), 2026, &message,
        &sound);
    QCOMPARE(
        QStringLiteral("%1.%2.%3 %4:%5 date=%6 time=%7 msg=%8 sound=%9 hide=%10 off=%11 "
                       "[%12] [%13]")
            .arg(s.EditDay)
            .arg(s.EditMonth)
            .arg(s.EditYear)
            .arg(s.EditHour)
            .arg(s.EditMinute)
            .arg(Chosen(s.DateChoice), Chosen(s.TimeChoice), Chosen(s.MsgChoice),
                 Chosen(s.SoundChoice))
            .arg(int(s.HideWinChecked))
            .arg(int(s.OffCompChecked))
            .arg(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral("<CRLF>")), sound),
        shown);
    QVERIFY(!s.EditingExisting); // the editor's own to set
}

// Each row gives the rule lines as read, the [sound] line as read, the check box state and the
// [sound] line expected after the rewrite.
void TestReminderWriters::tableRows_data()
{
    QTest::addColumn<QStringList>("dateLines");
    QTest::addColumn<QStringList>("timeLines");
    QTest::addColumn<QString>("soundRead");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("soundWritten");

    QTest::newRow("d.m, oh") << QStringList{"day&month", "08.03"} << QStringList{"only_hour", "9"}
                             << "off" << true << "off";
    QTest::newRow("d., om, unchecked")
        << QStringList{"only_day", "07"} << QStringList{"only_min", "05"} << "/a.wav" << false
        << "/a.wav";
    // A "beep" sound is written as "off".
    QTest::newRow("a., r") << QStringList{"always"} << QStringList{"run"} << "beep" << true
                           << "off";
    // Only lowercase "beep" is replaced; "Beep" is kept.
    QTest::newRow("w.d, H:mm") << QStringList{"workingdays"} << QStringList{"9:05"} << "Beep"
                               << true << "Beep";
    QTest::newRow("w., HH:mm") << QStringList{"weekend"} << QStringList{"14:30"} << "" << false
                               << "";
    QTest::newRow("fixed date") << QStringList{"05.03.2002"} << QStringList{"0:00"} << "off" << true
                                << "off";
    // Lines that are no well-formed date or time are written back unchanged.
    QTest::newRow("odd texts as they stand")
        << QStringList{"5.3.2002"} << QStringList{"09:5"} << "off" << true << "off";
}

// A check-box click rewrites the reminder as it was read, in the written layout: the check
// box decides "[select]", a "beep" sound becomes "off" and a flag other than "true" "false".
void TestReminderWriters::tableRows()
{
    QFETCH(QStringList, dateLines);
    QFETCH(QStringList, timeLines);
    QFETCH(QString, soundRead);
    QFETCH(bool, checked);
    QFETCH(QString, soundWritten);

    MsgDir dir;
    QVERIFY(dir.ok);
    // The file has [select] set opposite to the check box, sections out of the written order, a
    // stray line, "TRUE" for [win_msg] and a footer after [end], so the rewrite must fix the
    // order, drop the extras and turn "TRUE" into "false".
    QVERIFY(MakeFile(dir.path(QStringLiteral("0")),
                     CrLfLines(QStringList{"[select]", checked ? "-" : "ok", "[date]"} + dateLines +
                               QStringList{"[time]"} + timeLines +
                               QStringList{"stray line", "[msg]", "Первая<br>вторая", "[win_msg]",
                                           "TRUE", "[sound]", soundRead, "[hide_win]", "true",
                                           "[off_comp]", "true", "[end]", "footer"})));
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);

    QVERIFY(WriteReminderFromTable(dir.program.path(), table, 0, checked, kStamp));
    FileLines expected;
    expected.date = dateLines;
    expected.time = timeLines;
    expected.select = checked ? QStringLiteral("ok") : QStringLiteral("-");
    expected.message = QStringLiteral("Первая<br>вторая");
    expected.winMsg = QStringLiteral("false");
    expected.sound = soundWritten;
    expected.hideWin = QStringLiteral("true");
    expected.offComp = QStringLiteral("true");
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("0"))), ExpectedBytes(expected));
    // No temporary or backup file is left next to the rewritten one.
    QCOMPARE(AllEntries(dir.msg), QStringList{QStringLiteral("0")});

    // Row 1 and row -1 do not exist in a one-row table, so both writes fail.
    QVERIFY(!WriteReminderFromTable(dir.program.path(), table, 1, true, kStamp));
    QVERIFY(!WriteReminderFromTable(dir.program.path(), table, -1, true, kStamp));
}

// One row for every pair of date and time members, kDateRuleCount times kTimeRuleCount rows.
void TestReminderWriters::everyRuleReadsBackAsWritten_data()
{
    QTest::addColumn<int>("date");
    QTest::addColumn<int>("time");
    for (int date = 0; date < int(kDateRuleCount); ++date) {
        for (int time = 0; time < int(kTimeRuleCount); ++time)
            QTest::addRow("date %d, time %d", date, time) << date << time;
    }
}

// Every pair of editor members, saved: opened in the editor again it has the same members and
// numbers, and the list's check box writes the same file back.
void TestReminderWriters::everyRuleReadsBackAsWritten()
{
    QFETCH(int, date);
    QFETCH(int, time);
    EditorState state = NewState();
    Choose(state.DateChoice, {date});
    Choose(state.TimeChoice, {time});
    state.EditDay = 7;
    state.EditMonth = 11;
    state.EditYear = 2031;
    state.EditHour = 14;
    state.EditMinute = 5;
    const QByteArray saved =
        ComposeReminderFile(LinesFromEditor(state, QStringLiteral("текст"), QString()), kStamp);

    QString message;
    QString sound;
    // The default year 1999 differs from the saved 2031 on purpose: a rule whose lines carry a
    // year must take it from the file, and any other must not write a year at all, or the
    // recomposed bytes would differ.
    const EditorState opened = EditorStateFromRead(ReadReminder(saved), 1999, &message, &sound);
    QCOMPARE(Chosen(opened.DateChoice), Chosen(state.DateChoice));
    QCOMPARE(Chosen(opened.TimeChoice), Chosen(state.TimeChoice));
    QCOMPARE(ComposeReminderFile(LinesFromEditor(opened, message, sound), kStamp), saved);

    MsgDir dir;
    QVERIFY(dir.ok);
    QVERIFY(MakeFile(dir.path(QStringLiteral("0")), saved));
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);
    // The table path, checked, must compose the same bytes as the editor, since an editor-saved
    // reminder is written with "ok".
    QCOMPARE(ComposeReminderFile(LinesFromTable(table, 0, true), kStamp), saved);
}

void TestReminderWriters::toggleStartsFromTheFile_data()
{
    // Each row replaces file "0" after the load with different content, or removes it.
    QTest::addColumn<QByteArray>("onDisk"); // what file "0" holds at the click; "-": gone
    QTest::addColumn<bool>("written");

    const QStringList head{"[date]", "weekend", "[time]", "only_min", "30", "[select]", "ok"};
    QTest::newRow("changed by another program")
        << CrLfLines(head + QStringList{"[msg]", "новый текст", "[win_msg]", "true", "[sound]",
                                        "/new.wav", "[hide_win]", "true", "[off_comp]", "false",
                                        "[end]"})
        << true;
    QTest::newRow("no longer a reminder")
        << CrLfLines(QStringList{"a note", "[msg]", "x"}) << false;
    QTest::newRow("emptied") << QByteArray() << false;
    QTest::newRow("deleted") << QByteArray("-") << false;
}

// The click writes the file as it is on disk now, not as the table had it at the load: what
// another program changed meanwhile stays, and what is no reminder any more is not written.
void TestReminderWriters::toggleStartsFromTheFile()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, written);

    MsgDir dir;
    QVERIFY(dir.ok);
    QVERIFY(SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                               QStringLiteral("старый текст"), QString(), kStamp));
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);
    // The file is replaced after the load, so the table still holds the old content while the disk
    // holds the new.
    QFile::remove(dir.path(QStringLiteral("0")));
    if (onDisk != "-")
        QVERIFY(MakeFile(dir.path(QStringLiteral("0")), onDisk));

    // The row is written switched off; the write succeeds only when the file now on disk is still
    // a reminder.
    QCOMPARE(WriteReminderFromTable(dir.program.path(), table, 0, false, kStamp), written);
    if (!written) {
        // A failed write leaves the disk as it was: the same bytes, or still no file.
        QCOMPARE(ReadBytes(dir.path(QStringLiteral("0"))),
                 onDisk == "-" ? QByteArray("<missing>") : onDisk);
        return;
    }
    FileLines expected;
    expected.date = QStringList{QStringLiteral("weekend")};
    expected.time = QStringList{QStringLiteral("only_min"), QStringLiteral("30")};
    expected.select = QStringLiteral("-");
    // The message and sound expected are the ones the other program wrote, not the ones the table
    // loaded.
    expected.message = QStringLiteral("новый текст");
    expected.sound = QStringLiteral("/new.wav");
    expected.hideWin = QStringLiteral("true");
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("0"))), ExpectedBytes(expected));
}

// A new file's number N is the count of visible plain files in msg; N is tried first, then N
// followed by 1, 2 and so on. Folders and broken links are not counted but still hold their names:
// with files 0 to 4 and a folder "5", N is 5 and the name is "51".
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
    // Two files give N = 2; "2" is taken, so the next candidate "21" is used.
    QTest::newRow("0 and 2") << QStringList{"0", "2"} << none << none << "21";
    QTest::newRow("folder takes N") << zeroToFour << QStringList{"5"} << none << "51";
    QTest::newRow("folders take N and N1") << zeroToFour << QStringList{"5", "51"} << none << "52";
    // One file gives N = 1, and the broken link "1" holds that name, so "11" is chosen.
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
    // The skip comes before any link is made.
    if (!brokenLinks.isEmpty() && QSysInfo::productType() == QLatin1String("windows"))
        SKIP_ON_THIS_SYSTEM(
            "a link on Windows is a shortcut file (.lnk), not a name that leads nowhere");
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
    // The folder holds exactly what it held before plus the new name.
    QCOMPARE(AllEntries(dir.msg), after); // nothing else left behind
    // The broken link was not followed: nothing was created at its target.
    QVERIFY(!QFile::exists(nowhere));
    for (const QString &f : files)
        QCOMPARE(ReadBytes(dir.path(f)), QByteArray("old"));
}

// One folder saved into again and again, so each name follows from the files the earlier saves
// left.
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
    // Files 1 to 5 remain, so N = 5; "5" is taken and "51" is chosen.
    QVERIFY(msg.remove(QStringLiteral("0")));
    QCOMPARE(save(), QStringLiteral("51"));
    // Files 2, 3, 4, 5 and 51 remain, N is still 5, and "5" and "51" are taken, so "52" is chosen.
    QVERIFY(msg.remove(QStringLiteral("1")));
    QCOMPARE(save(), QStringLiteral("52"));
    for (const QString &f : msg.entryList(QDir::Files))
        QVERIFY(msg.remove(f));

    QVERIFY(MakeFile(msg.filePath(QStringLiteral("0"))));
    QVERIFY(MakeFile(msg.filePath(QStringLiteral("2"))));
    // With files 0 and 2, N = 2 is taken and "21" is chosen; the three files then make N = 3,
    // which is free.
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

    const QStringList names{"file", "folder", "link", "free"};
    const auto candidate = [&names](int k) { return names[k]; };
    // The third argument is the last candidate index, inclusive: 2 tries "file", "folder" and
    // "link", all taken, so nothing is made.
    QCOMPARE(CreateFileExclusively(dir.msg, "new", 2, candidate), std::nullopt);
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("file"))), QByteArray("old"));
    QVERIFY(QFileInfo(dir.path(QStringLiteral("folder"))).isDir());
    QVERIFY(!QFile::exists(nowhere));
    QCOMPARE(AllEntries(dir.msg), QStringList({"file", "folder", "link"}));

    // With 3 the fourth candidate, "free", is reached and created with the given bytes.
    QCOMPARE(CreateFileExclusively(dir.msg, "new", 3, candidate),
             std::optional<QString>(QStringLiteral("free")));
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("free"))), QByteArray("new"));
    QCOMPARE(AllEntries(dir.msg), QStringList({"file", "folder", "free", "link"}));

    // A folder that does not exist gives no file, even though the candidate names are free.
    QCOMPARE(CreateFileExclusively(dir.program.filePath(QStringLiteral("no/such/folder")), "new", 3,
                                   candidate),
             std::nullopt);
}

// FAT has no hard links: there a new file takes its name by a rename. Another program that
// makes a file of that name at the same moment keeps its file, and the new one takes the next
// name.
void TestReminderWriters::createsExclusivelyOnFat()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("stick"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("stick")));
    FatFileSystem fat(folder, dir.filePath(QStringLiteral("stick.img")));
    SKIP_UNLESS_MOUNTED(fat);

    // The delay grows with the round, so across 200 rounds the other thread's attempt lands at
    // various points of the creation.
    constexpr int kRounds = 200;
    int theirs = 0;
    int replaced = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString name = QString::number(round);
        const QString path = QDir(folder).filePath(name);
        // The other program starts when the name is chosen, a few microseconds later each
        // round, and makes its file unless the name is held.
        std::atomic<bool> chosen = false;
        bool made = false;
        std::thread other([&] {
            // Spins until the writer asks for its first candidate, so the race starts at the
            // moment a name is chosen.
            while (!chosen) {
            }
            QElapsedTimer wait;
            wait.start();
            // Waits round % 30 microseconds, e.g. 17 in round 17 and 0 in round 30.
            while (wait.nsecsElapsed() < (round % 30) * 1000) {
            }
            QFile file(path);
            // Creates the file only if the name is not already held; it stops as soon as either
            // side holds the path.
            while (!made && !QFile::exists(path))
                made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
                       file.write("theirs") == 6;
        });
        // Count 1 allows two candidates: the round number and the round number with "b" appended.
        const auto candidate = [&](int k) {
            chosen = true;
            return k == 0 ? name : name + u'b';
        };
        const std::optional<QString> ours = CreateFileExclusively(folder, "ours", 1, candidate);
        other.join();
        QVERIFY(ours);
        // Wherever the new file went, it must hold its own bytes.
        QCOMPARE(ReadBytes(QDir(folder).filePath(*ours)), QByteArray("ours"));
        theirs += made;
        // A round counts as replaced when the other thread did make its file but it no longer
        // reads "theirs".
        replaced += made && ReadBytes(path) != "theirs";
        // Each round starts from an empty folder, so the names of earlier rounds cannot interfere.
        for (const QString &entry : QDir(folder).entryList(QDir::Files))
            QVERIFY(QDir(folder).remove(entry));
    }
    qInfo("%d of %d rounds the other program made its file first", theirs, kRounds);
    QCOMPARE(replaced, 0);
}

void TestReminderWriters::givesUpAfterTheLastCandidate()
{
    // 32768 files make N = 32768, and they are the names "32768", "327681" … "3276832767".
    if (QSysInfo::productType() == QLatin1String("windows"))
        SKIP_ON_THIS_SYSTEM(
            "32768 files take longer than QtTest's five minutes to make under Wine");
    MsgDir dir;
    QVERIFY(dir.ok);
    const QString n = QStringLiteral("32768");
    // Empty files keep the 32768 entries small.
    QVERIFY(MakeFile(dir.path(n), QByteArray()));
    for (int k = 1; k <= 32767; ++k)
        QVERIFY(MakeFile(dir.path(n + QString::number(k)), QByteArray()));

    // Every candidate from "32768" to "3276832767" is taken, so the save fails.
    QCOMPARE(SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), kStamp),
             std::nullopt);
    // The failed save added no entry.
    QCOMPARE(AllEntries(dir.msg).size(), 32768);

    // The last name of the range is still tried.
    QVERIFY(QFile::rename(dir.path(n + QStringLiteral("32767")), dir.path(QStringLiteral("x"))));
    // Renaming keeps the file count at 32768, so N is unchanged, and only the last candidate has
    // become free.
    QCOMPARE(SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), kStamp),
             std::optional<QString>(n + QStringLiteral("32767")));
}

void TestReminderWriters::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<bool>("folder"); // the folder read-only, or the file alone
    QTest::newRow("read-only folder") << true;
    QTest::newRow("read-only file") << false;
}

// What cannot be written stays as it was: a read-only folder takes no file, and a file made
// read-only in a writable folder is not replaced.
void TestReminderWriters::failedWriteKeepsTheOldFile()
{
    QFETCH(bool, folder);

    MsgDir dir;
    QVERIFY(dir.ok);
    QVERIFY(SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                               QStringLiteral("старый"), QString(), kStamp));
    const QByteArray old = ReadBytes(dir.path(QStringLiteral("0")));
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);

    // A read-only folder keeps read and search permission, so the file can still be read; a
    // read-only file keeps only read.
    const QString locked = folder ? dir.msg : dir.path(QStringLiteral("0"));
    const QFile::Permissions writable = QFile::permissions(locked);
    const QFile::Permissions readable = QFile::ReadOwner | QFile::ReadUser;
    QVERIFY(QFile::setPermissions(locked,
                                  folder ? readable | QFile::ExeOwner | QFile::ExeUser : readable));
    {
        PermissionChecksEnforced enforced;
        const QString probe = dir.path(QStringLiteral("probe"));
        // If this user can still create a file in the folder, or the file still reports as
        // writable, the lock proves nothing; permissions are restored before the skip so the
        // temporary folder can still be removed.
        if (folder ? MakeFile(probe) : QFileInfo(locked).isWritable()) {
            QFile::remove(probe);
            QFile::setPermissions(locked, writable);
            SKIP_UNLESS_CAPABLE_OR_WINDOWS(
                "this user writes read-only files and folders all the same");
        }

        const QDateTime later = kStamp.addDays(1);
        QVERIFY(!WriteReminderFromTable(dir.program.path(), table, 0, false, later));
        QVERIFY(!SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                                    QStringLiteral("новый"), QString(), later));
        // Only a locked folder can stop a new reminder; with just the file locked, a new name in
        // the writable folder would succeed.
        if (folder)
            QCOMPARE(SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), later),
                     std::nullopt);
    }
    // Permissions are restored before reading and before the temporary folder is removed.
    QVERIFY(QFile::setPermissions(locked, writable));
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("0"))), old);
    QCOMPARE(AllEntries(dir.msg), QStringList{QStringLiteral("0")});

    // No name, no file.
    QVERIFY(!SaveEditedReminder(dir.program.path(), QString(), NewState(), QString(), QString(),
                                kStamp));
}

void TestReminderWriters::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("writer");
    QTest::newRow("check box") << "toggle";
    QTest::newRow("editor, edited reminder") << "edited";
    QTest::newRow("editor, new reminder") << "new";
}

// No space left: the write fails, says so, and leaves the old file whole and nothing else.
void TestReminderWriters::fullDiskKeepsTheOldFile()
{
    QFETCH(QString, writer);

    MsgDir dir;
    QVERIFY(dir.ok);
    // FullFileSystem is set up on msg; the test skips unless it is mounted.
    FullFileSystem disk(dir.msg);
    SKIP_UNLESS_MOUNTED(disk);
    QVERIFY(SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                               QStringLiteral("старый"), QString(), kStamp));
    const QByteArray old = ReadBytes(dir.path(QStringLiteral("0")));
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.size(), 1);
    // The disk is filled only after the old file and the table exist, so only the write under test
    // meets the full disk.
    QVERIFY(disk.fill());

    const QDateTime later = kStamp.addDays(1);
    // A message of over 2000 characters makes the new file larger than the old one.
    const QString message = QStringLiteral("новый ") + QString(2000, u'x');
    bool written = true;
    if (writer == u"toggle")
        written = WriteReminderFromTable(dir.program.path(), table, 0, false, later);
    else if (writer == u"edited")
        written = SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(), message,
                                     QString(), later);
    else
        written =
            SaveNewReminder(dir.program.path(), NewState(), message, QString(), later).has_value();
    QVERIFY(!written);
    QCOMPARE(ReadBytes(dir.path(QStringLiteral("0"))), old);
    // Besides the old reminder, only the filler file remains; no partial new file is left.
    QCOMPARE(AllEntries(dir.msg), (QStringList{QStringLiteral(".filler"), QStringLiteral("0")}));
}

void TestReminderWriters::linksAndSpecialFilesAreNotWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("writer");
    // Each kind of non-regular entry is tried with both writers.
    for (const char *kind : {"link out of msg", "link to another reminder", "FIFO"}) {
        for (const char *writer : {"toggle", "edited"})
            QTest::addRow("%s, %s", kind, writer) << kind << writer;
    }
}

// A reminder that is a symbolic link is read and fired, but no writer writes through it or
// replaces it; a special file in place of a reminder is not written either, and nothing waits
// on it.
void TestReminderWriters::linksAndSpecialFilesAreNotWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, writer);

    if (QSysInfo::productType() == QLatin1String("windows"))
        SKIP_ON_THIS_SYSTEM(
            "a link on Windows is a shortcut file (.lnk), and no FIFO lives in a folder");
    MsgDir dir;
    QVERIFY(dir.ok);
    const QString outside = dir.program.filePath(QStringLiteral("outside"));
    QVERIFY(SaveEditedReminder(dir.program.path(), QStringLiteral("1"), NewState(),
                               QStringLiteral("другой"), QString(), kStamp));
    // A copy of a real reminder outside msg serves as a link target and as the content the FIFO
    // case loads.
    QVERIFY(QFile::copy(dir.path(QStringLiteral("1")), outside));
    const QString target = kind == u"link out of msg" ? outside : dir.path(QStringLiteral("1"));
    const QByteArray targetBytes = ReadBytes(target);
    // A link is read as the reminder it points to; a FIFO takes the place of a listed file.
    if (kind == u"FIFO")
        QVERIFY(QFile::copy(outside, dir.path(QStringLiteral("0"))));
    else
        QVERIFY(QFile::link(target, dir.path(QStringLiteral("0"))));
    // Load and listing follow the link, or see the copy, so row 0 carries the other reminder's
    // message.
    const ReminderTable table = LoadReminders(dir.program.path());
    QCOMPARE(table.FileName, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
    QCOMPARE(table.MessageText.first(), QStringLiteral("другой"));
    if (kind == u"FIFO") {
        QVERIFY(QFile::remove(dir.path(QStringLiteral("0"))));
        // The FIFO takes the place of file "0" only after the load, so the table lists it as an
        // ordinary reminder.
        QVERIFY(FifoRescue::make(dir.path(QStringLiteral("0"))));
    }

    const QDateTime later = kStamp.addDays(1);
    FifoRescue rescue({dir.path(QStringLiteral("0"))});
    const bool written =
        writer == u"toggle"
            ? WriteReminderFromTable(dir.program.path(), table, 0, false, later)
            : SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                                 QStringLiteral("новый"), QString(), later);
    // finish() returning true is taken as the writer having waited on the FIFO.
    QVERIFY2(!rescue.finish(), "the writer waited on the FIFO");
    QVERIFY(!written);
    const QFileInfo entry(dir.path(QStringLiteral("0")));
    if (kind == u"FIFO") {
        // The FIFO is still there and was not replaced by a regular file.
        QVERIFY(!entry.isSymLink() && entry.exists() && !entry.isFile());
    } else {
        QVERIFY(entry.isSymLink());
        // The link was neither replaced nor redirected.
        QCOMPARE(entry.symLinkTarget(), target);
    }
    // Nothing was written through the link to its target.
    QCOMPARE(ReadBytes(target), targetBytes);
    QCOMPARE(AllEntries(dir.msg), (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
}

// The new file must get 0666 masked by the umask, and the edited file must keep its own mode; the
// rows choose a different mode for the edited file so a rewrite that took a fresh mode would show.
void TestReminderWriters::newFilesFollowTheUmask_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("existing"); // the mode of the file an edit replaces
    // With umask 022 a new file gets 0644, while the edited file must keep 0640.
    QTest::newRow("022") << 022 << 0640;
    QTest::newRow("027") << 027 << 0604;
    QTest::newRow("002") << 002 << 0600;
    QTest::newRow("077") << 077 << 0644;
}

// A new reminder file gets the permissions every other new file of the user gets; a
// rewritten one keeps the permissions it had.
void TestReminderWriters::newFilesFollowTheUmask()
{
#ifndef Q_OS_UNIX
    SKIP_ON_THIS_SYSTEM("modes and the umask are POSIX permissions");
#else
    QFETCH(int, umask);
    QFETCH(int, existing);
    // Gives the permission bits in octal, e.g. "644", or "<missing>" when the file cannot be
    // examined.
    const auto modeOf = [](const QString &path) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &st) == 0
                   ? QString::number(st.st_mode & 07777, 8)
                   : QStringLiteral("<missing>");
    };
    MsgDir dir;
    QVERIFY(dir.ok);
    QVERIFY(MakeFile(dir.path(QStringLiteral("0"))));
    QCOMPARE(
        ::chmod(QFile::encodeName(dir.path(QStringLiteral("0"))).constData(), mode_t(existing)), 0);
    // The umask is set for the whole process and restored right after the two saves, before any
    // QCOMPARE can end the test early.
    const mode_t saved = ::umask(mode_t(umask));
    const std::optional<QString> created =
        SaveNewReminder(dir.program.path(), NewState(), QString(), QString(), kStamp);
    const bool edited = SaveEditedReminder(dir.program.path(), QStringLiteral("0"), NewState(),
                                           QString(), QString(), kStamp);
    ::umask(saved);

    // File "0" already exists, so N = 1 and the new name is "1".
    QCOMPARE(created, std::optional<QString>(QStringLiteral("1")));
    QCOMPARE(modeOf(dir.path(QStringLiteral("1"))), QString::number(0666 & ~umask, 8));
    QVERIFY(edited);
    QCOMPARE(modeOf(dir.path(QStringLiteral("0"))), QString::number(existing, 8));
#endif
}

// The tests need no application object, so the runner starts without one.
QTEST_APPLESS_MAIN(TestReminderWriters)
#include "tst_reminderwriters.moc"
