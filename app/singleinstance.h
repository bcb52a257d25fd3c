#pragma once

#include "platform/instancelock.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

#include <memory>
#include <vector>

// One running program per msg folder: a second start would run a second timer and fire every
// reminder twice, also from another program directory whose msg is a link to the same folder.
// The first start locks a file in a folder of the user's own (the runtime folder) under a name
// that stands for msg, and one in msg itself, which every program for that folder finds, also
// where links or mounts give it other names. Beside each lock it watches a request file: a later
// start that finds a lock held sets the file's time, the running program shows its main window
// and puts the time back, and the later start ends. A held lock in the user's own folder that
// does not answer is the user's own program, stopped or busy: it keeps the start out. A held
// lock in msg that does not answer is not this user's program (another user who opened the file
// while they could): the program runs all the same.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        Claimed,    // this process is the program's one instance; why() may tell of a lock
                    // held by something that did not answer
        HandedOver, // another one runs for the folder and took the request to show its window
        Unanswered, // the user's own lock is held by a program that does not answer; see why()
        Unguarded,  // no lock could be had: the program runs without the guard; see why()
    };

    // lockFiles: where the locks are, in the order tried (tests); the first of two or more
    // stands for the user's own folder, which nobody else reaches, the last for msg. By default
    // the user's own folder (InstanceLock::UsersOwnFolder), then msg.
    explicit SingleInstance(const QString &programDir, const QStringList &lockFiles = {},
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    Claim claim();
    const QString &why() const { return m_why; }
    // Whether this process holds the lock in msg itself: only then is whatever a killed save
    // left in msg its own to remove.
    bool holdsFolderLock() const;

signals:
    void showRequested();

private:
    struct Held
    {
        QString lockFile;
        std::unique_ptr<InstanceLock> lock;
        QString requestFile;
        QDateTime answered; // the request file's time while no request waits
    };

    QStringList lockFiles() const;
    void listenForRequests(Held &held);
    void answer(const QString &requestFile);
    bool askRunningInstance(const QString &requestFile) const;

    QString m_msgFolder;
    QStringList m_lockFiles;
    QString m_folderLock;
    std::vector<Held> m_held;
    QFileSystemWatcher m_watcher;
    QString m_why;
};
