#include "reminders/remindertable.h"

#include "reminders/filewords.h"
#include "reminders/reminderfile.h"
#include "reminders/rules.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

// The program's own files in msg: what has fired (FiredStore's), the one-instance lock and
// the request file beside it (the one-instance guard's).
const QString kFiredFileName = QStringLiteral(".klokkavard-fired");
constexpr QLatin1String kLockName(".klokkavard.lock");
constexpr QLatin1String kRequestName(".klokkavard.show");

// The row of a complete read; the list text is built section by section, so a "[time]"
// before "[date]" loses its part, as the date part replaces the phrase.
ReminderRow RowFromRead(const QString &fileName, const ReminderRead &read)
{
    ReminderRow row;
    row.fileName = fileName;
    for (const SectionRead &s : read.sections) {
        switch (s.section) {
        case Section::Date: {
            const DateRule &rule = DateRuleOfLine(s.line);
            row.dateRule = rule.codeOf(s.line);
            row.dateValue = s.value;
            row.scheduleText = rule.wording(rule.numbers(s.line, s.value));
            break;
        }
        case Section::Time: {
            const TimeRule &rule = TimeRuleOfLine(s.line);
            row.timeRule = rule.codeOf(s.line);
            row.timeValue = s.value;
            row.scheduleText += rule.wording(rule.numbers(s.line, s.value));
            break;
        }
        case Section::Select:
            row.enabled = s.line == ValueWord::SelectOn;
            break;
        case Section::Msg:
            row.messageText = s.line;
            break;
        case Section::WinMsg:
            row.winMsg = s.line == ValueWord::FlagOn;
            break;
        case Section::Sound:
            row.soundSpec = s.line;
            break;
        case Section::HideWin:
            row.hideWin = s.line == ValueWord::FlagOn;
            break;
        case Section::OffComp:
            row.offComp = s.line == ValueWord::FlagOn;
            break;
        }
    }
    return row;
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
    LastIndex = size() - 1;
}

int ReminderTable::size() const
{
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

QString MsgLockFile(const QString &msgFolder)
{
    return QDir(msgFolder).filePath(kLockName);
}

QStringList ListReminderFolder(const QString &msgDir)
{
    QStringList names = QDir(msgDir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The program's own files are hidden by their leading dot, except on Windows, where only
    // an attribute hides a file.
    names.removeIf([](const QString &name) {
        return IsTemporaryFileName(name) || name == kFiredFileName || name == kLockName ||
               name == kRequestName;
    });
    return names;
}

ReminderTable LoadReminders(const QString &programDir)
{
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
    if (!read || !read->complete)
        return false;
    table.appendRow(RowFromRead(name, *read));
    return true;
}

bool DeleteSelectedReminder(const QString &programDir, ReminderTable &table, int index)
{
    bool removed = false;
    if (table.hasRow(index))
        removed = QFile::remove(QDir(MsgFolder(programDir)).filePath(table.FileName[index]));
    table = LoadReminders(programDir);
    return removed;
}
