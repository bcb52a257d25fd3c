/*
 * Reads the window manager's active window from the root window's _NET_ACTIVE_WINDOW property, and
 * tells whether a given window is mapped and viewable; without an X11 connection they answer 0 and
 * false.
 */
#include "platform/x11desktop.h"
#include "platform/x11windows.h"

#include <cstdlib>

quintptr ActiveX11Window()
{
    xcb_connection_t *connection = X11Connection();
    if (!connection)
        return 0;
    const auto active = PropertyValues(
        connection, AskProperty(connection, RootWindow(connection),
                                InternAtom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW));
    return active && !active->isEmpty() ? quintptr(active->first()) : 0;
}

bool X11WindowViewable(quintptr window)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || !window)
        return false;
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, xcb_window_t(window)), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    // The xcb reply is allocated with malloc and belongs to the caller, so it is freed here; a
    // null reply is freed harmlessly.
    std::free(attributes);
    return viewable;
}
