// Whether a reminder as the editor holds it can ever ring, and ever sound.

#include "reminders/editorstate.h"
#include "reminders/rules.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The present moment of every row but those that give their own.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 4, 50));

using Fault = qint16 EditorState::*;

QString FaultName(Fault fault)
{
    const std::pair<Fault, const char *> names[] = {{&EditorState::EditDay, "day"},
                                                    {&EditorState::EditMonth, "month"},
                                                    {&EditorState::EditYear, "year"},
                                                    {&EditorState::EditHour, "hour"},
                                                    {&EditorState::EditMinute, "minute"}};
    for (const auto &[member, name] : names) {
        if (member == fault)
            return QString::fromLatin1(name);
    }
    return QStringLiteral("none");
}

} // namespace

class TestNeverRings : public QObject
{
    Q_OBJECT

private slots:
    void dateAndTime_data();
    void dateAndTime();
    void sound_data();
    void sound();
};

// The rows are the chosen date and time rules, the editor's five numbers, the present moment and
// the expected answer. Each rule list holds indexes into the editor's choice arrays.
void TestNeverRings::dateAndTime_data()
{
    // The chosen date and time members (none, or two as a file may choose them), the editor's
    // numbers "dd.mm.yyyy h:mm", the moment, and the answer: "" for a reminder that can ring, else
    // why not and the number at fault.
    QTest::addColumn<QList<int>>("dateRules");
    QTest::addColumn<QList<int>>("timeRules");
    QTest::addColumn<QString>("numbers");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("answer");

    // Fixed is 0 and Weekend is 5, in the order the DateChoice array is indexed by dateAndTime.
    // The time enum below does the same for TimeChoice.
    enum
    {
        Fixed,
        DayMonth,
        OnlyDay,
        Always,
        WorkingDays,
        Weekend
    };
    enum
    {
        HourMinute,
        OnlyHour,
        OnlyMinute,
        Run
    };
    // At 23:30:10 only the hour of 23 is left in the day. So a minute rule of 31 still comes
    // today, and a minute rule of 29 has already passed.
    const QDateTime lateEvening(QDate(2026, 3, 5), QTime(23, 30, 10));
    const auto row = [](const char *name, QList<int> dates, QList<int> times, const char *numbers,
                        const QDateTime &now, const char *answer) {
        QTest::newRow(name) << dates << times << QString::fromLatin1(numbers) << now
                            << QString::fromLatin1(answer);
    };
    // One day: its moment still ahead, or gone by, the number at fault the first behind.
    row("fixed, a minute ahead", {Fixed}, {HourMinute}, "05.03.2026 14:05", kNow, "");
    // The present moment is 14:04:50. A moment of 14:04 still rings, so the whole minute counts
    // and the seconds are not compared.
    row("fixed, this minute still rings", {Fixed}, {HourMinute}, "05.03.2026 14:04", kNow, "");
    // The fault is the first number that lies behind. 14:03 and 14:04 differ first in the minute,
    // and 13:59 is behind in the hour.
    row("fixed, a minute ago", {Fixed}, {HourMinute}, "05.03.2026 14:03", kNow, "past minute");
    row("fixed, an hour ago", {Fixed}, {HourMinute}, "05.03.2026 13:59", kNow, "past hour");
    row("fixed, yesterday late", {Fixed}, {HourMinute}, "04.03.2026 23:59", kNow, "past day");
    row("fixed, a month ago", {Fixed}, {HourMinute}, "31.01.2026 23:59", kNow, "past month");
    row("fixed, last year", {Fixed}, {HourMinute}, "31.12.2025 23:59", kNow, "past year");
    // These are the numbers a new reminder opens with. They already fall behind by a month, so the
    // editor has to warn before anything is typed.
    row("new reminder as it opens", {Fixed}, {HourMinute}, "01.01.2026 0:00", kNow, "past month");
    row("fixed, tomorrow at midnight", {Fixed}, {HourMinute}, "06.03.2026 0:00", kNow, "");
    row("fixed, next year", {Fixed}, {HourMinute}, "01.01.2027 0:00", kNow, "");
    // The rules of the hour and the minute ring on through the day of a fixed date.
    row("fixed, this hour on", {Fixed}, {OnlyHour}, "05.03.2026 14:00", kNow, "");
    row("fixed, the hour before", {Fixed}, {OnlyHour}, "05.03.2026 13:00", kNow, "past hour");
    row("fixed, a minute of every hour", {Fixed}, {OnlyMinute}, "05.03.2026 0:01", kNow, "");
    row("fixed, minute of the last hour ahead", {Fixed}, {OnlyMinute}, "05.03.2026 0:31",
        lateEvening, "");
    row("fixed, minute of the last hour gone", {Fixed}, {OnlyMinute}, "05.03.2026 0:29",
        lateEvening, "past minute");
    // At start-up carries no hour of its own, so a fixed date rings for the whole of its day. It
    // is past only once the day itself is behind.
    row("fixed, at start-up today", {Fixed}, {Run}, "05.03.2026 0:00", lateEvening, "");
    row("fixed, at start-up yesterday", {Fixed}, {Run}, "04.03.2026 0:00", kNow, "past day");
    // When no time rule is chosen, the answer depends on the date alone.
    row("fixed, no time rule chosen", {Fixed}, {}, "05.03.2026 0:00", kNow, "");
    // Days the calendar does not have.
    row("fixed, 31 April", {Fixed}, {HourMinute}, "31.04.2026 9:00", kNow, "no such day day");
    row("fixed, 30 February", {Fixed}, {HourMinute}, "30.02.2027 9:00", kNow, "no such day day");
    row("fixed, 29 February of 2027", {Fixed}, {HourMinute}, "29.02.2027 9:00", kNow,
        "no such day day");
    // A year divisible by 4 has a 29 February, but one divisible by 100 and not by 400 does not.
    row("fixed, 29 February of 2028", {Fixed}, {HourMinute}, "29.02.2028 9:00", kNow, "");
    row("fixed, 29 February of 2100", {Fixed}, {HourMinute}, "29.02.2100 9:00", kNow,
        "no such day day");
    // A date that does not exist is reported as no such day, even when it lies behind the present.
    row("fixed, 31 April gone by", {Fixed}, {HourMinute}, "31.04.2025 9:00", kNow,
        "no such day day");
    row("fixed, month 13 from a file", {Fixed}, {HourMinute}, "01.13.2027 9:00", kNow,
        "no such day month");
    row("fixed, year 0 from a file", {Fixed}, {HourMinute}, "01.01.0 9:00", kNow,
        "no such day year");
    // Day and month has to be valid in some year, so 29 February passes. 30 February and 31 June
    // never can be valid.
    row("day and month, 29 February", {DayMonth}, {HourMinute}, "29.02.2026 9:00", kNow, "");
    row("day and month, 30 February", {DayMonth}, {HourMinute}, "30.02.2026 9:00", kNow,
        "no such day day");
    row("day and month, 31 June", {DayMonth}, {OnlyHour}, "31.06.2026 9:00", kNow,
        "no such day day");
    row("day and month, 31 December", {DayMonth}, {HourMinute}, "31.12.2026 9:00", kNow, "");
    // Day and month rings again the next year, so a date already gone this year is no fault.
    row("day and month, gone by this year", {DayMonth}, {HourMinute}, "01.01.2026 0:00", kNow, "");
    row("day and month, day 0 from a file", {DayMonth}, {HourMinute}, "0.01.2026 0:00", kNow,
        "no such day day");
    row("day and month, month 0 from a file", {DayMonth}, {HourMinute}, "01.0.2026 0:00", kNow,
        "no such day month");
    // The only-day rule checks the day alone, within 1 to 31, whatever month number the editor
    // holds.
    row("only day, 31", {OnlyDay}, {HourMinute}, "31.02.2020 9:00", kNow, "");
    row("only day, 32 from a file", {OnlyDay}, {HourMinute}, "32.01.2020 9:00", kNow,
        "no such day day");
    // Rules without a day of their own ring whatever the numbers.
    row("every day, 31 February of 2020", {Always}, {HourMinute}, "31.02.2020 9:00", kNow, "");
    row("working days", {WorkingDays}, {HourMinute}, "01.01.2020 0:00", kNow, "");
    row("weekend", {Weekend}, {Run}, "31.04.2020 0:00", kNow, "");
    row("no date rule chosen", {}, {HourMinute}, "01.01.2020 0:00", kNow, "");
    // A file may choose two: the first is saved, and counts.
    row("fixed gone by, then every day", {Fixed, Always}, {HourMinute}, "01.01.2026 0:00", kNow,
        "past month");
}

// The test sets the chosen flags, splits "dd.mm.yyyy h:mm" on a dot, colon or space, and writes
// the five parts into the editor. For example, "05.03.2026 14:05" gives 5, 3, 2026, 14 and 5.
void TestNeverRings::dateAndTime()
{
    QFETCH(QList<int>, dateRules);
    QFETCH(QList<int>, timeRules);
    QFETCH(QString, numbers);
    QFETCH(QDateTime, now);
    QFETCH(QString, answer);

    EditorState state;
    for (int member : dateRules)
        state.DateChoice[std::size_t(member)] = true;
    for (int member : timeRules)
        state.TimeChoice[std::size_t(member)] = true;
    const QStringList parts = numbers.split(QRegularExpression(QStringLiteral("[.: ]")));
    // A row string with a missing part fails here, before the parts are indexed.
    QCOMPARE(parts.size(), 5);
    state.EditDay = qint16(parts[0].toShort());
    state.EditMonth = qint16(parts[1].toShort());
    state.EditYear = qint16(parts[2].toShort());
    state.EditHour = qint16(parts[3].toShort());
    state.EditMinute = qint16(parts[4].toShort());

    // An empty result means the reminder can ring. Otherwise the result carries whether it is past
    // or names no such day, and which member is at fault.
    const std::optional<NeverRings> never = WhyNeverRings(state, now);
    QString got;
    // The answer is built in the same words as the answer column, for example "past minute" or "no
    // such day day".
    if (never)
        got = (never->why == NeverRings::Past ? QStringLiteral("past ")
                                              : QStringLiteral("no such day ")) +
              FaultName(never->fault);
    QCOMPARE(got, answer);
}

// Each row gives a sound choice and a path, where "<dir>" is replaced by a temporary directory
// that stands as the program directory.
void TestNeverRings::sound_data()
{
    // The sound member chosen (0 "Есть", 1 "Нет"), the path (relative ones under the program
    // directory, "<dir>" standing for it), and whether it can never sound.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("never");

    QTest::newRow("a file by its whole path") << 0 << "<dir>/bell.wav" << false;
    QTest::newRow("a file beside the program") << 0 << "bell.wav" << false;
    // With a sound wanted, an empty path, the literal "Нет", a missing file, a folder or a network
    // share each mean the reminder never sounds.
    QTest::newRow("no path") << 0 << "" << true;
    QTest::newRow("the box's own Нет") << 0 << "Нет" << true;
    QTest::newRow("a missing file") << 0 << "<dir>/gone.wav" << true;
    QTest::newRow("a folder") << 0 << "<dir>/sounds" << true;
    QTest::newRow("a network share") << 0 << "//server/share/bell.wav" << true;
    // With no sound wanted, the reminder never counts as silent, whatever path is given.
    QTest::newRow("no sound wanted") << 1 << "" << false;
    QTest::newRow("no sound wanted, a missing file") << 1 << "<dir>/gone.wav" << false;
}

// The test builds the directory with a "sounds" folder and a four-byte bell.wav. It then passes
// that directory as the base against which relative paths such as "bell.wav" are resolved.
void TestNeverRings::sound()
{
    QFETCH(int, choice);
    QFETCH(QString, path);
    QFETCH(bool, never);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sounds")));
    QFile bell(dir.filePath(QStringLiteral("bell.wav")));
    QVERIFY(bell.open(QIODevice::WriteOnly));
    bell.write("RIFF");
    bell.close();
    EditorState state;
    // Only the one chosen flag is set. The other member of SoundChoice keeps its default.
    state.SoundChoice[std::size_t(choice)] = true;
    path.replace(QStringLiteral("<dir>"), dir.path());
    QCOMPARE(SoundNeverPlays(state, path, dir.path()), never);
}

// No application object is created. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_APPLESS_MAIN(TestNeverRings)
#include "tst_neverrings.moc"
