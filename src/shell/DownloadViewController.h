#pragma once

#include "PageFetchHooks.h"
#include "PageFetchPipeline.h"
#include "VLProgressViewController.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class HttpRequest;

// The base of every screen that loads a page from a server: one request at a time, shaped through
// the page-fetch hooks (PageFetchHooks) and driven by the one page-fetch pipeline, which request
// objects (DownloadObject) share. Subclasses override hooks and hear requestFinished /
// requestFailed. Releasing the screen releases its request first: no callback reaches a screen
// that is going away.
class DownloadViewController : public VLProgressViewController, public PageFetchHooks {
    Q_OBJECT
public:
    explicit DownloadViewController(QObject *parent = nullptr);
    explicit DownloadViewController(const QString &nibName, QObject *parent = nullptr);
    ~DownloadViewController() override;

    // Cancels the running load, then starts one for the URL. Answers false for an empty URL or
    // when no request could be made.
    bool startURLRequest(const QUrl &url) { return m_pipeline.startURLRequest(url); }
    void releaseRequest() { m_pipeline.releaseRequest(); }
    bool isDownloading() const { return m_pipeline.isDownloading(); }
    HttpRequest *mURLRequest() const { return m_pipeline.mURLRequest(); }
    // Refetches of the current load so far (script or cache-server page).
    int restartCount() const { return m_pipeline.restartCount(); }

    // ---- hooks of a screen (the rest are PageFetchHooks')
    // Build a form POST instead of a GET.
    virtual bool isPOSTRequest() { return false; }
    // The URL text made into a URL; screens call it before startURLRequest.
    virtual QUrl requestURLFormat(const QString &text) { return QUrl(text); }
    // A GET for the URL, or the form POST when isPOSTRequest answers true.
    HttpRequest *requestFrom(const QUrl &url) override;

    bool mPCUserAgent() const { return m_pcUserAgent; }
    void setMPCUserAgent(bool pcUserAgent) { m_pcUserAgent = pcUserAgent; }

    QString currentRequestUserAgentString() const { return m_pipeline.currentRequestUserAgentString(); }
    void private_SetRequest(HttpRequest *request) const { m_pipeline.private_SetRequest(request); }
    void setRequestCurrentUserAgent(HttpRequest *request) const { m_pipeline.setRequestCurrentUserAgent(request); }
    void configurationRequest(HttpRequest *request) { m_pipeline.configurationRequest(request); }
    void checkSetRequest(HttpRequest *request) const { m_pipeline.checkSetRequest(request); }
    void customCacheConfig(HttpRequest *request) const { m_pipeline.customCacheConfig(request); }

    static QByteArray NeedResponseData(HttpRequest *request) { return PageFetchPipeline::NeedResponseData(request); }
    static QString NeedResponseString(HttpRequest *request) { return PageFetchPipeline::NeedResponseString(request); }
    static void RemoveResponseCache(HttpRequest *request) { PageFetchPipeline::RemoveResponseCache(request); }
    QByteArray needResponseData() const { return NeedResponseData(mURLRequest()); }
    QString needResponseString() const { return NeedResponseString(mURLRequest()); }
    void removeResponseCache() const { RemoveResponseCache(mURLRequest()); }

    // The Referer of the form POST: the forum's own address.
    static QByteArray formPostReferer();

private:
    // Kept for subclasses; the User-Agent choice reads userPCUserAgent().
    bool m_pcUserAgent = false;
    PageFetchPipeline m_pipeline;
};
