#include "scheduler/alarmwindows/alarmwindow.h"

#include "chrome/windowchrome.h"
#include "platform/platform.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QSet>
#include <QWindow>

namespace {

// Watches an alarm window and each of its widgets, the ones added later too, and eats their
// keys until the user has clicked the window. Until then the window refuses the focus, so that
// no desktop hands it the keyboard by itself: not at its showing, nor when another window goes
// away (X11 window managers focus the next window then, so keys typed on would answer it). A
// click lifts the refusal and takes the keyboard; from then on Enter and Escape answer it. A
// key held since before the click acts neither by its repeats nor by its release. On Wayland
// the compositor may focus the window regardless; its keys do nothing there until the click.
class KeyGuard : public QObject
{
    Q_OBJECT
public:
    explicit KeyGuard(QWidget *window) : QObject(window), m_window(window) { watch(window); }

    // Each show is a new alarm to the user.
    void ignoreKeys()
    {
        m_chosen = false;
        m_pressed.clear();
        if (QWindow *handle = m_window->windowHandle())
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window)
                ignoreKeys();
            break;
        case QEvent::ChildAdded:
            watch(static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            chosen();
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

    void chosen()
    {
        if (m_chosen)
            return;
        m_chosen = true;
        if (QWindow *handle = m_window->windowHandle()) {
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
            m_window->activateWindow();
        }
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
    bool m_chosen = false;
    QSet<int> m_pressed; // keys pressed since the window was clicked
};

} // namespace

void MakeAlarmWindow(ChromeWindow *window, Platform &platform)
{
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window->setDialogRole(true);
    SetTopmost(window, true);
    platform.keepOutOfTaskList(window);
    new KeyGuard(window);
    CenterOnScreen(window);
}

void IgnoreKeysUntilClicked(QWidget *window)
{
    if (auto *guard = window->findChild<KeyGuard *>(QString(), Qt::FindDirectChildrenOnly))
        guard->ignoreKeys();
}

#include "alarmwindow.moc"
