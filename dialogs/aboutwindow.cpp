/*
 * Builds the About window on ChromeWindow's frame: a clock picture, eight plain-text lines named
 * Label1_<index>, and an Ok button that closes it. Each line sends its mouse events through this
 * window's event filter. Hovering the address line makes it bold and blue, and moving over the
 * background makes it plain again. A left press and release on the same line opens the support
 * mail link and closes the window. The address font is set after the loop, so it replaces whatever
 * FitLabelFont chose for that line.
 */
#include "dialogs/aboutwindow.h"

#include "buildinfo.h"
#include "resources/pictures.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QUrlQuery>

#include <algorithm>

namespace {

// The Label1 index of the address line. The loop keeps that label as m_address, which the
// constructor dereferences next, so the lines table must hold an entry with this index.
constexpr int kAddressLine = 4;

// The address is always underlined; bold alone marks the highlighted state, which
// addressHighlighted reads back.
QFont AddressFont(qreal pointSize, bool bold)
{
    QFont font = SansSerifFont(pointSize);
    font.setUnderline(true);
    font.setBold(bold);
    return font;
}

} // namespace

QUrl SupportMailUrl()
{
    QUrl url(QStringLiteral("mailto:" KLOKKAVARD_SUPPORT_ADDRESS));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("Subject"), QStringLiteral("Klokkavard v.2.x"));
    url.setQuery(query);
    return url;
}

AboutWindow::AboutWindow(QWidget *parent) : ChromeWindow("frmAbout", 5925, 3945, parent)
{
    // Moves with no button pressed must reach mouseMoveEvent, so the highlight can drop when the
    // pointer leaves the lines.
    setMouseTracking(true);
    setTitle(QStringLiteral("О программе"));
    setDialogRole(true);
    enableDragging(6015);
    addClosePicture(5520, 80);

    auto *image1 = new QLabel(this);
    image1->setGeometry(TwRect(240, 660, 480, 480));
    image1->setPixmap(Pictures::ClockFace(32));

    struct Line
    {
        int index; // in its name, "Label1_<index>": the original design numbers the lines so
        QRect place;
        QString text;
    };
    const QString address = QStringLiteral(KLOKKAVARD_SUPPORT_ADDRESS);
    const Line lines[] = {
        {0, TwRect(840, 660, 1935, 255), QStringLiteral("Klokka vard v.2.00.0001")},
        {1, TwRect(840, 900, 1455, 255), QStringLiteral("14 ноября 2002")},
        {2, TwRect(240, 1320, 1455, 255), QStringLiteral("Автор:")},
        {3, TwRect(1800, 1320, 2295, 255), QStringLiteral(KLOKKAVARD_AUTHOR)},
        {9, TwRect(240, 1560, 1455, 255), QStringLiteral("Правообладатель:")},
        {6, TwRect(1800, 1560, 2295, 255), QStringLiteral(KLOKKAVARD_AUTHOR)},
        {8, TwRect(160, 3120, 2055, 255), QStringLiteral("Вопросы и предложения:")},
        {kAddressLine, TwRect(165, 3435, 1815, 255), address},
    };
    for (const Line &line : lines) {
        auto *label = new QLabel(line.text, this);
        label->setTextFormat(Qt::PlainText);
        label->setGeometry(line.place);
        label->setMouseTracking(true);
        // The line's mouse events go to eventFilter, which decides the highlight and the clicks.
        label->installEventFilter(this);
        FitLabelFont(label);
        Named(label, "Label1", line.index);
        if (line.index == kAddressLine)
            m_address = label;
    }
    m_address->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_address->setCursor(Qt::PointingHandCursor);
    m_address->setToolTip(QStringLiteral("Пишите: ") + address);
    // The window's own size in both looks: squeezed into the designed box the address would
    // be unreadable, so the label takes the width of the bold text, into the room left of "Ok".
    m_addressPointSize = font().pointSizeF();
    // The bold look needs the most room, plus 2 px; the label only grows. For example, the
    // designed 1815 twips give Tw(1815) = 121 px, and a bold address 150 px wide makes the label
    // 152 px.
    const int needed =
        QFontMetrics(AddressFont(m_addressPointSize, true), m_address).horizontalAdvance(address) +
        2;
    m_address->resize(std::max(m_address->width(), needed), m_address->height());
    setAddressHighlight(false);

    auto *ok = Named(MakeWordButton(QStringLiteral("Ok"), TwRect(4580, 3380, 1155, 375), this),
                     "Command2");
    connect(ok, &QPushButton::clicked, this, &QWidget::close);
    setDefaultButton(ok);
    SetTopmost(this, true);
}

bool AboutWindow::addressHighlighted() const
{
    return m_address->font().bold();
}

void AboutWindow::setAddressHighlight(bool on)
{
    m_address->setFont(AddressFont(m_addressPointSize, on));
    QPalette pal = m_address->palette();
    pal.setColor(QPalette::WindowText, on ? Pictures::PureBlue : QColor(Qt::black));
    m_address->setPalette(pal);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    // Title layers are labels too, but their events go on to ChromeWindow::eventFilter unchanged.
    const bool isLine = label && !isTitleLayer(label);
    if (isLine && event->type() == QEvent::MouseMove) {
        setAddressHighlight(label == m_address);
        return true; // not on to the window's background
    }
    const auto leftButton = [event](QEvent::Type type) {
        return event->type() == type &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    };
    if (isLine && leftButton(QEvent::MouseButtonPress))
        m_pressedLine = label;
    if (isLine && leftButton(QEvent::MouseButtonRelease)) {
        // A click is a press and a release on the same line: one dragged away is let go.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Qt delivers the release to the label the press went down on, with a position in that
        // label's coordinates. A release outside its rectangle is therefore no click.
        const bool click = m_pressedLine == label && label->rect().contains(at);
        m_pressedLine = nullptr;
        if (click)
            openMailLink();
        return true;
    }
    return ChromeWindow::eventFilter(watched, event);
}

void AboutWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Moves over the lines are consumed by eventFilter, so reaching here means the pointer is off
    // the lines.
    setAddressHighlight(false);
    ChromeWindow::mouseMoveEvent(event);
}

void AboutWindow::openMailLink()
{
    QDesktopServices::openUrl(SupportMailUrl()); // no mail program: nothing happens
    // The window closes whether or not a mail program opened the link.
    close();
}
