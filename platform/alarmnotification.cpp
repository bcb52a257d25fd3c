#include "platform/alarmnotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kOkAction = QStringLiteral("ok");

QDBusMessage Call(const QString &method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

// The body is read as markup by servers that say so; a reminder's text is plain text.
bool BodyIsMarkup()
{
    const QDBusPendingReply<QStringList> caps = QDBusConnection::sessionBus().call(
        Call(QStringLiteral("GetCapabilities")), QDBus::Block, 2000);
    return caps.isValid() && caps.value().contains(QStringLiteral("body-markup"));
}

} // namespace

AlarmNotification::AlarmNotification(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(kService, kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint)));
}

void AlarmNotification::post(const QString &text, std::function<void()> ok)
{
    m_ok = std::move(ok);
    m_withdrawn = false;
    // Two reminders of one tick: the second replaces the first once its number is known.
    if (m_posting) {
        m_next = text;
        m_hasNext = true;
        return;
    }
    send(text);
}

void AlarmNotification::send(const QString &text)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    static const bool markup = BodyIsMarkup();
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (markup)
        body = body.toHtmlEscaped();
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
                            {QStringLiteral("desktop-entry"), QStringLiteral("klokkavard")}};
    QDBusMessage notify = Call(QStringLiteral("Notify"));
    notify << QStringLiteral("Klokkavard") << m_id << QStringLiteral("klokkavard")
           << QStringLiteral("Сообщение") << body << QStringList{kOkAction, QStringLiteral("Ok")}
           << hints << 0;
    m_posting = true;
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &AlarmNotification::posted);
}

void AlarmNotification::posted(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    m_posting = false;
    if (reply.isValid())
        m_id = reply.value();
    if (m_withdrawn) {
        withdraw();
    } else if (m_hasNext) {
        m_hasNext = false;
        send(m_next);
    }
}

void AlarmNotification::withdraw()
{
    m_ok = nullptr;
    m_hasNext = false;
    if (m_posting) {
        m_withdrawn = true;
        return;
    }
    if (m_id == 0)
        return;
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << m_id;
    m_id = 0;
    QDBusConnection::sessionBus().asyncCall(close);
}

void AlarmNotification::actionInvoked(uint id, const QString &action)
{
    if (id != m_id || id == 0 || action != kOkAction)
        return;
    // The server takes the notification away itself.
    m_id = 0;
    if (const std::function<void()> ok = std::exchange(m_ok, nullptr))
        ok();
}

void AlarmNotification::notificationClosed(uint id)
{
    if (id == m_id)
        m_id = 0;
}
