#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One reminder as the table keeps it: a row across its columns.
struct ReminderRow
{
    QString fileName;
    QString dateRule;  // the table's code of the rule (filewords.h), or a fixed date
    QString dateValue; // null where the file has no value line
    QString timeRule;  // likewise
    QString timeValue;
    QString soundSpec;
    bool winMsg = false;
    QString messageText; // line breaks as CR LF
    bool enabled = false;
    bool offComp = false;
    bool hideWin = false;
    QString scheduleText;

    bool operator==(const ReminderRow &) const = default;
};

// Every reminder of the msg folder in memory, as parallel columns. Row i is the i-th file of
// the folder listing (`FileName`), the i-th line of the main list and the i-th row of every
// column. A file that yields no "[end]" is left out of all of them alike, so it is never
// shown, fired, rewritten or deleted by mistake.
struct ReminderTable
{
    int LastIndex = -1; // the last row a pass visits: size() - 1 after a load
    QStringList FileName;
    QStringList DateRule;
    QStringList DateValue; // null where the file has no value line
    QStringList TimeRule;
    QStringList TimeValue; // null where the file has no value line
    QStringList SoundSpec;
    QList<bool> WinMsg;
    QStringList MessageText; // line breaks as CR LF
    QList<bool> Enabled;
    QList<bool> OffComp;
    QList<bool> HideWin;
    QStringList ScheduleText; // the list line's text; its check box is `Enabled`

    // Adds `row` at the end of every column; LastIndex follows.
    void appendRow(const ReminderRow &row);
    // Row `index` (one of hasRow's) across the columns.
    ReminderRow row(int index) const;
    // The rows whole in every column, and whether `index` is one of them.
    int size() const;
    bool hasRow(int index) const { return index >= 0 && index < size(); }
};

QString MsgFolder(const QString &programDir);
// The program's own file in msg that keeps what has fired lately (see FiredStore). Its name
// is hidden, and no listing takes it for a reminder.
QString FiredFilePath(const QString &programDir);
// The program's own file in msg that keeps the snoozed reminders and the last snooze chosen
// (see StateStore); hidden and no reminder, like the file of what has fired.
QString StateFilePath(const QString &programDir);
// The one-instance lock in msg: every program folder whose msg is this folder finds it. It is
// no reminder, nor is the request file beside it.
QString MsgLockFile(const QString &msgFolder);

// The plain, visible files of a folder, ascending by name without regard to case; never a
// temporary file of the writers, the files of what has fired and of the snoozes, nor the
// one-instance lock and its request file.
QStringList ListReminderFolder(const QString &msgDir);

// Creates msg when it is missing and reads every reminder in it.
ReminderTable LoadReminders(const QString &programDir);
// Reads the file `name` of msg and adds it as the last row when it is a whole reminder;
// false when it is not (or not a readable regular file).
bool AppendReminderFile(ReminderTable &table, const QString &msgDir, const QString &name);

// Deletes the file of row `index` and loads the folder again. False when the index is out
// of range or the file could not be deleted; the table is reloaded either way.
bool DeleteSelectedReminder(const QString &programDir, ReminderTable &table, int index);
