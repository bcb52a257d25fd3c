/*
 * Unit tests for loading, listing and deleting reminders. Each test makes a fresh program folder
 * with a msg subfolder, writes raw reminder files into it, calls ListReminderFolder or
 * LoadReminders, and compares the parallel columns of the returned ReminderTable (FileName, the
 * rule and value columns, the flags and ScheduleText) with expected values. Tagged builds files
 * whose list line is known in advance. ListLines joins Enabled and ScheduleText the way a
 * check-box list shows a row, so one comparison checks order, content and alignment together. The
 * deletion tests check that DeleteSelectedReminder keeps the folder and every column of the table
 * in step.
 */
#include "reminderbytes.h"
#include "reminders/remindertable.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A program directory with its msg folder.
class ProgramDir
{
public:
    // Makes msg, and any missing parent, before any add writes into it; a failure shows up later
    // as a failed add.
    ProgramDir() { QDir().mkpath(msg()); }
    QString path() const { return m_dir.path(); }
    // The loaders take path() and the listing takes msg(), so both must name the same tree.
    QString msg() const { return MsgFolder(m_dir.path()); }
    // Returns WriteRaw's result so that each call can sit inside QVERIFY, and a file that was not
    // written stops the test at once.
    bool add(const QString &name, const QByteArray &bytes) const
    {
        return WriteRaw(msg(), name, bytes);
    }

private:
    // Removed with its contents when the ProgramDir goes out of scope, so no test sees another
    // test's files.
    QTemporaryDir m_dir;
};

// A reminder told apart from the others by its fixed date line, which its list line shows.
QByteArray Tagged(const QString &tag)
{
    // The tag fills the [date] section and the time is "run", so the loader's schedule text is the
    // tag followed by the run suffix: Tagged("one") lists as "one при запуске".
    return ReminderBytes({tag}, {QStringLiteral("run")});
}

// Gives one line per row, "[x] " for an enabled row and "[ ] " otherwise, followed by
// ScheduleText, so a wrong Enabled value or misaligned columns show up in a single comparison.
QStringList ListLines(const ReminderTable &table)
{
    QStringList lines;
    for (int i = 0; i < table.size(); ++i)
        lines << (table.Enabled[i] ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) +
                     table.ScheduleText[i];
    return lines;
}

} // namespace

class TestReminderTable : public QObject
{
    Q_OBJECT

private slots:
    void listingOrder();
    void leavesOutHiddenFilesAndFolders();
    void fillsEveryColumn();
    void valueLinesNullOrEmpty();
    void interpretsValues_data();
    void interpretsValues();
    void missingSectionsKeepEmptyValues();
    void timeBeforeDateLosesTimePart();
    void filesWithoutEndLeftOut();
    void messageEndReadsWhole();
    void emptyAndMissingFolder();
    void folderThatCannotBeMade();
    void deleteSelected();
    void deleteOutOfRangeOrGone();
};

// Names sort by character and not as numbers, and case is ignored: "10" comes before "2", and "b"
// falls between "A" and "C".
void TestReminderTable::listingOrder()
{
    ProgramDir dir;
    // The names are written out of order so that the expected order cannot come from creation
    // order.
    for (const QString &name : QStringList{"2", "10", "b", "1", "0", "A", "C"})
        QVERIFY(dir.add(name, Tagged("file " + name)));

    const QStringList order{"0", "1", "10", "2", "A", "b", "C"};
    QCOMPARE(ListReminderFolder(dir.msg()), order);
    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.FileName, order);
    // LastIndex is the row count minus one: 7 files give 6.
    QCOMPARE(table.LastIndex, 6);
    // Each row's text carries its own file name, so this shows that the rows and FileName line up
    // and not only that both are sorted.
    for (int i = 0; i < table.size(); ++i)
        QCOMPARE(table.ScheduleText[i], "file " + order[i] + QStringLiteral(" при запуске"));
}

// Only visible plain files directly inside msg become rows; hidden files, the program's own fired
// file and subfolders with their contents are left out.
void TestReminderTable::leavesOutHiddenFilesAndFolders()
{
    ProgramDir dir;
    QVERIFY(dir.add("1", Tagged("one")));
    QVERIFY(dir.add(".0", Tagged("hidden")));
    // The program's own file of what has fired, where a leading dot hides nothing (Windows).
    QVERIFY(WriteRaw(dir.msg(), QFileInfo(FiredFilePath(dir.path())).fileName(), Tagged("own")));
    // A folder named "00" would sort first if folders counted, and its nested file "0" must not be
    // picked up either.
    QVERIFY(QDir(dir.msg()).mkdir("00"));
    QVERIFY(WriteRaw(QDir(dir.msg()).filePath("00"), "0", Tagged("nested")));
    QVERIFY(dir.add("2", Tagged("two")));

    // The listing and the loader must agree, or the indices of the table would point at the wrong
    // files.
    QCOMPARE(ListReminderFolder(dir.msg()), (QStringList{"1", "2"}));
    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.FileName, (QStringList{"1", "2"}));
    QCOMPARE(table.ScheduleText,
             (QStringList{QStringLiteral("one при запуске"), QStringLiteral("two при запуске")}));
}

// Two files that between them set every section to both a keyword and a plain value, so each
// column gets one checked entry for each kind.
void TestReminderTable::fillsEveryColumn()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", CrLfLines({"[date]", "day&month", "08.03", "[time]", "only_min", "05",
                                    "[select]", "ok", "[msg]", QStringLiteral("Купить<br>хлеб"),
                                    "[win_msg]", "true", "[sound]", QStringLiteral("D:\\звук.wav"),
                                    "[hide_win]", "true", "[off_comp]", "false", "[end]"})));
    QVERIFY(dir.add("1", CrLfLines({"[date]", "weekend", "[time]", "only_hour", "9", "[select]",
                                    "-", "[msg]", "", "[win_msg]", "false", "[sound]", "off",
                                    "[hide_win]", "false", "[off_comp]", "true", "[end]"})));

    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.LastIndex, 1);
    // Date keywords are stored as short codes: day&month as "d.m" and weekend as "w.".
    QCOMPARE(table.DateRule, (QStringList{"d.m", "w."}));
    // weekend takes no value line, so its DateValue is a null string, while day&month keeps its
    // "08.03" line.
    QCOMPARE(table.DateValue, (QStringList{"08.03", QString()}));
    QCOMPARE(table.TimeRule, (QStringList{"om", "oh"}));
    QCOMPARE(table.TimeValue, (QStringList{"05", "9"}));
    QCOMPARE(table.SoundSpec, (QStringList{QStringLiteral("D:\\звук.wav"), "off"}));
    QCOMPARE(table.WinMsg, (QList<bool>{true, false}));
    // The "<br>" in a stored message becomes CR LF in MessageText; an empty message line stays
    // empty.
    QCOMPARE(table.MessageText, (QStringList{QStringLiteral("Купить\r\nхлеб"), ""}));
    // Only [select] "ok" enables a row; "-" leaves it unchecked.
    QCOMPARE(table.Enabled, (QList<bool>{true, false}));
    QCOMPARE(table.HideWin, (QList<bool>{true, false}));
    QCOMPARE(table.OffComp, (QList<bool>{false, true}));
    // Shows how the schedule text is built: the date "08.03" with day&month becomes a day and
    // month phrase, and only_min with "05" becomes a phrase about minute 05 of each hour.
    QCOMPARE(ListLines(table), (QStringList{QStringLiteral("[x] 08 марта в 05 минут каждого часа"),
                                            QStringLiteral("[ ] В выходные дни в 9 часов")}));
}

// A rule that takes no value line leaves its value null, while a value line that is present but
// empty gives an empty, non-null string.
void TestReminderTable::valueLinesNullOrEmpty()
{
    ProgramDir dir;
    // "always" and a fixed time take no value lines, so both values of file 0 stay null.
    QVERIFY(dir.add("0", ReminderBytes({"always"}, {"9:05"})));
    // day&month and only_hour each get an empty value line.
    QVERIFY(dir.add("1", ReminderBytes({"day&month", ""}, {"only_hour", ""})));
    // A file with no sections at all still loads as a row, with null values.
    QVERIFY(dir.add("2", CrLfLines({"[end]"})));

    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 3);
    QVERIFY(table.DateValue[0].isNull());
    QVERIFY(table.TimeValue[0].isNull());
    QVERIFY(!table.DateValue[1].isNull());
    QVERIFY(table.DateValue[1].isEmpty());
    QVERIFY(!table.TimeValue[1].isNull());
    QVERIFY(table.TimeValue[1].isEmpty());
    QVERIFY(table.DateValue[2].isNull());
    QVERIFY(table.TimeValue[2].isNull());
}

// Each row puts one section and one line into a file and names the column that line must land in.
// Keywords match exactly and case-sensitively; anything else is kept as it stands.
void TestReminderTable::interpretsValues_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");

    QTest::newRow("day&month") << "[date]"
                               << "day&month"
                               << "DateRule"
                               << "d.m";
    QTest::newRow("only_day") << "[date]"
                              << "only_day"
                              << "DateRule"
                              << "d.";
    QTest::newRow("always") << "[date]"
                            << "always"
                            << "DateRule"
                            << "a.";
    QTest::newRow("workingdays") << "[date]"
                                 << "workingdays"
                                 << "DateRule"
                                 << "w.d";
    QTest::newRow("weekend") << "[date]"
                             << "weekend"
                             << "DateRule"
                             << "w.";
    QTest::newRow("fixed date") << "[date]"
                                << "31.12.2002"
                                << "DateRule"
                                << "31.12.2002";
    // With a capital letter it is no keyword, so the text is kept as a fixed date.
    QTest::newRow("Always is a fixed date") << "[date]"
                                            << "Always"
                                            << "DateRule"
                                            << "Always";
    // The short code itself is not read as a keyword; it is stored as plain text that just happens
    // to equal the code.
    QTest::newRow("code in a file is a fixed date") << "[date]"
                                                    << "a."
                                                    << "DateRule"
                                                    << "a.";
    QTest::newRow("run") << "[time]"
                         << "run"
                         << "TimeRule"
                         << "r";
    QTest::newRow("only_hour") << "[time]"
                               << "only_hour"
                               << "TimeRule"
                               << "oh";
    QTest::newRow("only_min") << "[time]"
                              << "only_min"
                              << "TimeRule"
                              << "om";
    QTest::newRow("fixed time") << "[time]"
                                << "9:05"
                                << "TimeRule"
                                << "9:05";
    // Like "Always", an upper-case keyword is kept as a fixed time.
    QTest::newRow("RUN is a fixed time") << "[time]"
                                         << "RUN"
                                         << "TimeRule"
                                         << "RUN";
    QTest::newRow("select ok") << "[select]"
                               << "ok"
                               << "Enabled"
                               << "true";
    // [select] enables a row only for exactly "ok": "OK", "ok " with a trailing blank and "-" all
    // leave it off.
    QTest::newRow("select OK") << "[select]"
                               << "OK"
                               << "Enabled"
                               << "false";
    QTest::newRow("select ok blank") << "[select]"
                                     << "ok "
                                     << "Enabled"
                                     << "false";
    QTest::newRow("select -") << "[select]"
                              << "-"
                              << "Enabled"
                              << "false";
    // Each flag section is true only for exactly "true"; "True", "1" and "yes" all read as false.
    QTest::newRow("win_msg True") << "[win_msg]"
                                  << "True"
                                  << "WinMsg"
                                  << "false";
    QTest::newRow("win_msg true") << "[win_msg]"
                                  << "true"
                                  << "WinMsg"
                                  << "true";
    QTest::newRow("hide_win 1") << "[hide_win]"
                                << "1"
                                << "HideWin"
                                << "false";
    QTest::newRow("hide_win true") << "[hide_win]"
                                   << "true"
                                   << "HideWin"
                                   << "true";
    QTest::newRow("off_comp yes") << "[off_comp]"
                                  << "yes"
                                  << "OffComp"
                                  << "false";
    QTest::newRow("off_comp true") << "[off_comp]"
                                   << "true"
                                   << "OffComp"
                                   << "true";
    // [sound] is stored as written, with no keyword handling, so "Off" keeps its case.
    QTest::newRow("sound beep") << "[sound]"
                                << "beep"
                                << "SoundSpec"
                                << "beep";
    QTest::newRow("sound Off") << "[sound]"
                               << "Off"
                               << "SoundSpec"
                               << "Off";
}

void TestReminderTable::interpretsValues()
{
    QFETCH(QString, section);
    QFETCH(QString, value);
    QFETCH(QString, column);
    QFETCH(QString, stored);

    ProgramDir dir;
    // The "15" is the value line of the rules that take one and a stray line otherwise.
    QVERIFY(dir.add("0", CrLfLines({section, value, "15", "[end]"})));
    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 1);

    // Turns a bool column into the same text form as the string columns, so one QCOMPARE covers
    // every column.
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    QString actual;
    // A column name that matches no branch leaves actual empty, and the comparison then fails
    // against any non-empty stored value.
    if (column == "DateRule")
        actual = table.DateRule[0];
    else if (column == "TimeRule")
        actual = table.TimeRule[0];
    else if (column == "SoundSpec")
        actual = table.SoundSpec[0];
    else if (column == "Enabled")
        actual = flag(table.Enabled[0]);
    else if (column == "WinMsg")
        actual = flag(table.WinMsg[0]);
    else if (column == "HideWin")
        actual = flag(table.HideWin[0]);
    else if (column == "OffComp")
        actual = flag(table.OffComp[0]);
    QCOMPARE(actual, stored);
}

// A file with only [msg] and [end] still loads; every section it lacks leaves a null string or a
// false flag.
void TestReminderTable::missingSectionsKeepEmptyValues()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", CrLfLines({"[msg]", "only this", "[end]"})));

    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 1);
    QCOMPARE(table.DateRule[0], QString());
    QCOMPARE(table.TimeRule[0], QString());
    QCOMPARE(table.SoundSpec[0], QString()); // which is not "off"
    QCOMPARE(table.MessageText[0], QStringLiteral("only this"));
    QVERIFY(!table.Enabled[0]);
    QVERIFY(!table.WinMsg[0]);
    QVERIFY(!table.HideWin[0]);
    QVERIFY(!table.OffComp[0]);
    // With neither a date nor a time there is no schedule text at all.
    QCOMPARE(table.ScheduleText[0], QString());
}

// When [time] comes before [date], the list line shows only the date part, while the time rule is
// still stored.
void TestReminderTable::timeBeforeDateLosesTimePart()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", CrLfLines({"[time]", "9:05", "[date]", "always", "[end]"})));
    QVERIFY(dir.add("1", CrLfLines({"[date]", "weekend", "[end]"})));
    QVERIFY(dir.add("2", CrLfLines({"[time]", "run", "[end]"})));

    const ReminderTable table = LoadReminders(dir.path());
    // File 0 lists as the "always" phrase alone, file 1 as the weekend phrase alone, and file 2,
    // with a time but no date, as the run suffix with its leading blank.
    QCOMPARE(table.ScheduleText,
             (QStringList{QStringLiteral("Ежедневно"), QStringLiteral("В выходные дни"),
                          QStringLiteral(" при запуске")}));
    QCOMPARE(table.TimeRule[0], QStringLiteral("9:05")); // the rule itself is kept
}

// Only files that reach an "[end]" line in CR LF form become rows; empty, cut, LF-only and stray
// files are dropped without leaving gaps in the table.
void TestReminderTable::filesWithoutEndLeftOut()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", Tagged("zero")));
    QVERIFY(dir.add("1", QByteArray()));                                  // empty
    QVERIFY(dir.add("2", ReminderBytes({"always"}, {"run"}).chopped(7))); // cut before [end]
    QVERIFY(dir.add("3", Tagged("three")));
    QVERIFY(dir.add("4", "[date]\nalways\n[end]\n")); // LF line ends: one long line
    QVERIFY(dir.add("5", "A note, not a reminder.\r\n[msg]\r\nhello\r\n")); // a stray file
    QVERIFY(dir.add("6", Tagged("six")));

    const ReminderTable table = LoadReminders(dir.path());
    // The three good files get rows 0 to 2, so LastIndex is 2 and not the index of the last file
    // name.
    QCOMPARE(table.FileName, (QStringList{"0", "3", "6"}));
    QCOMPARE(table.LastIndex, 2);
    const QStringList expected{QStringLiteral("[x] zero при запуске"),
                               QStringLiteral("[x] three при запуске"),
                               QStringLiteral("[x] six при запуске")};
    QCOMPARE(ListLines(table), expected);
    // Every column must have exactly one entry per row, or the indices used by the list and by
    // deletion would drift apart.
    for (const QStringList *column :
         {&table.DateRule, &table.TimeRule, &table.SoundSpec, &table.MessageText, &table.DateValue})
        QCOMPARE(column->size(), 3);
    for (const QList<bool> *column :
         {&table.WinMsg, &table.Enabled, &table.OffComp, &table.HideWin})
        QCOMPARE(column->size(), 3);
}

// The line after [msg] is taken as the message even when it reads "[end]"; reading goes on, and
// the later sections still fill their columns.
void TestReminderTable::messageEndReadsWhole()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", CrLfLines({"[date]", "always", "[time]", "run", "[select]", "ok", "[msg]",
                                    "[end]", "[win_msg]", "true", "[sound]", "/a.wav", "[hide_win]",
                                    "true", "[off_comp]", "true", "[end]"})));
    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.size(), 1);
    // The message keeps the literal text "[end]", and the file's real end is the last "[end]"
    // line.
    QCOMPARE(table.MessageText[0], QStringLiteral("[end]"));
    QVERIFY(table.WinMsg[0]);
    QCOMPARE(table.SoundSpec[0], QStringLiteral("/a.wav"));
    QVERIFY(table.HideWin[0]);
    QVERIFY(table.OffComp[0]);
}

// LoadReminders creates a missing msg folder and returns an empty table, whose LastIndex is -1.
void TestReminderTable::emptyAndMissingFolder()
{
    QTemporaryDir dir;
    QVERIFY(!QFileInfo::exists(MsgFolder(dir.path())));
    const ReminderTable table = LoadReminders(dir.path());
    QVERIFY(QFileInfo(MsgFolder(dir.path())).isDir());
    QCOMPARE(table.LastIndex, -1);
    QCOMPARE(table.size(), 0);
    // A second load finds the folder now existing but empty and gives the same result.
    QCOMPARE(LoadReminders(dir.path()).LastIndex, -1);
}

// A plain file named msg blocks the folder from being made; the load then returns an empty table.
void TestReminderTable::folderThatCannotBeMade()
{
    QTemporaryDir dir;
    QVERIFY(WriteRaw(dir.path(), "msg", Tagged("not a folder")));
    const ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.LastIndex, -1);
    QCOMPARE(table.size(), 0);
}

// The index is a table row, not a file name: row 1 is file "10", while the stray file "1" has no
// row.
void TestReminderTable::deleteSelected()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", Tagged("zero")));
    QVERIFY(dir.add("1", QByteArray("stray"))); // not in the table, so never the target
    QVERIFY(dir.add("10", Tagged("ten")));
    QVERIFY(dir.add("2", Tagged("two")));

    ReminderTable table = LoadReminders(dir.path());
    QCOMPARE(table.FileName, (QStringList{"0", "10", "2"}));

    // Deleting row 1 removes file "10" and takes its entry out of every column, so "2" moves to
    // row 1 and LastIndex falls to 1.
    QVERIFY(DeleteSelectedReminder(dir.path(), table, 1));
    QCOMPARE(ListReminderFolder(dir.msg()), (QStringList{"0", "1", "2"}));
    QCOMPARE(table.FileName, (QStringList{"0", "2"}));
    QCOMPARE(table.LastIndex, 1);
    QCOMPARE(table.ScheduleText,
             (QStringList{QStringLiteral("zero при запуске"), QStringLiteral("two при запуске")}));
}

// The index is judged against the table as it was passed in, and the table is reloaded from the
// folder after each call, even one that fails.
void TestReminderTable::deleteOutOfRangeOrGone()
{
    ProgramDir dir;
    QVERIFY(dir.add("0", Tagged("zero")));
    QVERIFY(dir.add("1", Tagged("one")));
    ReminderTable table = LoadReminders(dir.path());

    QVERIFY(dir.add("2", Tagged("two"))); // arrives after the load
    // Index 2 is outside the two rows that were loaded, so nothing is deleted even though a file
    // "2" now exists.
    QVERIFY(!DeleteSelectedReminder(dir.path(), table, 2));
    QVERIFY(!DeleteSelectedReminder(dir.path(), table, -1));
    // The failed calls still reloaded the table, which now shows the file added after the first
    // load.
    QCOMPARE(table.FileName, (QStringList{"0", "1", "2"}));

    // File "1" is removed behind the table's back, so row 1 names a file that is gone; the call
    // reports failure and the reload drops the row.
    QVERIFY(QFile::remove(QDir(dir.msg()).filePath("1")));
    QVERIFY(!DeleteSelectedReminder(dir.path(), table, 1)); // already gone
    QCOMPARE(table.FileName, (QStringList{"0", "2"}));
    QCOMPARE(ListReminderFolder(dir.msg()), (QStringList{"0", "2"}));
}

// The tests need no application object, so the runner starts without one.
QTEST_APPLESS_MAIN(TestReminderTable)
#include "tst_remindertable.moc"
