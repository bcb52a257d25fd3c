#include "reminders/reminderwriters.h"

#include "reminders/filewords.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Names are tried up to N followed by this number.
constexpr int kLastCandidate = 32767;

template <std::size_t N> int FirstChosen(const std::array<bool, N> &group)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (group[i])
            return int(i);
    }
    return -1;
}

bool WriteLines(const QString &programDir, const QString &fileName, const ReminderLines &lines,
                const QDateTime &stamp)
{
    if (fileName.isEmpty())
        return false;
    return WriteReminderFile(QDir(MsgFolder(programDir)).filePath(fileName),
                             ComposeReminderFile(lines, stamp));
}

} // namespace

ReminderLines LinesFromEditor(const EditorState &state, const QString &messageText,
                              const QString &soundPath)
{
    ReminderLines lines;
    const QString day = TwoDigits(state.EditDay);
    const QString month = TwoDigits(state.EditMonth);
    switch (FirstChosen(state.DateChoice)) {
    case 0:
        lines.dateLine = day + u'.' + month + u'.' + QString::number(state.EditYear);
        break;
    case 1:
        lines.dateLine = RuleWord::DayMonth;
        lines.dateValue = day + u'.' + month;
        break;
    case 2:
        lines.dateLine = RuleWord::OnlyDay;
        lines.dateValue = day;
        break;
    case 3:
        lines.dateLine = RuleWord::Always;
        break;
    case 4:
        lines.dateLine = RuleWord::WorkingDays;
        break;
    case 5:
        lines.dateLine = RuleWord::Weekend;
        break;
    }

    const QString hour = QString::number(state.EditHour);
    const QString minute = TwoDigits(state.EditMinute);
    switch (FirstChosen(state.TimeChoice)) {
    case 0:
        lines.timeLine = hour + u':' + minute;
        break;
    case 1:
        lines.timeLine = RuleWord::OnlyHour;
        lines.timeValue = hour;
        break;
    case 2:
        lines.timeLine = RuleWord::OnlyMin;
        lines.timeValue = minute;
        break;
    case 3:
        lines.timeLine = RuleWord::Run;
        break;
    }

    lines.select = ValueWord::SelectOn; // saving from the editor always switches the reminder on
    lines.message = messageText;
    lines.winMsg = state.MsgChoice[0];
    switch (FirstChosen(state.SoundChoice)) {
    case 0:
        lines.sound = soundPath;
        break;
    case 1:
        lines.sound = ValueWord::NoSound;
        break;
    }
    lines.hideWin = state.HideWinChecked;
    lines.offComp = state.OffCompChecked;
    return lines;
}

ReminderLines LinesFromTable(const ReminderTable &table, int index, bool checked)
{
    ReminderLines lines;
    lines.dateLine = DateRuleLine(table.DateRule[index]);
    lines.dateValue = table.DateValue[index];
    lines.timeLine = TimeRuleLine(table.TimeRule[index]);
    lines.timeValue = table.TimeValue[index];
    lines.select = checked ? ValueWord::SelectOn : ValueWord::SelectOff;
    lines.message = table.MessageText[index];
    lines.winMsg = table.WinMsg[index];
    const QString &sound = table.SoundSpec[index];
    lines.sound = sound == ValueWord::Beep ? ValueWord::NoSound : sound;
    lines.hideWin = table.HideWin[index];
    lines.offComp = table.OffComp[index];
    return lines;
}

std::optional<QString> SaveNewReminder(const QString &programDir, const EditorState &state,
                                       const QString &messageText, const QString &soundPath,
                                       const QDateTime &stamp)
{
    const QString msgDir = MsgFolder(programDir);
    QDir().mkpath(msgDir);
    const QString base = QString::number(ListReminderFolder(msgDir).size());
    return CreateFileExclusively(
        msgDir, ComposeReminderFile(LinesFromEditor(state, messageText, soundPath), stamp),
        kLastCandidate, [&base](int k) { return k == 0 ? base : base + QString::number(k); });
}

bool SaveEditedReminder(const QString &programDir, const QString &fileName,
                        const EditorState &state, const QString &messageText,
                        const QString &soundPath, const QDateTime &stamp)
{
    return WriteLines(programDir, fileName, LinesFromEditor(state, messageText, soundPath), stamp);
}

bool WriteReminderFromTable(const QString &programDir, const ReminderTable &table, int index,
                            bool checked, const QDateTime &stamp)
{
    if (!table.hasRow(index))
        return false;
    // The file as it is now, not as the load found it: what another program changed since
    // stays, and a file that is gone or no longer a whole reminder is left alone.
    const QString &name = table.FileName[index];
    ReminderTable now;
    if (!AppendReminderFile(now, MsgFolder(programDir), name))
        return false;
    return WriteLines(programDir, name, LinesFromTable(now, 0, checked), stamp);
}
