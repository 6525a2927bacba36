#include "platform/StoredFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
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

} // namespace

bool StoredFile::Contents::permissionDenied() const
{
    return outcome == Outcome::Unreadable && (errorNumber == EACCES || errorNumber == EPERM);
}

StoredFile::Contents StoredFile::read(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failure(path, errno);
    Contents contents;
    contents.outcome = Outcome::Read;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            contents.bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            contents = failure(path, errno);   // EISDIR for a folder, EIO for a bad disk
        break;
    }
    ::close(fd);
    return contents;
}

QString StoredFile::asideName(const QString &path)
{
    const QString stem = path + QStringLiteral(".corrupt-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = stem + QStringLiteral("-%1").arg(n);
    return aside;
}

QString StoredFile::keepAside(const QString &path)
{
    const QString aside = asideName(path);
    // rename(2) moves a folder as well as a file, without copying.
    if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0)
        return QString();
    return aside;
}
