// Windows: the shell's minimise-all, the shutdown program.
#include "platform/platform.h"
#include "platform/shutdowncommand.h"

#include <QProcess>
#include <QWidget>

#include <windows.h>

#include <dwmapi.h>
#include <shldisp.h>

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

// The shell's own minimise-all, as its taskbar menu does it. False where there is no shell
// that does it (none running, or one without it, as Wine's).
bool ShellMinimisesAll()
{
    if (!FindWindowW(L"Shell_TrayWnd", nullptr))
        return false;
    // Qt has set up COM on this thread already; this only makes sure of it.
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellDispatch *shell = nullptr;
    HRESULT done = CoCreateInstance(CLSID_Shell, nullptr, CLSCTX_INPROC_SERVER, IID_IShellDispatch,
                                    reinterpret_cast<void **>(&shell));
    if (SUCCEEDED(done)) {
        done = shell->MinimizeAll();
        shell->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return SUCCEEDED(done);
}

// Whether minimise-all leaves the window as it is: this program's own, hidden (also a window
// the system keeps out of sight, as of an app in the background), already minimised, without
// a minimise box, a tool window, one owned by another (it goes with its owner), the desktop
// and the taskbar.
bool StaysAsItIs(HWND window)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() || !IsWindowVisible(window) || IsIconic(window) ||
        GetWindow(window, GW_OWNER) || window == GetShellWindow() || window == GetDesktopWindow())
        return true;
    DWORD cloaked = 0;
    if (SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked)) &&
        cloaked)
        return true;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    if (!(style & WS_MINIMIZEBOX) || (extended & WS_EX_TOOLWINDOW))
        return true;
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    for (const wchar_t *shell :
         {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"}) {
        if (lstrcmpW(name, shell) == 0)
            return true;
    }
    return false;
}

BOOL CALLBACK MinimiseWindow(HWND window, LPARAM)
{
    // Asynchronously: a hung program does not hold this one up.
    if (!StaysAsItIs(window))
        ShowWindowAsync(window, SW_MINIMIZE);
    return TRUE;
}

class WindowsPlatform final : public Platform
{
public:
    void minimiseAllWindows() override
    {
        // No keys are sent: where no shell takes Windows key + M, the focused program would
        // get an "m". The shell minimises only windows that can be minimised: the alarm
        // windows, frameless tool windows without a minimise box, stay in view. Without the
        // shell's call, the other programs' windows are minimised one by one.
        if (!ShellMinimisesAll())
            EnumWindows(MinimiseWindow, 0);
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
