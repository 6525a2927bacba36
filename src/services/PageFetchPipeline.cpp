#include "services/PageFetchPipeline.h"

#include "platform/HttpCharset.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "services/PageFetchHooks.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "services/VideoSiteStage.h"

#include <QFile>

namespace {

const QByteArray FormContentType = "application/x-www-form-urlencoded";
const QString ScriptPageMark = QStringLiteral("window.setInterval('window.status=location.href'");

} // namespace

PageFetchPipeline::PageFetchPipeline(PageFetchHooks &owner, QObject *parent)
    : QObject(parent)
    , m_owner(owner)
{
    m_restartTimer.setSingleShot(true);
    connect(&m_restartTimer, &QTimer::timeout, this, &PageFetchPipeline::restartPending);
}

PageFetchPipeline::~PageFetchPipeline()
{
    m_restartTimer.stop();
    if (m_request) {
        m_request->disconnect(this);
        m_request->clearDelegatesAndCancel();
    }
}

bool PageFetchPipeline::startURLRequest(const QUrl &url)
{
    // A new load from the owner counts its refetches afresh.
    m_restartCount = 0;
    return start(url);
}

bool PageFetchPipeline::start(const QUrl &url)
{
    releaseRequest();
    m_videoSiteStage.reset();
    if (url.isEmpty())
        return false;
    HttpRequest *request = m_owner.requestFrom(url);
    if (!request)
        return false;
    request->setParent(this);
    m_request = request;
    request->setUserInfo({{QStringLiteral("name"), url}});
    configurationRequest(request);
    checkSetRequest(request);
    if (const auto cookies = m_owner.requestUseCustomCookies()) {
        request->setRequestCookies(*cookies);
        request->setUseCookieStore(false);
    }
    private_SetRequest(request);
    customCacheConfig(request);
    request->startAsynchronous();
    return true;
}

void PageFetchPipeline::releaseRequest()
{
    const bool refetchPending = m_restartTimer.isActive();
    m_restartTimer.stop();
    if (!m_request)
        return;
    HttpRequest *request = m_request;
    request->disconnect(this);
    if (request->isExecuting() && !request->isFinished()) {
        request->clearDelegatesAndCancel();
        m_owner.requestCancel(request);
    } else if (refetchPending) {
        m_owner.requestCancel(request);
    }
    m_request = nullptr;
    // It may be the request whose signal is being handled right now.
    request->deleteLater();
}

void PageFetchPipeline::setLoadDeadlineSeconds(double seconds)
{
    m_loadDeadlineSeconds = seconds > 0 ? seconds : DefaultLoadDeadlineSeconds;
}

bool PageFetchPipeline::isDownloading() const
{
    return m_request && (m_request->isExecuting() || m_restartTimer.isActive());
}

QString PageFetchPipeline::currentRequestUserAgentString() const
{
    if (!m_owner.userPCUserAgent())
        return QString();
    const QString own = m_owner.customRequestUserAgent();
    return own.isNull() ? VLMutableURLRequest::PCUserAgent() : own;
}

void PageFetchPipeline::private_SetRequest(HttpRequest *request) const
{
    const QString userAgent = currentRequestUserAgentString();
    if (request && !userAgent.isEmpty())
        request->setRequestHeader("User-Agent", userAgent.toUtf8());
}

void PageFetchPipeline::configurationRequest(HttpRequest *request)
{
    if (!request)
        return;
    request->setTimeoutSeconds(m_owner.requestTimeout());
    request->setDeadlineSeconds(m_loadDeadlineSeconds);
    request->setMaximumResponseBytes(MaximumPageBytes);
    connect(request, &HttpRequest::started, this, &PageFetchPipeline::requestStartedInner);
    connect(request, &HttpRequest::finished, this, &PageFetchPipeline::requestFinishedInner);
    connect(request, &HttpRequest::failed, this, &PageFetchPipeline::requestFailedInner);
    // Both directions report to the owner's one progress hook (a form POST sends before it loads).
    connect(request, &HttpRequest::uploadProgress, this, &PageFetchPipeline::progressInner);
    connect(request, &HttpRequest::downloadProgress, this, &PageFetchPipeline::progressInner);
}

void PageFetchPipeline::checkSetRequest(HttpRequest *request) const
{
    if (!request)
        return;
    if (!request->hasRequestHeader("Content-Type") && m_owner.isAutoAddHeaderContentType())
        request->setRequestHeader("Content-Type", FormContentType);
    if (m_owner.isSetRequestAcceptEncodingSDCH() && !request->hasRequestHeader("Accept-Encoding")) {
        request->setRequestHeader("Accept-Encoding", "sdch");
        request->setAllowCompressedResponse(false);
    }
    m_owner.customConfig(request, request->requestHeaders());
}

void PageFetchPipeline::customCacheConfig(HttpRequest *request) const
{
    if (!request)
        return;
    // A user-started load asks the server; an ordinary one may take a stored copy.
    request->setCacheLoadControl(m_owner.userReflushEvent() ? QNetworkRequest::PreferNetwork
                                                            : QNetworkRequest::PreferCache);
    // Owners that keep no answers always go to the network.
    if (!m_owner.reqeustToLocalFileCache())
        request->setCacheLoadControl(QNetworkRequest::AlwaysNetwork);
}

QByteArray PageFetchPipeline::NeedResponseData(HttpRequest *request)
{
    return request ? request->responseDataOrDownloadedFile() : QByteArray();
}

QString PageFetchPipeline::NeedResponseString(HttpRequest *request)
{
    if (!request)
        return QString();
    if (!request->responseData().isEmpty())
        return request->responseString();
    const QByteArray data = NeedResponseData(request);
    if (data.isEmpty())
        return QString();
    return HttpCharset::decode(data, HttpCharset::charsetOfContentType(request->responseHeader("Content-Type")));
}

void PageFetchPipeline::RemoveResponseCache(HttpRequest *request)
{
    if (request && !request->downloadDestinationPath().isEmpty())
        QFile::remove(request->downloadDestinationPath());
}

HttpRequest *PageFetchPipeline::getRequest(const QUrl &url)
{
    return url.isEmpty() ? nullptr : new HttpRequest(url);
}

void PageFetchPipeline::requestStartedInner(HttpRequest *request)
{
    if (request == m_request)
        m_owner.requestStarted(request);
}

void PageFetchPipeline::progressInner(HttpRequest *request, qint64 done, qint64 total)
{
    if (request == m_request && total > 0)
        m_owner.setProgress(float(double(done) / double(total)));
}

void PageFetchPipeline::requestFinishedInner(HttpRequest *request)
{
    if (request != m_request)
        return;
    if (willRestartFinishedInner(request))
        return;
    DownloadFinishRequest(request);
    m_owner.requestFinished(request);
    m_owner.endUserReflushEvent();
}

void PageFetchPipeline::requestFailedInner(HttpRequest *request)
{
    if (request != m_request)
        return;
    m_restartCount = 0;
    m_owner.requestFailed(request);
    m_owner.endUserReflushEvent();
}

bool PageFetchPipeline::willRestartFinishedInner(HttpRequest *request)
{
    const QString text = NeedResponseString(request);
    const QUrl url = request->userInfo().value(QStringLiteral("name")).toUrl();
    if (!text.isEmpty() && text.contains(ScriptPageMark) && m_restartCount <= 0) {
        ++m_restartCount;
        RemoveResponseCache(request);
        start(url);
        return true;
    }
    if (text.isEmpty() || !m_owner.willRestartFilterResultError(text)) {
        m_restartCount = 0;
        return false;
    }
    if (m_restartCount >= MaxCacheServerRestarts) {
        // The cache server keeps answering for the forum: the page is not to be had now.
        request->setError(HttpError::make(HttpError::UnusableAnswer,
                                          QStringLiteral("The forum's cache server answered instead of the forum")));
        requestFailedInner(request);
        return true;
    }
    ++m_restartCount;
    RemoveResponseCache(request);
    m_restartUrl = url;
    m_restartTimer.start(CacheServerRestartPauseMs);
    return true;
}

void PageFetchPipeline::restartPending()
{
    start(m_restartUrl);
}

void PageFetchPipeline::DownloadFinishRequest(HttpRequest *request)
{
    const auto cookies = request->responseCookies();
    if (!cookies.isEmpty())
        m_owner.responseRequestCookies(cookies);
}

std::shared_ptr<BBSVideoSiteStage> PageFetchPipeline::videoSiteStage()
{
    if (!m_videoSiteStage)
        m_videoSiteStage = std::make_shared<VideoSiteStage>();
    return m_videoSiteStage;
}
