/*
 * Builds a GET request from each queue item and turns the queue's signals into calls that carry
 * the item instead of the request. addOptionNORun builds and queues the request, and addOption
 * also calls go. installHooks connects the signals to handlers that get the item back through
 * optionOf and pass it to the overridable requestNet functions.
 */
#include "foundation/Common/ZASIQueueManager.h"

#include "platform/HttpQueue.h"
#include "platform/HttpRequest.h"

ZASIQueueManager::ZASIQueueManager(QObject *parent)
    : RequestQueueHolder(parent)
{
    readly();
}

void ZASIQueueManager::installHooks()
{
    HttpQueue *queue = networkQueue();
    connect(queue, &HttpQueue::requestStarted, this, &ZASIQueueManager::requestStarted);
    connect(queue, &HttpQueue::requestFailed, this, &ZASIQueueManager::requestFailed);
    connect(queue, &HttpQueue::requestFinished, this, &ZASIQueueManager::requestFinished);
    // The end of the queue's work arrives here and is passed on through QueueStarted to
    // requestQueueStarted.
    connect(queue, &HttpQueue::queueFinished, this, [this] { QueueStarted(networkQueue()); });
}

void ZASIQueueManager::addOption(const std::shared_ptr<ZASIQueueOption> &option)
{
    addOptionNORun(option);
    go();
}

void ZASIQueueManager::addOptionNORun(const std::shared_ptr<ZASIQueueOption> &option)
{
    // A null item is dropped without a report, though addOption still calls go afterwards.
    if (!option)
        return;
    // The source is asked for the URL, then for the Referer, at the moment the item is added.
    auto *request = new HttpRequest(option->optionURL());
    const QString referer = option->optionRefererURL();
    request->setRequestMethod("GET");
    request->setTimeoutSeconds(RequestTimeoutSeconds);
    request->setCacheLoadControl(QNetworkRequest::AlwaysNetwork);
    // optionOf looks the item up under this same key and type, so both places must change
    // together.
    request->setUserInfo({{QStringLiteral("name"), QVariant::fromValue(option)}});
    // Only a null Referer leaves the header out; an empty text that is not null still sets it.
    if (!referer.isNull())
        request->setRequestHeader("Referer", referer.toUtf8());
    networkQueue()->addRequest(request);
}

std::shared_ptr<ZASIQueueOption> ZASIQueueManager::optionOf(const HttpRequest *request)
{
    if (!request)
        return nullptr;
    // A request without the entry, or with another type in it, gives a null item.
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
    requestQueueStarted();
}
