#include "scheduler/alarmwindows/shutdownwindow.h"

#include "platform/platform.h"
#include "resources/pictures.h"
#include "scheduler/alarmwindows/alarmwindow.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>

void CountdownBar::setFilled(int pixels)
{
    m_filled = pixels;
    update();
}

void CountdownBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, m_filled, height()), Pictures::PureBlue);
}

ShutdownWindow::ShutdownWindow(Platform &platform, QWidget *parent)
    : ChromeWindow("frmOff", 6360, 2430, parent), m_platform(platform)
{
    setTitle(QStringLiteral("Отключение компьютера"), 3615, 3855);

    auto *warning = Named(new QLabel(QStringLiteral("До автоматического отключения компьютера "
                                                    "осталось несколько секунд.\nРекомендовано "
                                                    "закрыть все приложения.\n"),
                                     this),
                          "Label1");
    warning->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    warning->setWordWrap(true);
    warning->setGeometry(TwRect(120, 600, 6135, 495));
    // Laid out for a face in which the first sentence takes one line; a wider one would push
    // the second below the label.
    FitLabelFont(warning);

    m_bar = Named(new CountdownBar(this), "picBar");
    m_bar->setGeometry(TwRect(300, 1320, 5775, 200));
    sayTimeLeft();

    m_buttons[0] =
        Named(MakeWordButton(QStringLiteral("Выключить"), TwRect(1200, 1800, 1815, 375), this),
              "Command1", 0);
    m_buttons[1] =
        Named(MakeWordButton(QStringLiteral("Отмена"), TwRect(3120, 1800, 1815, 375), this),
              "Command1", 1);
    // Only a click means "shut down now": the button never holds the focus, so no key presses it.
    m_buttons[0]->setFocusPolicy(Qt::NoFocus);
    connect(m_buttons[0], &QPushButton::clicked, this, &ShutdownWindow::shutDown);
    connect(m_buttons[1], &QPushButton::clicked, this, &QWidget::close);
    // Neither Enter nor Escape ever starts the shutdown.
    setDefaultButton(m_buttons[1]);
    setCancelButton(m_buttons[1]);
    addClosePicture(5970, 82);

    MakeAlarmWindow(this, platform);
    m_timer = Named(new QTimer(this), "Timer1");
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &ShutdownWindow::tick);
    m_timer->start();
}

void ShutdownWindow::tick()
{
    m_bar->setFilled(m_counter);
    ++m_counter;
    if (m_counter >= kShutdownTick)
        shutDown();
    else if (m_counter % 10 == 0)
        sayTimeLeft();
}

void ShutdownWindow::sayTimeLeft()
{
    // The bar alone shows it; assistive tools read the seconds left, renewed every second.
    const int seconds = (kShutdownTick - m_counter + 9) / 10;
    m_bar->setAccessibleName(QStringLiteral("До отключения осталось %1 с").arg(seconds));
}

void ShutdownWindow::shutDown()
{
    // Once only: the countdown ends with its request, and the window goes.
    if (m_requested)
        return;
    m_requested = true;
    m_timer->stop();
    m_platform.startShutdown();
    close();
}
