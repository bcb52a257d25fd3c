#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <map>

class QDBusPendingCallWatcher;

// Fired reminders' messages as the desktop's notifications (org.freedesktop.Notifications):
// urgent, so that they stay until answered, each with the button "Ok", also offered as the
// action a plain click runs. One notification a message. Nothing here waits for the bus: the
// server's capabilities are asked once it is there, and again whenever another server takes
// the name; messages still up are posted to a server that comes (or comes back) later.
class AlarmNotification : public QObject
{
    Q_OBJECT
public:
    explicit AlarmNotification(QObject *parent = nullptr);
    ~AlarmNotification() override;

    // The number returned names the message for withdraw().
    int post(const QString &text, std::function<void()> ok);
    void withdraw(int number);

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id);

private:
    struct Message
    {
        QString text;
        std::function<void()> ok;
        uint id = 0;     // the server's number for it, 0 while none is known
        int server = -1; // the server it was posted to (m_server then); -1 for none
    };

    enum class Markup
    {
        Unknown,
        Asked,
        Yes,
        No
    };

    void serverChanged(const QString &owner);
    void askCapabilities();
    void capabilitiesAnswered(QDBusPendingCallWatcher *call, int server);
    void postWaiting();
    void send(int number, Message &message);
    void posted(QDBusPendingCallWatcher *call, int number, int server);
    void close(uint id);
    std::map<int, Message>::iterator byId(uint id);

    std::map<int, Message> m_messages; // by number, those whose window is open
    int m_last = 0;
    int m_server = 0; // counts the owners the name has had, so that old answers are told apart
    Markup m_markup = Markup::Unknown;
};
