#pragma once

#include "reminders/remindertable.h"
#include "scheduler/alarmactions.h"
#include "scheduler/clock.h"

#include <QDate>
#include <QList>

// Decides which reminders are due and takes their actions. It works on the program's one
// ReminderTable, which it holds by reference: a load replaces the table's contents and then
// calls tableReloaded(). Firing writes only `Armed` and `LastFiredHour`.
class Scheduler
{
public:
    Scheduler(ReminderTable &table, const Clock &clock, AlarmActions &actions);

    // The tick pass, run by the main window's timer.
    void CheckDueReminders();
    // The start-up pass, run once after every load.
    void CheckStartupReminders();

    void FireReminder(int index);
    void FireStartupReminder(int index);

    // The table was loaded anew: every row is armed again and the day tracking starts afresh.
    void tableReloaded();

private:
    enum class Pass
    {
        Tick,
        Startup
    };

    void checkDates(Pass pass, const QDateTime &now, bool replaying);
    void fireAt(int index, const QString &hour, const QString &minute);
    void startNewDay();
    void markFired(int index);
    void runActions(int index);
    int rowCount() const;
    bool firedSinceLoad(int index) const;

    ReminderTable &m_table;
    const Clock &m_clock;
    AlarmActions &m_actions;
    // The latest local date a tick has seen since the last load; null before the first tick.
    QDate m_latestDate;
    // Rows the tick pass has fired since the last load, indexed like the table.
    QList<bool> m_fired;
    // Counts the loads, so a pass notices when an action led to one.
    quint64 m_generation = 0;
};
