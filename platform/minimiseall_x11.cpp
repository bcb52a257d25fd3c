// Minimise-all on X11: each window is asked to iconify, through the window manager.
#include "platform/x11desktop.h"
#include "platform/x11windows.h"

#include <QCoreApplication>

namespace {

constexpr uint32_t kIconicState = 3; // ICCCM

// The desktop's own "show the desktop", which hides every window, ours too.
void ShowDesktop(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t showingDesktop = InternAtom(connection, "_NET_SHOWING_DESKTOP");
    if (showingDesktop == XCB_ATOM_NONE)
        return;
    // A window manager still in show-desktop mode ignores the request, though windows may
    // have been opened or restored since: leave the mode first.
    const auto showing = PropertyValues(
        connection, AskProperty(connection, root, showingDesktop, XCB_ATOM_CARDINAL));
    if (showing && showing->value(0) == 1)
        SendToWindowManager(connection, root, showingDesktop, {0});
    SendToWindowManager(connection, root, showingDesktop, {1});
}

} // namespace

// The program's own alarm windows have no taskbar entry to bring them back, so they are left
// alone. Each normal window of the window manager's client list that is not ours is asked to
// iconify, as ICCCM describes; only a window manager without a client list gets the
// show-desktop request, which takes every window along.
void MinimiseAllX11Windows()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return;
    const xcb_window_t root = RootWindow(connection);
    const auto clients = PropertyValues(
        connection,
        AskProperty(connection, root, InternAtom(connection, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW));
    if (!clients) {
        ShowDesktop(connection, root);
        return;
    }

    const xcb_atom_t pidAtom = InternAtom(connection, "_NET_WM_PID");
    const xcb_atom_t typeAtom = InternAtom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normalType = InternAtom(connection, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t changeState = InternAtom(connection, "WM_CHANGE_STATE");
    const auto ourPid = static_cast<uint32_t>(QCoreApplication::applicationPid());
    struct Asked
    {
        xcb_window_t window;
        xcb_get_property_cookie_t pid, type, transientFor;
    };
    // All questions first, then the answers: one round trip, not three a window.
    QList<Asked> asked;
    for (xcb_window_t window : *clients) {
        asked.append({window, AskProperty(connection, window, pidAtom, XCB_ATOM_CARDINAL),
                      AskProperty(connection, window, typeAtom, XCB_ATOM_ATOM),
                      AskProperty(connection, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW)});
    }
    for (const Asked &client : asked) {
        const auto pid = PropertyValues(connection, client.pid);
        const auto types = PropertyValues(connection, client.type);
        const auto transientFor = PropertyValues(connection, client.transientFor);
        if (pid && pid->value(0) == ourPid)
            continue;
        // Without a type, a window is normal unless it is transient for another (a dialog).
        const bool normal = types ? types->contains(normalType) : !transientFor;
        if (normal)
            SendToWindowManager(connection, client.window, changeState, {kIconicState});
    }
}
