#include "app/commandline.h"

#include "buildinfo.h"
#include "platform/parentconsole.h"
#include "reminders/clock.h"
#include "reminders/remindertable.h"
#include "scheduler/alarmactions.h"
#include "scheduler/firedstore.h"
#include "scheduler/scheduler.h"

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
    const QCommandLineOption nextOption(
        QStringLiteral("next"),
        QStringLiteral("With --list, print only when the next reminder rings, and which."));
    const QCommandLineOption verboseOption(
        QStringLiteral("verbose"),
        QStringLiteral("With --list, print the program directory first."));
    parser.addOptions(
        {helpOption, versionOption, listOption, dirOption, nextOption, verboseOption});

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
    cl.next = parser.isSet(nextOption);
    if (cl.error.isEmpty() && cl.next && !cl.list)
        cl.error = QStringLiteral("--next goes with --list.");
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

// Nothing fires here: the scheduler only tells what will.
class NoActions final : public AlarmActions
{
public:
    void minimiseAllWindows() override {}
    void showMessage(const QString &) override {}
    void showLateMessage(const QString &, const QTime &) override {}
    void playSound(const QString &) override {}
    void showShutdownCountdown() override {}
};

// The next ring as the tray icon's tooltip names it, what has fired lately left out.
QString NextRingOf(const QString &programDir, const ReminderTable &table)
{
    const SystemClock clock;
    NoActions actions;
    // Only read, and only to leave out what has rung: kept by the owner of msg, whose runtime
    // folder (and its warning where there is none) a printing mode does without.
    const FiredStore store(FiredFilePath(programDir), QFileInfo(MsgFolder(programDir)).ownerId());
    Scheduler scheduler(table, clock, actions, &store);
    return NextRingLine(scheduler.nextRing(), table, clock.now());
}

} // namespace

int PrintReminderList(const QString &programDir, const ParentConsole &console, bool next)
{
    const ReminderTable table = LoadReminders(programDir);
    // The window shows such a folder as an empty list; here an empty output would hide why.
    const QString msg = MsgFolder(programDir);
    if (!QFileInfo(msg).isDir()) {
        console.print(stderr, QStringLiteral("klokkavard: cannot create the folder %1.\n")
                                  .arg(QDir::toNativeSeparators(msg)));
        return 2;
    }
    if (next)
        return console.print(stdout, Escaped(NextRingOf(programDir, table)) + u'\n') ? 0 : 1;
    QString out;
    for (int i = 0; i < table.size(); ++i) {
        out += table.Enabled[i] ? QStringLiteral("[x] ") : QStringLiteral("[ ] ");
        out += Escaped(table.ScheduleText[i]) + u'\n';
    }
    return console.print(stdout, out) ? 0 : 1;
}
