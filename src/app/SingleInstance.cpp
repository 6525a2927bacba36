#include "app/SingleInstance.h"

#include "platform/AppLog.h"
#include "platform/AppPaths.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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

// A socket path is a few hundred bytes at most; anything longer in the file is no path of ours.
constexpr qsizetype kMaximumPathBytes = 4096;

QByteArray readWhole(int fd)
{
    QByteArray bytes;
    char buffer[512];
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || bytes.size() + n > kMaximumPathBytes)
            break;
        bytes.append(buffer, n);
        at += n;
    }
    return bytes;
}

} // namespace

SingleInstance::SingleInstance(const QString &runtimeDir, const QString &dataDir, QObject *parent)
    : QObject(parent),
      m_dataLockPath(QDir(dataDir).filePath(QStringLiteral("molan.lock"))),
      m_fallbackLockPath(basePath(runtimeDir, dataDir) + QStringLiteral(".lock")),
      m_serverPath(basePath(runtimeDir, dataDir) + QStringLiteral(".socket"))
{
}

SingleInstance::~SingleInstance()
{
    // Closing the file lets the lock go; the file stays for the next copy.
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString SingleInstance::defaultRuntimeDir()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return AppPaths::temporaryDir();
}

int SingleInstance::takeLock(const QString &path, bool *held)
{
    *held = false;
    const QByteArray name = QFile::encodeName(path);
    // Never through a link: the lock is this folder's own file.
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // A folder we may not write in still holds a lock on a file that is already there.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        *held = errno == EWOULDBLOCK;
        if (*held)
            m_runningServerPath = QFile::decodeName(readWhole(fd));
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SingleInstance::becomeTheRunningCopy()
{
    bool held = false;
    m_lockPath = m_dataLockPath;
    m_lockFd = takeLock(m_lockPath, &held);
    if (m_lockFd < 0 && !held) {
        m_lockPath = m_fallbackLockPath;
        m_lockFd = takeLock(m_lockPath, &held);
    }
    if (held)
        return false;
    if (m_lockFd < 0) {
        // A lock that cannot be made at all does not keep the user from the app.
        qCWarning(lcMolan).noquote() << QStringLiteral("cannot take the lock %1; running without it").arg(m_dataLockPath);
        m_lockPath.clear();
        return true;
    }
    // Where a later start finds this copy (it tries until this copy listens). A full disk may
    // refuse it: the later start then looks in its own runtime folder, this copy's in the usual case.
    const QByteArray address = QFile::encodeName(m_serverPath);
    if (::ftruncate(m_lockFd, 0) != 0 || ::pwrite(m_lockFd, address.constData(), size_t(address.size()), 0) != address.size())
        qCWarning(lcMolan).noquote() << QStringLiteral("cannot note this copy's address in %1").arg(m_lockPath);
    listen();
    return true;
}

bool SingleInstance::becomeTheRunningCopyWithin(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    forever {
        if (becomeTheRunningCopy())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
}

void SingleInstance::stopListening()
{
    if (!m_server)
        return;
    m_server->close();
    m_server.reset();
}

void SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a killed copy would refuse the new one.
    QLocalServer::removeServer(m_serverPath);
    if (!m_server->listen(m_serverPath)) {
        qCWarning(lcMolan).noquote() << QStringLiteral("cannot listen on %1: %2").arg(m_serverPath, m_server->errorString());
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
            Q_EMIT raiseRequested();
        }
    });
}

bool SingleInstance::askRunningCopyToRaise(int timeoutMs)
{
    // The running copy may still be starting and not listen yet: try again until the time is up.
    const QString address = m_runningServerPath.isEmpty() ? m_serverPath : m_runningServerPath;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    forever {
        socket.connectToServer(address);
        if (socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            socket.disconnectFromServer();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
}
