#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString ensured(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

QString joined(const QString &dir, const QString &name)
{
    return name.isEmpty() ? dir : QDir(dir).filePath(name);
}

QString genericDir(QStandardPaths::StandardLocation location, const QString &fallback)
{
    const QString base = QStandardPaths::writableLocation(location);
    return (base.isEmpty() ? fallback : base) + QStringLiteral("/molan");
}

} // namespace

namespace AppPaths {

QString dataDir()
{
    return ensured(genericDir(QStandardPaths::GenericDataLocation, QDir::homePath() + QStringLiteral("/.local/share")));
}

QString documentsDir()
{
    return ensured(dataDir() + QStringLiteral("/Documents"));
}

QString cachesDir()
{
    return ensured(genericDir(QStandardPaths::GenericCacheLocation, QDir::homePath() + QStringLiteral("/.cache")));
}

QString temporaryDir()
{
    return ensured(QDir::tempPath() + QStringLiteral("/molan-%1").arg(::getuid()));
}

QString resourcesDir()
{
    const QByteArray fromEnv = qgetenv("MOLAN_RESOURCES_DIR");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    if (QCoreApplication::instance()) {
        const QString installed = QDir(QCoreApplication::applicationDirPath())
                                      .absoluteFilePath(QStringLiteral("../share/molan/resources"));
        if (QFileInfo(installed).isDir())
            return QDir::cleanPath(installed);
    }
    return QStringLiteral(MOLAN_RESOURCES_DIR);
}

QString documentsFile(const QString &name) { return joined(documentsDir(), name); }
QString cachesFile(const QString &name) { return joined(cachesDir(), name); }
QString temporaryFile(const QString &name) { return joined(temporaryDir(), name); }
QString resourceFile(const QString &name) { return joined(resourcesDir(), name); }

} // namespace AppPaths
