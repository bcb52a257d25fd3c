#pragma once

#include "platform/platform.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// Records what the program asks of the operating system; does none of it.
class FakePlatform final : public Platform
{
public:
    enum class Call
    {
        MinimiseAllWindows,
        StartShutdown,
        KeepOutOfTaskList
    };

    QList<Call> calls;                        // every call, in order
    QList<QPointer<QWidget>> taskListWindows; // the windows given to keepOutOfTaskList
    bool shutdownStarts = true;               // what startShutdown answers
    std::function<void(Call)> onCall;         // to merge the calls into a test's own log

    int count(Call call) const { return int(calls.count(call)); }

    void minimiseAllWindows() override { record(Call::MinimiseAllWindows); }

    bool startShutdown() override
    {
        record(Call::StartShutdown);
        return shutdownStarts;
    }

    void keepOutOfTaskList(QWidget *window) override
    {
        taskListWindows.append(window);
        record(Call::KeepOutOfTaskList);
    }

private:
    void record(Call call)
    {
        calls.append(call);
        if (onCall)
            onCall(call);
    }
};
