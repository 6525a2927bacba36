#pragma once

#include "platform/Error.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class HttpQueue;
class HttpRequest;

// One running picture download of the WebImageLoader; cancelling it means its completion is
// never called.
class WebImageOperation {
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }

private:
    friend class WebImageLoader;
    QPointer<HttpRequest> m_request;
    bool m_cancelled = false;
};

// Fetches web pictures for the screens, with a memory cache and a disk cache (in the app's
// caches folder), at most four at a time. The caller may edit each outgoing request (a Referer,
// say) before it is sent. Completions run on the main thread: at once for a cached picture,
// later for a download.
class WebImageLoader : public QObject {
    Q_OBJECT
public:
    using RequestEditor = std::function<void(HttpRequest &request)>;
    // The picture (null on failure), the error (null on success), and whether the download ended.
    using Completion = std::function<void(const QImage &image, const Error &error, bool finished)>;

    static constexpr double TimeoutSeconds = 25.0;
    // No answer is larger (the network layer's bound), so no cached picture is either.
    static constexpr qint64 MaximumPictureBytes = 64 * 1024 * 1024;

    // The shared loader (caches folder "webimages"); lives for the process. Main thread.
    static WebImageLoader *sharedLoader();

    explicit WebImageLoader(const QString &diskCacheDir, QObject *parent = nullptr);
    ~WebImageLoader() override;

    // Answers the cached picture through the completion at once (and a null operation), or
    // starts a download and answers its operation. An invalid URL completes at once with an error.
    std::shared_ptr<WebImageOperation> downloadImage(const QUrl &url, const RequestEditor &editRequest,
                                                     const Completion &completion);
    // The picture from the memory or disk cache; null when neither holds it.
    QImage imageFromCache(const QUrl &url);
    void clearMemory();
    // Empties the disk cache folder (the folder itself stays); downloads still running write
    // their pictures afterwards as usual.
    void clearDiskCache();
    QString diskCacheDir() const { return m_diskCacheDir; }

    static QString errorDomain() { return QStringLiteral("WebImageLoaderDomain"); }

private:
    QString diskPath(const QUrl &url) const;
    void remember(const QUrl &url, const QImage &image, const QByteArray &bytes);

    QString m_diskCacheDir;
    HttpQueue *m_queue;
    QCache<QString, QImage> m_memory;
};
