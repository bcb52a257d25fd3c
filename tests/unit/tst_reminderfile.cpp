/*
 * These tests cover the reminder file format in both directions. ReadReminder turns bytes into
 * sections, with a completeness flag and a step limit, and ReadReminderFile reads from disk up to
 * kMaxReminderFileBytes. DecodeCp1251 and EncodeCp1251 convert code page 1251 through the
 * program's own chart. ComposeReminderFile lays out banner, sections, stamp and trailer lines, and
 * WriteReminderFile replaces a file as a whole. Render flattens a read into strings, so one
 * QCOMPARE checks a whole read, and several tests compose a file and read it back so that the two
 * directions must agree.
 */
#include "buildinfo.h"
#include "reminderbytes.h"
#include "reminders/codepage1251.h"
#include "reminders/reminderfile.h"
#include "tests/fakes/skips.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One section as "word:line" (and " / value" where a value line was read), so a whole read
// compares as one list.
QString Render(const SectionRead &s)
{
    // The array is indexed by the section's enum value, so its order follows that enum. The words
    // are written without their brackets.
    static const char *const names[] = {"date",    "time",  "select",   "msg",
                                        "win_msg", "sound", "hide_win", "off_comp"};
    QString text = QString::fromLatin1(names[int(s.section)]) + u':' + s.line;
    // A null value means no value line was read. An empty but non-null value still renders as " /
    // " followed by nothing.
    if (!s.value.isNull())
        text += QStringLiteral(" / ") + s.value;
    return text;
}

QStringList Render(const ReminderRead &read)
{
    QStringList out;
    for (const SectionRead &s : read.sections)
        out << Render(s);
    return out;
}

// The test builds "stray 0\r\n", "stray 1\r\n" and so on. Each line carries no section word, so
// each one costs exactly one step.
QByteArray StrayLines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += "stray " + QByteArray::number(i) + "\r\n";
    return bytes;
}

// A file as the program writes it, with "Привет<br>мир" in code page 1251.
const QByteArray kWrittenFile = "............................................\r\n"
                                "Klokka vard v.2.0...........................\r\n"
                                "............................................\r\n"
                                "[date]\r\nday&month\r\n08.03\r\n"
                                "[time]\r\n8:00\r\n"
                                "[select]\r\nok\r\n"
                                "[msg]\r\n\xCF\xF0\xE8\xE2\xE5\xF2<br>\xEC\xE8\xF0\r\n"
                                "[win_msg]\r\ntrue\r\n"
                                "[sound]\r\nC:\\alarm.wav\r\n"
                                "[hide_win]\r\nfalse\r\n"
                                "[off_comp]\r\ntrue\r\n"
                                "[end]\r\n"
                                "............................................\r\n"
                                "13.12.2002 15:04:05 ..........................\r\n"
                                "............................................\r\n"
                                "\r\n"
                                "notice\r\n"
                                "contact\r\n";

} // namespace

class TestReminderFile : public QObject
{
    Q_OBJECT

private slots:
    void readsBytes_data();
    void readsBytes();
    void stepLimit_data();
    void stepLimit();
    void readsFileUpToSizeLimit_data();
    void readsFileUpToSizeLimit();
    void missingFileYieldsNothing();

    void codePageRoundTripsEveryByte();
    void codePageAgreesWithSystemConverter();
    void unencodableCharacters_data();
    void unencodableCharacters();

    void composesLayout_data();
    void composesLayout();
    void messageBreaks_data();
    void messageBreaks();
    void unencodableInWrittenFile();
    void sectionWordAsValueReadsBack_data();
    void sectionWordAsValueReadsBack();
    void writesFileWhole();
};

// Each row gives the bytes, the expected rendered sections, and complete, which is true only when
// an exact "[end]" line was reached.
void TestReminderFile::readsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<bool>("complete");

    QTest::newRow("written file") << kWrittenFile
                                  << QStringList{"date:day&month / 08.03",
                                                 "time:8:00",
                                                 "select:ok",
                                                 QStringLiteral("msg:Привет\r\nмир"),
                                                 "win_msg:true",
                                                 "sound:C:\\alarm.wav",
                                                 "hide_win:false",
                                                 "off_comp:true"}
                                  << true;
    // A lone CR ends a line just as CR LF does.
    QTest::newRow("lone CR ends a line") << QByteArray("[date]\ralways\r[time]\r9:05\r[end]\r")
                                         << QStringList{"date:always", "time:9:05"} << true;
    // The first CR ends "[msg]", and the CR LF that follows is an empty line. That empty line
    // becomes the message.
    QTest::newRow("CR CR LF is an empty line")
        << QByteArray("[msg]\r\r\n[select]\r\nok\r\n[end]\r\n") << QStringList{"msg:", "select:ok"}
        << true;
    // Only CR ends a line, so an LF stays inside the message text.
    QTest::newRow("lone LF stays in the line") << QByteArray("[msg]\r\nfirst\nsecond\r\n[end]\r\n")
                                               << QStringList{"msg:first\nsecond"} << true;
    // Without any CR the whole file is one line. No section word is found and "[end]" is never
    // reached.
    QTest::newRow("LF-only file has no section words")
        << QByteArray("[date]\nalways\n[end]\n") << QStringList{} << false;
    // A final "[end]" without a line end still completes the read.
    QTest::newRow("last line without line end")
        << QByteArray("[select]\r\nok\r\n[end]") << QStringList{"select:ok"} << true;
    // "[Date]", "[date] " with a trailing space, " [end]" and "[END]" all go unrecognised. Only
    // the last line completes the read.
    QTest::newRow("section words compared exactly")
        << QByteArray("[Date]\r\nalways\r\n[date] \r\nalways\r\n [end]\r\n[END]\r\n[end]\r\n")
        << QStringList{} << true;
    QTest::newRow("values kept as read")
        << QByteArray("[date]\r\nAlways\r\n[time]\r\n09:05\r\n[select]\r\nok \r\n[end]\r\n")
        << QStringList{"date:Always", "time:09:05", "select:ok "} << true;
    // The banner is optional and the sections may come in any order. only_min and only_day each
    // take the next line as their value.
    QTest::newRow("sections in any order, no banner")
        << QByteArray("[off_comp]\r\ntrue\r\n[sound]\r\nbeep\r\n[time]\r\nonly_min\r\n05\r\n"
                      "[date]\r\nonly_day\r\n15\r\n[end]\r\n")
        << QStringList{"off_comp:true", "sound:beep", "time:only_min / 05", "date:only_day / 15"}
        << true;
    // only_hour reads a value line, while a fixed time such as "9:05" does not. The same section
    // may appear twice.
    QTest::newRow("only_hour takes a value line, a fixed time none")
        << QByteArray("[time]\r\nonly_hour\r\n9\r\n[time]\r\n9:05\r\n[select]\r\n-\r\n[end]\r\n")
        << QStringList{"time:only_hour / 9", "time:9:05", "select:-"} << true;
    // The line after "[msg]" is always the message, even when it reads "[end]". The "[end]" after
    // it is what completes the read.
    QTest::newRow("message [end] is a value")
        << QByteArray("[msg]\r\n[end]\r\n[win_msg]\r\ntrue\r\n[end]\r\n")
        << QStringList{"msg:[end]", "win_msg:true"} << true;
    // The rule line is taken even when it is a section word. The "9:05" after it is then a stray
    // line and is dropped.
    QTest::newRow("rule line that is a section word")
        << QByteArray("[date]\r\n[time]\r\n9:05\r\n[end]\r\n") << QStringList{"date:[time]"}
        << true;
    // The value line after day&month is likewise taken as it stands. Only the second "[end]"
    // completes the read.
    QTest::newRow("value line [end] after day&month")
        << QByteArray("[date]\r\nday&month\r\n[end]\r\n[end]\r\n")
        << QStringList{"date:day&month / [end]"} << true;
    // Only the exact lowercase "<br>" becomes CR LF. "<BR>" and "<br/>" stay as text, and two
    // "<br>" in a row give two breaks.
    QTest::newRow("<br> only exactly")
        << QByteArray("[msg]\r\na<br>b<BR>c<br/>d<br><br>\r\n[end]\r\n")
        << QStringList{"msg:a\r\nb<BR>c<br/>d\r\n\r\n"} << true;
    // Reading stops at the first "[end]", so a later section is never seen.
    QTest::newRow("nothing after [end] is read")
        << QByteArray("[end]\r\n[msg]\r\nlate\r\n") << QStringList{} << true;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << false;
    // A value cut short is still kept, as "9:0", but without "[end]" the read is incomplete.
    QTest::newRow("cut short") << QByteArray("[date]\r\nalways\r\n[time]\r\n9:0")
                               << QStringList{"date:always", "time:9:0"} << false;
    // A section word on the last line has no line after it, so it yields no section.
    QTest::newRow("section word on the last line")
        << QByteArray("[date]\r\nalways\r\n[select]\r\n") << QStringList{"date:always"} << false;
}

void TestReminderFile::readsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, sections);
    QFETCH(bool, complete);
    const ReminderRead read = ReadReminder(bytes);
    QCOMPARE(Render(read), sections);
    QCOMPARE(read.complete, complete);
}

// Each line outside a section, each blank line, and each section word together with its lines
// costs one step. "[end]" counts only when it is reached within 101 steps.
void TestReminderFile::stepLimit_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("sections");
    QTest::addColumn<bool>("complete");

    // 100 stray lines put "[end]" at step 101, which is complete. 101 stray lines push it to step
    // 102.
    QTest::newRow("[end] as step 101") << StrayLines(100) + "[end]\r\n" << 0 << true;
    QTest::newRow("[end] as step 102") << StrayLines(101) + "[end]\r\n" << 0 << false;
    // Each lone CR ends an empty line, so these are 100 blank steps.
    QTest::newRow("blank lines are steps") << QByteArray(100, '\r') + "[end]\r\n" << 0 << true;
    QTest::newRow("101 blank lines") << QByteArray(101, '\r') + "[end]\r\n" << 0 << false;

    // A section word and its value lines are one step.
    const QByteArray sections = "[date]\r\nday&month\r\n08.03\r\n"
                                "[time]\r\nonly_min\r\n30\r\n"
                                "[msg]\r\ntext\r\n";
    // 97 stray lines and 3 sections make 100 steps, which puts "[end]" at step 101.
    QTest::newRow("value lines are no steps") << StrayLines(97) + sections + "[end]\r\n"
                                              << 3 << true;
    // With 98 stray lines the sections fall on steps 99 to 101 and are still read, but "[end]" at
    // step 102 is not.
    QTest::newRow("sections up to step 101 are read") << StrayLines(98) + sections + "[end]\r\n"
                                                      << 3 << false;
    QTest::newRow("a section as step 102 is not read")
        << StrayLines(101) + "[msg]\r\ntext\r\n[end]\r\n"
        << 0 << false;
}

void TestReminderFile::stepLimit()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, sections);
    QFETCH(bool, complete);
    const ReminderRead read = ReadReminder(bytes);
    QCOMPARE(read.sections.size(), sections);
    QCOMPARE(read.complete, complete);
}

void TestReminderFile::readsFileUpToSizeLimit_data()
{
    // A value of 0 would mean "[end]" starts exactly at the limit.
    QTest::addColumn<qint64>("padding"); // bytes before "[end]\r\n" minus the limit
    QTest::addColumn<bool>("complete");
    // At -7 the seven bytes of "[end]\r\n" end at the limit. At -5 only "[end]" fits, which still
    // completes because a final line needs no line end. At -4 the word is cut.
    QTest::newRow("[end] with its CR LF inside") << qint64(-7) << true;
    QTest::newRow("[end] ends at the limit") << qint64(-5) << true;
    QTest::newRow("[end] crosses the limit") << qint64(-4) << false;
}

void TestReminderFile::readsFileUpToSizeLimit()
{
    QFETCH(qint64, padding);
    QFETCH(bool, complete);
    const QByteArray head = "[select]\r\nok\r\n[msg]\r\n";
    QByteArray bytes = head;
    // The two bytes are subtracted for the "\r\n" appended before "[end]", so exactly limit plus
    // padding bytes come before "[end]".
    bytes += QByteArray(kMaxReminderFileBytes + padding - head.size() - 2, 'x');
    bytes += "\r\n[end]\r\n";
    QTemporaryDir dir;
    QVERIFY(WriteRaw(dir.path(), QStringLiteral("0"), bytes));

    // The result is engaged even for a cut-short read. Only the two sections before the limit,
    // select and msg, are expected.
    const std::optional<ReminderRead> read = ReadReminderFile(dir.filePath(QStringLiteral("0")));
    QVERIFY(read);
    QCOMPARE(read->complete, complete);
    QCOMPARE(read->sections.size(), 2);
}

void TestReminderFile::missingFileYieldsNothing()
{
    QTemporaryDir dir;
    // A missing file gives an empty optional, which is distinct from a read of an empty file.
    QVERIFY(!ReadReminderFile(dir.filePath(QStringLiteral("none"))));
}

// Every byte both ways against the chart: the table is the program's own, the same on every
// system.
void TestReminderFile::codePageRoundTripsEveryByte()
{
    QByteArray all;
    QString chart;
    for (int b = 0; b < 256; ++b) {
        all += char(b);
        // Bytes below 0x80 stand for the same code point. Each upper byte takes the chart entry at
        // its byte value minus 0x80.
        chart += b < 0x80 ? QChar(b) : Cp1251UpperHalfChart().at(b - 0x80);
    }
    QCOMPARE(Cp1251UpperHalfChart().size(), 128);
    QCOMPARE(DecodeCp1251(all), chart);
    // Encoding has to invert decoding for all 256 bytes, so no two chart entries may be the same
    // character.
    QCOMPARE(EncodeCp1251(chart), all);
    // A few well-known letters and signs are checked against bytes written out here, not taken
    // from the chart itself.
    QCOMPARE(DecodeCp1251("\xCF\xF0\xE8\xE2\xE5\xF2 \xA8\xB8\xB9\x88"),
             QStringLiteral("Привет Ёё№€"));
}

// Where Qt has a converter of its own for the code page (with ICU), it agrees byte for byte.
void TestReminderFile::codePageAgreesWithSystemConverter()
{
    // The decoder is invalid when this Qt has no converter for the named page. In that case the
    // skip helper from the test fakes decides the outcome.
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        SKIP_UNLESS_CAPABLE_OR_WINDOWS(
            "this Qt has no code page 1251 converter (built without ICU)");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = decoder.decode(all);
    // Both directions are compared over all 256 bytes, so the chart has to match the system table
    // entry for entry.
    QCOMPARE(DecodeCp1251(all), text);
    QCOMPARE(EncodeCp1251(text), all);
}

// Each character that the code page lacks is expected to become exactly one '?', and each
// character it has is expected to become its own byte.
void TestReminderFile::unencodableCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("Cyrillic") << QStringLiteral("Ёжик №1")
                              << QByteArray("\xA8\xE6\xE8\xEA \xB9"
                                            "1");
    QTest::newRow("Latin accent") << QStringLiteral("café") << QByteArray("caf?");
    QTest::newRow("one per character") << QStringLiteral("日本語") << QByteArray("???");
    // A surrogate pair is one character and gives one '?'.
    QTest::newRow("surrogate pair counts once") << QStringLiteral("a😀b😀") << QByteArray("a?b?");
    // A lone surrogate, high or low, also gives one '?' and does not swallow its neighbour.
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u'x' << QByteArray("?x");
    QTest::newRow("lone low surrogate") << u'x' + QString(QChar(0xDE00)) << QByteArray("x?");
    QTest::newRow("replacement character") << QString(QChar(0xFFFD)) << QByteArray("?");
    // The no-break space and the euro sign both exist in the code page, so neither one becomes
    // '?'.
    QTest::newRow("no-break space and euro")
        << QString(QChar(0xA0)) + u'€' << QByteArray("\xA0\x88");
}

void TestReminderFile::unencodableCharacters()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeCp1251(text), bytes);
}

void TestReminderFile::composesLayout_data()
{
    QTest::addColumn<ReminderLines>("lines");
    QTest::addColumn<QDateTime>("stamp");
    QTest::addColumn<QStringList>("expected");

    // Three banner lines open every composed file.
    const QStringList head{
        "............................................",
        "Klokka vard v.2.0...........................",
        "............................................",
    };
    // After "[end]" come a separator line, a stamp line, and this tail: a separator, an empty
    // line, and two lines from the build information.
    const QStringList tail{
        "............................................",
        "",
        QString::fromUtf8(KLOKKAVARD_NOTICE),
        QString::fromUtf8(KLOKKAVARD_SUPPORT_ADDRESS),
    };

    // dateValue and timeValue are set here, but "always" and "9:05" take no value line, so neither
    // one is written. hideWin is left unset and comes out as "false".
    ReminderLines plain;
    plain.dateLine = "always";
    plain.dateValue = "ignored";
    plain.timeLine = "9:05";
    plain.timeValue = "ignored";
    plain.enabled = true;
    plain.message = QStringLiteral("Позвонить маме");
    plain.winMsg = true;
    plain.sound = "off";
    plain.offComp = true;
    const QStringList plainFile = head +
                                  QStringList{"[date]",
                                              "always",
                                              "[time]",
                                              "9:05",
                                              "[select]",
                                              "ok",
                                              "[msg]",
                                              QStringLiteral("Позвонить маме"),
                                              "[win_msg]",
                                              "true",
                                              "[sound]",
                                              "off",
                                              "[hide_win]",
                                              "false",
                                              "[off_comp]",
                                              "true",
                                              "[end]",
                                              "............................................",
                                              "13.12.2002 15:04:05 .........................."} +
                                  tail;
    // The count is 3 banner lines, 17 section lines, the separator and stamp lines, and 4 tail
    // lines.
    QCOMPARE(plainFile.size(), 26);
    QTest::newRow("26 lines") << plain << QDateTime(QDate(2002, 12, 13), QTime(15, 4, 5))
                              << plainFile;

    // Both rules write their value lines here. enabled set to false gives "-", a CR LF in the
    // message gives "<br>", and winMsg and offComp stay unset, so they come out as "false".
    ReminderLines values;
    values.dateLine = "day&month";
    values.dateValue = "08.03";
    values.timeLine = "only_min";
    values.timeValue = "05";
    values.enabled = false;
    values.message = QStringLiteral("первая\r\nвторая");
    values.sound = QStringLiteral("/home/user/Звуки/будильник.wav");
    values.hideWin = true;
    // The stamp is written as day, month, year, hours, minutes and seconds, with each field padded
    // to two digits.
    QTest::newRow("value lines") << values << QDateTime(QDate(2003, 2, 1), QTime(10, 8, 9))
                                 << head +
                                        QStringList{
                                            "[date]",
                                            "day&month",
                                            "08.03",
                                            "[time]",
                                            "only_min",
                                            "05",
                                            "[select]",
                                            "-",
                                            "[msg]",
                                            QStringLiteral("первая<br>вторая"),
                                            "[win_msg]",
                                            "false",
                                            "[sound]",
                                            QStringLiteral("/home/user/Звуки/будильник.wav"),
                                            "[hide_win]",
                                            "true",
                                            "[off_comp]",
                                            "false",
                                            "[end]",
                                            "............................................",
                                            "01.02.2003 10:08:09 .........................."} +
                                        tail;
}

void TestReminderFile::composesLayout()
{
    QFETCH(ReminderLines, lines);
    QFETCH(QDateTime, stamp);
    QFETCH(QStringList, expected);
    // The expected lines are turned into bytes by CrLfLines, so the comparison covers every line
    // end as well as the text.
    QCOMPARE(ComposeReminderFile(lines, stamp), CrLfLines(expected));
}

// Each kind of break is written as one "<br>", and each "<br>" reads back as CR LF. A typed "<br>"
// therefore cannot be told apart from a break.
void TestReminderFile::messageBreaks_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("CR LF") << "a\r\nb"
                           << "a<br>b"
                           << "a\r\nb";
    QTest::newRow("lone CR") << "a\rb"
                             << "a<br>b"
                             << "a\r\nb";
    QTest::newRow("lone LF") << "a\nb"
                             << "a<br>b"
                             << "a\r\nb";
    // LF followed by CR does not pair the way CR LF does, so it counts as two breaks.
    QTest::newRow("LF CR is two breaks") << "a\n\rb"
                                         << "a<br><br>b"
                                         << "a\r\n\r\nb";
    QTest::newRow("empty line between") << "a\r\n\r\nb"
                                        << "a<br><br>b"
                                        << "a\r\n\r\nb";
    QTest::newRow("line separator") << QString::fromUtf16(u"a\u2028b") << "a<br>b"
                                    << "a\r\nb";
    QTest::newRow("paragraph separator") << QString::fromUtf16(u"a\u2029b") << "a<br>b"
                                         << "a\r\nb";
    QTest::newRow("breaks at both ends") << "\r\na\r"
                                         << "<br>a<br>"
                                         << "\r\na\r\n";
    QTest::newRow("typed <br>") << "a<br>b"
                                << "a<br>b"
                                << "a\r\nb";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestReminderFile::messageBreaks()
{
    QFETCH(QString, message);
    QFETCH(QString, line);
    QFETCH(QString, readBack);

    ReminderLines lines;
    lines.dateLine = "always";
    lines.timeLine = "run";
    lines.message = message;
    lines.sound = "off";
    const QByteArray bytes = ComposeReminderFile(lines, QDateTime::currentDateTime());
    // The bytes around the message are part of the search, so it has to sit whole on the one line
    // after "[msg]".
    QVERIFY(bytes.contains("\r\n[msg]\r\n" + line.toLatin1() + "\r\n[win_msg]\r\n"));

    const ReminderRead read = ReadReminder(bytes);
    QVERIFY(read.complete);
    // The message is the fourth section read, after date, time and select.
    QCOMPARE(Render(read).at(3), QStringLiteral("msg:") + readBack);
}

// The message and the sound path both go through the code page, and each character the page lacks
// is written as one '?'.
void TestReminderFile::unencodableInWrittenFile()
{
    ReminderLines lines;
    lines.dateLine = "always";
    lines.timeLine = "run";
    lines.message = QStringLiteral("Привет 😀 日本 café");
    lines.sound = QStringLiteral("/snd/€😀.wav");
    const QByteArray bytes = ComposeReminderFile(lines, QDateTime::currentDateTime());
    // The emoji gives one '?', and the two ideographs give two.
    QVERIFY(bytes.contains("\r\n[msg]\r\n\xCF\xF0\xE8\xE2\xE5\xF2 ? ?? caf?\r\n"));
    QVERIFY(bytes.contains("\r\n[sound]\r\n/snd/\x88?.wav\r\n"));
}

// Each row is a message that equals a section word. It has to read back as the message and must
// not end the read or open a new section.
void TestReminderFile::sectionWordAsValueReadsBack_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("[end]") << "[end]";
    QTest::newRow("[msg]") << "[msg]";
    QTest::newRow("[select]") << "[select]";
    QTest::newRow("[date]") << "[date]";
}

// Every field is given a distinct value, so a misread shifts a visible entry in the rendered list.
void TestReminderFile::sectionWordAsValueReadsBack()
{
    QFETCH(QString, message);
    ReminderLines lines;
    lines.dateLine = "only_day";
    lines.dateValue = "15";
    lines.timeLine = "only_hour";
    lines.timeValue = "7";
    lines.enabled = true;
    lines.message = message;
    lines.winMsg = true;
    lines.sound = "beep";
    lines.hideWin = true;
    lines.offComp = true;
    const ReminderRead read =
        ReadReminder(ComposeReminderFile(lines, QDateTime::currentDateTime()));
    QVERIFY(read.complete);
    QCOMPARE(Render(read),
             (QStringList{"date:only_day / 15", "time:only_hour / 7", "select:ok", "msg:" + message,
                          "win_msg:true", "sound:beep", "hide_win:true", "off_comp:true"}));
}

void TestReminderFile::writesFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("3"));
    // An older, longer file sits at the path first, so the test can show that nothing of it
    // survives the write.
    QVERIFY(WriteRaw(dir.path(), QStringLiteral("3"), QByteArray(4096, 'o')));

    const QByteArray bytes = "[end]\r\n";
    QVERIFY(WriteReminderFile(path, bytes));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes); // nothing of the longer old file is left
    file.close();
    // Hidden files are listed as well, so any leftover file from the write besides "3" would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"3"});

    const QString nowhere = dir.filePath(QStringLiteral("missing/4"));
    // When the parent folder is missing, the write reports failure and creates nothing.
    QVERIFY(!WriteReminderFile(nowhere, bytes));
    QVERIFY(!QFile::exists(nowhere));
}

QTEST_APPLESS_MAIN(TestReminderFile)
#include "tst_reminderfile.moc"
