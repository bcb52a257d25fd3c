#pragma once

#include "scheduler/alarmactions.h"

#include <QPointer>

class Platform;
class ShutdownWindow;
class SignalWindow;

// Carries out what a fired reminder asks for with the program's own windows: one message
// window with its player, one countdown window, and the desktop's minimise-all.
class WindowAlarmActions final : public AlarmActions
{
public:
    explicit WindowAlarmActions(Platform &platform);
    ~WindowAlarmActions() override;

    void minimiseAllWindows() override;
    void showMessage(const QString &text) override;
    void showLateMessage(const QString &text, const QTime &due) override;
    void playSound(const QString &soundSpec) override;
    void showShutdownCountdown() override;

    SignalWindow *signalWindow() const;
    ShutdownWindow *shutdownWindow() const;

private:
    SignalWindow &ensureSignalWindow();

    Platform &m_platform;
    QPointer<SignalWindow> m_signal;
    QPointer<ShutdownWindow> m_off;
};
