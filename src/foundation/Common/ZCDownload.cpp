/*
 * Downloads one URL at a time and hands the body or the error to the delegate. startDownload drops
 * the old request and records the new one in m_mConnection, and the two handlers report only for
 * the request recorded there.
 */
#include "foundation/Common/ZCDownload.h"

#include "platform/HttpRequest.h"
#include "foundation/Common/ZASIQueueManager.h"

ZCDownload *ZCDownload::initWithURL(const QUrl &url, QObject *parent)
{
    if (url.isEmpty())
        return nullptr;
    return new ZCDownload(url, parent);
}

ZCDownload::ZCDownload(const QUrl &url, QObject *parent)
    : QObject(parent)
    , m_mURL(url)
{
}

ZCDownload::~ZCDownload()
{
    // Cleared before the cancel, so nothing can be reported from an object that is being
    // destroyed.
    m_delegate = nullptr;
    cancel();
}

void ZCDownload::startDownload()
{
    cancel();
    if (m_mURL.isEmpty())
        return;
    auto *request = new HttpRequest(m_mURL, this);
    request->setRequestMethod("GET");
    request->setTimeoutSeconds(RequestTimeoutSeconds);
    request->setCacheLoadControl(QNetworkRequest::AlwaysNetwork);
    connect(request, &HttpRequest::finished, this, &ZCDownload::requestFinished);
    connect(request, &HttpRequest::failed, this, &ZCDownload::requestFailed);
    // Recorded before the start, because the handlers ignore a request that is not the current
    // one.
    m_mConnection = request;
    request->startAsynchronous();
}

void ZCDownload::cancel()
{
    if (HttpRequest *request = m_mConnection) {
        // Emptied first, so a signal raised by the cancelling no longer matches. deleteLater lets
        // cancel be called from inside one of the request's own signals.
        m_mConnection = nullptr;
        request->clearDelegatesAndCancel();
        request->deleteLater();
    }
}

QByteArray ZCDownload::NeedResponseData(HttpRequest *request)
{
    return ZASIQueueManager::NeedResponseData(request);
}

void ZCDownload::requestFinished(HttpRequest *request)
{
    if (request != m_mConnection)
        return;
    const QByteArray body = NeedResponseData(request);
    if (m_delegate)
        m_delegate->ZCDownload(this, body, Error());
}

void ZCDownload::requestFailed(HttpRequest *request)
{
    if (request != m_mConnection)
        return;
    if (m_delegate)
        m_delegate->ZCDownload(this, QByteArray(), request->error());
}
