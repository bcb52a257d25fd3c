#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace Pictures {

// Colours every window shares.
inline const QColor StripGreen{0, 128, 64};
inline const QColor BodyBeige{245, 235, 205};
inline const QColor ButtonYellow{255, 255, 192};
inline constexpr int StripHeight = 28; // 420 twips

// The pixel ratio pictures are drawn at: the highest of the screens, so they stay sharp.
qreal PictureRatio();

// The program's clock face, at the given logical size, sharp at the given pixel ratio.
QPixmap ClockFace(int size, qreal devicePixelRatio = PictureRatio());
QIcon ClockFaceIcon();

// A white cross on a red square, 21 × 21.
QPixmap CloseCross(qreal devicePixelRatio = PictureRatio());

// The icons of the message box, 32 × 32.
enum class MessageIcon { Error = 1, DriveWarning = 2, SheetCross = 4, Door = 6 };
QPixmap MessageIconPicture(MessageIcon icon, qreal devicePixelRatio = PictureRatio());

// The background every window draws: a green title strip over a beige body in a green frame.
void PaintWindowBackground(QPainter &painter, const QRect &rect);

} // namespace Pictures
