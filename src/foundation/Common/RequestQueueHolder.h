#pragma once

#include <QList>
#include <QObject>

class HttpQueue;
class HttpRequest;

// The queue handling that ZASIQueueManager and DownloadImage share: one request queue, owned,
// suspended until go(), with the operations both expose. Each subclass routes the queue's hooks
// to itself in readly() (called from its own constructor).
class RequestQueueHolder : public QObject {
    Q_OBJECT
public:
    explicit RequestQueueHolder(QObject *parent = nullptr);
    // Nothing more is reported; whatever is queued is cancelled.
    ~RequestQueueHolder() override;

    // Resets the queue (dropping whatever was queued and suspending it), then routes its hooks.
    void readly();
    void reset();
    // Cancels every queued request when there is any.
    void cancelAllNetWorkRequest();
    QList<HttpRequest *> operations() const;
    uint operationCount() const;
    void waitUntilAllOperationsAreFinished();
    void go();
    void suspended();
    void setSuspended(bool suspended);
    bool isSuspended() const;
    void setMaxQueueCount(uint count);

    // The answer's body in memory, else the request's download file's contents, else null.
    static QByteArray NeedResponseData(HttpRequest *request);

protected:
    virtual void installHooks() = 0;
    HttpQueue *networkQueue() const { return m_networkQueue; }

private:
    HttpQueue *m_networkQueue;
};
