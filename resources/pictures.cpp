/*
 * Draws every picture the program shows with QPainter. Each function makes a transparent canvas
 * sized for the requested pixel ratio, draws its shapes in logical units and returns the pixmap.
 * The editor's twelve slot pictures are chosen by ranges whose bounds are the EditorPictureSlot
 * values, so reordering that enum changes which painter runs. PaintWindowBackground instead paints
 * straight onto the caller's painter.
 */
#include "resources/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>

#include <initializer_list>

namespace Pictures {

namespace {

QPixmap Canvas(int w, int h, qreal dpr)
{
    QPixmap pixmap(qCeil(w * dpr), qCeil(h * dpr));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A closed outline through the corners, in their order.
QPainterPath Outline(std::initializer_list<QPointF> corners)
{
    QPainterPath path;
    // Starts at the first corner, so the list must hold at least one; every caller here passes
    // three or four.
    path.moveTo(*corners.begin());
    for (auto corner = corners.begin() + 1; corner != corners.end(); ++corner)
        path.lineTo(*corner);
    path.closeSubpath();
    return path;
}

} // namespace

qreal PictureRatio()
{
    // Starting at 1.0 keeps the ratio at least 1, and at exactly 1 when no screen is listed.
    qreal ratio = 1.0;
    for (const QScreen *screen : QGuiApplication::screens())
        ratio = qMax(ratio, screen->devicePixelRatio());
    return ratio;
}

QPixmap ClockFace(int size, qreal devicePixelRatio)
{
    QPixmap pixmap = Canvas(size, size, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The face is designed on a 32 × 32 grid; a size of 16 scales it by 0.5, and 256 scales it by
    // 8.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0, 90, 45), 2));
    p.setBrush(QColor(255, 250, 225));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setPen(QPen(Qt::black, 1.2));
    // Twelve hour ticks, 30° apart. x uses sine and y subtracts cosine, so h = 0 points straight
    // up and the angle runs clockwise.
    for (int h = 0; h < 12; ++h) {
        const qreal a = h * M_PI / 6;
        // The ticks at 12, 3, 6 and 9 start nearer the centre (radius 10 instead of 11.5), so they
        // are longer; all of them end at radius 13.
        const qreal r1 = h % 3 == 0 ? 10 : 11.5;
        p.drawLine(QPointF(16 + r1 * qSin(a), 16 - r1 * qCos(a)),
                   QPointF(16 + 13 * qSin(a), 16 - 13 * qCos(a)));
    }
    p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(16, 8)); // twelve o'clock
    p.setPen(QPen(QColor(200, 0, 0), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(23, 19)); // the minute hand, twenty past
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(16, 16), 1.6, 1.6);
    return pixmap;
}

QIcon ClockFaceIcon()
{
    QIcon icon;
    // Adds one pixmap per size at ratio 1, so the icon can pick the closest size instead of
    // scaling a single picture.
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(ClockFace(size, 1.0));
    return icon;
}

QPixmap CloseCross(qreal devicePixelRatio)
{
    QPixmap pixmap = Canvas(21, 21, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The red fills the whole square; the white strokes run from 6 to 15, leaving a 6-pixel margin
    // on each side.
    p.fillRect(QRectF(0, 0, 21, 21), QColor(210, 30, 30));
    p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6, 6), QPointF(15, 15));
    p.drawLine(QPointF(15, 6), QPointF(6, 15));
    return pixmap;
}

QPixmap PlayerButtonPicture(PlayerPicture picture, qreal devicePixelRatio)
{
    QPixmap pixmap = Canvas(13, 13, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(FocusGreen, 1, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
    p.setBrush(StripGreen);
    if (picture == PlayerPicture::Play)
        p.drawPath(Outline({{2.5, 1.5}, {11.5, 6.5}, {2.5, 11.5}}));
    else
        p.drawRect(QRectF(2.5, 2.5, 8, 8));
    return pixmap;
}

QPixmap MessageIconPicture(MessageIcon icon, qreal devicePixelRatio)
{
    QPixmap pixmap = Canvas(32, 32, devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPen whiteCross(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap);
    const QPen redCross(QColor(210, 0, 0), 3, Qt::SolidLine, Qt::RoundCap);
    // There is no default branch: a value outside the four listed icons returns the transparent
    // canvas unchanged.
    switch (icon) {
    case MessageIcon::Error: // a red disc with a white cross
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 20, 20));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(whiteCross);
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        break;
    case MessageIcon::DriveWarning: { // a disk drive with a yellow warning triangle
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(190, 190, 190));
        // The .5 offsets put 1-pixel outlines on pixel centres, so they stay one crisp pixel wide
        // instead of smearing over two.
        p.drawRect(QRectF(1.5, 12.5, 26, 12));
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(5.5, 16.5, 14, 2));
        p.setBrush(QColor(255, 210, 0));
        p.drawPath(Outline({{23, 9}, {31, 28}, {15, 28}}));
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(23, 15), QPointF(23, 22));
        p.drawPoint(QPointF(23, 25.5));
        break;
    }
    case MessageIcon::SheetCross: // a sheet of paper with a red cross and a pencil
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 2.5, 18, 25));
        p.setPen(QPen(QColor(150, 150, 150), 1));
        for (int y = 8; y <= 20; y += 4)
            p.drawLine(QPointF(8, y), QPointF(21, y));
        p.setPen(redCross);
        p.drawLine(QPointF(9, 9), QPointF(20, 21));
        p.drawLine(QPointF(20, 9), QPointF(9, 21));
        p.setPen(QPen(QColor(230, 160, 30), 3.5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(30, 14), QPointF(18, 29));
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(QPointF(18.5, 28.5), QPointF(16.5, 31));
        break;
    case MessageIcon::Door: { // an open door with a red arrow going in
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(60, 40, 20));
        p.drawRect(QRectF(14.5, 2.5, 14, 27));
        p.setBrush(QColor(170, 110, 50));
        p.drawPath(Outline({{14.5, 2.5}, {22, 6}, {22, 31}, {14.5, 29.5}})); // the door's leaf
        p.setPen(QPen(QColor(210, 0, 0), 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(1, 17), QPointF(17, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 0, 0));
        p.drawPath(Outline({{20, 17}, {13, 11}, {13, 23}})); // the arrow's head
        break;
    }
    }
    return pixmap;
}

void PaintWindowBackground(QPainter &painter, const QRect &rect, const QColor &body)
{
    painter.fillRect(rect, body);
    // The strip spans the full width at StripHeight from the top; the frame is then drawn over
    // strip and body alike.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), StripHeight), StripGreen);
    painter.setPen(QPen(StripGreen, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset by one so that the 2-pixel pen, centred on the path, covers the outermost two pixels
    // of the rect instead of half of it falling outside.
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
}

// ---- The reminder editor's picture store ----

namespace {

void PaintCircle(QPainter &p, bool pressed, bool dot)
{
    p.setPen(QPen(QColor(96, 96, 96), 1));
    p.setBrush(pressed ? PressedBlue : QColor(Qt::white));
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(6, 6), 2.25, 2.25);
    }
}

void PaintArrow(QPainter &p, bool pressed, bool up)
{
    p.fillRect(QRectF(0, 0, 11, 10), pressed ? PressedBlue : QColor(Qt::white));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 10, 9));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Pointing up, the apex is at the top and the base at y = 7; pointing down, the base is at y =
    // 3 and the apex at 7.5.
    p.drawPath(up ? Outline({{5.5, 2.5}, {9, 7}, {2, 7}}) : Outline({{2, 3}, {9, 3}, {5.5, 7.5}}));
}

void PaintBox(QPainter &p, bool pressed, bool ticked)
{
    p.fillRect(QRectF(0, 0, 13, 13), pressed ? PressedBlue : QColor(Qt::white));
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 12, 12));
    if (ticked) {
        p.setPen(QPen(Qt::black, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF tick[] = {{3, 6.5}, {5.5, 9.2}, {10, 3.5}};
        p.drawPolyline(tick, 3);
    }
}

} // namespace

QPixmap EditorPicture(int slot, qreal devicePixelRatio)
{
    // Any slot outside 0 to 11 gives a null pixmap.
    if (slot < 0 || slot >= EditorPictureCount)
        return QPixmap();
    // The slots come in pairs, at rest and pressed, in the order circles, arrows, boxes.
    const bool pressed = slot % 2 == 1;
    // Slot ranges pick the kind: 0–3 are circles, 4–7 arrows and 8–11 boxes. Slot 7, ArrowUpHeld,
    // is odd so it is pressed, is below 8 so it is 11 × 10, and is at least 6 so it points up.
    const QSize size = slot < ArrowDown   ? QSize(12, 12)
                       : slot < BoxTicked ? QSize(11, 10)
                                          : QSize(13, 13);
    QPixmap pixmap = Canvas(size.width(), size.height(), devicePixelRatio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (slot < ArrowDown)
        PaintCircle(p, pressed, slot >= CircleChosen);
    else if (slot < BoxTicked)
        PaintArrow(p, pressed, slot >= ArrowUp);
    else
        PaintBox(p, pressed, slot < BoxEmpty);
    return pixmap;
}

} // namespace Pictures
