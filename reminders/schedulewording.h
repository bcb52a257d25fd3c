#pragma once

#include <QString>
#include <QStringView>

class QDate;
class QDateTime;
struct ReminderRead;
struct ReminderTable;

// The Russian phrase of a reminder's list line, such as "В рабочие дни в 9 часов", built
// section by section: a date rule's part replaces the phrase, a time rule's part is appended,
// so a "[time]" before "[date]" loses its part. Each rule's part is in rules.cpp.
QString ScheduleText(const ReminderRead &read);

QString MonthGenitive(quint8 month);
QString MinutesWord(quint8 minutes);
QString HoursWord(quint8 hours);

// The word for the number a value line holds, such as `HoursWord`; none for a value that is no
// whole number from 0 to 255 (only hand-made files hold one), like a number past the end of
// its word table.
QString NumberWord(QStringView value, QString (*word)(quint8));

// What a line about the next ring names a reminder by: the first line of its message that holds
// anything, or without a message its list line, cut to about 60 characters with "…".
QString RingLabel(const ReminderTable &table, int index);
// The next ring as a line: "Следующее: сегодня в 18:30 — Позвонить маме"; "завтра в 7:45", "3
// марта в 9:00", with the year when it is not `today`'s: "3 марта 2027 г. в 9:00".
QString NextRingText(const QDateTime &at, const QDate &today, const QString &label);
// The line when nothing rings by time: nothing switched on, or nothing switched on that will.
QString NoNextRingText(bool anySwitchedOn);
