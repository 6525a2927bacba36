#include "app/SingleInstance.h"

#include "platform/AppLog.h"
#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

// The data folder as one short name: the same folder gives the same name whatever way it was
// written (a symbolic link, a trailing slash).
QString keyOf(const QString &dataDir)
{
    const QFileInfo info(dataDir);
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QString basePath(const QString &runtimeDir, const QString &dataDir)
{
    return QDir(runtimeDir).filePath(QStringLiteral("molan-") + keyOf(dataDir));
}

} // namespace

SingleInstance::SingleInstance(const QString &runtimeDir, const QString &dataDir, QObject *parent)
    : QObject(parent),
      m_lock(basePath(runtimeDir, dataDir) + QStringLiteral(".lock")),
      m_serverPath(basePath(runtimeDir, dataDir) + QStringLiteral(".socket"))
{
    // The lock is held for the whole run: only a gone process makes it stale, never its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultRuntimeDir()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return AppPaths::temporaryDir();
}

bool SingleInstance::becomeTheRunningCopy()
{
    if (!m_lock.tryLock(0)) {
        if (m_lock.error() == QLockFile::LockFailedError)
            return false;
        // A lock that cannot be made at all does not keep the user from the app.
        qCWarning(lcMolan).noquote() << QStringLiteral("cannot take the lock %1; running without it").arg(m_lock.fileName());
        return true;
    }
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed copy would refuse the new one.
    QLocalServer::removeServer(m_serverPath);
    if (!m_server->listen(m_serverPath)) {
        qCWarning(lcMolan).noquote() << QStringLiteral("cannot listen on %1: %2").arg(m_serverPath, m_server->errorString());
        return true;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            Q_EMIT raiseRequested();
        }
    });
    return true;
}

bool SingleInstance::askRunningCopyToRaise(int timeoutMs)
{
    // The running copy may still be starting and not listen yet: try again until the time is up.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    forever {
        socket.connectToServer(m_serverPath);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.disconnectFromServer();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
