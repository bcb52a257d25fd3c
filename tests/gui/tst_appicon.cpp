// The icon installed for the desktop is an SVG file kept beside the code that draws the same
// face for the tray and the windows; this holds the two together.

#include "resources/pictures.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

class TestAppIcon : public QObject
{
    Q_OBJECT
private slots:
    void svgMatchesDrawnFace_data();
    void svgMatchesDrawnFace();
};

void TestAppIcon::svgMatchesDrawnFace_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16") << 16;
    QTest::newRow("32") << 32;
    QTest::newRow("128") << 128;
}

// Both end in the same painter, but another Qt may round an edge pixel otherwise: a few
// pixels slightly off are allowed, a moved hand, tick or ring or another colour is not.
void TestAppIcon::svgMatchesDrawnFace()
{
    QFETCH(int, size);
    QSvgRenderer svg(QStringLiteral(KLOKKAVARD_ICON_SVG));
    QVERIFY(svg.isValid());
    QImage fromFile(size, size, QImage::Format_ARGB32_Premultiplied);
    fromFile.fill(Qt::transparent);
    QPainter painter(&fromFile);
    svg.render(&painter);
    painter.end();
    const QImage drawn =
        Pictures::ClockFace(size, 1.0).toImage().convertToFormat(fromFile.format());
    QCOMPARE(drawn.size(), fromFile.size());

    int different = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb a = fromFile.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            const int off = std::max({qAbs(qRed(a) - qRed(b)), qAbs(qGreen(a) - qGreen(b)),
                                      qAbs(qBlue(a) - qBlue(b)), qAbs(qAlpha(a) - qAlpha(b))});
            if (off > 8)
                ++different;
        }
    }
    const double share = double(different) / (size * size);
    qInfo("%d of %d pixels differ (%.2f %%)", different, size * size, 100 * share);
    QVERIFY2(share < 0.005, "the SVG icon no longer looks like the drawn clock face");
}

QTEST_MAIN(TestAppIcon)
#include "tst_appicon.moc"
