#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <array>

class QLabel;
class QMouseEvent;

// Places and sizes are designed in twips, 15 to a logical pixel; a twips figure is rounded to
// the nearest pixel.
constexpr int Tw(int twips)
{
    return (twips + 7) / 15;
}
inline QRect TwRect(int x, int y, int w, int h)
{
    return QRect(Tw(x), Tw(y), Tw(w), Tw(h));
}

// Gives a control the name the original design gives it, with "_<index>" appended for a
// member of a control array; returns the control.
template <typename T> T *Named(T *control, const QString &name, int index = -1)
{
    control->setObjectName(index < 0 ? name : name + u'_' + QString::number(index));
    return control;
}

// A flat clickable picture: the close cross.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(const QPixmap &picture, QWidget *parent = nullptr);
    void setPicture(const QPixmap &picture);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QPixmap m_picture;
};

// The look every window shares: no system title bar, the drawn background with its green
// title strip, the title written twice (a white layer over a black shadow), dragging by the
// strip with the left button alone, and an optional close picture.
//
// A window's controls are private. Each has the object name the original design gives it,
// with "_<index>" for a member of a control array ("Command1_0"), so tests and tools find it
// with findChild; docs/naming.md lists the names.
class ChromeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ChromeWindow(QWidget *parent = nullptr);
    // A window that goes away when closed, with its name in the design (`formName`) and its
    // fixed size in twips.
    ChromeWindow(const char *formName, int widthTwips, int heightTwips, QWidget *parent = nullptr);

    // Both layers, the system title and the accessible name get the same text, so the window
    // manager and assistive tools know the window by what it shows. The layers are as wide as the
    // text, or as the designed widths where a window gives them.
    void setTitle(const QString &title);
    void setTitle(const QString &title, int whiteWidthTwips, int shadowWidthTwips);
    QString title() const;

    // Assistive tools are told the window is a frame, or a dialog where it asks or tells
    // something and then goes.
    void setDialogRole(bool dialog) { m_dialogRole = dialog; }
    bool hasDialogRole() const { return m_dialogRole; }

    // The invisible drag area ("Image2") across the strip, `widthTwips` wide.
    void enableDragging(int widthTwips);
    bool isDraggable() const { return m_dragArea != nullptr; }

    // The close picture ("picClose") at a place in twips; a click closes the window.
    PictureButton *addClosePicture(int xTwips, int yTwips);
    PictureButton *closePicture() const { return m_close; }

    // Enter presses the default button; Escape presses the cancel button, or closes the
    // window when it has none.
    void setDefaultButton(QAbstractButton *button) { m_defaultButton = button; }
    void setCancelButton(QAbstractButton *button) { m_cancelButton = button; }

protected:
    // The word buttons "Ok" and "Отмена" ("Command1_0", "Command1_1"), 1095 by 375 twips, at
    // their left edges and their top; "Отмена" closes the window.
    std::array<QPushButton *, 2> addOkCancelButtons(int okLeftTwips, int cancelLeftTwips,
                                                    int topTwips);

    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

    // Whether `object` is one of the title's two layers.
    bool isTitleLayer(const QObject *object) const;

private:
    bool startMove(QWidget *under, const QMouseEvent &mouse);

    std::array<QLabel *, 2> m_titleLayers{}; // [0] the white layer, [1] the black shadow
    QAbstractButton *m_defaultButton = nullptr;
    QAbstractButton *m_cancelButton = nullptr;
    QWidget *m_dragArea = nullptr;
    bool m_moveStarted = false; // the system move of the present press has been asked for
    PictureButton *m_close = nullptr;
    bool m_dialogRole = false;
    // The control that had the keyboard last: a disabled window loses its focus, and gets it
    // back there when another window it waited for (a question, the editor) is done.
    QPointer<QWidget> m_lastFocus;
};

// The fonts, each requested by the name the windows were laid out for, with a Cyrillic-capable
// fallback: the sans-serif of every window, the main list's, the alarm message's.
QFont SansSerifFont(qreal pointSize);
QFont ListFont();
QFont MessageFont();

// The largest size, down from the font's own and no smaller than 6 points, at which `text`
// fits `box` when drawn with `flags` (alignment and word wrap) on `device`.
qreal FittingPointSize(const QFont &font, const QString &text, const QRect &box, int flags,
                       QPaintDevice *device = nullptr);

// Makes a label's font smaller where its text would not fit its place whole: the designed
// face may be missing and the one standing in for it wider.
void FitLabelFont(QLabel *label);

// Keeps a window above the windows of other programs, shown without taking the focus.
void SetTopmost(QWidget *window, bool on);

// The light-yellow buttons carrying a word ("Ok", "Да", "Нет" …).
QPushButton *MakeWordButton(const QString &word, const QRect &geometry, QWidget *parent);

// Draws a plain frame (2 px, the buttons' dark green focus colour) around a list or a tree
// while it has the keyboard, whatever the widget style draws, also when the list is empty.
void MarkFocus(QWidget *list);

// Shows a window in front again, also one that minimise-all has minimised; with `activate` it
// also takes the keyboard.
void ShowInFront(QWidget *window, bool activate = false);

// Texts keep their line breaks as CR LF, as reminder files and the message catalogue hold
// them; a window shows plain line feeds. A lone CR is a line break too.
QString ToDisplayText(const QString &text);
QString FromDisplayText(const QString &shown);

// Centres a window on the screen it is on (or the primary screen), within the screen's
// available area; one larger than that area starts at its top or left edge.
void CenterOnScreen(QWidget *window);
