#include "scheduler/alarmwindows/windowalarmactions.h"

#include "platform/platform.h"
#include "scheduler/alarmwindows/shutdownwindow.h"
#include "scheduler/alarmwindows/signalwindow.h"

WindowAlarmActions::WindowAlarmActions(Platform &platform, const QString &programDir,
                                       const QStringList &soundModules)
    : m_platform(platform), m_programDir(programDir), m_sounds(soundModules)
{}

WindowAlarmActions::~WindowAlarmActions()
{
    delete m_signal.data();
    delete m_off.data();
}

SignalWindow *WindowAlarmActions::signalWindow() const
{
    return m_signal;
}

ShutdownWindow *WindowAlarmActions::shutdownWindow() const
{
    return m_off;
}

void WindowAlarmActions::minimiseAllWindows()
{
    m_platform.minimiseAllWindows();
}

SignalWindow &WindowAlarmActions::ensureSignalWindow()
{
    if (!m_signal) {
        m_signal = new SignalWindow(m_platform, m_sounds, m_programDir);
        QObject::connect(m_signal, &QObject::destroyed,
                         [platform = &m_platform] { platform->withdrawAlarmNotification(); });
    }
    return *m_signal;
}

void WindowAlarmActions::showMessage(const QString &text)
{
    showLateMessage(text, QTime());
}

void WindowAlarmActions::showLateMessage(const QString &text, const QTime &due)
{
    SignalWindow &window = ensureSignalWindow();
    window.setMessage(text, due);
    ShowInFront(&window);
    // Also where the window cannot be kept on top; its "Ok" is the window's.
    m_platform.postAlarmNotification(text, [window = m_signal] {
        if (window)
            window->close();
    });
}

void WindowAlarmActions::playSound(const QString &soundSpec)
{
    ensureSignalWindow().playSound(soundSpec);
}

void WindowAlarmActions::showShutdownCountdown()
{
    // A countdown already running is only shown again; it goes on from where it stands.
    if (!m_off)
        m_off = new ShutdownWindow(m_platform);
    ShowInFront(m_off);
}
