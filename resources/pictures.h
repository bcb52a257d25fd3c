#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

class QPainter;

namespace Pictures {

// The program's colours, all in one place.
inline const QColor StripGreen{0, 128, 64};      // the title strip and the window frames
inline const QColor BodyBeige{245, 235, 205};    // the body of every window but the editor
inline const QColor EditorBeige{234, 230, 211};  // the editor's body
inline const QColor ButtonYellow{255, 255, 192}; // the word buttons
inline const QColor DisabledGrey{120, 120, 110}; // the words of a disabled control
inline const QColor ListBlue{123, 193, 217};     // the ground of the lists
inline const QColor FocusGreen{0, 64, 32};       // the frame of the control with the keyboard,
                                                 // also the border of a focused word button
inline const QColor PressedBlue{185, 215, 250};  // an editor picture while pressed
inline const QColor FrameGrey{128, 128, 128};    // the dark line of the editor's frames

// The word buttons' borders and states beside their ground, ButtonYellow.
inline const QColor ButtonEdge{128, 120, 80};      // the border
inline const QColor ButtonPressed{232, 232, 176};  // the ground while held down
inline const QColor DisabledButton{228, 226, 214}; // the ground while disabled
inline const QColor DisabledEdge{176, 172, 152};   // the border while disabled
// The countdown bar, and the mail address of the About window under the pointer.
inline const QColor PureBlue{0, 0, 255};
inline constexpr int StripHeight = 28; // 420 twips

// The pixel ratio pictures are drawn at: the highest of the screens, so they stay sharp.
qreal PictureRatio();

// The program's clock face, at the given logical size, sharp at the given pixel ratio.
QPixmap ClockFace(int size, qreal devicePixelRatio = PictureRatio());
QIcon ClockFaceIcon();

// A white cross on a red square, 21 × 21.
QPixmap CloseCross(qreal devicePixelRatio = PictureRatio());

// The sound browser's play button: a green triangle to play, a green square to stop; 13 × 13.
enum class PlayerPicture
{
    Play,
    Stop
};
QPixmap PlayerButtonPicture(PlayerPicture picture, qreal devicePixelRatio = PictureRatio());

// The icons of the message box, 32 × 32. The values are the icons' numbers in the original
// design's picture list, which the catalogue's messages refer to.
enum class MessageIcon
{
    Error = 1,
    DriveWarning = 2,
    SheetCross = 4,
    Door = 6
};
QPixmap MessageIconPicture(MessageIcon icon, qreal devicePixelRatio = PictureRatio());

// The background every window draws: a green title strip over the body colour in a green frame.
void PaintWindowBackground(QPainter &painter, const QRect &rect, const QColor &body = BodyBeige);

// ---- The reminder editor's picture store ----

// The editor shows its radio groups, toggles and spinner arrows with these pictures only, each
// white at rest and light blue while pressed or held. The value is the store's slot.
enum EditorPictureSlot : int
{
    CircleEmpty = 0, // a member not chosen
    CircleEmptyPressed = 1,
    CircleChosen = 2, // a member chosen: a circle with a dot
    CircleChosenPressed = 3,
    ArrowDown = 4,
    ArrowDownHeld = 5,
    ArrowUp = 6,
    ArrowUpHeld = 7,
    BoxTicked = 8,
    BoxTickedPressed = 9,
    BoxEmpty = 10,
    BoxEmptyPressed = 11,
    EditorPictureCount = 12
};

// The picture of a slot at its logical size: 12 × 12 circles, 11 × 10 arrows, 13 × 13 boxes.
// Null for any other slot.
QPixmap EditorPicture(int slot, qreal devicePixelRatio = PictureRatio());

} // namespace Pictures
