#pragma once

#include <QString>
#include <QTime>

// What a fired reminder can ask for. The scheduler calls these in a fixed order and never
// waits for a window to be closed.
class AlarmActions
{
public:
    virtual ~AlarmActions() = default;
    // The calls that follow, up to the next of these, are the reminder of file `fileName`.
    virtual void beginReminder(const QString & /*fileName*/) {}
    virtual void minimiseAllWindows() = 0;
    virtual void showMessage(const QString &text) = 0;
    // The message of a reminder that fires late, with the time it was due.
    virtual void showLateMessage(const QString &text, const QTime &due) = 0;
    // The sound text exactly as the reminder holds it; it is never "off" here.
    virtual void playSound(const QString &soundSpec) = 0;
    virtual void showShutdownCountdown() = 0;
};
