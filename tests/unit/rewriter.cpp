// Saves reminders without end, as check-box clicks and the editor's Ok do, for a test to kill
// at any moment: msg/0 is switched on and off, msg/1 saved from the editor, and a new
// reminder saved and deleted again. Prints "saving" and its process id once it has started.

#include "reminders/remindertable.h"
#include "reminders/reminderwriters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QString programDir = QString::fromLocal8Bit(argv[1]);
    const ReminderTable table = LoadReminders(programDir);
    EditorState state;
    state.DateChoice[3] = true;
    state.TimeChoice[3] = true;
    state.MsgChoice[0] = true;
    state.SoundChoice[1] = true;
    std::printf("saving %lld\n", QCoreApplication::applicationPid());
    std::fflush(stdout);
    for (bool on = false;; on = !on) {
        const QDateTime now = QDateTime::currentDateTime();
        WriteReminderFromTable(programDir, table, 0, on, now);
        SaveEditedReminder(programDir, QStringLiteral("1"), state,
                           on ? QStringLiteral("вкл") : QStringLiteral("выкл"), QString(), now);
        if (const std::optional<QString> name =
                SaveNewReminder(programDir, state, QStringLiteral("новая"), QString(), now))
            QFile::remove(QDir(MsgFolder(programDir)).filePath(*name));
    }
}
