#include "reminders/remindertable.h"

#include "reminders/reminderfile.h"
#include "reminders/rulecodes.h"
#include "reminders/schedulewording.h"

#include <QDir>
#include <QFile>

namespace {

const QString kTrue = QStringLiteral("true");

// Adds one row from a complete read; the list text is built section by section, so a
// "[time]" before "[date]" loses its part, as the date part replaces the phrase.
void AppendRow(ReminderTable &table, const QString &fileName, const ReminderRead &read)
{
    QString dateRule, timeRule, sound, message, schedule;
    QString dateValue, timeValue; // null until a value line is read
    bool winMsg = false, enabled = false, offComp = false, hideWin = false;
    for (const SectionRead &s : read.sections) {
        switch (s.section) {
        case Section::Date:
            dateRule = DateRuleCode(s.line);
            dateValue = s.value;
            schedule = ScheduleDatePart(s.line, s.value);
            break;
        case Section::Time:
            timeRule = TimeRuleCode(s.line);
            timeValue = s.value;
            schedule += ScheduleTimePart(s.line, s.value);
            break;
        case Section::Select:
            enabled = s.line == QLatin1String("ok");
            break;
        case Section::Msg:
            message = s.line;
            break;
        case Section::WinMsg:
            winMsg = s.line == kTrue;
            break;
        case Section::Sound:
            sound = s.line;
            break;
        case Section::HideWin:
            hideWin = s.line == kTrue;
            break;
        case Section::OffComp:
            offComp = s.line == kTrue;
            break;
        }
    }
    table.FileName << fileName;
    table.DateRule << dateRule;
    table.DateValue << dateValue;
    table.TimeRule << timeRule;
    table.TimeValue << timeValue;
    table.SoundSpec << sound;
    table.WinMsg << winMsg;
    table.MessageText << message;
    table.Enabled << enabled;
    table.OffComp << offComp;
    table.HideWin << hideWin;
    table.ScheduleText << schedule;
}

} // namespace

QString MsgFolder(const QString &programDir)
{
    return QDir(programDir).filePath(QStringLiteral("msg"));
}

QStringList ListReminderFolder(const QString &msgDir)
{
    return QDir(msgDir).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

ReminderTable LoadReminders(const QString &programDir)
{
    QDir().mkpath(MsgFolder(programDir));
    const QDir msg(MsgFolder(programDir));
    ReminderTable table;
    for (const QString &name : ListReminderFolder(msg.path())) {
        const std::optional<ReminderRead> read = ReadReminderFile(msg.filePath(name));
        if (read && read->complete)
            AppendRow(table, name, *read);
    }
    table.LastIndex = table.size() - 1;
    return table;
}

bool DeleteSelectedReminder(const QString &programDir, ReminderTable &table, int index)
{
    bool removed = false;
    if (index >= 0 && index < table.size())
        removed = QFile::remove(QDir(MsgFolder(programDir)).filePath(table.FileName[index]));
    table = LoadReminders(programDir);
    return removed;
}
