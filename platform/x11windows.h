#pragma once

// The X11 pieces' words with the X server and the window manager (ICCCM, EWMH), over Qt's own
// connection.
#include <QList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <xcb/xcb.h>

// Qt's connection to the X server; null off X11 (Wayland, offscreen).
xcb_connection_t *X11Connection();

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name);

// The screen named by DISPLAY, which is the one Qt connected to.
int ScreenNumber();

xcb_window_t RootWindow(xcb_connection_t *connection);

// Asks for a window property; the answer is read with PropertyValues, so that many questions
// can go out before the first answer is awaited.
xcb_get_property_cookie_t AskProperty(xcb_connection_t *connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type);

// The 32-bit values of a window property asked for earlier; nothing when the window does not
// have the property (of that type), or is gone.
std::optional<QList<uint32_t>> PropertyValues(xcb_connection_t *connection,
                                              xcb_get_property_cookie_t cookie);

// A client message to the root window, as EWMH asks for requests to the window manager.
void SendToWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                         std::initializer_list<uint32_t> data);
