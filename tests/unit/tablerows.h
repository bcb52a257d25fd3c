#pragma once

// Builds ReminderTable rows in memory, the way a load leaves them.

#include "reminders/remindertable.h"

#include <QString>

// A row that rings every day at start-up with its message shown and no sound, switched on,
// unless a test says otherwise.
struct TableRow : ReminderRow
{
    TableRow()
    {
        dateRule = QStringLiteral("a.");
        timeRule = QStringLiteral("r");
        soundSpec = QStringLiteral("off");
        winMsg = true;
        enabled = true;
    }
};

// Appends `row` as the next row, named by its index unless `fileName` names it.
inline void AppendRow(ReminderTable &table, TableRow row, const QString &fileName = QString())
{
    row.fileName = fileName.isNull() ? QString::number(table.size()) : fileName;
    table.appendRow(row);
}
