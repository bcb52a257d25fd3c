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

// Appends `row` as the next row, named by its index unless `fileName` names it.
inline void AppendRow(ReminderTable &table, const TableRow &row, QString fileName = QString())
{
    table.appendRow({.fileName = fileName.isNull() ? QString::number(table.size()) : fileName,
                     .dateRule = row.dateRule,
                     .dateValue = row.dateValue,
                     .timeRule = row.timeRule,
                     .timeValue = row.timeValue,
                     .soundSpec = row.sound,
                     .winMsg = row.winMsg,
                     .messageText = row.message,
                     .enabled = row.enabled,
                     .offComp = row.offComp,
                     .hideWin = row.hideWin,
                     .scheduleText = QString()});
}
