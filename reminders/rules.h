#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <array>
#include <cstddef>
#include <optional>

struct EditorState;

// The date and time rules, one entry each: everything the program knows about a rule is in
// its entry in rules.cpp. A rule line of the file that is no rule's word is a fixed date or
// time, kept as it stands in the file and in the table; it has an entry of its own, the first.
// A rule's due test only compares texts with a day or a minute; which days and minutes are
// asked, and how often an occurrence fires, is the scheduler's affair.

// A day as the date rules compare it: texts, as the file writes them.
struct DayTexts
{
    explicit DayTexts(const QDate &date);

    QDate date;
    QString day;      // "05"
    QString month;    // "03"
    QString year;     // "2024"
    QString dayMonth; // "05.03"
    bool weekend;     // Saturday or Sunday
};

// A local minute as the time rules compare it.
struct MinuteTexts
{
    int hour;
    int minute;
    QString hourText;   // "9", "14"
    QString minuteText; // "05"
    // The clocks were put forward over this minute: it is due in the first real minute after.
    bool skipped;
};

// When a time rule is due in a minute: `at` stands for the occurrence, and the rules of the
// hour ring in each real hour of an hour the clocks repeat.
struct TimeDue
{
    QTime at;
    bool eachRealHour;
};

// The days a date rule rings on with the editor's values: whether the calendar has such a
// day at all (no month has a 31 April), and the one day it is, for a rule that names one.
struct DayReach
{
    bool someDay = true;
    QDate onlyDay;
    // The number at fault where no day is reached.
    qint16 EditorState::*fault = nullptr;
};

// A rule's numbers are one text: the line itself for the fixed date or time, the value line
// for a rule that takes one; a rule with neither has none.
template <typename DueTest, typename Next, typename Reach> struct Rule
{
    QString word;    // the rule line in the file; empty for the fixed date or time
    QString code;    // the table's code; empty for the fixed one
    bool takesValue; // a value line follows the rule line
    bool atStartup;  // fires at each start of the program, at no time of its own
    QString (*wording)(const QString &numbers); // its part of the list line
    DueTest due;
    // The first day or minute from the one handed in on which the due test can pass; none
    // beyond the search (see kSearchYears). It may name one that fails: the due test decides.
    Next next;
    // The editor's values from the numbers and back; none for a rule without numbers.
    void (*read)(EditorState &state, const QString &numbers);
    QString (*write)(const EditorState &state);
    // What the editor's values reach (none for a rule that rings on every day, or at any
    // time of one): the days of a date rule, the last minute of a day a time rule rings in.
    Reach reach;

    bool fixed() const { return word.isEmpty(); }
    // One of the two texts handed in, not a copy: the tick asks this of every row.
    const QString &numbers(const QString &line, const QString &value) const
    {
        return fixed() ? line : value;
    }
    QString phrase(const QString &line, const QString &value) const
    {
        return wording(numbers(line, value));
    }
    // The fixed rule keeps its own text as its code, and the numbers as its line.
    QString codeOf(const QString &line) const { return fixed() ? line : code; }
    QString lineOf(const QString &text) const { return fixed() ? text : word; }
};

using DateRule =
    Rule<bool (*)(const QString &numbers, const DayTexts &day),
         QDate (*)(const QString &numbers, const QDate &from), DayReach (*)(const EditorState &)>;
using TimeRule = Rule<std::optional<TimeDue> (*)(const QString &numbers, const MinuteTexts &now),
                      std::optional<QTime> (*)(const QString &numbers, const QTime &from),
                      QTime (*)(const EditorState &)>;

// How far ahead a rule's next day is looked for: a 29 February comes at least once in eight
// years, even over a year such as 2100 that has none.
inline constexpr int kSearchYears = 8;

// A minute of the day as the time rules compare it, as the clock shows it.
MinuteTexts MinuteTextsOf(const QTime &time, bool skipped = false);

// The rules in the order of the editor's groups: a rule's place is its member there.
inline constexpr std::size_t kDateRuleCount = 6;
inline constexpr std::size_t kTimeRuleCount = 4;
const std::array<DateRule, kDateRuleCount> &DateRules();
const std::array<TimeRule, kTimeRuleCount> &TimeRules();

// The rule of a file's rule line, or of a table code; the fixed one for any other text.
const DateRule &DateRuleOfLine(const QString &line);
const DateRule &DateRuleOfCode(const QString &code);
const TimeRule &TimeRuleOfLine(const QString &line);
const TimeRule &TimeRuleOfCode(const QString &code);

// Whether a rule line is followed by a value line in the file.
bool DateRuleTakesValue(const QString &ruleLine);
bool TimeRuleTakesValue(const QString &ruleLine);

// Why a reminder with the editor's values can never ring by its date and time, and the number
// at fault: no month has its day, or the one day it names is over at `now` (the present
// minute still rings). The first chosen member of each group counts, as the writers save it.
struct NeverRings
{
    enum Why
    {
        NoSuchDay,
        Past
    } why;
    qint16 EditorState::*fault;
};
std::optional<NeverRings> WhyNeverRings(const EditorState &state, const QDateTime &now);
