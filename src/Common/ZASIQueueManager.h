#pragma once

#include "Error.h"
#include "ZASIQueueOption.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>

class HttpQueue;
class HttpRequest;

// Turns queue items into GET requests (25 s time-out, never answered from a cache, the item kept
// in the request's user info under "name", a Referer only when the item gives one), runs them
// through its request queue and hands each result, keyed by its item, to the overridable
// operations below, on the main thread. One failing request never cancels the others.
class ZASIQueueManager : public QObject {
    Q_OBJECT
public:
    static constexpr double RequestTimeoutSeconds = 25.0;

    explicit ZASIQueueManager(QObject *parent = nullptr);
    ~ZASIQueueManager() override;

    // Resets the queue (dropping whatever was queued and suspending it), then routes its hooks here.
    void readly();
    void reset();
    void cancelAllNetWorkRequest();
    QList<HttpRequest *> operations() const;
    uint operationCount() const;
    void waitUntilAllOperationsAreFinished();
    void go();
    void suspended();
    void setSuspended(bool suspended);
    bool isSuspended() const;
    void setMaxQueueCount(uint count);

    void addOption(const std::shared_ptr<ZASIQueueOption> &option);
    void addOptionNORun(const std::shared_ptr<ZASIQueueOption> &option);

    // The answer's body in memory, else the request's download file's contents, else null.
    static QByteArray NeedResponseData(HttpRequest *request);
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

    HttpQueue *networkQueue() const { return m_networkQueue; }

private:
    HttpQueue *m_networkQueue;
};
