#include "platform/alarmnotification.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The button; and what a click on the notification itself runs where the server draws no
// buttons (mako, dunst). Both mean "Ok".
const QString kOkAction = QStringLiteral("ok");
const QString kClickAction = QStringLiteral("default");
// A server that does not tell its capabilities within this time gets plain text.
constexpr int kCapabilitiesWait = 2000; // ms
// A server that hangs may still show a message much later; its number is needed then to take
// the notification back, so the answer is waited for without end (in the background).
constexpr int kNotifyWait = std::numeric_limits<int>::max();

// Only asking for the capabilities may start a server the bus knows how to start: the
// answer comes after the bus has told of the new owner.
QDBusMessage Call(const QString &method, bool startServer = false)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, method);
    call.setAutoStartService(startServer);
    return call;
}

} // namespace

AlarmNotification::AlarmNotification(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *watcher =
        new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(
        watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString &, const QString &, const QString &owner) { serverChanged(owner); });
    // From any sender: naming the service would make Qt ask the bus for its owner and wait.
    bus.connect(QString(), kPath, kService, QStringLiteral("ActionInvoked"), this,
                SLOT(actionInvoked(uint, QString)));
    bus.connect(QString(), kPath, kService, QStringLiteral("NotificationClosed"), this,
                SLOT(notificationClosed(uint)));
    askCapabilities();
}

AlarmNotification::~AlarmNotification()
{
    for (const auto &[number, message] : m_messages) {
        if (message.id != 0)
            close(message.id);
    }
}

int AlarmNotification::post(const QString &text, std::function<void()> ok)
{
    const int number = ++m_last;
    Message &message = m_messages[number];
    message.text = text;
    message.ok = std::move(ok);
    if (m_markup == Markup::Yes || m_markup == Markup::No)
        send(number, message);
    else if (m_markup == Markup::Unknown)
        askCapabilities();
    return number;
}

void AlarmNotification::withdraw(int number)
{
    const auto it = m_messages.find(number);
    if (it == m_messages.end())
        return;
    const uint id = it->second.id;
    m_messages.erase(it);
    // One still being posted is closed when its number comes (posted()).
    if (id != 0)
        close(id);
}

void AlarmNotification::serverChanged(const QString &owner)
{
    ++m_server;
    m_markup = Markup::Unknown;
    for (auto &[number, message] : m_messages)
        message.id = 0; // gone with the server that showed them
    if (!owner.isEmpty())
        askCapabilities();
}

void AlarmNotification::askCapabilities()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_markup = Markup::Asked;
    auto *call = new QDBusPendingCallWatcher(
        bus.asyncCall(Call(QStringLiteral("GetCapabilities"), true), kCapabilitiesWait), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, server = m_server](QDBusPendingCallWatcher *answer) {
                capabilitiesAnswered(answer, server);
            });
}

void AlarmNotification::capabilitiesAnswered(QDBusPendingCallWatcher *call, int server)
{
    call->deleteLater();
    if (server != m_server)
        return; // asked of a server that has gone since
    const QDBusPendingReply<QStringList> caps = *call;
    // The body is read as markup by servers that say so; a reminder's text is plain text.
    m_markup = caps.isValid() && caps.value().contains(QStringLiteral("body-markup")) ? Markup::Yes
                                                                                      : Markup::No;
    postWaiting();
}

void AlarmNotification::postWaiting()
{
    for (auto &[number, message] : m_messages) {
        if (message.server != m_server)
            send(number, message);
    }
}

void AlarmNotification::send(int number, Message &message)
{
    message.server = m_server;
    message.id = 0;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QString body = message.text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (m_markup == Markup::Yes)
        body = body.toHtmlEscaped();
    const QVariantMap hints{{QStringLiteral("urgency"), QVariant::fromValue(uchar(2))},
                            {QStringLiteral("desktop-entry"), QStringLiteral("klokkavard")}};
    QDBusMessage notify = Call(QStringLiteral("Notify"));
    notify << QStringLiteral("Klokkavard") << uint(0) << QStringLiteral("klokkavard")
           << QStringLiteral("Сообщение") << body
           << QStringList{kOkAction, QStringLiteral("Ok"), kClickAction, QStringLiteral("Ok")}
           << hints << 0;
    auto *call = new QDBusPendingCallWatcher(bus.asyncCall(notify, kNotifyWait), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, number, server = m_server](QDBusPendingCallWatcher *answer) {
                posted(answer, number, server);
            });
}

void AlarmNotification::posted(QDBusPendingCallWatcher *call, int number, int server)
{
    call->deleteLater();
    const QDBusPendingReply<uint> reply = *call;
    if (!reply.isValid() || server != m_server)
        return;
    const auto it = m_messages.find(number);
    if (it == m_messages.end())
        close(reply.value()); // its window was closed meanwhile
    else
        it->second.id = reply.value();
}

void AlarmNotification::close(uint id)
{
    QDBusMessage close = Call(QStringLiteral("CloseNotification"));
    close << id;
    QDBusConnection::sessionBus().send(close);
}

std::map<int, AlarmNotification::Message>::iterator AlarmNotification::byId(uint id)
{
    if (id == 0)
        return m_messages.end();
    return std::find_if(m_messages.begin(), m_messages.end(), [this, id](const auto &entry) {
        return entry.second.id == id && entry.second.server == m_server;
    });
}

void AlarmNotification::actionInvoked(uint id, const QString &action)
{
    const auto it = byId(id);
    if (it == m_messages.end() || (action != kOkAction && action != kClickAction))
        return;
    const std::function<void()> ok = std::move(it->second.ok);
    m_messages.erase(it);
    // Some servers leave the popup up after an action (lxqt-notificationd); where it has gone
    // already, this does nothing.
    close(id);
    if (ok)
        ok();
}

void AlarmNotification::notificationClosed(uint id)
{
    // Dismissed: the window stays, and nothing is posted for it again.
    const auto it = byId(id);
    if (it != m_messages.end())
        m_messages.erase(it);
}
