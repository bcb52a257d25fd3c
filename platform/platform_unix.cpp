// Linux and the other Unix systems: under X11 the window manager does the work (x11desktop.h);
// under Wayland, and offscreen, the window calls do nothing, and on Wayland the program says so.
#include "platform/alarmnotification.h"
#include "platform/platform.h"
#include "platform/sessionbusprobe.h"
#include "platform/shutdowncommand.h"
#include "platform/trayhost.h"
#include "platform/x11desktop.h"

#include <QGuiApplication>
#include <QProcess>

#include <cstdio>

namespace {

class UnixPlatform final : public Platform
{
public:
    void minimiseAllWindows() override { MinimiseAllX11Windows(); }

    bool startShutdown() override
    {
        QProcess process;
        return StartShutdownCommand(process,
                                    {QStringLiteral("systemctl"), QStringLiteral("poweroff")});
    }

    void keepOutOfTaskList(QWidget *window) override { KeepOutOfX11TaskList(window); }

    std::unique_ptr<TrayHost> createTrayHost() override { return CreateX11TrayHost(); }

    int postAlarmNotification(const QString &text, std::function<void()> ok) override
    {
        // Made on first use: most runs never fire a message.
        if (!m_notification)
            m_notification = std::make_unique<AlarmNotification>();
        return m_notification->post(text, std::move(ok));
    }

    void withdrawAlarmNotification(int notification) override
    {
        if (m_notification)
            m_notification->withdraw(notification);
    }

    quintptr activeWindow() const override { return ActiveX11Window(); }
    bool windowOnScreen(quintptr window) const override { return X11WindowViewable(window); }

private:
    std::unique_ptr<AlarmNotification> m_notification;
};

void TellOfWayland()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    std::fputs("klokkavard: running on Wayland without X11: the desktop places the windows, "
               "and keeping windows out of the taskbar or on top and minimising all windows "
               "do nothing here; the desktop may give an alarm window the keyboard, but no "
               "key acts on it until it is clicked; where the desktop has a notification "
               "server, alarm messages are posted to it too.\n",
               stderr);
}

} // namespace

std::unique_ptr<Platform> CreateSystemPlatform()
{
    // Before any window: Qt connects to the bus when the first one is shown.
    constexpr int kBusWait = 3000; // ms, also for a daemon started on the first connection
    if (!SessionBusAnswers(kBusWait)) {
        LeaveSessionBusAlone();
        std::fputs("klokkavard: the session bus does not answer: the D-Bus tray and desktop "
                   "notifications are not used until the program is started again.\n",
                   stderr);
    }
    TellOfWayland();
    return std::make_unique<UnixPlatform>();
}
