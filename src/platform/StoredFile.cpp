#include "platform/StoredFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StoredFile::Contents failure(const QString &path, int errorNumber)
{
    StoredFile::Contents contents;
    contents.outcome = errorNumber == ENOENT ? StoredFile::Outcome::Missing : StoredFile::Outcome::Unreadable;
    contents.errorNumber = errorNumber;
    contents.errorText = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errorNumber)));
    return contents;
}

StoredFile::Contents unreadable(const QString &path, int errorNumber, const QString &why)
{
    StoredFile::Contents contents;
    contents.outcome = StoredFile::Outcome::Unreadable;
    contents.errorNumber = errorNumber;
    contents.errorText = QStringLiteral("%1: %2").arg(path, why);
    return contents;
}

QString sizeText(qint64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024)) : QStringLiteral("%1 bytes").arg(bytes);
}

StoredFile::Contents tooLarge(const QString &path, qint64 maximumSize)
{
    return unreadable(path, EFBIG, QStringLiteral("larger than %1").arg(sizeText(maximumSize)));
}

// What is there instead of a regular file. A folder keeps the system's own words.
StoredFile::Contents noFile(const QString &path, mode_t mode)
{
    if (S_ISDIR(mode))
        return failure(path, EISDIR);
    const char *what = S_ISFIFO(mode) ? "a named pipe" : S_ISSOCK(mode) ? "a socket" : (S_ISCHR(mode) || S_ISBLK(mode)) ? "a device" : "no file";
    return unreadable(path, 0, QStringLiteral("not a regular file (%1)").arg(QLatin1String(what)));
}

StoredFile::Written writeFailure(const QString &path, int errorNumber, const QString &why = QString())
{
    StoredFile::Written written;
    written.errorNumber = errorNumber;
    written.errorText = QStringLiteral("%1: %2").arg(path, why.isNull() ? QString::fromLocal8Bit(std::strerror(errorNumber)) : why);
    return written;
}

mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR}, {QFileDevice::WriteOwner, S_IWUSR}, {QFileDevice::ExeOwner, S_IXUSR},
        {QFileDevice::ReadGroup, S_IRGRP}, {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH}, {QFileDevice::WriteOther, S_IWOTH}, {QFileDevice::ExeOther, S_IXOTH}};
    for (const auto &[permission, bit] : bits) {
        if (permissions & permission)
            mode |= bit;
    }
    return mode;
}

// The file a link leads to (through links to links), or the path itself.
QString followedLinks(const QString &path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.filePath();
}

QMutex g_seamMutex;
StoredFile::WriteSeam g_seam;

// The test seam's answer for this step; 0 without one.
int seamAt(const QString &path, StoredFile::WriteStep step)
{
    StoredFile::WriteSeam seam;
    {
        QMutexLocker lock(&g_seamMutex);
        seam = g_seam;
    }
    return seam ? seam(path, step) : 0;
}

// mkostemp's six characters.
constexpr int kTemporarySuffixLength = 6;
const QLatin1String kTemporaryInfix(".tmp-");

// The folder's entries on the disk: a failed flush means the rename may not outlast a crash. A
// file system that cannot flush a folder (EINVAL) keeps nothing back, and a folder we may enter
// but not list (EACCES on opening it) cannot be flushed by us at all.
int flushFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES ? 0 : errno;
    int error = 0;
    if (::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    ::close(fd);
    return error;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

bool StoredFile::Contents::permissionDenied() const
{
    return outcome == Outcome::Unreadable && (errorNumber == EACCES || errorNumber == EPERM);
}

StoredFile::Contents StoredFile::read(const QString &path, qint64 maximumSize)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a named pipe waits for a writer, and opening a
    // device may act on it.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return failure(path, errno);
    if (!S_ISREG(info.st_mode))
        return noFile(path, info.st_mode);
    if (info.st_size > maximumSize)
        return tooLarge(path, maximumSize);
    // Should something else have taken the file's place since, opening it does not wait either.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failure(path, errno);
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = errno;
        ::close(fd);
        return S_ISREG(info.st_mode) ? failure(path, error) : noFile(path, info.st_mode);
    }
    Contents contents;
    contents.outcome = Outcome::Read;
    contents.bytes.reserve(qMin<qint64>(info.st_size, maximumSize));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            // A file that grows while it is read, or one whose size says nothing (the kernel's own).
            if (contents.bytes.size() + n > maximumSize) {
                contents = tooLarge(path, maximumSize);
                break;
            }
            contents.bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            contents = failure(path, errno);   // EIO for a bad disk
        break;
    }
    ::close(fd);
    return contents;
}

StoredFile::Contents StoredFile::probe(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return failure(path, errno);
    if (!S_ISREG(info.st_mode))
        return noFile(path, info.st_mode);
    Contents contents;
    contents.outcome = Outcome::Read;
    return contents;
}

StoredFile::Written StoredFile::write(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions,
                                     qint64 maximumSize, Lasting lasting)
{
    const bool flushed = lasting == Lasting::AcrossACrash;
    if (bytes.size() > maximumSize)
        return writeFailure(path, EFBIG, QStringLiteral("larger than %1").arg(sizeText(maximumSize)));
    const QByteArray target = QFile::encodeName(followedLinks(path));
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat info {};
    const bool exists = ::stat(target.constData(), &info) == 0;
    // Only a file is replaced: never a folder, a named pipe or a device (a link to /dev/zero would
    // otherwise have the device's name taken by our file).
    if (exists && !S_ISREG(info.st_mode)) {
        const Contents what = noFile(path, info.st_mode);
        return writeFailure(path, what.errorNumber, what.errorText.mid(path.size() + 2));
    }
    if (permissions)
        mode = modeOf(permissions);
    else if (exists)
        mode = info.st_mode & 07777;

    int error = seamAt(path, WriteStep::Data);
    if (error != 0)
        return writeFailure(path, error);
    QByteArray temporary = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return writeFailure(path, errno);
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes))
        error = errno;
    if (error == 0 && flushed && (error = seamAt(path, WriteStep::Flush)) == 0 && ::fsync(fd) != 0)
        error = errno;
    // close() reports what a network file system kept back until then.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.constData());
        return writeFailure(path, error);
    }
    // The new name lasts once the folder that holds it is on the disk too.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(target)).path());
    error = flushed ? seamAt(path, WriteStep::Folder) : 0;
    if (error == 0 && flushed)
        error = flushFolder(folder);
    if (error != 0)
        return writeFailure(path, error);
    Written done;
    done.ok = true;
    return done;
}

QString StoredFile::asideName(const QString &path, const QStringList &companions)
{
    const auto taken = [&companions](const QString &name) {
        if (isTaken(name))
            return true;
        for (const QString &suffix : companions) {
            if (isTaken(name + suffix))
                return true;
        }
        return false;
    };
    const QString stem = path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; taken(aside); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    return aside;
}

QString StoredFile::keepAside(const QString &path, const QStringList &companions)
{
    const QString aside = asideName(path, companions);
    // rename(2) moves a folder as well as a file, without copying.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return QString();
    for (const QString &suffix : companions) {
        if (isTaken(path + suffix)
            && ::rename(QFile::encodeName(path + suffix).constData(), QFile::encodeName(aside + suffix).constData()) != 0) {
            const int error = errno;
            qWarning("%s could not follow %s aside: %s", qPrintable(path + suffix), qPrintable(path), std::strerror(error));
        }
    }
    return aside;
}

bool StoredFile::isTaken(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

bool StoredFile::isLeftoverName(const QString &fileName)
{
    const qsizetype at = fileName.size() - kTemporarySuffixLength - kTemporaryInfix.size();
    if (at < 1 || !QStringView(fileName).sliced(at).startsWith(kTemporaryInfix))
        return false;
    for (const QChar c : QStringView(fileName).sliced(at + kTemporaryInfix.size())) {
        if (!(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    return true;
}

int StoredFile::removeLeftovers(const QString &folder, const QString &name, const QStringList &busy)
{
    const QStringList filter{name.isNull() ? QStringLiteral("*") + kTemporaryInfix + QStringLiteral("*")
                                           : name + kTemporaryInfix + QStringLiteral("*")};
    int removed = 0;
    const QDir dir(folder);
    for (const QString &entry : dir.entryList(filter, QDir::Files | QDir::Hidden | QDir::System)) {
        const qsizetype stem = entry.size() - kTemporaryInfix.size() - kTemporarySuffixLength;
        if (!isLeftoverName(entry) || (!name.isNull() && stem != name.size()) || busy.contains(entry.left(stem)))
            continue;
        // A regular file only, never what a link points at.
        struct stat info {};
        const QByteArray native = QFile::encodeName(dir.filePath(entry));
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(native.constData()) == 0)
            ++removed;
    }
    return removed;
}

void StoredFile::setWriteSeam(WriteSeam seam)
{
    QMutexLocker lock(&g_seamMutex);
    g_seam = std::move(seam);
}
