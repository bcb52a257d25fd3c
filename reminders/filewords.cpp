/*
 * Formats numbers as reminder files write days, months and minutes.
 */
#include "reminders/filewords.h"

QString TwoDigits(int value)
{
    QString text = QString::number(value);
    if (text.size() == 1)
        text.prepend(u'0');
    return text;
}
