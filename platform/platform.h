#pragma once

#include "platform/trayhost.h"

#include <functional>
#include <memory>

class QString;
class QWidget;

// What the operating system does for the program. One implementation per system is chosen
// when the program is built; window tests use a fake.
class Platform
{
public:
    virtual ~Platform() = default;

    // Minimises all windows of other programs; the program's own stay in view. Fire and forget:
    // the system acts on its own time.
    virtual void minimiseAllWindows() = 0;

    // Starts the shutdown request as a separate program and does not wait for it. False when it
    // could not be started; nothing is reported and nothing else changes.
    virtual bool startShutdown() = 0;

    // Keeps the window out of the taskbar and the task switcher, also each time it is shown
    // again. Safe to call any number of times for the same window.
    virtual void keepOutOfTaskList(QWidget *window) = 0;

    // The desktop's notification area, watched for the tray icon.
    virtual std::unique_ptr<TrayHost> createTrayHost() = 0;

    // Posts a fired reminder's message as the desktop's own notification as well, urgent and
    // with a button "Ok" that runs `ok` (also a plain click where the desktop's notifications
    // have no buttons). Each message is a notification of its own; the number returned names
    // it for withdrawAlarmNotification. Where the desktop keeps no window on top (Wayland),
    // this is what shows above the others. Nothing happens where the desktop has no
    // notifications. Never waits for the desktop.
    virtual int postAlarmNotification(const QString &text, std::function<void()> ok) = 0;
    // Takes a notification away (its message window was closed); `ok` is not run after this.
    virtual void withdrawAlarmNotification(int notification) = 0;

    // The window the desktop has given the keyboard, by the system's own name for it, or 0
    // where the program cannot tell (Wayland, Windows).
    virtual quintptr activeWindow() const = 0;
    // Whether a window activeWindow() named is still on screen: not closed, hidden or gone.
    virtual bool windowOnScreen(quintptr window) const = 0;
};

// The implementation for the system the program was built for.
std::unique_ptr<Platform> CreateSystemPlatform();
