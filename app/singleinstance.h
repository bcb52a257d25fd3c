#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>

#include <memory>

// One running program per program directory: a second start would run a second timer and
// fire every reminder twice. The first start holds a lock file and listens on a local
// socket; a later start asks it to show its main window and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &programDir, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the program's one instance. False when another one
    // runs for the same folder; it has been asked to show its main window.
    bool claim();

signals:
    void showRequested();

private:
    bool askRunningInstance();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
};
