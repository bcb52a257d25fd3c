#pragma once

#include <QString>
#include <QStringView>

struct ReminderRead;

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
