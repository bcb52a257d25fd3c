#pragma once

#include <QString>

// The Russian phrase of a reminder's list line, such as "В рабочие дни в 9 часов".

QString MonthGenitive(quint8 month);
QString MinutesWord(quint8 minutes);
QString HoursWord(quint8 hours);

// The date part replaces the phrase, the time part is appended to it; both take the rule
// and value lines as the file holds them.
QString ScheduleDatePart(const QString &ruleLine, const QString &value);
QString ScheduleTimePart(const QString &ruleLine, const QString &value);
