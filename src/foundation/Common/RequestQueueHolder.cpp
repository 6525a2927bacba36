/*
 * Owns one HttpQueue, a child of the holder, and forwards queue control to it. A subclass calls
 * readly() to reset the queue and attach its hooks; go() comes after that.
 */
#include "foundation/Common/RequestQueueHolder.h"

#include "platform/HttpQueue.h"
#include "platform/HttpRequest.h"

#include <climits>

RequestQueueHolder::RequestQueueHolder(QObject *parent)
    : QObject(parent)
    , m_networkQueue(new HttpQueue(this))
{
}

RequestQueueHolder::~RequestQueueHolder()
{
    // Cut connections to this object first: the subclass part is already destroyed, and cancelling
    // could still signal into it.
    disconnect(m_networkQueue, nullptr, this, nullptr);
    cancelAllNetWorkRequest();
}

void RequestQueueHolder::readly()
{
    reset();
    // Pure virtual in this class, so readly() must not run from the base constructor.
    installHooks();
}

void RequestQueueHolder::reset()
{
    m_networkQueue->reset();
}

void RequestQueueHolder::cancelAllNetWorkRequest()
{
    if (operationCount() != 0)
        m_networkQueue->cancelAllRequests();
}

QList<HttpRequest *> RequestQueueHolder::operations() const
{
    return m_networkQueue->requests();
}

uint RequestQueueHolder::operationCount() const
{
    return uint(m_networkQueue->requestCount());
}

void RequestQueueHolder::waitUntilAllOperationsAreFinished()
{
    m_networkQueue->waitUntilAllRequestsAreFinished();
}

void RequestQueueHolder::go()
{
    m_networkQueue->go();
}

void RequestQueueHolder::suspended()
{
    setSuspended(true);
}

void RequestQueueHolder::setSuspended(bool suspended)
{
    m_networkQueue->setSuspended(suspended);
}

bool RequestQueueHolder::isSuspended() const
{
    return m_networkQueue->isSuspended();
}

void RequestQueueHolder::setMaxQueueCount(uint count)
{
    // Clamped before the cast: 3000000000 becomes INT_MAX (2147483647) instead of wrapping to a
    // negative int.
    m_networkQueue->setMaxConcurrent(int(qMin<uint>(count, INT_MAX)));
}

QByteArray RequestQueueHolder::NeedResponseData(HttpRequest *request)
{
    return request ? request->responseDataOrDownloadedFile() : QByteArray();
}
