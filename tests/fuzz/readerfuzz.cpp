#include "tests/fuzz/readerfuzz.h"

#include "reminders/codepage1251.h"
#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

void Expect(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "reminder reader: %s\n", what);
        std::abort();
    }
}

// What a line becomes after a trip through a file: characters outside code page 1251 turn
// into '?' and undefined bytes into the decoder's replacement.
QString Stored(const QString &line)
{
    return DecodeCp1251(EncodeCp1251(line));
}

// The lines a writer would put down for this read: the last section of each kind wins, as
// in the table.
ReminderLines LinesOf(const ReminderRead &read)
{
    ReminderLines lines;
    const QString yes = QStringLiteral("true");
    for (const SectionRead &s : read.sections) {
        switch (s.section) {
        case Section::Date:
            lines.dateLine = s.line;
            lines.dateValue = s.value;
            break;
        case Section::Time:
            lines.timeLine = s.line;
            lines.timeValue = s.value;
            break;
        case Section::Select:
            lines.enabled = s.line == QStringLiteral("ok");
            break;
        case Section::Msg:
            lines.message = s.line;
            break;
        case Section::WinMsg:
            lines.winMsg = s.line == yes;
            break;
        case Section::Sound:
            lines.sound = s.line;
            break;
        case Section::HideWin:
            lines.hideWin = s.line == yes;
            break;
        case Section::OffComp:
            lines.offComp = s.line == yes;
            break;
        }
    }
    return lines;
}

// Whatever the reader accepted, the writer must put down so that it reads back whole and
// the same: otherwise switching a reminder on or off could lose it.
void CheckWriteBack(const ReminderRead &read)
{
    const ReminderLines before = LinesOf(read);
    const QByteArray file =
        ComposeReminderFile(before, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    const ReminderRead again = ReadReminder(file);
    Expect(again.complete, "a written file does not read back to its end");
    const ReminderLines after = LinesOf(again);
    Expect(after.dateLine == Stored(before.dateLine) && after.dateValue == Stored(before.dateValue),
           "the date lines change on writing");
    Expect(after.timeLine == Stored(before.timeLine) && after.timeValue == Stored(before.timeValue),
           "the time lines change on writing");
    Expect(after.enabled == before.enabled && after.sound == Stored(before.sound),
           "the select or sound line changes on writing");
    Expect(after.message == MessageFromLine(Stored(MessageToLine(before.message))),
           "the message changes on writing");
    Expect(after.winMsg == before.winMsg && after.hideWin == before.hideWin &&
               after.offComp == before.offComp,
           "a flag changes on writing");
}

// The bytes as the only file of a msg folder: one row exactly when the file reads to its end,
// and every column of that length, so list lines and files stay aligned.
void CheckLoad(QByteArrayView bytes, const ReminderRead &read)
{
    const QTemporaryDir dir;
    Expect(dir.isValid(), "no temporary folder");
    const QDir msg(MsgFolder(dir.path()));
    Expect(msg.mkpath(QStringLiteral(".")), "cannot create msg");
    QFile file(msg.filePath(QStringLiteral("0")));
    Expect(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes.data(), bytes.size()) == bytes.size(),
           "cannot write the input file");
    file.close();

    const ReminderTable table = LoadReminders(dir.path());
    const int rows = read.complete ? 1 : 0;
    Expect(table.size() == rows && table.LastIndex == rows - 1,
           "the table's rows differ from the file's reading");
    for (qsizetype n : {table.DateRule.size(), table.DateValue.size(), table.TimeRule.size(),
                        table.TimeValue.size(), table.SoundSpec.size(), table.WinMsg.size(),
                        table.MessageText.size(), table.Enabled.size(), table.OffComp.size(),
                        table.HideWin.size(), table.ScheduleText.size()})
        Expect(n == rows, "the table's columns differ in length");
    if (rows == 1) {
        const ReminderLines lines = LinesOf(read);
        Expect(table.FileName[0] == QStringLiteral("0") && table.MessageText[0] == lines.message &&
                   table.SoundSpec[0] == lines.sound && table.DateValue[0] == lines.dateValue &&
                   table.TimeValue[0] == lines.timeValue,
               "the row differs from the file's reading");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const ReminderRead read = ReadReminder(bytes);
    Expect(read.sections.size() <= kMaxReadSteps - (read.complete ? 1 : 0),
           "more sections than read steps");
    if (read.complete)
        CheckWriteBack(read);
    // The loader reads no more than its limit of a file.
    const qsizetype taken = qMin(bytes.size(), qsizetype(kMaxReminderFileBytes));
    const ReminderRead limited = taken < bytes.size() ? ReadReminder(bytes.first(taken)) : read;
    CheckLoad(bytes, limited);
    return 0;
}
