#include "app/commandline.h"

#include "buildinfo.h"
#include "platform/parentconsole.h"
#include "reminders/remindertable.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

CommandLine ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Klokkavard: alarm clock and reminders in the notification area."));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"),
                                           QStringLiteral("Show the version and exit."));
    const QCommandLineOption listOption(
        QStringLiteral("list"),
        QStringLiteral("Print the reminder list as the main window shows it and exit."));
    const QCommandLineOption dirOption(
        QStringLiteral("dir"),
        QStringLiteral("Program directory: the folder that holds msg (default: the "
                       "executable's folder, or the user's data folder for the program "
                       "when msg cannot be written there; reminders beside the executable "
                       "are then copied into it once)."),
        QStringLiteral("PATH"));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("With --list, print the program directory first."));
    parser.addOptions({helpOption, versionOption, listOption, dirOption, verboseOption});

    CommandLine cl;
    if (!parser.parse(arguments))
        cl.error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        cl.error =
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
    cl.help = parser.isSet(helpOption);
    cl.version = parser.isSet(versionOption);
    cl.list = parser.isSet(listOption);
    cl.verbose = parser.isSet(verboseOption);
    cl.dir = parser.value(dirOption);
    // An empty PATH would quietly fall back to the executable's folder.
    if (cl.error.isEmpty() && parser.isSet(dirOption) && cl.dir.isEmpty())
        cl.error = QStringLiteral("--dir needs a folder path.");
    cl.helpText = parser.helpText();
    return cl;
}

namespace {

// A list line for a terminal: a control character from a file (a line feed that would forge
// another line, an escape sequence that would drive the terminal) is shown as \xHH, and a
// backslash is doubled so that such a text stays apart from one.
QString Escaped(const QString &line)
{
    QString out;
    for (QChar c : line) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.category() == QChar::Other_Control)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out;
}

} // namespace

int PrintReminderList(const QString &programDir, const ParentConsole &console)
{
    const ReminderTable table = LoadReminders(programDir);
    // The window shows such a folder as an empty list; here an empty output would hide why.
    const QString msg = MsgFolder(programDir);
    if (!QFileInfo(msg).isDir()) {
        console.print(stderr, QStringLiteral("klokkavard: cannot create the folder %1.\n")
                                  .arg(QDir::toNativeSeparators(msg)));
        return 2;
    }
    QString out;
    for (int i = 0; i < table.size(); ++i) {
        out += table.Enabled[i] ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        out += Escaped(table.ScheduleText[i]) + u'\n';
    }
    return console.print(stdout, out) ? 0 : 1;
}
