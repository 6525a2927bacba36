#pragma once

#include "foundation/Common/ZASIQueueManager.h"
#include "foundation/Common/ZWQManagerResultDelegate.h"

// The process-wide request queue that reports every result and the end of each batch to one
// delegate (held without ownership: its owner clears it).
class ZWQueueManager : public ZASIQueueManager {
    Q_OBJECT
public:
    explicit ZWQueueManager(QObject *parent = nullptr);

    // The shared queue, made when there is none (so it comes back after ExistClear).
    static ZWQueueManager *defaultCenter();
    // Clears the shared queue's delegate and discards the queue.
    static void ExistClear();

    ZWQManagerResultDelegate *mDelegate() const { return m_mDelegate; }
    void setMDelegate(ZWQManagerResultDelegate *delegate) { m_mDelegate = delegate; }

protected:
    void requestNetStarted(const std::shared_ptr<ZASIQueueOption> &option) override;
    void requestNetFailed(const std::shared_ptr<ZASIQueueOption> &option, const Error &error) override;
    void requestNetFinished(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &data) override;
    void requestQueueStarted() override;

private:
    ZWQManagerResultDelegate *m_mDelegate = nullptr;
};
