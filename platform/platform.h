#pragma once

#include <memory>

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
};

// The implementation for the system the program was built for.
std::unique_ptr<Platform> CreateSystemPlatform();
