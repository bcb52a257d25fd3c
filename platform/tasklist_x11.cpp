// Keeping windows out of the taskbar and the pager on X11: the EWMH window states.
#include "platform/x11desktop.h"
#include "platform/x11windows.h"

#include <QEvent>
#include <QWidget>

namespace {

constexpr uint32_t kNetWmStateAdd = 1;
constexpr uint32_t kSourceApplication = 1;

// mapped: the window has been handed to the window manager (shown and not hidden since).
void AddSkipStates(QWidget *window, bool mapped)
{
    xcb_connection_t *connection = X11Connection();
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    if (!connection || id == XCB_WINDOW_NONE)
        return;
    const xcb_atom_t state = InternAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = InternAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t skipPager = InternAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    if (state == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE || skipPager == XCB_ATOM_NONE)
        return;

    if (mapped) {
        // A mapped window belongs to the window manager: ask it.
        SendToWindowManager(connection, id, state,
                            {kNetWmStateAdd, skipTaskbar, skipPager, kSourceApplication});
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

} // namespace

void KeepOutOfX11TaskList(QWidget *window)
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

#include "tasklist_x11.moc"
