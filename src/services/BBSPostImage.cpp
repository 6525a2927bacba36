/*
 * Encodes a picture in memory, writes it to a uniquely named temporary file and keeps that file's
 * path until it is replaced, removed or the object is destroyed. At most one temporary file
 * belongs to an object at a time.
 */
#include "services/BBSPostImage.h"

#include "platform/AppPaths.h"
#include "platform/HttpRequest.h"
#include "platform/StoredFileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QUuid>

BBSPostImage::~BBSPostImage()
{
    removeLocalTemp();
}

QString BBSPostImage::UUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

bool BBSPostImage::saveImageToLocalTemp(const QImage &image)
{
    return save(image, "PNG", -1, QStringLiteral("png"));
}

bool BBSPostImage::saveJPEGImageToLocalTemp(const QImage &image)
{
    return save(image, "JPEG", 75, QStringLiteral("jpg"));
}

bool BBSPostImage::save(const QImage &image, const char *format, int quality, const QString &extension)
{
    if (image.isNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding to memory first means a format failure leaves no file behind.
    if (!image.save(&buffer, format, quality) || bytes.isEmpty())
        return false;
    const QString folder = AppPaths::temporaryDir();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(UUID() + QLatin1Char('.') + extension);
    // Whole now, every write checked: the upload reads this file, and a full disk must fail here
    // rather than send an empty picture.
    if (!StoredFileWriter::shared().writeOneRunFile(path, bytes, {}, HttpRequest::MaximumRequestBodyBytes).ok)
        return false;
    // The previous file is removed only after the new one is written, so a failed save leaves the
    // earlier picture and its path usable.
    removeLocalTemp();
    mImageLocalPath = path;
    return true;
}

QString BBSPostImage::imgNodeForServerURL() const
{
    if (mImageServerURL.isEmpty())
        return QString();
    // Escaping keeps a quote or ampersand in the address from breaking the attribute.
    return QStringLiteral("<img src=\"%1\">").arg(mImageServerURL.toHtmlEscaped());
}

void BBSPostImage::removeLocalTemp()
{
    if (mImageLocalPath.isEmpty())
        return;
    QFile::remove(mImageLocalPath);
    // Clearing the path makes a later call, including the destructor's, do nothing.
    mImageLocalPath.clear();
}
