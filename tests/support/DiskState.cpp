#include "DiskState.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>

namespace DiskState {

QString describe(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("nothing");
    QByteArray digest;
    if (S_ISREG(info.st_mode)) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        digest = hash.result().toHex();
    }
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
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QVERIFY2(QFile::copy(source, target), qPrintable(source));
    }
}

} // namespace DiskState
