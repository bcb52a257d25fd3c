#include "reminders/schedulewording.h"

#include "reminders/filewords.h"

#include <array>
#include <optional>

namespace {

// A value that is not a whole number from 0 to 255 (only hand-made files hold one) gets no
// word, like a number past the end of its word table.
std::optional<quint8> ValueNumber(const QString &text)
{
    bool ok = false;
    const uint n = text.toUInt(&ok);
    if (!ok || n > 255)
        return std::nullopt;
    return quint8(n);
}

// Russian plural forms after a number: 1, 21, 31 …; 2–4, 22–24 …; everything else and 11–14.
QString PluralForm(quint8 n, const QString &one, const QString &few, const QString &many)
{
    if (n % 100 >= 11 && n % 100 <= 14)
        return many;
    if (n % 10 == 1)
        return one;
    if (n % 10 >= 2 && n % 10 <= 4)
        return few;
    return many;
}

} // namespace

QString MonthGenitive(quint8 month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
        QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    if (month < 1 || month > 12)
        return QString();
    return names[month - 1];
}

QString MinutesWord(quint8 minutes)
{
    if (minutes >= 60)
        return QString();
    return PluralForm(minutes, QStringLiteral("минуту"), QStringLiteral("минуты"),
                      QStringLiteral("минут"));
}

QString HoursWord(quint8 hours)
{
    if (hours >= 24)
        return QString();
    return PluralForm(hours, QStringLiteral("час"), QStringLiteral("часа"),
                      QStringLiteral("часов"));
}

QString ScheduleDatePart(const QString &ruleLine, const QString &value)
{
    if (ruleLine == RuleWord::DayMonth) {
        const std::optional<quint8> month = ValueNumber(value.mid(3, 2));
        return value.left(2) + u' ' + (month ? MonthGenitive(*month) : QString());
    }
    if (ruleLine == RuleWord::OnlyDay)
        return QStringLiteral("Ежемесячно ") + value + QStringLiteral(" числа");
    if (ruleLine == RuleWord::Always)
        return QStringLiteral("Ежедневно");
    if (ruleLine == RuleWord::WorkingDays)
        return QStringLiteral("В рабочие дни");
    if (ruleLine == RuleWord::Weekend)
        return QStringLiteral("В выходные дни");
    return ruleLine; // a fixed date
}

QString ScheduleTimePart(const QString &ruleLine, const QString &value)
{
    const QString at = QStringLiteral(" в ");
    if (ruleLine == RuleWord::Run)
        return QStringLiteral(" при запуске");
    if (ruleLine == RuleWord::OnlyHour) {
        const std::optional<quint8> n = ValueNumber(value);
        return at + value + u' ' + (n ? HoursWord(*n) : QString());
    }
    if (ruleLine == RuleWord::OnlyMin) {
        const std::optional<quint8> n = ValueNumber(value);
        return at + value + u' ' + (n ? MinutesWord(*n) : QString()) +
               QStringLiteral(" каждого часа");
    }
    return at + ruleLine; // a fixed time
}
