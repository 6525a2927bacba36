#pragma once

#include "platform/Error.h"
#include "foundation/Common/RequestQueueHolder.h"
#include "foundation/Common/ZASIQueueOption.h"

#include <QByteArray>

#include <memory>

class HttpQueue;

// Turns queue items into GET requests (25 s time-out, never answered from a cache, the item kept
// in the request's user info under "name", a Referer only when the item gives one), runs them
// through its request queue and hands each result, keyed by its item, to the overridable
// operations below, on the main thread. One failing request never cancels the others.
class ZASIQueueManager : public RequestQueueHolder {
    Q_OBJECT
public:
    static constexpr double RequestTimeoutSeconds = 25.0;

    explicit ZASIQueueManager(QObject *parent = nullptr);

    void addOption(const std::shared_ptr<ZASIQueueOption> &option);
    void addOptionNORun(const std::shared_ptr<ZASIQueueOption> &option);

    // The item a request of this queue was made for.
    static std::shared_ptr<ZASIQueueOption> optionOf(const HttpRequest *request);

protected:
    virtual void requestNetStarted(const std::shared_ptr<ZASIQueueOption> &option) { Q_UNUSED(option); }
    virtual void requestNetFailed(const std::shared_ptr<ZASIQueueOption> &option, const Error &error)
    {
        Q_UNUSED(option);
        Q_UNUSED(error);
    }
    virtual void requestNetFinished(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &data)
    {
        Q_UNUSED(option);
        Q_UNUSED(data);
    }
    // The end of a batch, despite its name.
    virtual void requestQueueStarted() {}

    // The request queue's hooks.
    void requestStarted(HttpRequest *request);
    void requestFailed(HttpRequest *request);
    void requestFinished(HttpRequest *request);
    void QueueStarted(HttpQueue *queue);

    void installHooks() override;
};
