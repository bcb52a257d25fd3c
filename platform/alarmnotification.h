#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QDBusPendingCallWatcher;

// A fired reminder's message as the desktop's notification (org.freedesktop.Notifications):
// urgent, so that it stays until it is answered, with the button "Ok". One at a time: a new
// message replaces the one posted before.
class AlarmNotification : public QObject
{
    Q_OBJECT
public:
    explicit AlarmNotification(QObject *parent = nullptr);

    void post(const QString &text, std::function<void()> ok);
    void withdraw();

private slots:
    void actionInvoked(uint id, const QString &action);
    void notificationClosed(uint id);

private:
    void send(const QString &text);
    void posted(QDBusPendingCallWatcher *call);

    uint m_id = 0;            // the notification on the screen, 0 for none
    bool m_posting = false;   // its number is still to come
    bool m_withdrawn = false; // taken back while its number was still to come
    QString m_next;           // posted while the number was still to come
    bool m_hasNext = false;
    std::function<void()> m_ok;
};
