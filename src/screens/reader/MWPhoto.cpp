#include "screens/reader/MWPhoto.h"

#include "platform/AppLog.h"
#include "platform/HttpRequest.h"
#include "screens/reader/UIImage+Decompress.h"
#include "platform/WebImageLoader.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImageReader>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

namespace {

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs `function` on the main thread and waits for it; a waiting pool thread gives up only when
// the application is going away (its event loop will not run the call any more).
void runOnMainAndWait(const std::function<void()> &function)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (onMainThread()) {
        function();
        return;
    }
    auto done = std::make_shared<QSemaphore>(0);
    QMetaObject::invokeMethod(app, [function, done] {
        function();
        done->release();
    }, Qt::QueuedConnection);
    while (!done->tryAcquire(1, 100)) {
        if (QCoreApplication::closingDown() || !QCoreApplication::instance())
            return;
    }
}

} // namespace

std::shared_ptr<MWPhoto> MWPhoto::photoWithImage(const QImage &image)
{
    return std::make_shared<MWPhoto>(image);
}

std::shared_ptr<MWPhoto> MWPhoto::photoWithFilePath(const QString &path)
{
    return std::make_shared<MWPhoto>(path);
}

std::shared_ptr<MWPhoto> MWPhoto::photoWithURL(const QUrl &url)
{
    return std::make_shared<MWPhoto>(url);
}

MWPhoto::MWPhoto(const QImage &image) : m_photoImage(image) {}

MWPhoto::MWPhoto(const QString &path) : m_photoPath(path) {}

MWPhoto::MWPhoto(const QUrl &url) : m_photoURL(url) {}

MWPhoto::~MWPhoto()
{
    cancelCurrentImageLoad();
    cancelImageRequest();
}

QThreadPool *MWPhoto::loadPool()
{
    // Owned by the application: its end waits for the pool, whose loads stop waiting for the
    // main thread once the application closes down.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(2);
    }
    return pool;
}

QString MWPhoto::getPhotoURL() const
{
    return m_photoURL.isEmpty() ? QString() : m_photoURL.toString(QUrl::FullyEncoded);
}

QImage MWPhoto::photoImage() const
{
    QMutexLocker locker(&m_mutex);
    return m_photoImage;
}

void MWPhoto::setPhotoImage(const QImage &image)
{
    QMutexLocker locker(&m_mutex);
    m_photoImage = image;
}

bool MWPhoto::isImageAvailable() const
{
    return !photoImage().isNull();
}

MWPhotoDelegate *MWPhoto::private_delegate() const
{
    return m_private_delegate.get();
}

void MWPhoto::setPrivate_delegate(MWPhotoDelegate *delegate)
{
    m_private_delegate = delegate;
}

void MWPhoto::cancelCurrentImageLoad()
{
    if (m_operation) {
        m_operation->cancel();
        m_operation.reset();
    }
    m_private_delegate = nullptr;
    m_synDownloading = false;
}

void MWPhoto::cancelImageRequest()
{
    if (m_mImageRequest)
        m_mImageRequest->clearDelegatesAndCancel();
    m_mImageRequest = nullptr;
}

void MWPhoto::releasePhoto()
{
    ++m_generation;
    cancelCurrentImageLoad();
    cancelImageRequest();
    if ((!m_photoPath.isEmpty() || !m_photoURL.isEmpty()) && isImageAvailable())
        setPhotoImage(QImage());
}

QImage MWPhoto::obtainImage()
{
    return obtainImageAt(m_generation);
}

QImage MWPhoto::obtainImageAt(int generation)
{
    const QImage held = photoImage();
    if (!held.isNull())
        return held;

    if (!m_photoPath.isEmpty()) {
        QImageReader reader(m_photoPath);
        const QImage read = reader.read();
        if (read.isNull()) {
            qCWarning(lcMolan).noquote() << QStringLiteral("Photo from file error: %1").arg(reader.errorString());
            return QImage();
        }
        const QImage decoded = UIImage_Decompress::decompress(read);
        if (generation == m_generation)
            setPhotoImage(decoded);
        return decoded;
    }

    if (!m_photoURL.isEmpty()) {
        // The loader and the delegate live on the main thread.
        std::weak_ptr<MWPhoto> weak = weak_from_this();
        runOnMainAndWait([this, weak, generation] {
            // Released while the load waited for its turn: nothing to fetch.
            if (generation != m_generation)
                return;
            MWPhotoDelegate *kept = private_delegate();
            cancelCurrentImageLoad();
            m_synDownloading = true;
            setPrivate_delegate(kept);
            const QString refer = m_referURL;
            const auto edit = [refer](HttpRequest &request) {
                if (!refer.isNull())
                    request.setRequestHeader("Referer", refer.toUtf8());
            };
            auto operation = WebImageLoader::sharedLoader()->downloadImage(
                m_photoURL, edit, [weak](const QImage &image, const Error &, bool) {
                    if (const auto self = weak.lock())
                        self->downloadCompleted(image);
                });
            // A cached picture has completed already: no operation is left to cancel.
            if (m_synDownloading)
                m_operation = std::move(operation);
        });
        return photoImage();
    }
    return QImage();
}

void MWPhoto::downloadCompleted(const QImage &image)
{
    setPhotoImage(UIImage_Decompress::decompress(image));
    m_operation.reset();
    report(!image.isNull());
    m_private_delegate = nullptr;
    m_synDownloading = false;
}

void MWPhoto::report(bool loaded)
{
    MWPhotoDelegate *delegate = private_delegate();
    if (!delegate)
        return;
    if (loaded)
        delegate->photoDidFinishLoading(this);
    else
        delegate->photoDidFailToLoad(this);
}

void MWPhoto::obtainImageInBackgroundAndNotify(MWPhotoDelegate *delegate)
{
    if (m_workingInBackground || m_synDownloading) {
        // The load under way reports to its own delegate; one that was let go (a release clears
        // the delegate) reports to this one instead.
        if (!private_delegate())
            setPrivate_delegate(delegate);
        return;
    }
    m_workingInBackground = true;
    m_loadGeneration = m_generation;
    setPrivate_delegate(delegate);
    std::shared_ptr<MWPhoto> self = shared_from_this();
    loadPool()->start([self]() mutable {
        self->doBackgroundWork(nullptr);
        // The record's last owner may be this load: let it go on the main thread, where its
        // loader operation lives.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [keep = std::move(self)] {}, Qt::QueuedConnection);
    });
}

void MWPhoto::doBackgroundWork(MWPhotoDelegate *delegate)
{
    // The delegate was taken on the main thread when the load started; `delegate` only replaces
    // it when given.
    if (delegate)
        runOnMainAndWait([this, delegate] { setPrivate_delegate(delegate); });
    if (m_photoPath.isEmpty() && m_photoURL.isEmpty())
        fetchURL();
    const int generation = m_loadGeneration;
    const QImage image = obtainImageAt(generation);
    auto restarted = std::make_shared<std::atomic<bool>>(false);
    runOnMainAndWait([this, image, generation, restarted] {
        if (generation != m_generation) {
            // Released while this load ran: it keeps nothing; a load asked for since starts anew.
            *restarted = true;
            m_workingInBackground = false;
            if (MWPhotoDelegate *waiting = private_delegate())
                obtainImageInBackgroundAndNotify(waiting);
            return;
        }
        // A download still running reports when it completes; one that completed has reported.
        if (!m_synDownloading) {
            report(!image.isNull());
            m_private_delegate = nullptr;
        }
    });
    if (!*restarted)
        m_workingInBackground = false;
}
