/*
 * Parses the command line and picks a mode: an error or --version is answered before any Qt
 * application object exists; --help and --list run under a console QCoreApplication, resolve the
 * program directory and print; otherwise a QApplication is made, the single-instance claim decides
 * whether this copy runs, and an Application on the system clock and platform is started before
 * the event loop. Exit status 2 means a bad command line or no usable program directory.
 */
#include "app/klokkavardapp.h"

#include "app/application.h"
#include "app/commandline.h"
#include "app/programdirectory.h"
#include "app/singleinstance.h"
#include "buildinfo.h"
#include "platform/platform.h"
#include "reminders/remindertable.h"
#include "resources/pictures.h"
#include "scheduler/clock.h"
#include "scheduler/soundmodule.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

namespace {

// Writes the text as UTF-8 bytes straight to the stream, with no conversion to the local code
// page.
void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Argument 0, the program name, is kept: the parser takes the first entry as the program's own
// name.
QStringList Arguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// The folder that holds msg, or nothing after telling why on stderr. Needs the application
// object for the executable's folder.
std::optional<QString> ProgramDir(const CommandLine &cl)
{
    QString error;
    // A failed resolution comes back empty, with its reason in error.
    const std::optional<QString> dir = ResolveProgramDir(
        cl.dir, DefaultProgramDir(QCoreApplication::applicationDirPath()), &error);
    if (!dir)
        Print(stderr, QStringLiteral("klokkavard: %1\n").arg(error));
    return dir;
}

} // namespace

int RunKlokkavard(int argc, char **argv)
{
    const CommandLine cl = ParseCommandLine(Arguments(argc, argv));
    if (!cl.error.isEmpty()) {
        Print(stderr, QStringLiteral("klokkavard: %1\n").arg(cl.error));
        return 2;
    }
    if (cl.version) {
        Print(stdout, QStringLiteral("klokkavard " KLOKKAVARD_VERSION "\n"));
        return 0;
    }
    // Set before either application object is made, so every mode resolves its folder under the
    // same name.
    QCoreApplication::setApplicationName(QStringLiteral("klokkavard"));
    if (cl.help || cl.list) {
        QCoreApplication app(argc, argv);
        const std::optional<QString> dir = ProgramDir(cl);
        if (!dir)
            return 2;
        if (cl.help) {
            // Looked up only to report it: an empty file name means no module was found.
            const QString module = SoundModule(SoundModule::ProgramModuleFiles()).moduleFile();
            Print(stdout, cl.helpText + QStringLiteral("\nReminders are kept in: %1\n")
                                            .arg(QDir::toNativeSeparators(MsgFolder(*dir))));
            Print(stdout, QStringLiteral("Sound module: %1\n")
                              .arg(module.isEmpty() ? QStringLiteral("none, sounds are unavailable")
                                                    : QDir::toNativeSeparators(module)));
            return 0;
        }
        if (cl.verbose)
            Print(stdout,
                  QStringLiteral("Program directory: %1\n").arg(QDir::toNativeSeparators(*dir)));
        return PrintReminderList(*dir);
    }

    QApplication app(argc, argv);
    const std::optional<QString> dir = ProgramDir(cl);
    if (!dir)
        return 2;
    SingleInstance instance(*dir);
    switch (instance.claim()) {
    case SingleInstance::Claim::Claimed:
        break;
    case SingleInstance::Claim::HandedOver: // the running program shows its window instead
        if (!instance.why().isEmpty())
            Print(stderr, QStringLiteral("klokkavard: %1\n").arg(instance.why()));
        return 0;
    // Start-up goes on all the same, with only the warning on stderr.
    case SingleInstance::Claim::Unguarded:
        Print(stderr, QStringLiteral("klokkavard: no lock file can be made, so nothing keeps a "
                                     "second copy from running for this folder: %1\n")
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
    // Runs before exec: with the default Reading::Now the reminders are read and the start-up pass
    // is done before the event loop turns.
    klokkavard.Start();
    return app.exec();
}
