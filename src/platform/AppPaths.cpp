#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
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

// Makes the folder when missing and answers whether it is a real folder (no link) of this user
// that no one else can enter. The shared temporary folder is open to every user: anyone could
// have made the folder first, or put a link in its place, to read what the app keeps there.
bool isPrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return (info.st_mode & 077) == 0 || ::chmod(native.constData(), 0700) == 0;
}

QString privateTemporaryDir()
{
    static QMutex mutex;
    static QString chosen;
    QMutexLocker lock(&mutex);
    const QString usual = QDir::tempPath() + QStringLiteral("/molan-%1").arg(::getuid());
    if (chosen.isEmpty())
        chosen = usual;
    if (isPrivateFolder(chosen))
        return chosen;
    // Taken by someone else: a fresh folder of our own for the rest of the run.
    QByteArray fresh = QFile::encodeName(usual + QStringLiteral("-XXXXXX"));
    if (::mkdtemp(fresh.data())) {
        chosen = QFile::decodeName(fresh);
        return chosen;
    }
    chosen = ensured(genericDir(QStandardPaths::GenericCacheLocation, QDir::homePath() + QStringLiteral("/.cache"))
                     + QStringLiteral("/tmp"));
    return chosen;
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
    return privateTemporaryDir();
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
QString resourceFile(const QString &name)
{
    const QString dir = resourcesDir();
    const QString path = joined(dir, name);
#ifdef MOLAN_BUILD_RESOURCES_DIR
    // Run from the build tree, the resources the build makes (the weather databases) are in the
    // build's own folder beside the source tree's.
    if (dir == QStringLiteral(MOLAN_RESOURCES_DIR) && !QFileInfo::exists(path)) {
        const QString built = joined(QStringLiteral(MOLAN_BUILD_RESOURCES_DIR), name);
        if (QFileInfo::exists(built))
            return built;
    }
#endif
    return path;
}

} // namespace AppPaths
