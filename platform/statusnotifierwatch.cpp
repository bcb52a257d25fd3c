#include "platform/statusnotifierwatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

QDBusMessage HostQuestion()
{
    QDBusMessage question = QDBusMessage::createMethodCall(
        kWatcherService, kWatcherPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    question << kWatcherService << QStringLiteral("IsStatusNotifierHostRegistered");
    question.setAutoStartService(false);
    return question;
}

bool HostRegistered(const QDBusPendingReply<QDBusVariant> &reply)
{
    return reply.isValid() && reply.value().variant().toBool();
}

} // namespace

StatusNotifierWatch::StatusNotifierWatch(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    auto *watcher = new QDBusServiceWatcher(kWatcherService, bus,
                                            QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) {
                m_present = false;
                if (!owner.isEmpty())
                    ask();
            });
    bus.connect(kWatcherService, kWatcherPath, kWatcherService,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(ask()));
    // At start-up the answer is waited for, so that an icon goes up at once where a tray is.
    if (bus.interface()->isServiceRegistered(kWatcherService))
        m_present = HostRegistered(bus.call(HostQuestion(), QDBus::Block, 2000));
}

void StatusNotifierWatch::ask()
{
    auto *call = new QDBusPendingCallWatcher(
        QDBusConnection::sessionBus().asyncCall(HostQuestion(), 2000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, &StatusNotifierWatch::answered);
}

void StatusNotifierWatch::answered(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    if (m_present || !HostRegistered(*call))
        return;
    m_present = true;
    emit hostAppeared();
}
