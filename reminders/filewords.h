#pragma once

#include <QString>

// The words of a reminder file's value lines, and the short codes the reminder table keeps for
// the rule words. The section words and the layout of the file are in reminderfile.cpp.

// The date and time rule lines. A line that is none of the words is a fixed date or a fixed
// time, kept as it stands in the file and in the table.
namespace RuleWord {
inline const QString DayMonth = QStringLiteral("day&month");
inline const QString OnlyDay = QStringLiteral("only_day");
inline const QString Always = QStringLiteral("always");
inline const QString WorkingDays = QStringLiteral("workingdays");
inline const QString Weekend = QStringLiteral("weekend");
inline const QString OnlyHour = QStringLiteral("only_hour");
inline const QString OnlyMin = QStringLiteral("only_min");
inline const QString Run = QStringLiteral("run");
} // namespace RuleWord

namespace RuleCode {
inline const QString DayMonth = QStringLiteral("d.m");
inline const QString OnlyDay = QStringLiteral("d.");
inline const QString Always = QStringLiteral("a.");
inline const QString WorkingDays = QStringLiteral("w.d");
inline const QString Weekend = QStringLiteral("w.");
inline const QString OnlyHour = QStringLiteral("oh");
inline const QString OnlyMin = QStringLiteral("om");
inline const QString Run = QStringLiteral("r");
} // namespace RuleCode

// The other value lines. Only the exact word counts: "[select]" is on for "ok" alone, a flag is
// set for "true" alone, and "[sound]" is silent for "off" alone.
namespace ValueWord {
inline const QString SelectOn = QStringLiteral("ok"); // [select]
inline const QString SelectOff = QStringLiteral("-");
inline const QString FlagOn = QStringLiteral("true"); // [win_msg], [hide_win], [off_comp]
inline const QString FlagOff = QStringLiteral("false");
inline const QString NoSound = QStringLiteral("off"); // [sound]; any other text is a path
// A sound that older files may hold. It is a path like any other when read and fired, and
// becomes "off" when the list rewrites the file.
inline const QString Beep = QStringLiteral("beep");
} // namespace ValueWord

inline const QString &FlagWord(bool on)
{
    return on ? ValueWord::FlagOn : ValueWord::FlagOff;
}

// Numbers are compared and written as texts: one digit gets a "0" in front ("05", but "12"),
// as the day, the month and the minute stand in the file.
QString TwoDigits(int value);

// Whether a rule line is followed by a value line in the file.
bool DateRuleTakesValue(const QString &ruleLine);
bool TimeRuleTakesValue(const QString &ruleLine);

QString DateRuleCode(const QString &ruleLine);
QString TimeRuleCode(const QString &ruleLine);
QString DateRuleLine(const QString &code);
QString TimeRuleLine(const QString &code);
