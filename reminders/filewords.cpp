#include "reminders/filewords.h"

#include <array>
#include <utility>

namespace {

using Pair = std::pair<const QString *, const QString *>; // file word, table code

const std::array<Pair, 5> kDateRules{{{&RuleWord::DayMonth, &RuleCode::DayMonth},
                                      {&RuleWord::OnlyDay, &RuleCode::OnlyDay},
                                      {&RuleWord::Always, &RuleCode::Always},
                                      {&RuleWord::WorkingDays, &RuleCode::WorkingDays},
                                      {&RuleWord::Weekend, &RuleCode::Weekend}}};

const std::array<Pair, 3> kTimeRules{{{&RuleWord::Run, &RuleCode::Run},
                                      {&RuleWord::OnlyHour, &RuleCode::OnlyHour},
                                      {&RuleWord::OnlyMin, &RuleCode::OnlyMin}}};

template <std::size_t N> QString WordToCode(const std::array<Pair, N> &rules, const QString &line)
{
    for (const Pair &rule : rules) {
        if (*rule.first == line)
            return *rule.second;
    }
    return line;
}

template <std::size_t N> QString CodeToWord(const std::array<Pair, N> &rules, const QString &code)
{
    for (const Pair &rule : rules) {
        if (*rule.second == code)
            return *rule.first;
    }
    return code;
}

} // namespace

QString TwoDigits(int value)
{
    QString text = QString::number(value);
    if (text.size() == 1)
        text.prepend(u'0');
    return text;
}

bool DateRuleTakesValue(const QString &ruleLine)
{
    return ruleLine == RuleWord::DayMonth || ruleLine == RuleWord::OnlyDay;
}

bool TimeRuleTakesValue(const QString &ruleLine)
{
    return ruleLine == RuleWord::OnlyHour || ruleLine == RuleWord::OnlyMin;
}

QString DateRuleCode(const QString &ruleLine)
{
    return WordToCode(kDateRules, ruleLine);
}
QString TimeRuleCode(const QString &ruleLine)
{
    return WordToCode(kTimeRules, ruleLine);
}
QString DateRuleLine(const QString &code)
{
    return CodeToWord(kDateRules, code);
}
QString TimeRuleLine(const QString &code)
{
    return CodeToWord(kTimeRules, code);
}
