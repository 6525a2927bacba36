#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <memory>
#include <mutex>

class FSOperationQueue;

// The front door to one FSOperationQueue that FSOperationQueueManage (shared) and
// BTReceiveFrameQueueManage (one per owner) both are: tasks go in as operations; once the queue
// is released, adding does nothing and the holder is never busy.
class FSOperationQueueHolder {
public:
    FSOperationQueueHolder();
    virtual ~FSOperationQueueHolder();
    FSOperationQueueHolder(const FSOperationQueueHolder &) = delete;
    FSOperationQueueHolder &operator=(const FSOperationQueueHolder &) = delete;

    void addTaskFromDelegate(const std::shared_ptr<QObject> &delegate, const QByteArray &action, const QVariant &param);
    void addTaskFromDelegate(const std::shared_ptr<QObject> &delegate, const QByteArray &action, const QVariant &paramA,
                             const QVariant &paramB);
    void cancelAllTasks();
    void releaseDeviceQueue();
    bool isBusy() const;

protected:
    std::shared_ptr<FSOperationQueue> queue() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<FSOperationQueue> m_queue;
};
