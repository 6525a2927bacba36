#pragma once

#include "PageFetchHooks.h"
#include "PageFetchPipeline.h"

#include <QObject>

// A page request for code that is not a screen (the search scopes): one HTTP request at a time,
// shaped through the page-fetch hooks and reported through the same callbacks. Subclasses
// override the hooks of PageFetchHooks.
class DownloadObject : public QObject, public PageFetchHooks {
    Q_OBJECT
public:
    explicit DownloadObject(QObject *parent = nullptr);
    ~DownloadObject() override;

    bool startURLRequest(const QUrl &url) { return m_pipeline.startURLRequest(url); }
    void releaseRequest() { m_pipeline.releaseRequest(); }
    bool isDownloading() const { return m_pipeline.isDownloading(); }
    HttpRequest *mURLRequest() const { return m_pipeline.mURLRequest(); }
    // The URL text made into a URL.
    virtual QUrl requestURLFormat(const QString &text) { return QUrl(text); }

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
    // Refetches of the current request so far (script or cache-server page).
    int restartCount() const { return m_pipeline.restartCount(); }

    // Always a GET request.
    HttpRequest *requestFrom(const QUrl &url) override { return PageFetchPipeline::getRequest(url); }

private:
    // Kept for subclasses; the User-Agent choice reads userPCUserAgent().
    bool m_pcUserAgent = false;
    PageFetchPipeline m_pipeline;
};
