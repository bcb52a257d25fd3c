// X11: the window manager does the work, asked through the EWMH properties and messages.
// Off X11 (offscreen, Wayland) the window calls do nothing; on Wayland the program says so.
#include "platform/alarmnotification.h"
#include "platform/platform.h"
#include "platform/sessionbusprobe.h"
#include "platform/shutdowncommand.h"
#include "platform/statusnotifierwatch.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QProcess>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *X11Connection()
{
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// The screen named by DISPLAY, which is the one Qt connected to.
int ScreenNumber()
{
    char *host = nullptr;
    int displayNumber = 0;
    int screenNumber = 0;
    if (!xcb_parse_display(nullptr, &host, &displayNumber, &screenNumber))
        screenNumber = 0;
    std::free(host);
    return screenNumber;
}

xcb_window_t RootWindow(xcb_connection_t *connection)
{
    const int screenNumber = ScreenNumber();
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    xcb_window_t root = it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber)
            return it.data->root;
    }
    return root;
}

// The 32-bit values of a window property asked for earlier; nothing when the window does not
// have the property (of that type).
std::optional<QList<uint32_t>> PropertyValues(xcb_connection_t *connection,
                                              xcb_get_property_cookie_t cookie)
{
    std::optional<QList<uint32_t>> values;
    xcb_generic_error_t *error = nullptr; // a window gone meanwhile: taken here, not logged
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, &error);
    std::free(error);
    if (reply) {
        if (reply->format == 32 && reply->type != XCB_ATOM_NONE) {
            const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
            values = QList<uint32_t>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    }
    return values;
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t *connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type)
{
    return xcb_get_property(connection, 0, window, property, type, 0, 1 << 16);
}

// A client message to the root window, as EWMH asks for requests to the window manager.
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

constexpr uint32_t NetWmStateAdd = 1;
constexpr uint32_t SourceApplication = 1;
constexpr uint32_t IconicState = 3; // ICCCM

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

// mapped: the window has been handed to the window manager (shown and not hidden since).
void AddSkipStates(QWidget *window, bool mapped)
{
    xcb_connection_t *connection = X11Connection();
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;

    if (mapped) {
        // A mapped window belongs to the window manager: ask it.
        SendToWindowManager(connection, id, state,
                            {NetWmStateAdd, skipTaskbar, skipPager, SourceApplication});
        return;
    }

    // A withdrawn window carries its wishes in the property, read when it is mapped. Keep
    // what is there already: Qt merges its own states into it the same way.
    QList<xcb_atom_t> atoms =
        PropertyValues(connection, AskProperty(connection, id, state, XCB_ATOM_ATOM))
            .value_or(QList<xcb_atom_t>());
    for (xcb_atom_t atom : {skipTaskbar, skipPager}) {
        if (!atoms.contains(atom))
            atoms.append(atom);
    }
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.constData());
    xcb_flush(connection);
}

// The window manager drops _NET_WM_STATE when a window is withdrawn, and Qt::Tool alone
// does not keep a window out of every taskbar (icewm's, for one): the states are set again
// just before each mapping. The show event comes before Qt maps the window.
class SkipTaskListOnShow final : public QObject
{
    // Its own meta-object, so that findChild tells it from the window's other children.
    Q_OBJECT

public:
    explicit SkipTaskListOnShow(QWidget *window) : QObject(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Spontaneous show events come from the window system for a window already mapped.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched == parent()) {
            auto *window = static_cast<QWidget *>(watched);
            window->winId(); // the native window must exist to carry the property
            AddSkipStates(window, false);
        }
        return false;
    }
};

// Qt's window for a tray icon on an X11 tray, which the tray embeds; none for an icon on a
// D-Bus tray. Qt names it so (since Qt 5); were it named otherwise, a click on an X11 icon would
// show the main window and a dropped icon would wait for the next tray.
QWidget *TrayIconWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("QSystemTrayIconSys"))
            return window;
    }
    return nullptr;
}

// The tray of an X11 desktop: the owner of the selection _NET_SYSTEM_TRAY_S<screen>, which a new
// owner announces with the client message MANAGER to the root window; beside it a D-Bus tray,
// which Qt prefers when both are there, and the only one on Wayland. The events come through
// Qt's own connection, so idle costs nothing.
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
        if (m_connection && qApp)
            qApp->removeNativeEventFilter(this);
    }

    bool available() const override { return m_x11Tray || m_dbus.hostPresent(); }

    void iconPutUp() override { m_iconOnX11 = TrayIconWindow() != nullptr; }

    bool activatesOnClick() const override { return !m_iconOnX11; }

    bool iconLost() override
    {
        // A D-Bus icon is registered again by Qt itself when the watcher restarts. So is an X11
        // icon when a new tray takes the selection: only one that is still not embedded while a
        // tray is there has been lost.
        if (!m_trayChanged || !m_iconOnX11)
            return false;
        m_trayChanged = false;
        if (trayOwner() == XCB_WINDOW_NONE)
            return false;
        const QWidget *icon = TrayIconWindow();
        return !icon || !icon->internalWinId() ||
               parentOf(xcb_window_t(icon->internalWinId())) == m_root;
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
            // The X server hands an embedded window back to the root when its tray goes, and a
            // tray that drops an icon does the same.
            const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            if (reparent->parent != m_root)
                break;
            const QWidget *icon = TrayIconWindow();
            if (icon && reparent->window == xcb_window_t(icon->internalWinId()))
                m_trayChanged = true;
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void maybeAppeared()
    {
        if (m_wasAvailable || !available())
            return;
        m_wasAvailable = true;
        emit appeared();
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

    xcb_window_t parentOf(xcb_window_t window) const
    {
        xcb_window_t parent = XCB_WINDOW_NONE;
        if (xcb_query_tree_reply_t *reply =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr)) {
            parent = reply->parent;
            std::free(reply);
        }
        return parent;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
    xcb_atom_t m_manager = XCB_ATOM_NONE;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    StatusNotifierWatch m_dbus;
    bool m_x11Tray = false;
    bool m_wasAvailable = false;
    bool m_iconOnX11 = false;
    bool m_trayChanged = false; // the tray changed since the icon was last checked
};

class X11Platform final : public Platform
{
public:
    // Minimises the windows of other programs only: the program's own alarm windows have no
    // taskbar entry to bring them back. Each normal window of the window manager's client list
    // that is not ours is asked to iconify, as ICCCM describes; only a window manager without
    // a client list gets the show-desktop request, which takes every window along.
    void minimiseAllWindows() override
    {
        xcb_connection_t *connection = X11Connection();
        if (!connection)
            return;
        const xcb_window_t root = RootWindow(connection);
        const auto clients = PropertyValues(
            connection, AskProperty(connection, root, InternAtom(connection, "_NET_CLIENT_LIST"),
                                    XCB_ATOM_WINDOW));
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
            asked.append(
                {window, AskProperty(connection, window, pidAtom, XCB_ATOM_CARDINAL),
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
                SendToWindowManager(connection, client.window, changeState, {IconicState});
        }
    }

    bool startShutdown() override
    {
        QProcess process;
        return StartShutdownCommand(process,
                                    {QStringLiteral("systemctl"), QStringLiteral("poweroff")});
    }

    void keepOutOfTaskList(QWidget *window) override
    {
        if (!window || !X11Connection())
            return;
        window = window->window();
        // The native window must exist now: states set on it only at its first show were
        // lost under icewm.
        window->winId();
        if (!window->findChild<SkipTaskListOnShow *>(QString(), Qt::FindDirectChildrenOnly))
            window->installEventFilter(new SkipTaskListOnShow(window));
        AddSkipStates(window, window->isVisible());
    }

    std::unique_ptr<TrayHost> createTrayHost() override { return std::make_unique<X11TrayHost>(); }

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

    // On X11 a window the program shows without activation and that refuses the focus is
    // given none at its mapping; off X11 (Wayland) the compositor may focus it regardless.
    bool focusFollowsOnlyTheUser() const override { return X11Connection() != nullptr; }

private:
    std::unique_ptr<AlarmNotification> m_notification;
};

} // namespace

std::unique_ptr<Platform> CreateSystemPlatform()
{
    // Before any window: Qt connects to the bus when the first one is shown.
    constexpr int busWait = 3000; // ms, also for a daemon started on the first connection
    if (!SessionBusAnswers(busWait)) {
        LeaveSessionBusAlone();
        std::fputs("klokkavard: the session bus does not answer: the D-Bus tray and desktop "
                   "notifications are not used until the program is started again.\n",
                   stderr);
    }
    if (!X11Connection() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::fputs("klokkavard: running on Wayland without X11: the desktop places the windows, "
                   "and keeping windows out of the taskbar or on top and minimising all windows "
                   "do nothing here; the desktop may give an alarm window the keyboard, but no "
                   "key acts on it until it is clicked; where the desktop has a notification "
                   "server, alarm messages are posted to it too.\n",
                   stderr);
    return std::make_unique<X11Platform>();
}

#include "platform_x11.moc"
