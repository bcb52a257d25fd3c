#pragma once

#include "reminders/rules.h"

#include <QString>
#include <QtGlobal>

#include <array>

struct ReminderRead;

// The reminder editor's working values. They outlive the editor window: the operation that
// opens the editor fills them, its controls change them, and the writers read them. Kept here,
// below the editor, so that the writers, the reading of a file for editing and their unit
// tests need no widgets.
// The groups are radio groups; the mouse keeps exactly one member true, but a reminder
// opened from a file may leave a group with none.
struct EditorState
{
    // "День, месяц, год", "День, месяц", "Только день", "Ежедневно", "Рабочие дни",
    // "Выходные дни": in the order of DateRules(), as the time group of TimeRules()
    std::array<bool, kDateRuleCount> DateChoice{};
    qint16 EditDay = 1;
    qint16 EditMonth = 1;
    qint16 EditYear = 0;
    // "Часы, минуты", "Только часы", "Только минуты", "При запуске"
    std::array<bool, kTimeRuleCount> TimeChoice{};
    qint16 EditHour = 0;
    qint16 EditMinute = 0;
    // "Показывать", "Не показывать"
    std::array<bool, 2> MsgChoice{};
    // "Есть" (a sound file), "Нет"
    std::array<bool, 2> SoundChoice{};
    bool HideWinChecked = false;
    bool OffCompChecked = false;
    bool EditingExisting = false;
};

// The editor's values for a reminder file as read, the inverse of LinesFromEditor: each rule
// line chooses its member and sets the numbers it holds, the flags and the sound choose theirs,
// and the message and the sound path come back through `message` and `soundPath`. The values
// start at 01 January of `year`, 0:00, nothing chosen and nothing ticked: what the file does
// not say (or holds no number for) stays so. Sections repeated in the file each have their say.
EditorState EditorStateFromRead(const ReminderRead &read, qint16 year, QString *message,
                                QString *soundPath);

// Whether "Есть" is chosen with a path that names no file to play: none, a missing file, a
// folder or anything else that is no regular file (taken as the alarm takes it, a relative
// path under `programDir`).
bool SoundNeverPlays(const EditorState &state, const QString &soundPath, const QString &programDir);
