#pragma once

#include "services/PageFetchHooks.h"
#include "services/PageFetchPipeline.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class HttpRequest;

// What every owner of a page fetch offers its callers and subclasses: the one pipeline, driven
// through the owner's own hooks. Page screens and request objects both stand on it.
// An owner calls releaseRequest() in its own destructor, while it is still whole, so that a
// running request's cancel still reaches its overrides.
class PageFetchClient : public PageFetchHooks {
public:
    PageFetchClient() : m_pipeline(*this) {}

    // Cancels the running load, then starts one for the URL. Answers false for an empty URL or
    // when no request could be made.
    bool startURLRequest(const QUrl &url) { return m_pipeline.startURLRequest(url); }
    void releaseRequest() { m_pipeline.releaseRequest(); }
    bool isDownloading() const { return m_pipeline.isDownloading(); }
    HttpRequest *mURLRequest() const { return m_pipeline.mURLRequest(); }
    // Refetches of the current load so far (script or cache-server page).
    int restartCount() const { return m_pipeline.restartCount(); }
    // The longest one page load may take in all (a trickling answer ends then, as a failure).
    double loadDeadlineSeconds() const { return m_pipeline.loadDeadlineSeconds(); }
    void setLoadDeadlineSeconds(double seconds) { m_pipeline.setLoadDeadlineSeconds(seconds); }
    // The URL text made into a URL; callers use it before startURLRequest.
    virtual QUrl requestURLFormat(const QString &text) { return QUrl(text); }

    bool mPCUserAgent() const { return m_pcUserAgent; }
    void setMPCUserAgent(bool pcUserAgent) { m_pcUserAgent = pcUserAgent; }

    // The video-site stage of the page being read (one per page fetched).
    std::shared_ptr<BBSVideoSiteStage> videoSiteStage() { return m_pipeline.videoSiteStage(); }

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

private:
    // Kept for subclasses; the User-Agent choice reads userPCUserAgent().
    bool m_pcUserAgent = false;
    PageFetchPipeline m_pipeline;
};
