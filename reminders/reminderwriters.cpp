#include "reminders/reminderwriters.h"

#include "reminders/filewords.h"
#include "reminders/rules.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// Names are tried up to N followed by this number.
constexpr int kLastCandidate = 32767;

// The lines of a group's first chosen rule: its word, or the fixed date or time of the
// editor's numbers, and the value line of a rule that takes one. None chosen: empty lines.
template <typename R, std::size_t N>
void WriteRule(const EditorState &state, const std::array<bool, N> &group,
               const std::array<R, N> &rules, QString &line, QString &value)
{
    const auto chosen = std::find(group.begin(), group.end(), true);
    if (chosen == group.end())
        return;
    const R &rule = rules[std::size_t(chosen - group.begin())];
    const QString numbers = rule.write ? rule.write(state) : QString();
    line = rule.lineOf(numbers);
    if (rule.takesValue)
        value = numbers;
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
    WriteRule(state, state.DateChoice, DateRules(), lines.dateLine, lines.dateValue);
    WriteRule(state, state.TimeChoice, TimeRules(), lines.timeLine, lines.timeValue);
    lines.enabled = true; // saving from the editor always switches the reminder on
    lines.message = messageText;
    lines.winMsg = state.MsgChoice[0];
    if (state.SoundChoice[0])
        lines.sound = soundPath;
    else if (state.SoundChoice[1])
        lines.sound = ValueWord::NoSound;
    lines.hideWin = state.HideWinChecked;
    lines.offComp = state.OffCompChecked;
    return lines;
}

ReminderLines LinesFromTable(const ReminderTable &table, int index, bool checked)
{
    ReminderLines lines;
    lines.dateLine = DateRuleOfCode(table.DateRule[index]).lineOf(table.DateRule[index]);
    lines.dateValue = table.DateValue[index];
    lines.timeLine = TimeRuleOfCode(table.TimeRule[index]).lineOf(table.TimeRule[index]);
    lines.timeValue = table.TimeValue[index];
    lines.enabled = checked;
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
