#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

// The request file beside a lock file.
QString RequestFile(const QString &lockFile)
{
    QString path = lockFile;
    path.chop(int(qstrlen(".lock")));
    return path + QStringLiteral(".show");
}

} // namespace

SingleInstance::SingleInstance(const QString &programDir, const QStringList &lockFiles,
                               QObject *parent)
    : QObject(parent), m_programDir(programDir), m_lockFiles(lockFiles)
{
    // Nothing but a later start changes the file: any change is a request.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        if (!m_watcher.files().contains(m_requestFile)) // removed or replaced meanwhile
            listenForRequests();
        emit showRequested();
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
        m_lock = std::make_unique<InstanceLock>();
        switch (m_lock->lock(path)) {
        case InstanceLock::Result::Locked:
            m_requestFile = RequestFile(path);
            listenForRequests();
            return Claim::Claimed;
        case InstanceLock::Result::HeldElsewhere:
            if (!askRunningInstance(RequestFile(path)))
                m_why = QStringLiteral("the running program for this folder did not take the "
                                       "request to show its window (%1)")
                            .arg(QDir::toNativeSeparators(RequestFile(path)));
            return Claim::HandedOver;
        case InstanceLock::Result::Failed:
            failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path),
                                                     m_lock->error());
            break;
        }
    }
    m_lock.reset();
    m_why = failures.join(QStringLiteral("; "));
    return Claim::Unguarded;
}

void SingleInstance::listenForRequests()
{
    // Whatever was left there (a link, a FIFO) goes; a folder stays, and then a later start
    // cannot ask this one to show itself.
    QFile::remove(m_requestFile);
    QFile requests(m_requestFile);
    if (requests.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        requests.close();
        m_watcher.addPath(m_requestFile);
    }
}

bool SingleInstance::askRunningInstance(const QString &requestFile)
{
    // The running one may have just taken its lock: give it a moment to make its request file.
    const QDeadlineTimer deadline(5000);
    do {
        // Only a regular file is opened: a FIFO would block the start. Its time is all that
        // changes, so a full disk takes the request too.
        const QFileInfo info(requestFile);
        if (info.isFile() && !info.isSymLink()) {
            QFile requests(requestFile);
            if (requests.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly) &&
                requests.setFileTime(QDateTime::currentDateTimeUtc(),
                                     QFileDevice::FileModificationTime))
                return true;
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}
