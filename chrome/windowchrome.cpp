#include "chrome/windowchrome.h"

#include "resources/pictures.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

PictureButton::PictureButton(const QPixmap &picture, QWidget *parent)
    : QAbstractButton(parent), m_picture(picture)
{
    setFocusPolicy(Qt::NoFocus);
    resize(sizeHint());
}

void PictureButton::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    update();
}

QSize PictureButton::sizeHint() const
{
    return m_picture.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(QPoint(0, 0), m_picture);
}

namespace {

// A window's role for assistive tools: a plain widget would be an unnamed "client" area.
class ChromeWindowAccessible : public QAccessibleWidget
{
public:
    explicit ChromeWindowAccessible(ChromeWindow *window) : QAccessibleWidget(window) {}
    QAccessible::Role role() const override
    {
        return static_cast<const ChromeWindow *>(widget())->hasDialogRole() ? QAccessible::Dialog
                                                                            : QAccessible::Window;
    }
};

QAccessibleInterface *ChromeWindowAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(ChromeWindow::staticMetaObject.className()))
        return new ChromeWindowAccessible(static_cast<ChromeWindow *>(object));
    return nullptr;
}

} // namespace

ChromeWindow::ChromeWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // Once for the program: the factory is asked for every class of a window's ancestry.
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(ChromeWindowAccessibleFactory), true);
    setFont(SansSerifFont(8.25)); // the windows' own default, which their controls take on
    QFont titleFont = SansSerifFont(9.75);
    titleFont.setBold(true);
    // The shadow first, so that the white layer lies over it.
    const std::array<QPoint, 2> places{QPoint(Tw(120), Tw(120)), QPoint(Tw(150), Tw(150))};
    const std::array<QColor, 2> colours{Qt::white, Qt::black};
    for (int i : {1, 0}) {
        auto *label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(titleFont);
        label->move(places[i]);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, colours[i]);
        label->setPalette(pal);
        label->installEventFilter(this);
        m_titleLayers[i] = Named(label, QStringLiteral("Label2"), i);
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now->window() == this)
            m_lastFocus = now;
    });
}

void ChromeWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && isEnabled() && m_lastFocus &&
        m_lastFocus->isEnabled() && !focusWidget())
        m_lastFocus->setFocus(Qt::OtherFocusReason);
}

ChromeWindow::ChromeWindow(const char *formName, int widthTwips, int heightTwips, QWidget *parent)
    : ChromeWindow(parent)
{
    setObjectName(QString::fromLatin1(formName));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Tw(widthTwips), Tw(heightTwips));
}

void ChromeWindow::setTitle(const QString &title)
{
    for (QLabel *label : m_titleLayers) {
        label->setText(title);
        label->adjustSize();
    }
    setWindowTitle(title);
    setAccessibleName(title);
}

void ChromeWindow::setTitle(const QString &title, int whiteWidthTwips, int shadowWidthTwips)
{
    setTitle(title);
    m_titleLayers[0]->resize(Tw(whiteWidthTwips), Tw(255));
    m_titleLayers[1]->resize(Tw(shadowWidthTwips), Tw(255));
}

QString ChromeWindow::title() const
{
    return m_titleLayers[0]->text();
}

bool ChromeWindow::isTitleLayer(const QObject *object) const
{
    return object == m_titleLayers[0] || object == m_titleLayers[1];
}

void ChromeWindow::enableDragging(int widthTwips)
{
    if (!m_dragArea) {
        m_dragArea = Named(new QWidget(this), "Image2");
        m_dragArea->installEventFilter(this);
        m_dragArea->lower(); // under the title layers and the close picture
    }
    m_dragArea->setGeometry(0, 0, Tw(widthTwips), Pictures::StripHeight);
}

PictureButton *ChromeWindow::addClosePicture(int xTwips, int yTwips)
{
    if (!m_close) {
        m_close = Named(new PictureButton(Pictures::CloseCross(), this), "picClose");
        m_close->setToolTip(QStringLiteral("Закрыть окно"));
        m_close->setAccessibleName(QStringLiteral("Закрыть"));
        connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);
    }
    m_close->move(Tw(xTwips), Tw(yTwips));
    m_close->raise();
    return m_close;
}

std::array<QPushButton *, 2> ChromeWindow::addOkCancelButtons(int okLeftTwips, int cancelLeftTwips,
                                                              int topTwips)
{
    const std::array<QString, 2> words{QStringLiteral("Ok"), QStringLiteral("Отмена")};
    const std::array<int, 2> lefts{okLeftTwips, cancelLeftTwips};
    std::array<QPushButton *, 2> buttons{};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = Named(MakeWordButton(words[i], TwRect(lefts[i], topTwips, 1095, 375), this),
                           "Command1", i);
    }
    connect(buttons[1], &QPushButton::clicked, this, &QWidget::close);
    return buttons;
}

void ChromeWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Pictures::PaintWindowBackground(p, rect());
}

bool ChromeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The strip and the title drag the window, with the left button alone. The window manager
    // moves it from the first move on, until the button is released; a second request, made
    // by a move that was already queued, would start a move that no release ends.
    const bool onStrip = m_dragArea && (watched == m_dragArea || isTitleLayer(watched));
    if (onStrip && event->type() == QEvent::MouseButtonPress)
        m_moveStarted = false;
    if (onStrip && event->type() == QEvent::MouseMove) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->buttons() == Qt::LeftButton && windowHandle()) {
            if (!m_moveStarted)
                m_moveStarted = startMove(static_cast<QWidget *>(watched), *mouse);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool ChromeWindow::startMove(QWidget *under, const QMouseEvent &mouse)
{
    // The window manager is told where the move starts as Qt believes the window to be. Just
    // after a window was mapped Qt may still believe it where it was asked to be (seen under
    // openbox on a busy machine), and the window would jump by the difference: Qt is told
    // first where the pointer shows the window to be.
    QWindow *window = windowHandle();
    const QPoint topLeft =
        mouse.globalPosition().toPoint() - under->mapTo(this, mouse.position().toPoint());
    if (window->position() != topLeft)
        window->setPosition(topLeft);
    return window->startSystemMove();
}

void ChromeWindow::keyPressEvent(QKeyEvent *event)
{
    const auto press = [](QAbstractButton *button) {
        if (button && button->isVisible() && button->isEnabled())
            button->click();
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A focused button takes Enter for itself; elsewhere it means the default button.
        if (auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
            focused && focused->isVisible())
            focused->click();
        else
            press(m_defaultButton);
        return;
    case Qt::Key_Escape:
        if (m_cancelButton)
            press(m_cancelButton);
        else
            close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

QFont SansSerifFont(qreal pointSize)
{
    // The windows were laid out for "MS Sans Serif". Where it is missing, a face with Arial's
    // widths keeps the texts in their places (the set-up installs Liberation Sans); DejaVu
    // Sans, much wider, is the last resort.
    QFont font(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                           QStringLiteral("DejaVu Sans")});
    font.setPointSizeF(pointSize);
    return font;
}

QFont ListFont()
{
    QFont font(QStringList{QStringLiteral("Fixedsys"), QStringLiteral("DejaVu Sans Mono")});
    font.setPointSizeF(9.75);
    return font;
}

QFont MessageFont()
{
    QFont font(QStringList{QStringLiteral("Comic Sans MS"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(12);
    return font;
}

qreal FittingPointSize(const QFont &font, const QString &text, const QRect &box, int flags,
                       QPaintDevice *device)
{
    QFont trial = font;
    qreal size = font.pointSizeF();
    for (; size > 6; size -= 0.25) {
        trial.setPointSizeF(size);
        const QRect needed = QFontMetrics(trial, device).boundingRect(box, flags, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    return size;
}

void FitLabelFont(QLabel *label)
{
    QFont font = label->font();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    font.setPointSizeF(
        FittingPointSize(font, label->text().trimmed(), label->contentsRect(), flags, label));
    label->setFont(font);
}

void SetTopmost(QWidget *window, bool on)
{
    const bool visible = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setAttribute(Qt::WA_ShowWithoutActivating, on);
    if (visible)
        window->show(); // changing the flags hides a shown window
}

namespace {

// Lies over its list, lets the mouse through, and draws the frame while the list has the focus.
class FocusFrame : public QWidget
{
public:
    explicit FocusFrame(QWidget *list) : QWidget(list), m_list(list)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(list->rect());
        raise();
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(m_list->rect());
            raise();
            break;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            update();
            break;
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!m_list->hasFocus())
            return;
        QPainter p(this);
        p.setPen(QPen(Pictures::FocusGreen, 2));
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QWidget *m_list;
};

} // namespace

void MarkFocus(QWidget *list)
{
    new FocusFrame(list);
}

QPushButton *MakeWordButton(const QString &word, const QRect &geometry, QWidget *parent)
{
    auto *button = new QPushButton(word, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    button->setFont(SansSerifFont(8.25));
    // A style sheet, not the palette: every widget style honours it.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: 1px solid %2; }"
                       "QPushButton:pressed { background: %3; }"
                       "QPushButton:focus { border: 2px solid %4; }"
                       "QPushButton:disabled { background: %5; color: %6; border-color: %7; }")
            .arg(Pictures::ButtonYellow.name(), Pictures::ButtonEdge.name(),
                 Pictures::ButtonPressed.name(), Pictures::FocusGreen.name(),
                 Pictures::DisabledButton.name(), Pictures::DisabledGrey.name(),
                 Pictures::DisabledEdge.name()));
    return button;
}

void ShowInFront(QWidget *window, bool activate)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    if (activate)
        window->activateWindow();
}

QString ToDisplayText(const QString &text)
{
    QString shown = text;
    return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

QString FromDisplayText(const QString &shown)
{
    QString text = shown;
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

void CenterOnScreen(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    // A window larger than the screen keeps its top-left corner, with its title, in view.
    window->move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
}
