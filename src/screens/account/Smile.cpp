/*
 * Keeps one smiley's icon as a file and fills that file over HTTP when it is missing. The file
 * methods start from imagePath; getSmileImage adds a blocking fetch, and
 * obtainSmileInBackgroundAndNotify runs that on a thread of its own and reports back on the
 * application object's thread. The atomic m_working flag allows one background fetch at a time.
 * The mutex covers only m_photoImage, which the fetch does not fill.
 */
#include "screens/account/Smile.h"

#include "platform/HttpRequest.h"
#include "platform/StoredFileWriter.h"
#include "screens/account/SmileLoadTarget.h"
#include "foundation/Common/Utility.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThread>

namespace {
constexpr double kFetchTimeoutSeconds = 60;

// Writes the bytes only when they are a picture, so a server's error page never counts as an icon;
// written whole, now (the page that shows it reads the file next), or not at all.
bool writeIconFile(const QString &path, const QByteArray &data)
{
    if (path.isEmpty() || data.isEmpty() || QImage::fromData(data).isNull())
        return false;
    return StoredFileWriter::shared().writeNow(path, data).ok;
}

// The icon file as a picture: only a regular file of a bounded size, so a pipe or a device in its
// place never blocks.
QImage iconFromFile(const QString &path)
{
    return QImage::fromData(StoredFileWriter::shared().read(path).bytes);
}
} // namespace

QImage Smile::photoImage() const
{
    QMutexLocker lock(&m_imageMutex);
    return m_photoImage;
}

void Smile::setPhotoImage(const QImage &image)
{
    QMutexLocker lock(&m_imageMutex);
    m_photoImage = image;
}

QString Smile::imagePath() const
{
    if (m_name.isEmpty())
        return QString();
    return QDir(Utility::AppDocumentSmileDir()).filePath(m_name);
}

QImage Smile::localImage() const
{
    const QString path = imagePath();
    return path.isEmpty() ? QImage() : iconFromFile(path);
}

// An empty result stands for both a missing address and a failed request; it decodes to a null
// image, and writeIconFile refuses it.
QByteArray Smile::fetchIcon() const
{
    if (m_url.isEmpty())
        return QByteArray();
    HttpRequest request{QUrl(m_url)};
    request.setRequestHeader("Referer", m_url.toUtf8());
    request.setTimeoutSeconds(kFetchTimeoutSeconds);
    if (!request.startSynchronous())
        return QByteArray();
    return request.responseData();
}

QImage Smile::getSmileImage()
{
    const QString path = imagePath();
    if (path.isEmpty())
        return QImage();
    QImage image = iconFromFile(path);
    if (!image.isNull())
        return image;
    const QByteArray data = fetchIcon();
    // The picture is returned even when the file could not be written; the next call then fetches
    // again.
    image = QImage::fromData(data);
    if (!image.isNull())
        writeIconFile(path, data);
    return image;
}

QUrl Smile::getSmileImageLocalURL()
{
    const QString path = imagePath();
    if (path.isEmpty())
        return QUrl();
    if (!QFile::exists(path))
        writeIconFile(path, fetchIcon());
    return QUrl::fromLocalFile(path);
}

void Smile::obtainSmileInBackgroundAndNotify(SmileLoadTarget *target)
{
    // exchange sets the flag and returns its old value in one step, so of two concurrent calls
    // only one starts a thread; the other returns and its target hears nothing.
    if (m_working.exchange(true))
        return;
    std::shared_ptr<Smile> self = shared_from_this();
    QPointer<QObject> guard(dynamic_cast<QObject *>(target));
    // A null guard alone is ambiguous: the target may be no QObject, or one destroyed since. This
    // flag, taken at the start, tells the two apart.
    const bool guarded = guard;
    QThread *thread = QThread::create([self, target, guard, guarded] {
        QImage image;
        if (!self->url().isEmpty())
            image = self->getSmileImage();
        // The worker waits until this has run. m_working is cleared after the target was told, so
        // a new fetch asked for inside the callback returns at once.
        QMetaObject::invokeMethod(
            qApp,
            [self, target, guard, guarded, ok = !image.isNull()] {
                if (target && (!guarded || guard)) {
                    if (ok)
                        target->photoDidFinishLoading(self);
                    else
                        target->photoDidFailToLoad(self);
                }
                self->m_working = false;
            },
            Qt::BlockingQueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}
