#include "platform/shutdowncommand.h"

#include <QProcess>

QStringList ShutdownCommandLine(const QStringList &systemCommand)
{
    if (!qEnvironmentVariableIsSet(ShutdownCommandVariable))
        return systemCommand;
    // Neither the disabling value nor an empty one may fall back to the real request.
    const QString value = qEnvironmentVariable(ShutdownCommandVariable).trimmed();
    if (value == QLatin1String(ShutdownDisabledValue))
        return {};
    return QProcess::splitCommand(value);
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
