#pragma once

#include "platform/instancelock.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

#include <memory>

// One running program per program directory: a second start would run a second timer and
// fire every reminder twice. The first start locks a file, in the program directory or else
// in the user's runtime folder, and watches a request file beside it; a later start that
// finds the lock held by a live process touches that file, which makes the running one show
// its main window, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        Claimed,    // this process is the program's one instance
        HandedOver, // another one runs for the folder and was asked to show its main window
        Unguarded,  // no lock could be had: the program runs without the guard; see why()
    };

    // lockFiles: where the lock may be, in the order tried (tests); by default the program
    // directory, then the user's runtime folder.
    explicit SingleInstance(const QString &programDir, const QStringList &lockFiles = {},
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    // Why the guard is missing (Unguarded), or why a running one could not be asked to show
    // its window (HandedOver).
    const QString &why() const { return m_why; }

signals:
    void showRequested();

private:
    QString lockFileAt(int index) const;
    void listenForRequests();
    bool askRunningInstance(const QString &requestFile);

    QString m_programDir;
    QStringList m_lockFiles;
    std::unique_ptr<InstanceLock> m_lock;
    QString m_requestFile;
    QFileSystemWatcher m_watcher;
    QString m_why;
};
