#pragma once

#include <QString>

// The words of a reminder file's date and time rule lines and the short codes the reminder
// table keeps for them. A line that is none of the words is a fixed date or a fixed time,
// kept as it stands in both places.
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

// Whether a rule line is followed by a value line in the file.
bool DateRuleTakesValue(const QString &ruleLine);
bool TimeRuleTakesValue(const QString &ruleLine);

QString DateRuleCode(const QString &ruleLine);
QString TimeRuleCode(const QString &ruleLine);
QString DateRuleLine(const QString &code);
QString TimeRuleLine(const QString &code);
