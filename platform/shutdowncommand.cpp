#include "platform/shutdowncommand.h"

#include <QProcess>

QStringList ShutdownCommandLine(const QStringList &systemCommand)
{
    if (!qEnvironmentVariableIsSet(kShutdownCommandVariable))
        return systemCommand;
    // Neither the disabling value nor an empty one may fall back to the real request.
    const QString value = qEnvironmentVariable(kShutdownCommandVariable).trimmed();
    if (value == QLatin1String(kShutdownDisabledValue))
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
