#include "services/IconDownloader.h"

#include "forum/Model/CacheImage.h"
#include "platform/HttpRequest.h"

#include <QImage>

IconDownloader::IconDownloader(QObject *parent)
    : QObject(parent)
{
}

IconDownloader::~IconDownloader()
{
    cancelDownload();
}

void IconDownloader::startDownload()
{
    cancelDownload();
    m_activeDownload = QByteArray("");
    const QUrl url(m_cacheImage ? m_cacheImage->imageURL() : QString());
    auto *request = new HttpRequest(url, this);
    connect(request, &HttpRequest::finished, this, &IconDownloader::connectionDidFinishLoading);
    connect(request, &HttpRequest::failed, this, &IconDownloader::connectionDidFail);
    m_imageConnection = request;
    request->startAsynchronous();
}

void IconDownloader::cancelDownload()
{
    if (HttpRequest *request = m_imageConnection) {
        m_imageConnection = nullptr;
        request->clearDelegatesAndCancel();
        request->deleteLater();
    }
    m_activeDownload = QByteArray();
}

void IconDownloader::connectionDidFinishLoading(HttpRequest *request)
{
    if (request != m_imageConnection)
        return;
    m_activeDownload = request->responseData();
    const QImage image = QImage::fromData(m_activeDownload);
    if (m_cacheImage)
        m_cacheImage->setImage(image);
    m_activeDownload = QByteArray();
    m_imageConnection = nullptr;
    request->deleteLater();
    if (m_delegate)
        m_delegate->appImageDidLoad(m_indexPathInTableView);
}

void IconDownloader::connectionDidFail(HttpRequest *request)
{
    if (request != m_imageConnection)
        return;
    m_activeDownload = QByteArray();
    m_imageConnection = nullptr;
    request->deleteLater();
}
