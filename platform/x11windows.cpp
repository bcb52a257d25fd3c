/*
 * Small blocking helpers over Qt's xcb connection: each sends a request, waits for the reply where
 * there is one, frees it with std::free, and turns a missing reply into XCB_ATOM_NONE,
 * XCB_WINDOW_NONE or an empty optional. SendToWindowManager calls RootWindow, which calls
 * ScreenNumber, so every root lookup reads DISPLAY again.
 */
#include "platform/x11windows.h"

#include <QGuiApplication>

#include <cstdlib>

xcb_connection_t *X11Connection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    // With only_if_exists at 0 the server creates an atom that does not exist yet, so
    // XCB_ATOM_NONE comes back only when the request fails.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

int ScreenNumber()
{
    char *host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    // A null name makes xcb read DISPLAY; where that is unset or cannot be parsed, screen 0 is
    // used.
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        screenNumber = 0;
    std::free(host);
    return screenNumber;
}

xcb_window_t RootWindow(xcb_connection_t *connection)
{
    const int screenNumber = ScreenNumber();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // A screen number beyond the setup's screens falls back to the first root: screen 2 on a
    // one-screen setup gives screen 0's root.
    xcb_window_t root = it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber)
            return it.data->root;
    }
    return root;
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t *connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type)
{
    return xcb_get_property(connection, 0, window, property, type, 0, 1 << 16);
}

std::optional<QList<uint32_t>> PropertyValues(xcb_connection_t *connection,
                                              xcb_get_property_cookie_t cookie)
{
    std::optional<QList<uint32_t>> values;
    xcb_generic_error_t *error = nullptr; // a window gone meanwhile: taken here, not logged
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, &error);
    std::free(error);
    if (reply) {
        // Type NONE means the window lacks the property; another format gives nothing rather than
        // values misread. The value length is in bytes, so 12 bytes give 3 values.
        if (reply->format == 32 && reply->type != XCB_ATOM_NONE) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            values = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return values;
}

void SendToWindowManager(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                         std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    Q_ASSERT(data.size() <= 5);
    int i = 0;
    for (uint32_t value : data)
        event.data.data32[i++] = value;
    xcb_send_event(connection, 0, RootWindow(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    xcb_flush(connection);
}
