#include "app/klokkavardapp.h"

#include "app/commandline.h"
#include "buildinfo.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

void Print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

QStringList Arguments(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

} // namespace

int RunKlokkavard(int argc, char **argv)
{
    const CommandLine cl = ParseCommandLine(Arguments(argc, argv));
    if (!cl.error.isEmpty()) {
        Print(stderr, QStringLiteral("klokkavard: %1\n").arg(cl.error));
        return 2;
    }
    if (cl.help) {
        Print(stdout, cl.helpText);
        return 0;
    }
    if (cl.version) {
        Print(stdout, QStringLiteral("klokkavard " KLOKKAVARD_VERSION "\n"));
        return 0;
    }
    if (cl.list) {
        QCoreApplication app(argc, argv);
        QString error;
        const std::optional<QString> dir =
            ResolveProgramDir(cl.dir, QCoreApplication::applicationDirPath(), &error);
        if (!dir) {
            Print(stderr, QStringLiteral("klokkavard: %1\n").arg(error));
            return 2;
        }
        return PrintReminderList(*dir);
    }

    QApplication app(argc, argv);
    QString error;
    const std::optional<QString> dir =
        ResolveProgramDir(cl.dir, QCoreApplication::applicationDirPath(), &error);
    if (!dir) {
        Print(stderr, QStringLiteral("klokkavard: %1\n").arg(error));
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Klokkavard"));
    window.show();
    return app.exec();
}
