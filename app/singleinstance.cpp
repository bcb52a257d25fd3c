#include "app/singleinstance.h"

#include "reminders/remindertable.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace {

// A request's time is this many seconds newer than the file's, at least.
constexpr int kRequestStep = 2;

// The request file beside a lock file.
QString RequestFile(const QString &lockFile)
{
    QString path = lockFile;
    path.chop(int(qstrlen(".lock")));
    return path + QStringLiteral(".show");
}

// The file's time as it is now on disk.
QDateTime ModificationTime(const QString &path)
{
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime);
}

bool SetModificationTime(const QString &path, const QDateTime &time)
{
    // Opened for writing, as Windows wants for setting a time; nothing is written.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
}

} // namespace

SingleInstance::SingleInstance(const QString &programDir, const QStringList &lockFiles,
                               QObject *parent)
    : QObject(parent), m_msgFolder(MsgFolder(programDir)), m_lockFiles(lockFiles)
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &SingleInstance::answer);
}

SingleInstance::~SingleInstance()
{
    for (const Held &held : m_held)
        QFile::remove(held.requestFile);
}

QStringList SingleInstance::lockFiles() const
{
    if (!m_lockFiles.isEmpty())
        return m_lockFiles;
    const QString msgLock = MsgLockFile(m_msgFolder);
    const QString own = InstanceLock::UsersOwnFolder();
    if (own.isEmpty())
        return {msgLock};
    // The name stands for msg as it is on disk, whatever links lead there and whatever letter
    // case names it; for a msg that cannot be made, for the folder as named.
    QString folder = InstanceLock::NameOnDisk(m_msgFolder);
    if (folder.isEmpty())
        folder = QDir::cleanPath(QFileInfo(m_msgFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1);
    return {
        QDir(own).filePath(
            QStringLiteral("klokkavard-%1.lock").arg(QString::fromLatin1(hash.toHex().left(16)))),
        msgLock};
}

bool SingleInstance::holdsFolderLock() const
{
    return std::any_of(m_held.begin(), m_held.end(),
                       [this](const Held &held) { return held.lockFile == m_folderLock; });
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lockFiles.isEmpty())
        QDir().mkpath(m_msgFolder); // its lock is in it
    QStringList failures;
    QStringList unanswered;
    const QStringList places = lockFiles();
    m_folderLock = places.last();
    const int ownPlace = places.size() > 1 ? 0 : -1;
    for (int i = 0; i < places.size(); ++i) {
        auto lock = std::make_unique<InstanceLock>();
        switch (lock->lock(places[i])) {
        case InstanceLock::Result::Locked:
            m_held.push_back({places[i], std::move(lock), RequestFile(places[i]), {}});
            break;
        case InstanceLock::Result::HeldElsewhere:
            if (askRunningInstance(RequestFile(places[i]))) {
                m_held.clear();
                return Claim::HandedOver;
            }
            unanswered << QDir::toNativeSeparators(places[i]);
            if (i == ownPlace) {
                m_held.clear();
                m_why = QStringLiteral("a program of this user holds %1 but does not answer the "
                                       "request to show its window; end it, or wait until it "
                                       "answers")
                            .arg(unanswered.last());
                return Claim::Unanswered;
            }
            break;
        case InstanceLock::Result::Failed:
            failures << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(places[i]),
                                                     lock->error());
            break;
        }
    }
    if (!unanswered.isEmpty())
        failures.prepend(QStringLiteral("%1: held by something that does not answer")
                             .arg(unanswered.join(QStringLiteral(", "))));
    if (m_held.empty()) {
        m_why = failures.join(QStringLiteral("; "));
        return Claim::Unguarded;
    }
    if (!unanswered.isEmpty())
        m_why = QStringLiteral("%1; this program runs all the same, with the lock %2")
                    .arg(failures.first(), QDir::toNativeSeparators(m_held.front().lockFile));
    for (Held &held : m_held)
        listenForRequests(held);
    return Claim::Claimed;
}

void SingleInstance::listenForRequests(Held &held)
{
    // Whatever was left there (a link, a FIFO, a file of an earlier run) goes; a folder stays,
    // and then a later start cannot ask this one to show itself.
    m_watcher.removePath(held.requestFile);
    QFile::remove(held.requestFile);
    QFile requests(held.requestFile);
    if (requests.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                      QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        requests.close();
        // Only file times are compared: the program's clock may be set apart from the file
        // system's. A request set before the watch is on is answered then.
        held.answered = ModificationTime(held.requestFile);
        m_watcher.addPath(held.requestFile);
        if (ModificationTime(held.requestFile) > held.answered)
            QMetaObject::invokeMethod(
                this, [this, file = held.requestFile] { answer(file); }, Qt::QueuedConnection);
    }
}

void SingleInstance::answer(const QString &requestFile)
{
    for (Held &held : m_held) {
        if (held.requestFile != requestFile)
            continue;
        if (!InstanceLock::IsUsersOwnFile(requestFile)) { // removed or replaced meanwhile
            listenForRequests(held);
            return;
        }
        // A request is newer than the time this program set when it made the file; putting
        // that time back tells the later start that it was taken.
        if (ModificationTime(requestFile) <= held.answered)
            return;
        SetModificationTime(requestFile, held.answered);
        emit showRequested();
        return;
    }
}

bool SingleInstance::askRunningInstance(const QString &requestFile) const
{
    // The running one may have just taken its lock: give it a moment to make its request file,
    // and the time to answer. Only the time of the file changes, so a full disk takes the
    // request too. A file of another user, a link or a FIFO is never touched.
    const QDeadlineTimer deadline(5000);
    QDateTime asked;
    do {
        if (InstanceLock::IsUsersOwnFile(requestFile)) {
            const QDateTime seen = ModificationTime(requestFile);
            // The answer puts back a time at least a step older than the request's, also
            // where the disk keeps only every other second.
            if (asked.isValid() && seen <= asked.addSecs(-kRequestStep))
                return true;
            const QDateTime request =
                std::max(QDateTime::currentDateTimeUtc(), seen.addSecs(kRequestStep));
            if (!asked.isValid() && SetModificationTime(requestFile, request))
                asked = request;
        }
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}
