/*
 * Builds the request of a page-loading screen: the shared pipeline's GET, or a form POST put
 * together here when isPOSTRequest() answers true.
 */
#include "screens/shell/DownloadViewController.h"

#include "platform/HttpRequest.h"
#include "platform/Sites.h"

DownloadViewController::DownloadViewController(QObject *parent)
    : VLProgressViewController(parent)
{
}

DownloadViewController::DownloadViewController(const QString &nibName, QObject *parent)
    : VLProgressViewController(nibName, parent)
{
}

DownloadViewController::~DownloadViewController()
{
    // While this screen is still whole, so a running request's cancel reaches it.
    releaseRequest();
}

HttpRequest *DownloadViewController::requestFrom(const QUrl &url)
{
    if (!isPOSTRequest())
        return PageFetchPipeline::getRequest(url);
    // An empty URL gives null instead of a request, so the caller has to be ready for that.
    if (url.isEmpty())
        return nullptr;
    auto *request = new HttpRequest(url);
    request->setRequestHeader("X-Requested-With", "XMLHttpRequest");
    request->setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->setRequestHeader("Referer", formPostReferer());
    // Names neither gzip nor deflate, in step with setAllowCompressedResponse(false) below: the
    // reply is wanted uncompressed.
    request->setRequestHeader("Accept-Encoding", "sdch");
    request->setRequestMethod("POST");
    request->setAllowCompressedResponse(false);
    return request;
}

QByteArray DownloadViewController::formPostReferer()
{
    // The slash is added here, so the base URL is expected without one at its end.
    return (Sites::baseUrl(QStringLiteral("forumServer")) + QLatin1Char('/')).toUtf8();
}
