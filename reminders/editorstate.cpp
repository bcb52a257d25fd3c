/*
 * Rebuilds the reminder editor's working values from a read reminder file, and tells whether a
 * chosen sound could ever play. EditorStateFromRead takes the message and the two flags from
 * LinesFromRead, then walks every section in file order so that each date, time, window and sound
 * section marks its group member. ReadRule finds the member by the rule's place in its rule table
 * and lets the rule store its numbers.
 */
#include "reminders/editorstate.h"

#include "reminders/filewords.h"
#include "reminders/reminderfile.h"
#include "reminders/rules.h"
#include "reminders/soundfile.h"

namespace {

// The rule of a rule line chooses its member and sets the numbers it holds.
template <typename R, std::size_t N>
void ReadRule(EditorState &state, std::array<bool, N> &group, const std::array<R, N> &rules,
              const R &rule, const SectionRead &s)
{
    // A rule without a reader still chooses its member but leaves the day, month, hour and minute
    // as they were.
    if (rule.read)
        rule.read(state, rule.numbers(s.line, s.value));
    // `rule` must be an element of `rules`: its offset in the array is the member, so the third
    // rule sets group[2].
    group[std::size_t(&rule - rules.data())] = true;
}

} // namespace

EditorState EditorStateFromRead(const ReminderRead &read, qint16 year, QString *message,
                                QString *soundPath)
{
    const ReminderLines lines = LinesFromRead(read);
    EditorState state;
    state.EditYear = year;
    state.HideWinChecked = lines.hideWin;
    state.OffCompChecked = lines.offComp;
    *message = lines.message;
    soundPath->clear();
    // In the groups every section has its say: each chooses a member.
    for (const SectionRead &s : read.sections) {
        if (s.section == Section::Date) {
            ReadRule(state, state.DateChoice, DateRules(), DateRuleOfLine(s.line), s);
        } else if (s.section == Section::Time) {
            ReadRule(state, state.TimeChoice, TimeRules(), TimeRuleOfLine(s.line), s);
        } else if (s.section == Section::WinMsg) {
            // Anything but "true" chooses "Не показывать".
            state.MsgChoice[s.line == ValueWord::FlagOn ? 0 : 1] = true;
        } else if (s.section == Section::Sound) {
            // Only "off" is silent; "beep" or any other text chooses "Есть" and becomes the path.
            const bool silent = s.line == ValueWord::NoSound;
            state.SoundChoice[silent ? 1 : 0] = true;
            if (!silent)
                *soundPath = s.line;
        }
    }
    return state;
}

bool SoundNeverPlays(const EditorState &state, const QString &soundPath, const QString &programDir)
{
    return state.SoundChoice[0] && LocalSoundFile(programDir, soundPath).isEmpty();
}
