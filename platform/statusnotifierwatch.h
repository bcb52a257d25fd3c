#pragma once

#include <QObject>

class QDBusPendingCallWatcher;

// Whether a D-Bus tray is there: the StatusNotifierWatcher on the session bus, with a host
// (the tray that shows the items) registered with it. Tells when one comes up.
class StatusNotifierWatch : public QObject
{
    Q_OBJECT
public:
    explicit StatusNotifierWatch(QObject *parent = nullptr);

    bool hostPresent() const { return m_present; }

signals:
    void hostAppeared();

private slots:
    // The watcher came, or a host registered with it: ask the watcher.
    void ask();

private:
    void answered(QDBusPendingCallWatcher *call);

    bool m_present = false;
};
