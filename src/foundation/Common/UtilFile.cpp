/*
 * Measures files and folder trees in bytes by two routes: a Qt directory walk that takes the
 * per-file measure as a function pointer, and a recursion over the system's directory calls. Both
 * read sizes with lstat, and entries that can't be read add nothing, so a total may be partial
 * without any sign of it.
 */
#include "foundation/Common/UtilFile.h"

#include <QDirIterator>
#include <QFileInfo>

#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

bool linkStatus(const QByteArray &path, struct stat *status)
{
    return ::lstat(path.constData(), status) == 0;
}

} // namespace

qint64 UtilFile::fileSizeAtPath1(const QString &path)
{
    QFileInfo info(path);
    // exists() looks through a link, so a dangling one needs the second test to be counted.
    if (!info.exists() && !info.isSymLink())
        return 0;
    struct stat status {};
    return linkStatus(QFile::encodeName(path), &status) ? qint64(status.st_size) : 0;
}

qint64 UtilFile::fileSizeAtPath2(const QString &path)
{
    struct stat status {};
    return linkStatus(QFile::encodeName(path), &status) ? qint64(status.st_size) : 0;
}

qint64 UtilFile::sumBelow(const QString &folder, qint64 (*sizeOf)(const QString &))
{
    if (!QFileInfo(folder).isDir())
        return 0;
    // The walk also yields the folders, so their own sizes join the total; the starting folder's
    // does not.
    qint64 total = 0;
    // Without FollowSymlinks the walk never enters a linked folder, so loops end.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        total += sizeOf(it.next());
    return total;
}

qint64 UtilFile::folderSizeAtPath1(const QString &path)
{
    return sumBelow(path, &UtilFile::fileSizeAtPath1);
}

qint64 UtilFile::folderSizeAtPath2(const QString &path)
{
    return sumBelow(path, &UtilFile::fileSizeAtPath2);
}

qint64 UtilFile::_folderSizeAtPath(const char *path)
{
    if (!path)
        return 0;
    DIR *dir = ::opendir(path);
    if (!dir)
        return 0;
    std::string base(path);
    // One slash exactly, as child paths are made by plain joining.
    if (base.empty() || base.back() != '/')
        base += '/';
    qint64 total = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const std::string child = base + name;
        struct stat status {};
        if (::lstat(child.c_str(), &status) != 0)
            continue;
        // A 100-byte file beside a folder of own size 4096 holding 50 bytes gives 100 + 50 + 4096
        // = 4246. Sockets, pipes and devices are left out.
        if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
            total += status.st_size;
        else if (S_ISDIR(status.st_mode))
            total += _folderSizeAtPath(child.c_str()) + status.st_size;
    }
    ::closedir(dir);
    return total;
}

qint64 UtilFile::folderSizeAtPath3(const QString &path)
{
    return _folderSizeAtPath(path.toUtf8().constData());
}
