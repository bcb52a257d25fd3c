#include "scheduler/alarmwindows/shutdownwindow.h"

#include "platform/platform.h"
#include "resources/pictures.h"

#include <QLabel>
#include <QPainter>

void CountdownBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, filled, height()), Pictures::PureBlue);
}

ShutdownWindow::ShutdownWindow(Platform &platform, QWidget *parent)
    : ChromeWindow(parent), m_platform(platform)
{
    setObjectName(QStringLiteral("frmOff"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Tw(6360), Tw(2430));
    setTitle(QStringLiteral("Отключение компьютера"), 3615, 3855);

    Label1 = new QLabel(QStringLiteral("До автоматического отключения компьютера осталось "
                                       "несколько секунд.\nРекомендовано закрыть все "
                                       "приложения.\n"),
                        this);
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setGeometry(TwRect(120, 600, 6135, 495));
    // Laid out for a face in which the first sentence takes one line; a wider one would push
    // the second below the label.
    FitLabelFont(Label1);

    picBar = new CountdownBar(this);
    picBar->setGeometry(TwRect(300, 1320, 5775, 200));

    Command1[0] = MakeWordButton(QStringLiteral("Выключить"), TwRect(1200, 1800, 1815, 375), this);
    Command1[1] = MakeWordButton(QStringLiteral("Отмена"), TwRect(3120, 1800, 1815, 375), this);
    // Only a click means "shut down now": the button never holds the focus, so no key presses it.
    Command1[0]->setFocusPolicy(Qt::NoFocus);
    connect(Command1[0], &QPushButton::clicked, this, [this] { m_platform.startShutdown(); });
    connect(Command1[1], &QPushButton::clicked, this, &QWidget::close);
    // Neither Enter nor Escape ever starts the shutdown.
    setDefaultButton(Command1[1]);
    setCancelButton(Command1[1]);
    addClosePicture(5970, 82);
    connect(this, &ChromeWindow::closePictureClicked, this, &QWidget::close);

    // It comes while the user may be typing in another program: it never takes the keyboard.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    SetTopmost(this, true);
    platform.keepOutOfTaskList(this);
    CenterOnScreen(this);
    ShutdownCounter = 0;
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &ShutdownWindow::tick);
    Timer1.start();
}

void ShutdownWindow::tick()
{
    picBar->filled = ShutdownCounter;
    picBar->update();
    ++ShutdownCounter;
    if (ShutdownCounter >= kShutdownTick) {
        Timer1.stop();
        m_platform.startShutdown();
    }
}
