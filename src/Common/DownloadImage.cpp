/*
 * Passes ready-made requests to an HttpQueue and forwards each outcome to a single delegate. A
 * request enters through addOption, which also starts the queue, or through addOptionNORun, which
 * leaves that to a later go(). The queue's signals come back to requestFailed and requestFinished,
 * which do nothing while no delegate is set.
 */
#include "DownloadImage.h"

#include "DownloadImageDelegate.h"
#include "HttpQueue.h"
#include "HttpRequest.h"
#include "ZASIQueueManager.h"

#include <climits>

namespace {
DownloadImage *g_shared = nullptr;
// Kept apart from the pointer because null alone cannot tell "not made yet" from "already
// cleared".
bool g_sharedMade = false;
}

DownloadImage::DownloadImage(QObject *parent)
    : QObject(parent)
    , m_networkQueue(new HttpQueue(this))
{
    readly();
}

DownloadImage::~DownloadImage()
{
    // Disconnected before cancelling, so that cancelled requests are not reported to the delegate
    // during destruction.
    disconnect(m_networkQueue, nullptr, this, nullptr);
    cancelAllNetWorkRequest();
}

DownloadImage *DownloadImage::defaultCenter()
{
    if (!g_sharedMade) {
        g_sharedMade = true;
        g_shared = new DownloadImage;
    }
    return g_shared;
}

void DownloadImage::ExistClear()
{
    g_sharedMade = true;
    if (!g_shared)
        return;
    DownloadImage *shared = g_shared;
    // Cleared before the delete, so a defaultCenter() call made during destruction gets null and
    // not a half-destroyed object.
    g_shared = nullptr;
    shared->setMDelegate(nullptr);
    delete shared;
}

void DownloadImage::readly()
{
    reset();
    connect(m_networkQueue, &HttpQueue::requestFailed, this, &DownloadImage::requestFailed);
    connect(m_networkQueue, &HttpQueue::requestFinished, this, &DownloadImage::requestFinished);
}

void DownloadImage::reset()
{
    m_networkQueue->reset();
}

void DownloadImage::cancelAllNetWorkRequest()
{
    if (operationCount() != 0)
        m_networkQueue->cancelAllRequests();
}

QList<HttpRequest *> DownloadImage::operations() const
{
    return m_networkQueue->requests();
}

uint DownloadImage::operationCount() const
{
    return uint(m_networkQueue->requestCount());
}

void DownloadImage::waitUntilAllOperationsAreFinished()
{
    m_networkQueue->waitUntilAllRequestsAreFinished();
}

void DownloadImage::go()
{
    m_networkQueue->go();
}

void DownloadImage::suspended()
{
    setSuspended(true);
}

void DownloadImage::setSuspended(bool suspended)
{
    m_networkQueue->setSuspended(suspended);
}

bool DownloadImage::isSuspended() const
{
    return m_networkQueue->isSuspended();
}

void DownloadImage::setMaxQueueCount(uint count)
{
    // Capped before the cast: 4294967295 becomes 2147483647 and not a negative limit.
    m_networkQueue->setMaxConcurrent(int(qMin<uint>(count, INT_MAX)));
}

void DownloadImage::addOption(HttpRequest *request)
{
    addOptionNORun(request);
    go();
}

void DownloadImage::addOptionNORun(HttpRequest *request)
{
    m_networkQueue->addRequest(request);
}

QByteArray DownloadImage::NeedResponseData(HttpRequest *request)
{
    return ZASIQueueManager::NeedResponseData(request);
}

void DownloadImage::requestFailed(HttpRequest *request)
{
    if (m_mDelegate)
        m_mDelegate->WOptionResult(request, QByteArray(), request->error());
}

void DownloadImage::requestFinished(HttpRequest *request)
{
    // A default-made Error accompanies the data on success; a failure brings empty data with the
    // request's own error.
    if (m_mDelegate)
        m_mDelegate->WOptionResult(request, NeedResponseData(request), Error());
}
