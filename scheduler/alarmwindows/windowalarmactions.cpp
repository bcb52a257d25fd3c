#include "scheduler/alarmwindows/windowalarmactions.h"

#include "platform/platform.h"
#include "resources/pictures.h"
#include "scheduler/alarmwindows/alarmwindow.h"
#include "scheduler/alarmwindows/shutdownwindow.h"
#include "scheduler/alarmwindows/signalwindow.h"
#include "scheduler/scheduler.h"

#include <QScreen>

#include <algorithm>

WindowAlarmActions::WindowAlarmActions(Platform &platform, const QString &programDir,
                                       const QStringList &soundModules)
    : m_platform(platform), m_programDir(programDir), m_sounds(soundModules)
{}

WindowAlarmActions::~WindowAlarmActions()
{
    qDeleteAll(signalWindows());
    delete m_off.data();
}

SignalWindow *WindowAlarmActions::signalWindow() const
{
    const QList<SignalWindow *> windows = signalWindows();
    return windows.isEmpty() || windows.last() != m_signals.last() ? nullptr : windows.last();
}

QList<SignalWindow *> WindowAlarmActions::signalWindows() const
{
    QList<SignalWindow *> windows;
    for (const QPointer<SignalWindow> &window : m_signals) {
        if (window)
            windows << window;
    }
    return windows;
}

ShutdownWindow *WindowAlarmActions::shutdownWindow() const
{
    return m_off;
}

void WindowAlarmActions::beginReminder(const QString &fileName)
{
    m_current = nullptr;
    m_reminder = fileName;
}

void WindowAlarmActions::minimiseAllWindows()
{
    m_platform.minimiseAllWindows();
}

SignalWindow *WindowAlarmActions::newSignalWindow()
{
    m_signals.removeAll(nullptr);
    auto *window = new SignalWindow(m_platform, m_sounds, m_programDir);
    m_signals << window;
    QObject::connect(window, &SignalWindow::snoozed, [this, window](int minutes) {
        if (m_scheduler)
            m_scheduler->Snooze(window->reminder(), minutes);
    });
    return window;
}

void WindowAlarmActions::showMessage(const QString &text)
{
    showLateMessage(text, QTime());
}

void WindowAlarmActions::showLateMessage(const QString &text, const QTime &due)
{
    makeRoom();
    SignalWindow *window = m_hidden ? m_hidden.data() : newSignalWindow();
    m_hidden = nullptr;
    m_current = window;
    window->setMessage(text, due);
    window->setReminder(m_scheduler ? m_reminder : QString());
    if (m_scheduler)
        window->setSnoozeMinutes(m_scheduler->SnoozeMinutes());
    place(window);
    ShowInFront(window);
    // Also where the window cannot be kept on top; its "Ok" is the window's, and the window's
    // closing takes it away.
    const int notification = m_platform.postAlarmNotification(
        due.isValid() ? text + QStringLiteral("\r\n") + SignalWindow::LateLine(due) : text,
        [window = QPointer(window)] {
            if (window)
                window->close();
        });
    QObject::connect(window, &QObject::destroyed, [platform = &m_platform, notification] {
        platform->withdrawAlarmNotification(notification);
    });
}

// A message window per reminder keeps every message in view; a sane number of them is kept.
void WindowAlarmActions::makeRoom()
{
    QList<SignalWindow *> shown;
    for (SignalWindow *window : signalWindows()) {
        if (window->isVisible())
            shown << window;
    }
    for (qsizetype i = 0; i <= shown.size() - MostMessageWindows; ++i)
        shown[i]->close();
}

// Each window shown while others are open stands one title strip lower and further right than
// the one before, so that every title shows; where the screen ends, the steps start again at
// the centre. A window closed leaves its place to the next.
void WindowAlarmActions::place(SignalWindow *window)
{
    if (window->isVisible())
        return;
    qsizetype place = m_places.indexOf(nullptr);
    if (place < 0) {
        place = m_places.size();
        m_places << nullptr;
    }
    m_places[place] = window;
    CenterOnScreen(window);
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const int step = Pictures::StripHeight;
    const int room = std::min(area.right() - frame.right(), area.bottom() - frame.bottom());
    const qsizetype steps = std::max(1, room / step + 1);
    window->move(frame.topLeft() + QPoint(step, step) * int(place % steps));
}

void WindowAlarmActions::playSound(const QString &soundSpec)
{
    if (!m_current) {
        if (!m_hidden)
            m_hidden = newSignalWindow();
        m_current = m_hidden;
    }
    m_current->playSound(soundSpec);
}

void WindowAlarmActions::showShutdownCountdown()
{
    // A countdown already running is only shown again; it goes on from where it stands.
    if (!m_off)
        m_off = new ShutdownWindow(m_platform);
    else
        IgnoreKeysUntilClicked(m_off); // a new alarm, which the user may not have seen yet
    ShowInFront(m_off);
}
