#pragma once

// Builds ReminderTable rows in memory, the way a load leaves them.

#include "reminders/remindertable.h"

#include <QString>

struct TableRow
{
    QString dateRule = QStringLiteral("a.");
    QString dateValue; // null: no value line
    QString timeRule = QStringLiteral("r");
    QString timeValue;
    QString message;
    bool winMsg = true;
    QString sound = QStringLiteral("off");
    bool hideWin = false;
    bool offComp = false;
    bool enabled = true;
};

inline void AppendRow(ReminderTable &table, const TableRow &row, QString fileName = QString())
{
    if (fileName.isNull())
        fileName = QString::number(table.size());
    table.FileName << fileName;
    table.DateRule << row.dateRule;
    table.DateValue << row.dateValue;
    table.TimeRule << row.timeRule;
    table.TimeValue << row.timeValue;
    table.SoundSpec << row.sound;
    table.WinMsg << row.winMsg;
    table.MessageText << row.message;
    table.Enabled << row.enabled;
    table.OffComp << row.offComp;
    table.HideWin << row.hideWin;
    table.ScheduleText << QString();
    table.LastIndex = table.size() - 1;
}
