#pragma once

#include <QtGlobal>

#include <array>

// The reminder editor's working values. They outlive the editor window: the operation that
// opens the editor fills them, its controls change them, and the writers read them.
// The groups are radio groups; the mouse keeps exactly one member true, but a reminder
// opened from a file may leave a group with none.
struct EditorState
{
    // "День, месяц, год", "День, месяц", "Только день", "Ежедневно", "Рабочие дни",
    // "Выходные дни"
    std::array<bool, 6> DateChoice{};
    qint16 EditDay = 1;
    qint16 EditMonth = 1;
    qint16 EditYear = 0;
    // "Часы, минуты", "Только часы", "Только минуты", "При запуске"
    std::array<bool, 4> TimeChoice{};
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
