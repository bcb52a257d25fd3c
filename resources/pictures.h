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
inline const QColor DisabledGrey{120, 120, 110}; // the words of a disabled control
inline constexpr int StripHeight = 28;           // 420 twips

// The pixel ratio pictures are drawn at: the highest of the screens, so they stay sharp.
qreal PictureRatio();

// The program's clock face, at the given logical size, sharp at the given pixel ratio.
QPixmap ClockFace(int size, qreal devicePixelRatio = PictureRatio());
QIcon ClockFaceIcon();

// A white cross on a red square, 21 × 21.
QPixmap CloseCross(qreal devicePixelRatio = PictureRatio());

// The icons of the message box, 32 × 32.
enum class MessageIcon
{
    Error = 1,
    DriveWarning = 2,
    SheetCross = 4,
    Door = 6
};
QPixmap MessageIconPicture(MessageIcon icon, qreal devicePixelRatio = PictureRatio());

// The background every window draws: a green title strip over a beige body in a green frame.
void PaintWindowBackground(QPainter &painter, const QRect &rect);

// ---- The reminder editor's picture store ----
//
// The editor shows its radio groups, toggles and spinner arrows with these pictures only;
// the index is the store's slot:
//   0 circle, white          1 circle, light blue           (a member not chosen; pressed)
//   2 circle with a dot      3 circle with a dot, light blue (a member chosen; pressed)
//   4 down arrow, white      5 down arrow, light blue        (at rest; held)
//   6 up arrow, white        7 up arrow, light blue          (at rest; held)
//   8 ticked box, white      9 ticked box, light blue        (ticked; pressed)
//  10 empty box, white      11 empty box, light blue         (not ticked; pressed)
inline constexpr int EditorPictureCount = 12;
inline const QColor PressedBlue{185, 215, 250};

// Picture `index` of the store (0 to EditorPictureCount - 1) at its logical size:
// 12 × 12 circles, 11 × 10 arrows, 13 × 13 boxes. Null for any other index.
QPixmap EditorPicture(int index, qreal devicePixelRatio = PictureRatio());

} // namespace Pictures
