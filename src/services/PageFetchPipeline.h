#pragma once

#include "platform/HttpRequest.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class BBSVideoSiteStage;
class PageFetchHooks;

// The one page-fetch pipeline of the app: owns at most one HTTP request at a time, shapes it
// through its owner's hooks (headers, login cookies, User-Agent, cache), starts it, and on the
// main thread either reports the answer to the owner or fetches the same URL again when the
// forum's script page or its cache server's error page came instead of the page.
//
// The refetch count belongs to one request of one owner: the script page is fetched again once;
// the cache server's page at most MaxCacheServerRestarts times in a row, with a pause between
// tries, after which the request is reported as failed (an outage must not spin forever).
// A replaced or released request never reaches the owner again.
//
// Every request it sends is bounded: an answer larger than MaximumPageBytes fails as soon as it
// passes that size (a compressed one while it is opened), and a load that has not arrived in full
// by its deadline fails however steadily bytes still trickle in; the owner hears requestFailed.
class PageFetchPipeline : public QObject {
    Q_OBJECT
public:
    static constexpr int MaxCacheServerRestarts = 3;
    static constexpr int CacheServerRestartPauseMs = 300;
    // A page of the forum is well under 1 MB; a page many times that is no page to show.
    static constexpr qint64 MaximumPageBytes = qint64(16) * 1024 * 1024;
    static constexpr double DefaultLoadDeadlineSeconds = 120.0;

    // The owner must outlive the pipeline and should call releaseRequest() in its own destructor
    // (the pipeline's destructor drops the request without calling the owner back).
    explicit PageFetchPipeline(PageFetchHooks &owner, QObject *parent = nullptr);
    ~PageFetchPipeline() override;

    // Cancels the running request, then starts one for the URL. Answers false for an empty URL
    // or when no request could be made.
    bool startURLRequest(const QUrl &url);
    // A running request (or a pending refetch) is cancelled and the owner hears requestCancel.
    void releaseRequest();
    // A request is running, or waiting to be fetched again.
    bool isDownloading() const;
    HttpRequest *mURLRequest() const { return m_request; }
    // Refetches of the current request so far; 0 once an answer was reported.
    int restartCount() const { return m_restartCount; }
    // The longest one request may take in all, for the requests started from now on.
    double loadDeadlineSeconds() const { return m_loadDeadlineSeconds; }
    void setLoadDeadlineSeconds(double seconds);

    // Null when the owner sends no User-Agent; else its own, or the desktop one of this run.
    QString currentRequestUserAgentString() const;
    void private_SetRequest(HttpRequest *request) const;
    void setRequestCurrentUserAgent(HttpRequest *request) const { private_SetRequest(request); }
    void configurationRequest(HttpRequest *request);
    void checkSetRequest(HttpRequest *request) const;
    void customCacheConfig(HttpRequest *request) const;

    // The answer's bytes (in memory, else the download file's), or a null array.
    static QByteArray NeedResponseData(HttpRequest *request);
    // The answer as text (by the charset the answer names, else UTF-8, else GB18030), or null.
    static QString NeedResponseString(HttpRequest *request);
    // Drops what was stored of the answer on disk.
    static void RemoveResponseCache(HttpRequest *request);

    // A GET request for the URL; null for an empty URL.
    static HttpRequest *getRequest(const QUrl &url);

    // The stage that asks the video sites for the page being read: one per page fetched, so that
    // every page has its own budget (made at first use, dropped when the next request starts).
    std::shared_ptr<BBSVideoSiteStage> videoSiteStage();

private:
    bool start(const QUrl &url);
    void requestStartedInner(HttpRequest *request);
    void requestFinishedInner(HttpRequest *request);
    void requestFailedInner(HttpRequest *request);
    void progressInner(HttpRequest *request, qint64 done, qint64 total);
    // Fetches again, or gives up on, a script or cache-server page; answers whether it did.
    bool willRestartFinishedInner(HttpRequest *request);
    void DownloadFinishRequest(HttpRequest *request);
    void restartPending();

    PageFetchHooks &m_owner;
    QPointer<HttpRequest> m_request;
    int m_restartCount = 0;
    QTimer m_restartTimer;
    QUrl m_restartUrl;
    double m_loadDeadlineSeconds = DefaultLoadDeadlineSeconds;
    std::shared_ptr<BBSVideoSiteStage> m_videoSiteStage;
};
