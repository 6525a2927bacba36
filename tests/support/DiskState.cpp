/*
 * Gives tests a textual fingerprint of a path, a recursive copy, and a way to run a command where
 * the disk is full. Comparing the fingerprint before and after an action shows whether a stored
 * file changed.
 */
#include "DiskState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Arguments: the folder, <out>, then the command.
const char *const kOnAFullFileSystem = R"(
folder=$1; out=$2; shift 2
cp -a "$folder" "$out/staging" && mount -t tmpfs -o size=1m tmpfs "$folder" && cp -a "$out/staging/." "$folder/" || exit 90
dd if=/dev/zero of="$folder/filler" bs=4k 2>/dev/null
"$@"
status=$?
rm -f "$folder/filler"
mkdir "$out/after" && cp -a "$folder/." "$out/after/" || exit 91
exit $status
)";

} // namespace

namespace DiskState {

QString describe(const QString &path)
{
    struct stat info {};
    // lstat reports a link itself, so a dangling link is not "nothing".
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    QByteArray digest;
    // Other kinds are not opened, as reading a FIFO could block.
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        digest = hash.result().toHex();
    }
    // The octal mode includes the file type: 100644 is a regular file, 120777 a link.
    return QStringLiteral("mode %1 size %2 link %3 sha256 %4")
        .arg(info.st_mode, 0, 8)
        .arg(qint64(info.st_size))
        .arg(QFileInfo(path).symLinkTarget(), QString::fromLatin1(digest));
}

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Keeps the part below the source folder, which is given without a trailing slash: copying
        // /a to /b turns /a/x/y into /b/x/y.
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QVERIFY2(QFile::copy(source, target), qPrintable(source));
    }
}

void startOnAFullFileSystem(QProcess &child, const QString &folder, const QString &out, const QStringList &command)
{
    // The sh after the script becomes $0, so the folder is $1, out is $2 and the command is what
    // remains after shift 2.
    child.start(QStringLiteral("unshare"),
                QStringList{QStringLiteral("-m"), QStringLiteral("--propagation"), QStringLiteral("private"), QStringLiteral("sh"),
                            QStringLiteral("-c"), QString::fromLatin1(kOnAFullFileSystem), QStringLiteral("sh"), folder, out}
                    + command);
}

} // namespace DiskState
