#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The program directory, the folder that holds msg.

// What became of the reminders beside the executable when the program first kept its
// reminders in the user's data folder instead: they are copied there once, and the
// originals stay where they were.
struct CopiedReminders
{
    QString from;       // the msg folder beside the executable
    QString to;         // the data folder's msg
    QStringList copied; // names copied
    QStringList kept;   // names the data folder had already: left as they were, not replaced
    QStringList failed; // names that could not be copied; tried again at the next start

    // Whether there is anything to tell the user.
    bool any() const { return !copied.isEmpty() || !kept.isEmpty() || !failed.isEmpty(); }
    // One line for the console, without the program's name or a line end.
    QString describe() const;
};

// Whether msg can be kept in `folder`, found by trying: msg is created when missing, and a
// file is created and removed in it. Permission bits and attributes are not asked, as on
// Windows they say nothing about a folder's access list.
bool CanKeepReminders(const QString &folder);

// The folder when no --dir is given: the executable's own folder, so an unpacked build stays
// portable, unless msg cannot be kept there (an installed program in a system folder); then
// `dataDir`, the user's data folder for the program. The first time that happens while msg
// beside the executable holds reminders, they are copied into `dataDir`, and *copied (when
// given) says how that went; later starts copy nothing.
QString DefaultProgramDir(const QString &executableDir, const QString &dataDir,
                          CopiedReminders *copied = nullptr);

// The folder `dir` names (--dir), made absolute, or with an empty `dir` the default for this
// executable; nothing, with the reason in *error, when `dir` names no folder. Needs the
// application object for the executable's folder.
std::optional<QString> ProgramDir(const QString &dir, QString *error,
                                  CopiedReminders *copied = nullptr);
