#include "platform/shutdowncommand.h"

#include <QProcess>

QStringList ShutdownCommandLine(const QStringList &systemCommand)
{
    // An empty replacement must not fall back to the real request: it starts nothing.
    if (qEnvironmentVariableIsSet(ShutdownCommandVariable))
        return QProcess::splitCommand(qEnvironmentVariable(ShutdownCommandVariable));
    return systemCommand;
}

bool StartShutdownCommand(QProcess &process, const QStringList &systemCommand)
{
    QStringList command = ShutdownCommandLine(systemCommand);
    if (command.isEmpty())
        return false;
    process.setProgram(command.takeFirst());
    process.setArguments(command);
    return process.startDetached();
}
