/*
 * Owns one queue and wraps each task as an FSOperation for it. Callers work on a shared_ptr copied
 * under the mutex, so a release on another thread cannot destroy the queue during their call.
 * After releaseDeviceQueue the pointer stays null: new tasks are dropped and isBusy answers false.
 */
#include "foundation/Common/FSOperationQueueHolder.h"

#include "foundation/Common/FSOperation.h"
#include "foundation/Common/FSOperationQueue.h"

FSOperationQueueHolder::FSOperationQueueHolder()
    : m_queue(std::make_shared<FSOperationQueue>())
{
}

FSOperationQueueHolder::~FSOperationQueueHolder() = default;

std::shared_ptr<FSOperationQueue> FSOperationQueueHolder::queue() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue;
}

void FSOperationQueueHolder::addTaskFromDelegate(const std::shared_ptr<QObject> &delegate, const QByteArray &action,
                                                 const QVariant &param)
{
    if (auto q = queue())
        q->addOperation(std::make_shared<FSOperation>(delegate, action, param));
}

void FSOperationQueueHolder::addTaskFromDelegate(const std::shared_ptr<QObject> &delegate, const QByteArray &action,
                                                 const QVariant &paramA, const QVariant &paramB)
{
    if (auto q = queue())
        q->addOperation(std::make_shared<FSOperation>(delegate, action, paramA, paramB));
}

void FSOperationQueueHolder::cancelAllTasks()
{
    if (auto q = queue())
        q->cancelAllOperations();
}

void FSOperationQueueHolder::releaseDeviceQueue()
{
    std::shared_ptr<FSOperationQueue> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out first and cancelled after unlocking, since a target's cancel method may call
        // back into this holder. An operation already running still goes on to its end.
        released.swap(m_queue);
    }
    if (released)
        released->cancelAllOperations();
}

bool FSOperationQueueHolder::isBusy() const
{
    auto q = queue();
    // A running operation stays listed until it ends, so it counts as busy too.
    return q && !q->operations().isEmpty();
}
