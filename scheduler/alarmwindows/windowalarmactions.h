#pragma once

#include "scheduler/alarmactions.h"
#include "scheduler/alarmwindows/soundmodule.h"

#include <QList>
#include <QPointer>

class Platform;
class Scheduler;
class ShutdownWindow;
class SignalWindow;

// Carries out what a fired reminder asks for with the program's own windows: a message window
// for each message, with its player and its desktop notification; one countdown window; and
// the desktop's minimise-all.
class WindowAlarmActions final : public AlarmActions
{
public:
    // At most this many message windows are open; a further message closes the oldest.
    static constexpr int MostMessageWindows = 24;

    // A relative sound path is taken relative to programDir; the player comes from the sound
    // module found among soundModules when the first sound plays.
    explicit WindowAlarmActions(
        Platform &platform, const QString &programDir = QString(),
        const QStringList &soundModules = SoundModule::ProgramModuleFiles());
    ~WindowAlarmActions() override;

    // A message window snoozes its reminder through `scheduler`; without one it offers no
    // snooze.
    void setScheduler(Scheduler *scheduler) { m_scheduler = scheduler; }

    void beginReminder(const QString &fileName) override;
    void minimiseAllWindows() override;
    void showMessage(const QString &text) override;
    void showLateMessage(const QString &text, const QTime &due) override;
    // Plays on the window of the reminder's message; a reminder without one plays on a
    // window kept hidden, which the next message shows.
    void playSound(const QString &soundSpec) override;
    void showShutdownCountdown() override;

    // The message window made last, shown or hidden; null when it was closed.
    SignalWindow *signalWindow() const;
    // Every message window there is, the oldest first.
    QList<SignalWindow *> signalWindows() const;
    ShutdownWindow *shutdownWindow() const;
    SoundModule &soundModule() { return m_sounds; }

private:
    SignalWindow *newSignalWindow();
    void makeRoom();
    void place(SignalWindow *window);

    Platform &m_platform;
    QString m_programDir;
    SoundModule m_sounds;
    QList<QPointer<SignalWindow>> m_signals; // the oldest first; null once closed
    QList<QPointer<SignalWindow>> m_places;  // the shown windows by their place in the cascade
    Scheduler *m_scheduler = nullptr;
    QString m_reminder;               // the file of the reminder now firing
    QPointer<SignalWindow> m_current; // the window of the reminder now firing
    QPointer<SignalWindow> m_hidden;  // made for a sound alone, not shown yet
    QPointer<ShutdownWindow> m_off;
};
