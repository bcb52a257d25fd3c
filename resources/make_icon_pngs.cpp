// Renders the clock face into the PNG sizes an icon theme wants: make_icon_pngs OUTDIR.

#include "resources/pictures.h"

#include <QDir>
#include <QGuiApplication>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen"); // no display at build time
    QGuiApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1").arg(size);
        if (!out.mkpath(folder) || !Pictures::ClockFace(size, 1.0).save(
                                       out.filePath(folder + QStringLiteral("/klokkavard.png"))))
            return 1;
    }
    return 0;
}
