/*
 * Loads every reminder file of the program's msg folder into a ReminderTable of parallel columns,
 * one row per file that reaches "[end]", and keeps the program's own hidden files out of that
 * listing. LoadReminders creates the folder and lists it, and AppendReminderFile reads each file
 * and turns a complete read into a row through RowFromRead. appendRow and row keep the columns in
 * step, and size counts only rows present in every column. DeleteSelectedReminder removes one file
 * and reloads, so rows and files match again.
 */
#include "reminders/remindertable.h"

#include "reminders/reminderfile.h"
#include "reminders/rules.h"
#include "reminders/schedulewording.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// The program's own files in msg: what has fired (FiredStore's), the snoozes (StateStore's),
// the one-instance lock and the request file beside it (the one-instance guard's).
const QString kFiredFileName = QStringLiteral(".klokkavard-fired");
const QString kStateFileName = QStringLiteral(".klokkavard-state");
constexpr QLatin1String kLockName(".klokkavard.lock");
constexpr QLatin1String kRequestName(".klokkavard.show");

// The row of a complete read.
ReminderRow RowFromRead(const QString &fileName, const ReminderRead &read)
{
    // The last section of each kind has its say, so a file with two "[date]" sections shows the
    // second one.
    const ReminderLines lines = LinesFromRead(read);
    // The schedule text is worded from the whole read, not from these lines.
    return {.fileName = fileName,
            .dateRule = DateRuleOfLine(lines.dateLine).codeOf(lines.dateLine),
            .dateValue = lines.dateValue,
            .timeRule = TimeRuleOfLine(lines.timeLine).codeOf(lines.timeLine),
            .timeValue = lines.timeValue,
            .soundSpec = lines.sound,
            .winMsg = lines.winMsg,
            .messageText = lines.message,
            .enabled = lines.enabled,
            .offComp = lines.offComp,
            .hideWin = lines.hideWin,
            .scheduleText = ScheduleText(read)};
}

} // namespace

void ReminderTable::appendRow(const ReminderRow &row)
{
    FileName << row.fileName;
    DateRule << row.dateRule;
    DateValue << row.dateValue;
    TimeRule << row.timeRule;
    TimeValue << row.timeValue;
    SoundSpec << row.soundSpec;
    WinMsg << row.winMsg;
    MessageText << row.messageText;
    Enabled << row.enabled;
    OffComp << row.offComp;
    HideWin << row.hideWin;
    ScheduleText << row.scheduleText;
    // LastIndex follows the new size: after the third row is added it is 2.
    LastIndex = size() - 1;
}

ReminderRow ReminderTable::row(int index) const
{
    return ReminderRow{.fileName = FileName[index],
                       .dateRule = DateRule[index],
                       .dateValue = DateValue[index],
                       .timeRule = TimeRule[index],
                       .timeValue = TimeValue[index],
                       .soundSpec = SoundSpec[index],
                       .winMsg = WinMsg[index],
                       .messageText = MessageText[index],
                       .enabled = Enabled[index],
                       .offComp = OffComp[index],
                       .hideWin = HideWin[index],
                       .scheduleText = ScheduleText[index]};
}

int ReminderTable::size() const
{
    // The shortest column decides: with five file names but four schedule texts, size() is 4 and
    // hasRow(4) is false.
    return int(std::min({FileName.size(), DateRule.size(), DateValue.size(), TimeRule.size(),
                         TimeValue.size(), SoundSpec.size(), WinMsg.size(), MessageText.size(),
                         Enabled.size(), OffComp.size(), HideWin.size(), ScheduleText.size()}));
}

QString MsgFolder(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("msg"));
}

QString FiredFilePath(const QString &programDir)
{
    return QDir(MsgFolder(programDir)).filePath(kFiredFileName);
}

QString StateFilePath(const QString &programDir)
{
    return QDir(MsgFolder(programDir)).filePath(kStateFileName);
}

QString MsgLockFile(const QString &msgFolder)
{
    return QDir(msgFolder).filePath(kLockName);
}

QStringList ListReminderFolder(const QString &msgDir)
{
    // Without QDir::Hidden, dot names are left out where a leading dot hides a file; the order
    // puts "b" before "C".
    QStringList names = QDir(msgDir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The program's own files are hidden by their leading dot, except on Windows, where only
    // an attribute hides a file.
    names.removeIf([](const QString &name) {
        // On Windows the own files are visible, so they are dropped here by name.
        return IsTemporaryFileName(name) || name == kFiredFileName || name == kStateFileName ||
               name == kLockName || name == kRequestName;
    });
    return names;
}

ReminderTable LoadReminders(const QString &programDir)
{
    // A failure here is not checked: listing a missing folder yields no names and so an empty
    // table.
    QDir().mkpath(MsgFolder(programDir));
    const QDir msg(MsgFolder(programDir));
    ReminderTable table;
    for (const QString &name : ListReminderFolder(msg.path()))
        AppendReminderFile(table, msg.path(), name);
    return table;
}

bool AppendReminderFile(ReminderTable &table, const QString &msgDir, const QString &name)
{
    const std::optional<ReminderRead> read = ReadReminderFile(QDir(msgDir).filePath(name));
    // Unreadable files and reads without "[end]" get no row, so row indexes always point at whole
    // reminders.
    if (!read || !read->complete)
        return false;
    table.appendRow(RowFromRead(name, *read));
    return true;
}

bool DeleteSelectedReminder(const QString &programDir, ReminderTable &table, int index)
{
    bool removed = false;
    // An index out of range deletes nothing, yet the table is still reloaded below.
    if (table.hasRow(index))
        removed = QFile::remove(QDir(MsgFolder(programDir)).filePath(table.FileName[index]));
    // Reloading replaces every column, so indexes taken from the old table no longer hold; the
    // table matches the folder even when the removal failed.
    table = LoadReminders(programDir);
    return removed;
}
