/*
 * Fetches an item's picture over HTTP and keeps the decoded image in memory. obtainImage starts a
 * request whose signals lead to requestFinished or requestFailed, and both return the item to idle
 * through releaseRequest before the delegate hears. The request pointer and the busy flag are set
 * and cleared together, while the picture is guarded by its own mutex.
 */
#include "forum/Model/BBSPicItem.h"

#include "forum/Model/BBSPicItemDelegate.h"
#include "platform/HttpRequest.h"

#include <QMutexLocker>
#include <QUrl>

BBSPicItem::~BBSPicItem()
{
    // The request's callbacks capture a bare this, so they must be disconnected before the item is
    // gone.
    releaseRequest();
}

void BBSPicItem::encodeWithCoder(KeyedArchiver &coder) const
{
    BBSItem::encodeWithCoder(coder);
    // The picture's address is archived but not its pixels; an item read back fetches again
    // through obtainImage.
    coder.encodeObject(m_photoURL, QStringLiteral("imageURL"));
}

void BBSPicItem::initWithCoder(KeyedUnarchiver &coder)
{
    BBSItem::initWithCoder(coder);
    m_photoURL = coder.decodeStringForKey(QStringLiteral("imageURL"));
}

// Subclasses pass too; a pass is what makes the static_cast in isEqual valid.
bool BBSPicItem::isKindOfReceiverClass(const BBSItem &other) const
{
    return dynamic_cast<const BBSPicItem *>(&other) != nullptr;
}

bool BBSPicItem::isEqual(const BBSItem *other) const
{
    // Same address, or with no address the same title; failing a title, the same picture.
    if (BBSItem::isEqual(other))
        return true;
    // An item with its own address is settled by the base comparison; the picture URL counts just
    // for items without one.
    if (!other || !isKindOfReceiverClass(*other) || !urlString().isNull())
        return false;
    const auto *picture = static_cast<const BBSPicItem *>(other);
    return !m_photoURL.isNull() && picture->m_photoURL == m_photoURL;
}

QImage BBSPicItem::photoImage() const
{
    QMutexLocker lock(&m_imageMutex);
    return m_photoImage;
}

void BBSPicItem::setPhotoImage(const QImage &image)
{
    QMutexLocker lock(&m_imageMutex);
    m_photoImage = image;
}

void BBSPicItem::obtainImage()
{
    if (m_workingInBackground || !photoImage().isNull() || m_photoURL.isNull())
        return;
    auto *request = new HttpRequest(QUrl(m_photoURL));
    request->setRequestMethod("GET");
    request->setRequestHeader("Referer", m_photoURL.toUtf8());
    request->setTimeoutSeconds(TimeoutSeconds);
    QObject::connect(request, &HttpRequest::finished, request, [this](HttpRequest *done) { requestFinished(done); });
    QObject::connect(request, &HttpRequest::failed, request, [this](HttpRequest *done) { requestFailed(done); });
    // Both are set before the start, so a callback arriving during startAsynchronous finds the
    // request to release and its reset to idle is not overwritten.
    m_postRequest = request;
    m_workingInBackground = true;
    request->startAsynchronous();
}

void BBSPicItem::releaseRequest()
{
    if (HttpRequest *request = m_postRequest) {
        if (m_workingInBackground && request->isExecuting())
            request->clearDelegatesAndCancel();
        // The request may be reporting right now: it goes once it has returned.
        QObject::disconnect(request, nullptr, request, nullptr);
        request->deleteLater();
    }
    m_postRequest = nullptr;
    m_workingInBackground = false;
}

void BBSPicItem::releasePhoto()
{
    setPhotoImage(QImage());
    releaseRequest();
}

QByteArray BBSPicItem::NeedResponseData(HttpRequest *request)
{
    if (!request)
        return QByteArray();
    return request->responseDataOrDownloadedFile();
}

void BBSPicItem::requestFinished(HttpRequest *request)
{
    const QByteArray body = NeedResponseData(request);
    if (!body.isEmpty()) {
        const QImage image = QImage::fromData(body);
        if (!image.isNull())
            setPhotoImage(image);
    }
    const bool loaded = !photoImage().isNull();
    // Idle before the delegate is told, so its callback may call obtainImage again.
    releaseRequest();
    if (loaded && m_delegate)
        m_delegate->photoDidFinishLoading(this);
}

void BBSPicItem::requestFailed(HttpRequest *request)
{
    Q_UNUSED(request);
    releaseRequest();
    if (m_delegate)
        m_delegate->photoDidFailToLoad(this);
}

HttpRequest *BBSPicItem::postRequest() const
{
    return m_postRequest;
}
