#pragma once

#include "services/IconDownloaderDelegate.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>

class CacheImage;
#include "platform/HttpRequest.h"

// Fetches the picture of one CacheImage record for one table row and tells its delegate (held
// without ownership: its owner clears it) which row it was. A failed fetch is dropped silently;
// bytes that are no picture leave the record without one, and the delegate is told all the same.
class IconDownloader : public QObject {
    Q_OBJECT
public:
    explicit IconDownloader(QObject *parent = nullptr);
    ~IconDownloader() override;

    void startDownload();
    void cancelDownload();

    QVariant indexPathInTableView() const { return m_indexPathInTableView; }
    void setIndexPathInTableView(const QVariant &index) { m_indexPathInTableView = index; }
    IconDownloaderDelegate *delegate() const { return m_delegate; }
    void setDelegate(IconDownloaderDelegate *delegate) { m_delegate = delegate; }
    std::shared_ptr<CacheImage> cacheImage() const { return m_cacheImage; }
    void setCacheImage(const std::shared_ptr<CacheImage> &image) { m_cacheImage = image; }
    // Empty while loading (the bytes arrive whole at the end), null when idle.
    QByteArray activeDownload() const { return m_activeDownload; }
    HttpRequest *imageConnection() const { return m_imageConnection; }

private:
    void connectionDidFinishLoading(HttpRequest *request);
    void connectionDidFail(HttpRequest *request);

    QVariant m_indexPathInTableView;
    IconDownloaderDelegate *m_delegate = nullptr;
    QByteArray m_activeDownload;
    QPointer<HttpRequest> m_imageConnection;
    std::shared_ptr<CacheImage> m_cacheImage;
};
