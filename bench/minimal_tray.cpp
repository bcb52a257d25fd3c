// The smallest Qt Widgets program with a tray icon: the yardstick for the start-up time and the
// idle cost of klokkavard. A double-click on the icon ends it, so that end-to-end runs can check
// that clicks reach the icon.
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// A plain 32 × 32 clock face, the same size as the program's own icon.
QPixmap Face()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    painter.drawLine(QPointF(16, 16), QPointF(16, 7));
    painter.drawLine(QPointF(16, 16), QPointF(23, 16));
    return pixmap;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);

    QSystemTrayIcon tray{QIcon(Face())};
    tray.setToolTip(QStringLiteral("minimal_tray"));
    QObject::connect(&tray, &QSystemTrayIcon::activated, &app,
                     [](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             QCoreApplication::quit();
                     });
    tray.show();
    return app.exec();
}
