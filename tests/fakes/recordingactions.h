#pragma once

#include "scheduler/alarmactions.h"

#include <QStringList>

#include <functional>

// Records every action in the order it was asked for, as "minimise", "message <text>",
// "late message <text> <due H:mm>", "sound <spec>" and "countdown". `during`, when set, runs inside
// every action, so a test can look at the table or move a clock on while an action is under way.
class RecordingActions final : public AlarmActions
{
public:
    void minimiseAllWindows() override { record(QStringLiteral("minimise")); }
    void showMessage(const QString &text) override { record(QStringLiteral("message ") + text); }
    void showLateMessage(const QString &text, const QTime &due) override
    {
        record(
            QStringLiteral("late message %1 %2").arg(text, due.toString(QStringLiteral("H:mm"))));
    }
    void playSound(const QString &soundSpec) override
    {
        record(QStringLiteral("sound ") + soundSpec);
    }
    void showShutdownCountdown() override { record(QStringLiteral("countdown")); }

    QStringList calls;
    std::function<void(const QString &call)> during;

private:
    void record(const QString &call)
    {
        calls << call;
        if (during)
            during(call);
    }
};
