#include "scheduler/alarmwindows/alarmwindow.h"

#include "chrome/windowchrome.h"
#include "platform/platform.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QSet>
#include <QWindow>

namespace {

// Watches an alarm window and each of its widgets, the ones added later too, and eats their
// keys until the user has chosen the window: a mouse press on it, or, where only the user
// can give it the keyboard (`focusOpens`), its activation once it is on screen. Until it is on
// screen the window refuses the focus, so that the window manager gives it none at its
// mapping; from then on it takes the focus the user gives it. Where the desktop may focus a
// new window by itself, it keeps refusing, and no activation counts. A key held since before the
// window was chosen acts neither by its repeats nor by its release.
class KeyGuard : public QObject
{
    Q_OBJECT
public:
    KeyGuard(QWidget *window, bool focusOpens)
        : QObject(window), m_window(window), m_focusOpens(focusOpens)
    {
        watch(window);
    }

    void ignoreKeys()
    {
        m_chosen = false;
        m_pressed.clear();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window)
                shown();
            break;
        case QEvent::Expose:
            if (m_focusOpens && watched == m_window->windowHandle())
                onScreen(*m_window->windowHandle());
            break;
        case QEvent::ChildAdded:
            watch(static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_chosen = true;
            break;
        case QEvent::WindowActivate:
            // The user's only once the window takes the focus: one it was handed while it
            // still refused it came with its showing.
            if (watched == m_window && m_window->windowHandle() &&
                !m_window->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus))
                m_chosen = true;
            break;
        case QEvent::ShortcutOverride:
            // Taken, so that no shortcut of the program acts on the key either.
            if (!admits(*static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return !admits(*static_cast<QKeyEvent *>(event));
        default:
            break;
        }
        return false;
    }

private:
    void watch(QObject *object)
    {
        if (object == this)
            return;
        object->installEventFilter(this);
        for (QObject *child : object->children())
            watch(child);
    }

    // Each show is a new alarm to the user: it refuses the focus until it is on screen.
    void shown()
    {
        ignoreKeys();
        if (QWindow *handle = m_window->windowHandle()) {
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
            handle->installEventFilter(this);
        }
    }

    // The window manager has mapped the window without the focus: from now on the window
    // takes the focus the user gives it.
    static void onScreen(QWindow &handle)
    {
        if (handle.isExposed() && handle.flags().testFlag(Qt::WindowDoesNotAcceptFocus))
            handle.setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }

    bool admits(const QKeyEvent &key)
    {
        if (!m_chosen)
            return false;
        if (key.type() != QEvent::KeyRelease && !key.isAutoRepeat()) {
            m_pressed.insert(key.key());
            return true;
        }
        return m_pressed.contains(key.key()); // a repeat or a release of a key pressed here
    }

    QWidget *m_window;
    const bool m_focusOpens;
    bool m_chosen = false;
    QSet<int> m_pressed; // keys pressed since the window was chosen
};

} // namespace

void MakeAlarmWindow(ChromeWindow *window, Platform &platform)
{
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window->setDialogRole(true);
    SetTopmost(window, true);
    platform.keepOutOfTaskList(window);
    new KeyGuard(window, platform.focusFollowsOnlyTheUser());
    CenterOnScreen(window);
}

void IgnoreKeysUntilClicked(QWidget *window)
{
    if (auto *guard = window->findChild<KeyGuard *>(QString(), Qt::FindDirectChildrenOnly))
        guard->ignoreKeys();
}

#include "alarmwindow.moc"
