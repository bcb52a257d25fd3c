#include "reminders/editorstate.h"

#include "reminders/filewords.h"
#include "reminders/reminderfile.h"

namespace {

// A number taken from some characters of a line; anything that is no 16-bit number leaves
// the value as it was.
void TakeNumber(qint16 &value, const QString &text)
{
    bool ok = false;
    const short number = text.trimmed().toShort(&ok);
    if (ok)
        value = number;
}

void ReadDate(EditorState &state, const SectionRead &s)
{
    if (s.line == RuleWord::DayMonth) {
        TakeNumber(state.EditDay, s.value.mid(0, 2));
        TakeNumber(state.EditMonth, s.value.mid(3, 2));
        state.DateChoice[1] = true;
    } else if (s.line == RuleWord::OnlyDay) {
        TakeNumber(state.EditDay, s.value.mid(0, 2));
        state.DateChoice[2] = true;
    } else if (s.line == RuleWord::Always) {
        state.DateChoice[3] = true;
    } else if (s.line == RuleWord::WorkingDays) {
        state.DateChoice[4] = true;
    } else if (s.line == RuleWord::Weekend) {
        state.DateChoice[5] = true;
    } else { // a fixed date, "dd.mm.yyyy"
        TakeNumber(state.EditDay, s.line.mid(0, 2));
        TakeNumber(state.EditMonth, s.line.mid(3, 2));
        TakeNumber(state.EditYear, s.line.mid(6, 4));
        state.DateChoice[0] = true;
    }
}

void ReadTime(EditorState &state, const SectionRead &s)
{
    if (s.line == RuleWord::Run) {
        state.TimeChoice[3] = true;
    } else if (s.line == RuleWord::OnlyHour) {
        TakeNumber(state.EditHour, s.value);
        state.TimeChoice[1] = true;
    } else if (s.line == RuleWord::OnlyMin) {
        TakeNumber(state.EditMinute, s.value);
        state.TimeChoice[2] = true;
    } else {
        // A fixed time: the file writes the hour without a leading zero ("9:05", "14:30").
        const bool twoDigitHour = s.line.size() == 5;
        TakeNumber(state.EditHour, s.line.mid(0, twoDigitHour ? 2 : 1));
        TakeNumber(state.EditMinute, s.line.mid(twoDigitHour ? 3 : 2, 2));
        state.TimeChoice[0] = true;
    }
}

} // namespace

EditorState EditorStateFromRead(const ReminderRead &read, qint16 year, QString *message,
                                QString *soundPath)
{
    EditorState state;
    state.EditYear = year;
    message->clear();
    soundPath->clear();
    for (const SectionRead &s : read.sections) {
        switch (s.section) {
        case Section::Date:
            ReadDate(state, s);
            break;
        case Section::Time:
            ReadTime(state, s);
            break;
        case Section::Msg:
            *message = s.line;
            break;
        case Section::WinMsg:
            state.MsgChoice[s.line == ValueWord::FlagOn ? 0 : 1] = true;
            break;
        case Section::Sound:
            if (s.line == ValueWord::NoSound) {
                state.SoundChoice[1] = true;
            } else {
                state.SoundChoice[0] = true;
                *soundPath = s.line;
            }
            break;
        case Section::HideWin:
            state.HideWinChecked = s.line == ValueWord::FlagOn;
            break;
        case Section::OffComp:
            state.OffCompChecked = s.line == ValueWord::FlagOn;
            break;
        case Section::Select:
            break; // the editor has no control for the on/off state
        }
    }
    return state;
}
