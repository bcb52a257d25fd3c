#pragma once

#include <QStringList>

class QProcess;

// The environment variable whose value (a program and its arguments) replaces the system's
// shutdown request, so that tests and trial runs never switch the computer off.
inline constexpr char kShutdownCommandVariable[] = "KLOKKAVARD_SHUTDOWN_COMMAND";

// The value that starts nothing at all. An empty value does the same where the system keeps
// empty variables, but Windows removes a variable that is set to nothing.
inline constexpr char kShutdownDisabledValue[] = "none";

// The command to start: the replacement when the variable is set, else systemCommand.
// The disabling value, or a variable that is set but empty, gives an empty command.
QStringList ShutdownCommandLine(const QStringList &systemCommand);

// Starts ShutdownCommandLine(systemCommand) detached through process, which the caller may
// have prepared (for example how the new program's window is shown). False when nothing
// could be started.
bool StartShutdownCommand(QProcess &process, const QStringList &systemCommand);
