#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>

namespace {

const QByteArray kShowRequest = "show\n";

// The request file beside a lock file.
QString RequestFile(const QString &lockFile)
{
    QString path = lockFile;
    path.chop(int(qstrlen(".lock")));
    return path + QStringLiteral(".show");
}

// Why nothing can be written into the folder of `path`, as the system words it.
QString WriteFailure(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return QStringLiteral("no such folder");
    QTemporaryFile probe(folder.filePath() + QStringLiteral("/.klokkavard-probe-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    if (probe.write("x") != 1 || !probe.flush())
        return probe.errorString();
    return QStringLiteral("cannot create the lock file");
}

} // namespace

SingleInstance::SingleInstance(const QString &programDir, const QStringList &lockFiles,
                               QObject *parent)
    : QObject(parent), m_programDir(programDir), m_lockFiles(lockFiles)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        QFile requests(m_requestFile);
        if (requests.size() > 0) {
            requests.resize(0); // keeps the file within one block, so a full disk takes it too
            emit showRequested();
        }
        if (!m_watcher.files().contains(m_requestFile)) // replaced or removed meanwhile
            listenForRequests();
    });
}

SingleInstance::~SingleInstance()
{
    if (m_lock && m_lock->isLocked())
        QFile::remove(m_requestFile);
}

QString SingleInstance::lockFileAt(int index) const
{
    if (!m_lockFiles.isEmpty())
        return m_lockFiles.value(index);
    if (index == 0)
        return QDir(m_programDir).filePath(QStringLiteral(".klokkavard.lock"));
    // A folder the program cannot lock keeps its lock in the user's own runtime folder, under
    // a name that stands for the folder. Asked for only then: Qt warns when there is none.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (index > 1 || runtime.isEmpty())
        return QString();
    const QByteArray folder = QFileInfo(m_programDir).canonicalFilePath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(folder, QCryptographicHash::Sha1);
    return QDir(runtime).filePath(
        QStringLiteral("klokkavard-%1.lock").arg(QString::fromLatin1(hash.toHex().left(16))));
}

SingleInstance::Claim SingleInstance::claim()
{
    QStringList failures;
    QString path;
    for (int i = 0; !(path = lockFileAt(i)).isEmpty(); ++i) {
        QString failure;
        switch (tryLockAt(path, &failure)) {
        case Attempt::Locked:
            m_requestFile = RequestFile(path);
            listenForRequests();
            return Claim::Claimed;
        case Attempt::HeldByLiveProcess:
            if (!askRunningInstance(RequestFile(path)))
                m_why = QStringLiteral("the running program for this folder did not take the "
                                       "request to show its window (%1)")
                            .arg(QDir::toNativeSeparators(RequestFile(path)));
            return Claim::HandedOver;
        case Attempt::Failed:
            failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), failure);
            break;
        }
    }
    m_lock.reset();
    m_why = failures.join(QStringLiteral("; "));
    return Claim::Unguarded;
}

SingleInstance::Attempt SingleInstance::tryLockAt(const QString &path, QString *failure)
{
    m_lock = std::make_unique<QLockFile>(path);
    // A lock is stale only when its process is gone, never by its age; QLockFile takes a
    // stale one over by itself.
    m_lock->setStaleLockTime(0);
    // A starting program writes its process id a moment after it creates the file.
    const QDeadlineTimer deadline(1000);
    while (!m_lock->tryLock(0)) {
        if (m_lock->error() != QLockFile::LockFailedError) {
            *failure = WriteFailure(path);
            return Attempt::Failed;
        }
        qint64 pid = 0;
        QString host, app;
        if (m_lock->getLockInfo(&pid, &host, &app) && pid > 0)
            return Attempt::HeldByLiveProcess;
        if (!QFileInfo(path).isFile()) {
            *failure = QStringLiteral("something that is not a lock file is in its place");
            return Attempt::Failed;
        }
        if (deadline.hasExpired()) {
            *failure = QStringLiteral("the file holds no process id");
            return Attempt::Failed;
        }
        QThread::msleep(50);
    }
    return Attempt::Locked;
}

void SingleInstance::listenForRequests()
{
    // Whatever was left there (an old request, a link, a FIFO) goes; a folder stays, and then
    // a later start cannot ask this one to show itself.
    QFile::remove(m_requestFile);
    QFile requests(m_requestFile);
    if (requests.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        requests.close();
        m_watcher.addPath(m_requestFile);
    }
}

bool SingleInstance::askRunningInstance(const QString &requestFile)
{
    // The running one may still be starting: give it a few seconds to open its request file.
    const QDeadlineTimer deadline(5000);
    do {
        // Never opened unless it is a regular file: a FIFO would block the start.
        if (QFileInfo(requestFile).isFile() && !QFileInfo(requestFile).isSymLink()) {
            QFile requests(requestFile);
            if (requests.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly) &&
                requests.write(kShowRequest) == kShowRequest.size() && requests.flush())
                return true;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}
