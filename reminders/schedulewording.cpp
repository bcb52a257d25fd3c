/*
 * Turns reminder data into the Russian text the user sees: schedule phrases built from the rules'
 * wordings, plural and month words, list labels cut from a message, and the status line about the
 * next ring. ScheduleText walks a read file's sections, and RingLabel prefers the message's first
 * line, falling back to the schedule text.
 */
#include "reminders/schedulewording.h"

#include "reminders/reminderfile.h"
#include "reminders/remindertable.h"
#include "reminders/rules.h"

#include <QDateTime>

#include <array>

namespace {

// Russian plural forms after a number: 1, 21, 31 …; 2–4, 22–24 …; everything else and 11–14.
QString PluralForm(quint8 n, const QString &one, const QString &few, const QString &many)
{
    // The 11–14 test must come first, or the last digit would pick a form: 12 gives "часов", but
    // 21 passes through to 21 % 10 == 1 and gives "час".
    if (n % 100 >= 11 && n % 100 <= 14)
        return many;
    if (n % 10 == 1)
        return one;
    if (n % 10 >= 2 && n % 10 <= 4)
        return few;
    return many;
}

constexpr qsizetype kLabelChars = 60;

// The first line of a text that holds anything, with its runs of blanks made one, cut to
// kLabelChars characters, at the end of a word when one ends near the limit.
QString FirstLine(const QString &text)
{
    QString line;
    for (const QString &part : QString(text).replace(u'\r', u'\n').split(u'\n')) {
        line = part.simplified();
        if (!line.isEmpty())
            break;
    }
    if (line.size() <= kLabelChars)
        return line;
    // Cut to 59 characters so that, with the ellipsis, the label is at most kLabelChars. A space
    // at index 45 (60 * 3 / 4) or later ends the label at a word; an earlier one is ignored and
    // the word is cut.
    line.truncate(kLabelChars - 1);
    const qsizetype space = line.lastIndexOf(u' ');
    if (space >= kLabelChars * 3 / 4)
        line.truncate(space);
    return line + u'…';
}

} // namespace

QString MonthGenitive(quint8 month)
{
    static const std::array<QString, 12> names{
        QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
        QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    // A month outside 1–12 gives an empty word rather than indexing past the table.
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

QString NumberWord(QStringView value, QString (*word)(quint8))
{
    bool ok = false;
    const uint n = value.toUInt(&ok);
    // A text that is no number, or above 255, gives an empty word, so the quint8 cast never wraps
    // (300 would become 44).
    return ok && n <= 255 ? word(quint8(n)) : QString();
}

QString ScheduleText(const ReminderRead &read)
{
    QString text;
    for (const SectionRead &s : read.sections) {
        // A date section restarts the text and each time section appends, so the time phrase
        // follows the date wording.
        if (s.section == Section::Date)
            text = DateRuleOfLine(s.line).phrase(s.line, s.value);
        else if (s.section == Section::Time)
            text += TimeRuleOfLine(s.line).phrase(s.line, s.value);
    }
    return text;
}

QString RingLabel(const ReminderTable &table, int index)
{
    const QString message = FirstLine(table.MessageText[index]);
    return message.isEmpty() ? FirstLine(table.ScheduleText[index]) : message;
}

QString NextRingText(const QDateTime &at, const QDate &today, const QString &label)
{
    const QDate date = at.date();
    QString day;
    if (date == today)
        day = QStringLiteral("сегодня");
    else if (date == today.addDays(1))
        day = QStringLiteral("завтра");
    else
        day = QString::number(date.day()) + u' ' + MonthGenitive(quint8(date.month()));
    // Tomorrow stays "завтра" even across a new year; only later days of another year get the
    // year.
    if (date.year() != today.year() && date > today.addDays(1))
        day += u' ' + QString::number(date.year()) + QStringLiteral(" г.");
    QString text = QStringLiteral("Следующее: ") + day + QStringLiteral(" в ") +
                   at.time().toString(QStringLiteral("H:mm"));
    if (!label.isEmpty())
        text += QStringLiteral(" — ") + label;
    return text;
}

QString NoNextRingText(bool anySwitchedOn)
{
    return anySwitchedOn ? QStringLiteral("Больше ничего не запланировано")
                         : QStringLiteral("Нет включённых записей");
}
