// Windows: the shell's own keyboard shortcut and the shutdown program.
#include "platform/platform.h"
#include "platform/shutdowncommand.h"

#include <QProcess>
#include <QWidget>

#include <windows.h>

namespace {

// The taskbar's notification area is always there, reports double-clicks, and Qt puts its
// icons up again itself when Explorer restarts.
class WindowsTrayHost final : public TrayHost
{
public:
    bool available() const override { return true; }
    void iconPutUp() override {}
    bool activatesOnClick() const override { return false; }
    bool iconLost() override { return false; }
};

constexpr BYTE kWindowsKey = 0x5B; // VK_LWIN
constexpr BYTE kMKey = 0x4D;

class WindowsPlatform final : public Platform
{
public:
    void minimiseAllWindows() override
    {
        // Windows key + M. The M key is never released, as the shortcut has always been sent.
        // The shell minimises only windows that can be minimised: the alarm windows, frameless
        // tool windows without a minimise box, stay in view, so nothing is shown again after.
        keybd_event(kWindowsKey, 0, 0, 0);
        keybd_event(kMKey, 0, 0, 0);
        keybd_event(kWindowsKey, 0, KEYEVENTF_KEYUP, 0);
    }

    bool startShutdown() override
    {
        // shutdown.exe is a console program: its window opens minimised instead of in front.
        QProcess process;
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
            args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
            args->startupInfo->wShowWindow = static_cast<WORD>(SW_SHOWMINIMIZED);
        });
        return StartShutdownCommand(process, {QStringLiteral("shutdown"), QStringLiteral("/s"),
                                              QStringLiteral("/t"), QStringLiteral("0")});
    }

    void keepOutOfTaskList(QWidget *window) override
    {
        // A tool window (WS_EX_TOOLWINDOW) has no taskbar button and is left out of Alt+Tab.
        if (!window)
            return;
        window = window->window();
        const Qt::WindowFlags flags = window->windowFlags();
        if ((flags & Qt::WindowType_Mask) == Qt::Tool)
            return;
        // Changing the flags hides a shown window.
        const bool wasVisible = window->isVisible();
        window->setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Tool);
        if (wasVisible)
            window->show();
    }

    std::unique_ptr<TrayHost> createTrayHost() override
    {
        return std::make_unique<WindowsTrayHost>();
    }

    // The message window stays on top of every other window here.
    int postAlarmNotification(const QString &, std::function<void()>) override { return 0; }
    void withdrawAlarmNotification(int) override {}

    // Windows activates the next window when the active one closes, as it would on a switch
    // by the user: which of the two happened is not told apart here.
    quintptr activeWindow() const override { return 0; }
    bool windowOnScreen(quintptr) const override { return false; }
};

} // namespace

std::unique_ptr<Platform> CreateSystemPlatform()
{
    return std::make_unique<WindowsPlatform>();
}
