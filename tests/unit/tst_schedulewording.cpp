/*
 * Checks the Russian wording of reminder schedules and of the next-ring line. Table-driven rows
 * write a raw reminder file into a temporary msg folder, load it with LoadReminders and compare
 * the single schedule line it builds. The month, minute and hour word helpers are swept over every
 * quint8 value. NextRingText is given a one-row table's RingLabel and a fixed "today".
 */
#include "reminderbytes.h"
#include "reminders/remindertable.h"
#include "reminders/schedulewording.h"

#include <QDateTime>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestScheduleWording : public QObject
{
    Q_OBJECT

private slots:
    // Each _data slot fills the columns that QtTest hands to its slot of the same name, once per
    // row.
    void wholeLines_data();
    void wholeLines();
    void monthGenitive();
    void minutesWord();
    void hoursWord();
    void nextRing_data();
    void nextRing();
};

void TestScheduleWording::wholeLines_data()
{
    QTest::addColumn<QStringList>("dateLines");
    QTest::addColumn<QStringList>("timeLines");
    QTest::addColumn<QString>("line");

    // Each row gives the date lines and time lines of one reminder file and the schedule line
    // expected from them.
    QTest::newRow("always 9:05") << QStringList{"always"} << QStringList{"9:05"}
                                 << QStringLiteral("Ежедневно в 9:05");
    QTest::newRow("fixed date and time") << QStringList{"31.12.2002"} << QStringList{"23:59"}
                                         << QStringLiteral("31.12.2002 в 23:59");
    QTest::newRow("day&month") << QStringList{"day&month", "08.03"} << QStringList{"8:00"}
                               << QStringLiteral("08 марта в 8:00");
    QTest::newRow("only_day, run") << QStringList{"only_day", "15"} << QStringList{"run"}
                                   << QStringLiteral("Ежемесячно 15 числа при запуске");
    QTest::newRow("workingdays, only_hour 9")
        << QStringList{"workingdays"} << QStringList{"only_hour", "9"}
        << QStringLiteral("В рабочие дни в 9 часов");
    QTest::newRow("weekend, only_min 30")
        << QStringList{"weekend"} << QStringList{"only_min", "30"}
        << QStringLiteral("В выходные дни в 30 минут каждого часа");
    // The leading zero stays in the text, but "01" still counts as 1 and takes the singular
    // "минуту".
    QTest::newRow("only_min 01") << QStringList{"always"} << QStringList{"only_min", "01"}
                                 << QStringLiteral("Ежедневно в 01 минуту каждого часа");
    QTest::newRow("only_min 22") << QStringList{"always"} << QStringList{"only_min", "22"}
                                 << QStringLiteral("Ежедневно в 22 минуты каждого часа");
    QTest::newRow("only_min 11") << QStringList{"always"} << QStringList{"only_min", "11"}
                                 << QStringLiteral("Ежедневно в 11 минут каждого часа");
    QTest::newRow("only_hour 21") << QStringList{"always"} << QStringList{"only_hour", "21"}
                                  << QStringLiteral("Ежедневно в 21 час");
    QTest::newRow("only_hour 3") << QStringList{"always"} << QStringList{"only_hour", "3"}
                                 << QStringLiteral("Ежедневно в 3 часа");
    QTest::newRow("only_hour 0") << QStringList{"always"} << QStringList{"only_hour", "0"}
                                 << QStringLiteral("Ежедневно в 0 часов");

    // Values out of range or not numbers keep the text and lose the word.
    QTest::newRow("minute 60: two blanks") << QStringList{"always"} << QStringList{"only_min", "60"}
                                           << QStringLiteral("Ежедневно в 60  каждого часа");
    // 256 gets no word, although it fits neither 0..59 nor a byte.
    QTest::newRow("minute 256") << QStringList{"always"} << QStringList{"only_min", "256"}
                                << QStringLiteral("Ежедневно в 256  каждого часа");
    QTest::newRow("minute not a number") << QStringList{"always"} << QStringList{"only_min", "5a"}
                                         << QStringLiteral("Ежедневно в 5a  каждого часа");
    QTest::newRow("hour 24: ends with a blank")
        << QStringList{"always"} << QStringList{"only_hour", "24"}
        << QStringLiteral("Ежедневно в 24 ");
    QTest::newRow("hour 255") << QStringList{"always"} << QStringList{"only_hour", "255"}
                              << QStringLiteral("Ежедневно в 255 ");
    // 257 would wrap to 1 if cut to a byte and then take "час"; the expected line has no word, so
    // the whole text is judged.
    QTest::newRow("hour 257 is no 1") << QStringList{"always"} << QStringList{"only_hour", "257"}
                                      << QStringLiteral("Ежедневно в 257 ");
    QTest::newRow("hour -1") << QStringList{"always"} << QStringList{"only_hour", "-1"}
                             << QStringLiteral("Ежедневно в -1 ");
    QTest::newRow("hour 1.5") << QStringList{"always"} << QStringList{"only_hour", "1.5"}
                              << QStringLiteral("Ежедневно в 1.5 ");
    QTest::newRow("hour empty") << QStringList{"always"} << QStringList{"only_hour", ""}
                                << QStringLiteral("Ежедневно в  ");
    // "09" is read as 9 and takes "часов", while the text keeps its zero.
    QTest::newRow("hour 09") << QStringList{"always"} << QStringList{"only_hour", "09"}
                             << QStringLiteral("Ежедневно в 09 часов");
    // A month outside 1..12 leaves the day, then an empty name between two blanks.
    QTest::newRow("month 13") << QStringList{"day&month", "08.13"} << QStringList{"run"}
                              << QStringLiteral("08  при запуске");
    QTest::newRow("month 00") << QStringList{"day&month", "31.00"} << QStringList{"run"}
                              << QStringLiteral("31  при запуске");
    QTest::newRow("month not a number") << QStringList{"day&month", "01.ab"} << QStringList{"run"}
                                        << QStringLiteral("01  при запуске");
    QTest::newRow("december") << QStringList{"day&month", "31.12"} << QStringList{"0:00"}
                              << QStringLiteral("31 декабря в 0:00");
    // Fixed dates and times pass through as written, with no zero padding added.
    QTest::newRow("fixed date shown unchanged")
        << QStringList{"5.3.2002"} << QStringList{"9:5"} << QStringLiteral("5.3.2002 в 9:5");
    QTest::newRow("hand-made Cyrillic date")
        << QStringList{QStringLiteral("завтра")} << QStringList{"run"}
        << QStringLiteral("завтра при запуске");
}

void TestScheduleWording::wholeLines()
{
    QFETCH(QStringList, dateLines);
    QFETCH(QStringList, timeLines);
    QFETCH(QString, line);

    // The temporary folder stands in for the program folder; the msg folder must exist before the
    // raw file can be written into it.
    QTemporaryDir dir;
    const QString msg = MsgFolder(dir.path());
    QVERIFY(QDir().mkpath(msg));
    // The file is named "0"; ReminderBytes turns the two lists into its raw content.
    QVERIFY(WriteRaw(msg, QStringLiteral("0"), ReminderBytes(dateLines, timeLines)));
    const ReminderTable table = LoadReminders(dir.path());
    // One file gives one reminder, so exactly one schedule line is expected.
    QCOMPARE(table.ScheduleText, QStringList{line});
}

void TestScheduleWording::monthGenitive()
{
    const QStringList names{
        QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
        QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    // The loop runs over every value a quint8 can hold; 0 and 13..255 must give an empty string.
    for (int n = 0; n <= 255; ++n) {
        const QString expected = n >= 1 && n <= 12 ? names[n - 1] : QString();
        QVERIFY2(MonthGenitive(quint8(n)) == expected, qPrintable(QString::number(n)));
    }
}

void TestScheduleWording::minutesWord()
{
    // Numbers ending in 1 take the singular, except 11. Those ending in 2..4 take "минуты", except
    // 12..14. All others under 60 take "минут", and 60 and above give nothing.
    const QSet<int> one{1, 21, 31, 41, 51};
    const QSet<int> few{2, 3, 4, 22, 23, 24, 32, 33, 34, 42, 43, 44, 52, 53, 54};
    for (int n = 0; n <= 255; ++n) {
        QString expected;
        if (n < 60)
            expected = one.contains(n)   ? QStringLiteral("минуту")
                       : few.contains(n) ? QStringLiteral("минуты")
                                         : QStringLiteral("минут");
        QVERIFY2(MinutesWord(quint8(n)) == expected, qPrintable(QString::number(n)));
    }
}

void TestScheduleWording::hoursWord()
{
    const QSet<int> one{1, 21};
    const QSet<int> few{2, 3, 4, 22, 23};
    // Hours follow the same plural rules as minutes, but only 0..23 get a word.
    for (int n = 0; n <= 255; ++n) {
        QString expected;
        if (n < 24)
            expected = one.contains(n)   ? QStringLiteral("час")
                       : few.contains(n) ? QStringLiteral("часа")
                                         : QStringLiteral("часов");
        QVERIFY2(HoursWord(quint8(n)) == expected, qPrintable(QString::number(n)));
    }
}

void TestScheduleWording::nextRing_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("scheduleText");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDate>("today");

    // A fixed today keeps "сегодня", "завтра" and the year check independent of the clock.
    const QDate today(2026, 12, 14);
    const QString ring = QStringLiteral("Ежедневно в 18:30");
    QTest::newRow("today") << QDateTime(today, QTime(18, 30)) << "Позвонить маме" << ring
                           << "Следующее: сегодня в 18:30 — Позвонить маме" << today;
    // Leading line breaks are skipped, only the first line of the message is used, and runs of
    // blanks and tabs become one space.
    QTest::newRow("tomorrow, first line, blanks made one")
        << QDateTime(today.addDays(1), QTime(7, 45)) << "\r\n  Встать \t пора\r\nвторая строка"
        << ring << "Следующее: завтра в 7:45 — Встать пора" << today;
    // With today on 31 December, 1 January of the next year is still "завтра", so tomorrow is
    // decided by the date and not by the year.
    QTest::newRow("tomorrow in the next year")
        << QDateTime(QDate(2027, 1, 1), QTime(0, 5)) << "С Новым годом" << ring
        << "Следующее: завтра в 0:05 — С Новым годом" << QDate(2026, 12, 31);
    QTest::newRow("later this year") << QDateTime(QDate(2026, 12, 31), QTime(23, 59)) << "Ёлка"
                                     << ring << "Следующее: 31 декабря в 23:59 — Ёлка" << today;
    // A year other than today's adds "2027 г.", and the day is not padded with a zero, unlike the
    // "08 марта" of schedule lines.
    QTest::newRow("a later year") << QDateTime(QDate(2027, 3, 3), QTime(9, 0)) << "Весна" << ring
                                  << "Следующее: 3 марта 2027 г. в 9:00 — Весна" << today;
    // An empty message falls back to the schedule text.
    QTest::newRow("no message: the list line")
        << QDateTime(today, QTime(18, 30)) << "" << ring
        << "Следующее: сегодня в 18:30 — Ежедневно в 18:30" << today;
    // The expected cut keeps the 58 characters up to "к", because adding " ужину" would pass 59;
    // the trailing blank is dropped before "…".
    QTest::newRow("long, cut at a word")
        << QDateTime(today, QTime(18, 30))
        << "Купить хлеба, молока, сыра, масла, яиц и ещё чего-нибудь к ужину сегодня" << ring
        << "Следующее: сегодня в 18:30 — Купить хлеба, молока, сыра, масла, яиц и ещё "
           "чего-нибудь к…"
        << today;
    // With no blank to cut at, 70 characters become 59 plus "…", which is 60 in all.
    QTest::newRow("long without blanks")
        << QDateTime(today, QTime(18, 30)) << QString(70, QChar(u'Ж')) << ring
        << "Следующее: сегодня в 18:30 — " + QString(59, QChar(u'Ж')) + "…" << today;
    // A message of exactly 60 characters is kept whole, with no ellipsis.
    QTest::newRow("exactly 60 characters kept")
        << QDateTime(today, QTime(18, 30)) << QString(60, QChar(u'Ж')) << ring
        << "Следующее: сегодня в 18:30 — " + QString(60, QChar(u'Ж')) << today;
}

void TestScheduleWording::nextRing()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, message);
    QFETCH(QString, scheduleText);
    QFETCH(QString, line);
    QFETCH(QDate, today);

    ReminderTable table;
    ReminderRow row;
    row.messageText = message;
    row.scheduleText = scheduleText;
    table.appendRow(row);
    // RingLabel reads row 0 of the table, so the one appended row supplies both the message and
    // its fallback.
    QCOMPARE(NextRingText(at, today, RingLabel(table, 0)), line);
    // These two lines do not depend on the row. False gives "no enabled entries", and true gives
    // "nothing more is scheduled".
    QCOMPARE(NoNextRingText(false), QStringLiteral("Нет включённых записей"));
    QCOMPARE(NoNextRingText(true), QStringLiteral("Больше ничего не запланировано"));
}

// The tests use no GUI objects, so they run without any application object.
QTEST_APPLESS_MAIN(TestScheduleWording)
#include "tst_schedulewording.moc"
