#pragma once

#include <QString>

// The words of a reminder file's value lines. The section words and the layout of the file
// are in reminderfile.cpp, the date and time rules in rules.cpp.

// Only the exact word counts: "[select]" is on for "ok" alone, a flag is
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

inline const QString &SelectWord(bool on)
{
    return on ? ValueWord::SelectOn : ValueWord::SelectOff;
}
inline const QString &FlagWord(bool on)
{
    return on ? ValueWord::FlagOn : ValueWord::FlagOff;
}

// Numbers are compared and written as texts: one digit gets a "0" in front ("05", but "12"),
// as the day, the month and the minute stand in the file.
QString TwoDigits(int value);
