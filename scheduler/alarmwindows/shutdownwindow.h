#pragma once

#include "chrome/windowchrome.h"

#include <QTimer>

#include <array>

class Platform;
class QLabel;

// The countdown bar of `frmOff`: a blue rectangle as wide as the ticks so far.
class CountdownBar : public QWidget
{
public:
    using QWidget::QWidget;
    int filled = 0;

protected:
    void paintEvent(QPaintEvent *) override;
};

// `frmOff`: warns that the computer is about to be switched off and starts the shutdown
// request on the 382nd tick of its 100 ms timer, unless the user cancels first.
class ShutdownWindow : public ChromeWindow
{
    Q_OBJECT
public:
    static constexpr int kShutdownTick = 382;

    explicit ShutdownWindow(Platform &platform, QWidget *parent = nullptr);

    // One tick of `Timer1`.
    void tick();

    int ShutdownCounter = 0;
    QTimer Timer1;
    QLabel *Label1 = nullptr;
    CountdownBar *picBar = nullptr;
    std::array<QPushButton *, 2> Command1{}; // "Выключить", "Отмена"

private:
    Platform &m_platform;
};
