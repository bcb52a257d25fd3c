// The tray host where the program runs under X11 or Wayland: an X11 tray and a D-Bus tray beside
// it.
#include "platform/statusnotifierwatch.h"
#include "platform/trayhost.h"
#include "platform/x11desktop.h"
#include "platform/x11windows.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <cstdlib>

namespace {

// The tray of an X11 desktop: the owner of the selection _NET_SYSTEM_TRAY_S<screen>, which a new
// owner announces with the client message MANAGER to the root window; beside it a D-Bus tray,
// which Qt prefers when both are there, and the only one on Wayland. The events come through
// Qt's own connection, so idle costs nothing.
//
// An icon on an X11 tray is a window that asks the tray to dock it; the tray takes it in as a
// child of a window of its own, and it goes back to the root when the tray drops it or goes.
// The window manager never takes in a window that bypasses it (override-redirect), as the
// icon's does: so such a top-level window of ours taken in by another window is the icon,
// docked. An icon on a D-Bus tray has no window of ours.
class X11TrayHost final : public TrayHost, public QAbstractNativeEventFilter
{
public:
    X11TrayHost() : m_connection(X11Connection())
    {
        connect(&m_dbus, &StatusNotifierWatch::hostAppeared, this, &X11TrayHost::maybeAppeared);
        if (m_connection) {
            const QByteArray selection = "_NET_SYSTEM_TRAY_S" + QByteArray::number(ScreenNumber());
            m_selection = InternAtom(m_connection, selection.constData());
            m_manager = InternAtom(m_connection, "MANAGER");
            m_root = RootWindow(m_connection);
            m_x11Tray = trayOwner() != XCB_WINDOW_NONE;
            qApp->installNativeEventFilter(this);
        }
        m_wasAvailable = available();
    }

    ~X11TrayHost() override
    {
        forgetIcon();
        if (m_connection && qApp)
            qApp->removeNativeEventFilter(this);
    }

    bool available() const override { return m_x11Tray || m_dbus.hostPresent(); }

    // An icon put up again has a new window, docked later.
    void iconPutUp() override { forgetIcon(); }

    bool activatesOnClick() const override { return !m_iconOnX11; }

    bool iconLost() override
    {
        // A D-Bus icon is registered again by Qt itself when the watcher restarts. So is an X11
        // icon when a new tray takes the selection: only one that is still not docked while a
        // tray is there has been lost.
        if (!m_trayChanged || !m_iconOnX11)
            return false;
        m_trayChanged = false;
        if (trayOwner() == XCB_WINDOW_NONE)
            return false;
        return !docked(m_iconWindow);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE: {
            const auto *manager = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if (manager->type == m_manager && manager->data.data32[1] == m_selection) {
                m_x11Tray = true;
                m_trayChanged = true;
                // Not while Qt is still handling the event.
                QMetaObject::invokeMethod(this, &X11TrayHost::maybeAppeared, Qt::QueuedConnection);
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparent->parent != m_root) {
                if (reparent->override_redirect)
                    iconDocked(reparent->window);
            } else if (reparent->window == m_iconWindow) {
                // Dropped by the tray, or the tray went.
                m_trayChanged = true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

    // The tray leaves the icon's menu to the program, and the icon would open it as the right
    // button goes down; the menu belongs to the release, so the press is kept from the icon.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != m_icon ||
            (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
             type != QEvent::MouseButtonRelease))
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        if (type == QEvent::MouseButtonRelease &&
            m_icon->rect().contains(mouse->position().toPoint()))
            emit menuAsked(mouse->globalPosition().toPoint());
        return true;
    }

private:
    void maybeAppeared()
    {
        if (m_wasAvailable || !available())
            return;
        m_wasAvailable = true;
        emit appeared();
    }

    void iconDocked(xcb_window_t window)
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->internalWinId() != window)
                continue;
            if (widget != m_icon) {
                forgetIcon();
                m_icon = widget;
                widget->installEventFilter(this);
            }
            m_iconWindow = window;
            m_iconOnX11 = true;
            return;
        }
    }

    void forgetIcon()
    {
        if (m_icon)
            m_icon->removeEventFilter(this);
        m_icon = nullptr;
        m_iconWindow = XCB_WINDOW_NONE;
    }

    xcb_window_t trayOwner() const
    {
        xcb_window_t owner = XCB_WINDOW_NONE;
        const auto cookie = xcb_get_selection_owner(m_connection, m_selection);
        if (xcb_get_selection_owner_reply_t *reply =
                xcb_get_selection_owner_reply(m_connection, cookie, nullptr)) {
            owner = reply->owner;
            std::free(reply);
        }
        return owner;
    }

    // Whether the window is there and in a window other than the root.
    bool docked(xcb_window_t window) const
    {
        if (window == XCB_WINDOW_NONE)
            return false;
        xcb_window_t parent = XCB_WINDOW_NONE;
        if (xcb_query_tree_reply_t *reply =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)) {
            parent = reply->parent;
            std::free(reply);
        }
        return parent != XCB_WINDOW_NONE && parent != m_root;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    StatusNotifierWatch m_dbus;
    bool m_x11Tray = false;
    bool m_wasAvailable = false;
    bool m_iconOnX11 = false;   // an icon was docked on an X11 tray: Qt keeps it there
    bool m_trayChanged = false; // the tray changed since the icon was last checked
    QPointer<QWidget> m_icon;   // the docked icon's window
    xcb_window_t m_iconWindow = XCB_WINDOW_NONE;
};

} // namespace

std::unique_ptr<TrayHost> CreateX11TrayHost()
{
    return std::make_unique<X11TrayHost>();
}
