/*
 * Tracks whether a StatusNotifierWatcher with a registered host is on the session bus by asking
 * its IsStatusNotifierHostRegistered property without blocking. The constructor asks once, then
 * asks again whenever the watcher service gets an owner or sends StatusNotifierHostRegistered;
 * answered() turns the first true reply into hostAppeared(). An owner change resets m_present to
 * false, so a watcher that restarts can announce a host once more. Without a connected session bus
 * nothing is watched and hostPresent() stays false.
 */
#include "platform/statusnotifierwatch.h"

#include <QDBusConnection>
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
    // The question never starts a watcher through bus activation: where none runs, the reply is an
    // error and counts as no host.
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
    // From any sender: naming the service would make Qt ask the bus for its owner and wait.
    bus.connect(QString(), kWatcherPath, kWatcherService,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(ask()));
    // Asked, not waited for: where a D-Bus tray is, the icon goes up when the answer comes.
    ask();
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
    // Several asks may be in flight at once; m_present keeps a second true answer from emitting
    // hostAppeared() again.
    if (m_present || !HostRegistered(*call))
        return;
    m_present = true;
    emit hostAppeared();
}
