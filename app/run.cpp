#include "app/run.h"

#include "app/application.h"
#include "app/commandline.h"
#include "app/programdirectory.h"
#include "app/singleinstance.h"
#include "buildinfo.h"
#include "platform/parentconsole.h"
#include "platform/platform.h"
#include "platform/quitsignals.h"
#include "reminders/clock.h"
#include "reminders/remindertable.h"
#include "resources/pictures.h"
#include "scheduler/alarmwindows/soundmodule.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>

namespace {

// Whether the command line asks for a mode that only prints (or for an error message where it
// can be printed): those need no display. Option names are ASCII, so the raw arguments tell
// that much; their values are read later from QCoreApplication::arguments(), which on Windows
// keeps every character.
bool PrintsOnly(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLine cl = ParseCommandLine(args);
    return cl.help || cl.version || cl.list ||
           (!cl.error.isEmpty() && ParentConsole().reaches(stderr));
}

// An error that ends the start. Printed where there is somewhere to print it; a program
// started from a shortcut has no console, and shows it in a message box instead.
int StartFailed(const QString &error, int status)
{
    const ParentConsole console;
    if (console.reaches(stderr)) {
        console.print(stderr, QStringLiteral("klokkavard: %1\n").arg(error));
        return status;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Klokkavard"), error, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText); // a path may hold anything
    box.exec();
    return status;
}

// --help, --version, --list, or an error in the command line: printed, with no display.
int RunPrintingMode(int argc, char **argv)
{
    const ParentConsole console;
    const QCoreApplication app(argc, argv);
    const CommandLine cl = ParseCommandLine(QCoreApplication::arguments());
    QString error = cl.error;
    CopiedReminders copied;
    const std::optional<QString> dir =
        error.isEmpty() && !cl.version ? ProgramDir(cl.dir, &error, &copied) : std::nullopt;
    if (copied.any())
        console.print(stderr, QStringLiteral("klokkavard: %1\n").arg(copied.describe()));
    if (!error.isEmpty()) {
        console.print(stderr, QStringLiteral("klokkavard: %1\n").arg(error));
        return 2;
    }
    if (cl.version)
        return console.print(stdout, QStringLiteral("klokkavard " KLOKKAVARD_VERSION "\n")) ? 0 : 1;
    if (cl.help) {
        const QString module = SoundModule(SoundModule::ProgramModuleFiles()).moduleFile();
        return console.print(stdout,
                             cl.helpText +
                                 QStringLiteral("\nReminders are kept in: %1\nSound module: %2\n")
                                     .arg(QDir::toNativeSeparators(MsgFolder(*dir)),
                                          module.isEmpty()
                                              ? QStringLiteral("none, sounds are unavailable")
                                              : QDir::toNativeSeparators(module)))
                   ? 0
                   : 1;
    }
    if (cl.verbose)
        console.print(
            stdout, QStringLiteral("Program directory: %1\n").arg(QDir::toNativeSeparators(*dir)));
    return PrintReminderList(*dir, console, cl.next);
}

// The program in the tray, unless one runs for the folder already: then that one is asked to
// show its main window.
int RunTrayProgram(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The desktop entry's name: shells find the program's name and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("klokkavard"));
    const CommandLine cl = ParseCommandLine(QCoreApplication::arguments());
    QString error = cl.error;
    CopiedReminders copied;
    const std::optional<QString> dir =
        error.isEmpty() ? ProgramDir(cl.dir, &error, &copied) : std::nullopt;
    if (!dir)
        return StartFailed(error, 2);
    SingleInstance instance(*dir);
    switch (instance.claim()) {
    case SingleInstance::Claim::Claimed: // a lock held by something else is worth a word
        if (!instance.why().isEmpty())
            ParentConsole().print(stderr, QStringLiteral("klokkavard: %1\n").arg(instance.why()));
        break;
    case SingleInstance::Claim::HandedOver: // the running program shows its window instead
        return 0;
    case SingleInstance::Claim::Unanswered:
        return StartFailed(instance.why(), 1);
    case SingleInstance::Claim::Unguarded:
        ParentConsole().print(stderr,
                              QStringLiteral("klokkavard: no lock file can be made, so nothing "
                                             "keeps a second copy from running for this folder: "
                                             "%1\n")
                                  .arg(instance.why()));
        break;
    }

    // The program lives in the tray: closing its last window must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(Pictures::ClockFaceIcon());
    SystemClock clock;
    const std::unique_ptr<Platform> platform = CreateSystemPlatform();
    Application klokkavard(*dir, clock, *platform);
    QObject::connect(&instance, &SingleInstance::showRequested, &klokkavard,
                     &Application::showMainWindow);
    // Logging out, kill, Ctrl+C: the same way out as "Выход".
    const QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::quitRequested, &klokkavard,
                     [&klokkavard] { klokkavard.quitProgram(); });
    klokkavard.Start(instance.holdsFolderLock(), Application::Reading::InBackground);
    if (copied.any())
        klokkavard.tellRemindersCopied(copied);
    return app.exec();
}

} // namespace

int RunKlokkavard(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("klokkavard"));
    return PrintsOnly(argc, argv) ? RunPrintingMode(argc, argv) : RunTrayProgram(argc, argv);
}
