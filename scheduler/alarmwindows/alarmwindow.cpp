#include "scheduler/alarmwindows/alarmwindow.h"

#include "chrome/windowchrome.h"
#include "platform/platform.h"

#include <QChildEvent>

namespace {

// Watches an alarm window and each of its widgets, the ones added later too, and eats their
// keys until a mouse press lands on one of them.
class KeyGuard : public QObject
{
    Q_OBJECT
public:
    explicit KeyGuard(QWidget *window) : QObject(window), m_window(window) { watch(window); }

    void ignoreKeys() { m_clicked = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == m_window)
                m_clicked = false;
            break;
        case QEvent::ChildAdded:
            watch(static_cast<QChildEvent *>(event)->child());
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_clicked = true;
            break;
        case QEvent::ShortcutOverride:
            // Taken, so that no shortcut of the program acts on the key either.
            if (!m_clicked)
                event->accept();
            return !m_clicked;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return !m_clicked;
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

    QWidget *m_window;
    bool m_clicked = false;
};

} // namespace

void MakeAlarmWindow(ChromeWindow *window, Platform &platform)
{
    window->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    window->setDialogRole(true);
    SetTopmost(window, true);
    platform.keepOutOfTaskList(window);
    IgnoreKeysUntilClicked(window);
    CenterOnScreen(window);
}

void IgnoreKeysUntilClicked(QWidget *window)
{
    auto *guard = window->findChild<KeyGuard *>(QString(), Qt::FindDirectChildrenOnly);
    if (!guard)
        guard = new KeyGuard(window);
    guard->ignoreKeys();
}

#include "alarmwindow.moc"
