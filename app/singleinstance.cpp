#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

namespace {

const QByteArray kShowRequest = "show\n";

QString Key(const QString &programDir)
{
    // One key per folder and user; the folder's own name may be too long for a socket.
    const QString folder = QFileInfo(programDir).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((folder + u'|' + QDir::homePath()).toUtf8(),
                                                     QCryptographicHash::Sha1);
    return QStringLiteral("klokkavard-") + QString::fromLatin1(hash.toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(const QString &programDir, QObject *parent)
    : QObject(parent), m_serverName(Key(programDir))
{
    m_lock =
        std::make_unique<QLockFile>(QDir(programDir).filePath(QStringLiteral(".klokkavard.lock")));
    // A lock is stale only when its process is gone, never by its age.
    m_lock->setStaleLockTime(0);
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (socket->readAll().contains(kShowRequest.trimmed()))
                    emit showRequested();
                socket->disconnectFromServer();
            });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::claim()
{
    if (!m_lock->tryLock(0) && m_lock->error() == QLockFile::PermissionError) {
        // A folder we cannot write to: keep the lock with the user's temporary files.
        m_lock = std::make_unique<QLockFile>(
            QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
        m_lock->setStaleLockTime(0);
        m_lock->tryLock(0);
    }
    if (!m_lock->isLocked()) {
        askRunningInstance();
        return false;
    }
    QLocalServer::removeServer(m_serverName); // left behind by a crashed run
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.listen(m_serverName);
    return true;
}

bool SingleInstance::askRunningInstance()
{
    // The running one may still be starting: give it a few seconds to listen.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(500)) {
            socket.write(kShowRequest);
            socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(1000);
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}
