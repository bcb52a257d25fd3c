#include "scheduler/alarmwindows/alarmwindow.h"

#include "chrome/windowchrome.h"
#include "platform/platform.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QSet>
#include <QTimer>
#include <QWindow>

namespace {

// Watches an alarm window and each of its widgets, the ones added later too, and eats their
// keys until the user has chosen the window: a click on it, or a switch to it from the other
// window the user was in. Until it is on screen the window refuses the focus, so that no
// desktop hands it the keyboard at its showing. From then on, where the desktop tells which
// window has the keyboard (X11), it takes the focus, and an activation counts as the user's
// switch only while the window that had the keyboard before is still on screen: a window
// manager that focuses it because that window closed or hid chooses nothing, so keys typed on
// for the closed window act on nothing. Elsewhere it refuses the focus until clicked (Wayland
// focuses it regardless; its keys do nothing before the click). A key held since before the
// window was chosen acts neither by its repeats nor by its release.
class KeyGuard : public QObject
{
    Q_OBJECT
public:
    KeyGuard(QWidget *window, const Platform &platform)
        : QObject(window), m_window(window), m_platform(platform)
    {
        watch(window);
        // Which window had the keyboard before this one, kept up while the alarm waits.
        m_sampler.setInterval(250);
        connect(&m_sampler, &QTimer::timeout, this, &KeyGuard::sampleActiveWindow);
    }

    // Each show is a new alarm to the user.
    void ignoreKeys()
    {
        m_chosen = false;
        m_pressed.clear();
        m_before = 0;
        if (QWindow *handle = m_window->windowHandle()) {
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, true);
            handle->installEventFilter(this);
        }
        sampleActiveWindow();
        m_sampler.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window)
                ignoreKeys();
            break;
        case QEvent::Hide:
            if (watched == m_window)
                m_sampler.stop();
            break;
        case QEvent::Expose:
            if (watched == m_window->windowHandle())
                onScreen();
            break;
        case QEvent::ChildAdded:
            watch(static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            chosen();
            break;
        case QEvent::MouseButtonRelease:
            // The keyboard is taken once the click is over: a window's flags changed between
            // press and release lose the release on Windows.
            if (m_chosen && refusing())
                QMetaObject::invokeMethod(this, &KeyGuard::takeKeyboard, Qt::QueuedConnection);
            break;
        case QEvent::WindowActivate:
            if (watched == m_window && !refusing() && m_before &&
                m_platform.windowOnScreen(m_before))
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

    bool refusing() const
    {
        const QWindow *handle = m_window->windowHandle();
        return !handle || handle->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
    }

    void sampleActiveWindow()
    {
        const quintptr active = m_platform.activeWindow();
        if (active && active != quintptr(m_window->winId()))
            m_before = active;
    }

    // Mapped without the focus: where the desktop tells whose the keyboard was, the window may
    // take the focus the user gives it from now on.
    void onScreen()
    {
        QWindow *handle = m_window->windowHandle();
        if (!m_chosen && m_before && handle->isExposed() && refusing())
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }

    void chosen()
    {
        m_chosen = true;
        m_sampler.stop();
    }

    void takeKeyboard()
    {
        if (!refusing())
            return;
        m_window->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus, false);
        m_window->activateWindow();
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
    const Platform &m_platform;
    QTimer m_sampler;
    quintptr m_before = 0; // the last other window that had the keyboard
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
    new KeyGuard(window, platform);
    CenterOnScreen(window);
}

void IgnoreKeysUntilClicked(QWidget *window)
{
    if (auto *guard = window->findChild<KeyGuard *>(QString(), Qt::FindDirectChildrenOnly))
        guard->ignoreKeys();
}

#include "alarmwindow.moc"
