#pragma once

#include "chrome/windowchrome.h"

#include <array>

class Platform;
class QLabel;
class QTimer;

// The countdown bar ("picBar"): a blue rectangle one pixel wider with every tick.
class CountdownBar : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    int filled() const { return m_filled; }
    void setFilled(int pixels);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_filled = 0;
};

// `frmOff`: warns that the computer is about to be switched off and starts the shutdown
// request on the 382nd tick of its 100 ms timer ("Timer1"), 38.2 s after it opened, unless
// the user cancels first or asks for it at once ("Выключить"). Either request is the only
// one: the countdown ends with it and the window closes.
class ShutdownWindow : public ChromeWindow
{
    Q_OBJECT
public:
    static constexpr int kShutdownTick = 382;
    static constexpr int kTickMs = 100;

    explicit ShutdownWindow(Platform &platform, QWidget *parent = nullptr);

    // One tick of the countdown.
    void tick();
    // The ticks so far ("ShutdownCounter").
    int shutdownCounter() const { return m_counter; }

private:
    void shutDown();
    void sayTimeLeft();

    Platform &m_platform;
    int m_counter = 0;
    bool m_requested = false;
    QTimer *m_timer = nullptr;
    CountdownBar *m_bar = nullptr;
    std::array<QPushButton *, 2> m_buttons{}; // "Выключить", "Отмена"
};
