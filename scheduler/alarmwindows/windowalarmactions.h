#pragma once

#include "scheduler/alarmactions.h"
#include "scheduler/alarmwindows/soundmodule.h"

#include <QPointer>

class Platform;
class ShutdownWindow;
class SignalWindow;

// Carries out what a fired reminder asks for with the program's own windows: one message
// window with its player, one countdown window, and the desktop's minimise-all.
class WindowAlarmActions final : public AlarmActions
{
public:
    // A relative sound path is taken relative to programDir; the player comes from the sound
    // module found among soundModules when the first sound plays.
    explicit WindowAlarmActions(
        Platform &platform, const QString &programDir = QString(),
        const QStringList &soundModules = SoundModule::ProgramModuleFiles());
    ~WindowAlarmActions() override;

    void minimiseAllWindows() override;
    void showMessage(const QString &text) override;
    void showLateMessage(const QString &text, const QTime &due) override;
    void playSound(const QString &soundSpec) override;
    void showShutdownCountdown() override;

    SignalWindow *signalWindow() const;
    ShutdownWindow *shutdownWindow() const;
    SoundModule &soundModule() { return m_sounds; }

private:
    SignalWindow &ensureSignalWindow();

    Platform &m_platform;
    QString m_programDir;
    SoundModule m_sounds;
    QPointer<SignalWindow> m_signal;
    QPointer<ShutdownWindow> m_off;
};
