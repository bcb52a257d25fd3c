#pragma once

#include <QString>
#include <QStringList>

// What the command line asks for.
struct CommandLine
{
    bool list = false;
    bool verbose = false; // --list also prints the program directory
    bool help = false;
    bool version = false;
    QString dir; // empty: the executable's folder
    QString error;
    QString helpText;
};

CommandLine ParseCommandLine(const QStringList &arguments);

class ParentConsole;

// Prints the reminder list as the main window shows it. Returns the exit status.
int PrintReminderList(const QString &programDir, const ParentConsole &console);
