#include "reminders/editorstate.h"

#include "reminders/filewords.h"
#include "reminders/reminderfile.h"
#include "reminders/rules.h"

namespace {

// The rule of a rule line chooses its member and sets the numbers it holds.
template <typename R, std::size_t N>
void ReadRule(EditorState &state, std::array<bool, N> &group, const std::array<R, N> &rules,
              const R &rule, const SectionRead &s)
{
    if (rule.read)
        rule.read(state, rule.numbers(s.line, s.value));
    group[std::size_t(&rule - rules.data())] = true;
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
            ReadRule(state, state.DateChoice, DateRules(), DateRuleOfLine(s.line), s);
            break;
        case Section::Time:
            ReadRule(state, state.TimeChoice, TimeRules(), TimeRuleOfLine(s.line), s);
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
