#pragma once

#include "platform/platform.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <utility>

// A tray the test sets: there or not, a D-Bus one or not, the icon lost or not.
class FakeTrayHost final : public TrayHost
{
public:
    bool present = true;
    bool dbus = false;
    bool lost = false; // taken back by the next iconLost()
    int putUps = 0;

    bool available() const override { return present; }
    void iconPutUp() override { ++putUps; }
    bool activatesOnClick() const override { return dbus; }
    bool iconLost() override { return std::exchange(lost, false); }
};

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
    quintptr active = 0;              // the desktop's active window, as activeWindow() tells it
    QSet<quintptr> onScreen;          // the windows windowOnScreen() finds
    bool shutdownStarts = true;       // what startShutdown answers
    std::function<void(Call)> onCall; // to merge the calls into a test's own log
    FakeTrayHost *trayHost = nullptr; // the last one made, owned by its tray icon
    struct Notification
    {
        QString text;
        std::function<void()> ok; // its "Ok"
        bool withdrawn = false;
    };
    QList<Notification> notifications; // every one posted, in order; number i + 1 is [i]
    int wrongWithdrawals = 0;          // of one never posted, or one taken back already
    bool trayPresent = true;           // whether a new tray host finds a tray

    int count(Call call) const { return int(calls.count(call)); }

    void minimiseAllWindows() override { record(Call::MinimiseAllWindows); }
    quintptr activeWindow() const override { return active; }
    bool windowOnScreen(quintptr window) const override { return onScreen.contains(window); }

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

    int postAlarmNotification(const QString &text, std::function<void()> ok) override
    {
        notifications.append({text, std::move(ok)});
        return int(notifications.size());
    }

    void withdrawAlarmNotification(int notification) override
    {
        if (notification < 1 || notification > notifications.size() ||
            notifications[notification - 1].withdrawn)
            ++wrongWithdrawals;
        else
            notifications[notification - 1].withdrawn = true;
    }

    QStringList notificationTexts() const
    {
        QStringList texts;
        for (const Notification &n : notifications)
            texts << n.text;
        return texts;
    }

    std::unique_ptr<TrayHost> createTrayHost() override
    {
        auto host = std::make_unique<FakeTrayHost>();
        host->present = trayPresent;
        trayHost = host.get();
        return host;
    }

private:
    void record(Call call)
    {
        calls.append(call);
        if (onCall)
            onCall(call);
    }
};
