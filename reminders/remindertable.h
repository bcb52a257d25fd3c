#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every reminder of the msg folder in memory, as parallel columns. Row i is the i-th file of
// the folder listing (`FileName`), the i-th line of the main list and the i-th row of every
// column. A file that yields no "[end]" is left out of all of them alike, so it is never
// shown, fired, rewritten or deleted by mistake.
struct ReminderTable
{
    int LastIndex = -1;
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

    int size() const { return int(FileName.size()); }
};

QString MsgFolder(const QString &programDir);

// The plain, visible files of a folder, ascending by name without regard to case.
QStringList ListReminderFolder(const QString &msgDir);

// Creates msg when it is missing and reads every reminder in it.
ReminderTable LoadReminders(const QString &programDir);

// Deletes the file of row `index` and loads the folder again. False when the index is out
// of range or the file could not be deleted; the table is reloaded either way.
bool DeleteSelectedReminder(const QString &programDir, ReminderTable &table, int index);
