/*
 * Runs queue items as HTTP requests and reports their progress to virtual hooks in terms of the
 * item, not the request. addOptionNORun builds the request and stores the item in its user info;
 * the queue's signals then reach requestStarted, requestFailed or requestFinished, where optionOf
 * recovers the item for the matching hook. Construction resets the queue, which suspends it, so
 * added items wait until go() is called, as addOption does itself.
 */
#include "ZASIQueueManager.h"

#include "HttpQueue.h"
#include "HttpRequest.h"

ZASIQueueManager::ZASIQueueManager(QObject *parent)
    : QObject(parent)
    , m_networkQueue(new HttpQueue(this))
{
    readly();
}

ZASIQueueManager::~ZASIQueueManager()
{
    // Nothing is reported to a manager that is going away.
    disconnect(m_networkQueue, nullptr, this, nullptr);
    cancelAllNetWorkRequest();
}

void ZASIQueueManager::readly()
{
    reset();
    connect(m_networkQueue, &HttpQueue::requestStarted, this, &ZASIQueueManager::requestStarted);
    connect(m_networkQueue, &HttpQueue::requestFailed, this, &ZASIQueueManager::requestFailed);
    connect(m_networkQueue, &HttpQueue::requestFinished, this, &ZASIQueueManager::requestFinished);
    connect(m_networkQueue, &HttpQueue::queueFinished, this, [this] { QueueStarted(m_networkQueue); });
}

void ZASIQueueManager::reset()
{
    m_networkQueue->reset();
}

void ZASIQueueManager::cancelAllNetWorkRequest()
{
    if (operationCount() != 0)
        m_networkQueue->cancelAllRequests();
}

QList<HttpRequest *> ZASIQueueManager::operations() const
{
    return m_networkQueue->requests();
}

uint ZASIQueueManager::operationCount() const
{
    return uint(m_networkQueue->requestCount());
}

void ZASIQueueManager::waitUntilAllOperationsAreFinished()
{
    m_networkQueue->waitUntilAllRequestsAreFinished();
}

void ZASIQueueManager::go()
{
    m_networkQueue->go();
}

void ZASIQueueManager::suspended()
{
    setSuspended(true);
}

void ZASIQueueManager::setSuspended(bool suspended)
{
    m_networkQueue->setSuspended(suspended);
}

bool ZASIQueueManager::isSuspended() const
{
    return m_networkQueue->isSuspended();
}

void ZASIQueueManager::setMaxQueueCount(uint count)
{
    // Capped at INT_MAX, since a larger count would turn negative in the cast.
    m_networkQueue->setMaxConcurrent(int(qMin<uint>(count, INT_MAX)));
}

void ZASIQueueManager::addOption(const std::shared_ptr<ZASIQueueOption> &option)
{
    addOptionNORun(option);
    // Runs even when the option was null and nothing was added, so it can still start items queued
    // earlier.
    go();
}

void ZASIQueueManager::addOptionNORun(const std::shared_ptr<ZASIQueueOption> &option)
{
    if (!option)
        return;
    // The source is asked for the URL, then for the Referer, at the moment the item is added.
    auto *request = new HttpRequest(option->optionURL());
    const QString referer = option->optionRefererURL();
    request->setRequestMethod("GET");
    request->setTimeoutSeconds(RequestTimeoutSeconds);
    request->setCacheLoadControl(QNetworkRequest::AlwaysNetwork);
    // The stored shared pointer keeps the item alive as long as the request holds its user info.
    request->setUserInfo({{QStringLiteral("name"), QVariant::fromValue(option)}});
    // Tests for null, not empty: an item returning an empty but non-null string still gets a
    // Referer header, with an empty value.
    if (!referer.isNull())
        request->setRequestHeader("Referer", referer.toUtf8());
    m_networkQueue->addRequest(request);
}

QByteArray ZASIQueueManager::NeedResponseData(HttpRequest *request)
{
    return request ? request->responseDataOrDownloadedFile() : QByteArray();
}

std::shared_ptr<ZASIQueueOption> ZASIQueueManager::optionOf(const HttpRequest *request)
{
    if (!request)
        return nullptr;
    // A request without a "name" entry, or with one of another type, yields a null pointer, which
    // the hooks then receive.
    return request->userInfo().value(QStringLiteral("name")).value<std::shared_ptr<ZASIQueueOption>>();
}

void ZASIQueueManager::requestStarted(HttpRequest *request)
{
    requestNetStarted(optionOf(request));
}

void ZASIQueueManager::requestFailed(HttpRequest *request)
{
    requestNetFailed(optionOf(request), request->error());
}

void ZASIQueueManager::requestFinished(HttpRequest *request)
{
    requestNetFinished(optionOf(request), NeedResponseData(request));
}

void ZASIQueueManager::QueueStarted(HttpQueue *queue)
{
    Q_UNUSED(queue);
    // Reached from the queue's queueFinished signal, so subclasses should treat this hook as the
    // end of the work.
    requestQueueStarted();
}
