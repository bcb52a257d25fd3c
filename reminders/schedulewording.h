#pragma once

#include <QString>
#include <QStringView>

// The Russian phrase of a reminder's list line, such as "В рабочие дни в 9 часов".

QString MonthGenitive(quint8 month);
QString MinutesWord(quint8 minutes);
QString HoursWord(quint8 hours);

// The word for the number a value line holds, such as `HoursWord`; none for a value that is no
// whole number from 0 to 255 (only hand-made files hold one), like a number past the end of
// its word table. The rules' phrases are in rules.cpp.
QString NumberWord(QStringView value, QString (*word)(quint8));
