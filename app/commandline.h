#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CommandLine
{
    bool list = false;
    bool next = false;    // --list prints only the next ring
    bool verbose = false; // --list also prints the program directory
    bool help = false;
    bool version = false;
    QString dir; // empty: the executable's folder
    QString error;
    QString helpText;
};

CommandLine ParseCommandLine(const QStringList &arguments);

class ParentConsole;

// Prints the reminder list as the main window shows it, or with `next` the line about the next
// ring that the tray icon's tooltip shows. Returns the exit status.
int PrintReminderList(const QString &programDir, const ParentConsole &console, bool next = false);
