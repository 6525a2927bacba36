#include "TestEnvironment.h"

#include "PrivateSecretService.h"
#include "SampleForum.h"

#include <QDir>
#include <QNetworkProxyFactory>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace TestEnvironment {

namespace {
std::unique_ptr<QTemporaryDir> g_home;
std::unique_ptr<SampleForum> g_forum;
} // namespace

void prepareBeforeApplication()
{
    if (g_home)
        return;
    g_home = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/molan-test-XXXXXX"));
    // A second process of a test may be given the first one's home, to start where it left off.
    const QByteArray given = qgetenv("MOLAN_TEST_HOME");
    const QByteArray home = given.isEmpty() ? QFile::encodeName(g_home->path()) : given;
    QDir(QFile::decodeName(home)).mkpath(QStringLiteral("data"));
    QDir(QFile::decodeName(home)).mkpath(QStringLiteral("cache"));
    QDir(QFile::decodeName(home)).mkpath(QStringLiteral("config"));
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_CONFIG_HOME", home + "/config");
    // Nothing of the user's proxy settings may leak into a test.
    qunsetenv("https_proxy");
    qunsetenv("HTTPS_PROXY");
    qunsetenv("no_proxy");
    qunsetenv("NO_PROXY");
    qunsetenv("all_proxy");
    qunsetenv("ALL_PROXY");
    // Nor may a test reach the user's own keyring: only a private secret service is used.
    if (!PrivateSecretService::active())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void prepareAfterApplication()
{
}

SampleForum &forum()
{
    if (!g_forum) {
        g_forum = std::make_unique<SampleForum>();
        if (!g_forum->start(0))
            qFatal("the sample forum could not listen on 127.0.0.1");
        const QByteArray proxy = g_forum->proxyUrl().toUtf8();
        qputenv("http_proxy", proxy);
        qputenv("HTTP_PROXY", proxy);
        QNetworkProxyFactory::setUseSystemConfiguration(true);
    }
    return *g_forum;
}

void stopForum()
{
    if (g_forum)
        g_forum->stop();
}

QString dataDir()
{
    const QByteArray fromEnv = qgetenv("MOLAN_TEST_DATA_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(MOLAN_TEST_DATA_DIR) : QString::fromLocal8Bit(fromEnv);
}

QString dataFile(const QString &relativePath)
{
    return QDir(dataDir()).filePath(relativePath);
}

QString homeDir()
{
    const QByteArray given = qgetenv("MOLAN_TEST_HOME");
    if (!given.isEmpty())
        return QFile::decodeName(given);
    return g_home ? g_home->path() : QDir::homePath();
}

} // namespace TestEnvironment
