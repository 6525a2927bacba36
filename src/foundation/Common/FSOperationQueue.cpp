/*
 * Chains operations through their done notices: addOperation starts one only when none is started,
 * and onOperationDone starts the next. m_started marks the occupied slot and is changed only under
 * the lock, while threads are started and targets called outside it.
 */
#include "foundation/Common/FSOperationQueue.h"

#include "foundation/Common/FSOperation.h"

#include <thread>

void FSOperationQueue::run(const std::shared_ptr<FSOperation> &operation)
{
    // The captured shared_ptr keeps the operation alive for as long as its detached thread runs.
    std::thread([operation] { operation->run(); }).detach();
}

void FSOperationQueue::addOperation(const std::shared_ptr<FSOperation> &operation)
{
    if (!operation)
        return;
    // Set before the operation is listed, so a cancel from another thread already finds the queue
    // to notify.
    operation->setCallbackDelegate(shared_from_this());
    std::shared_ptr<FSOperation> start;
    {
        std::lock_guard<std::mutex> lock(m_operationsListLock);
        m_operationsList.append(operation);
        if (!m_started)
            start = m_started = operation;
    }
    if (start)
        run(start);
}

void FSOperationQueue::onOperationDone(const std::shared_ptr<FSOperation> &operation)
{
    std::shared_ptr<FSOperation> next;
    {
        std::lock_guard<std::mutex> lock(m_operationsListLock);
        m_operationsList.removeAll(operation);
        // A waiting operation cancelled behind a running one leaves m_started alone, so nothing
        // starts beside the running one.
        if (m_started == operation)
            m_started.reset();
        if (!m_started && !m_operationsList.isEmpty())
            next = m_started = m_operationsList.first();
    }
    // The operation no longer needs its queue; the next one starts on a thread of its own.
    operation->setCallbackDelegate(nullptr);
    if (next)
        run(next);
}

void FSOperationQueue::cancelAllOperations()
{
    QList<std::shared_ptr<FSOperation>> cancelled;
    {
        std::lock_guard<std::mutex> lock(m_operationsListLock);
        for (const auto &operation : m_operationsList) {
            if (operation->claimCancel())
                cancelled.append(operation);
        }
        // Taken out under the lock, so none of them can be picked as the next to start.
        for (const auto &operation : cancelled)
            m_operationsList.removeAll(operation);
    }
    // Run after unlocking, because finishCancel leads back to onOperationDone, which takes this
    // same lock.
    for (const auto &operation : cancelled)
        operation->finishCancel();
}

QList<std::shared_ptr<FSOperation>> FSOperationQueue::operations() const
{
    std::lock_guard<std::mutex> lock(m_operationsListLock);
    return m_operationsList;
}
