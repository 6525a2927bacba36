#pragma once

#include <QList>

#include <memory>
#include <mutex>

class FSOperation;

// Runs its operations strictly one after another, in the order added, each on a new thread of
// its own (never the main thread). The list and the choice of the next operation are guarded by
// one lock, so cancelling, finishing and adding from any threads leave no operation stuck or
// started twice. Make it with std::make_shared: its operations hold it while they wait or run.
class FSOperationQueue : public std::enable_shared_from_this<FSOperationQueue> {
public:
    FSOperationQueue() = default;

    void addOperation(const std::shared_ptr<FSOperation> &operation);
    // Told by an operation that has ended (run or cancelled), on that operation's thread.
    void onOperationDone(const std::shared_ptr<FSOperation> &operation);
    // Cancels every waiting operation at once; a running one goes on and leaves when it ends.
    void cancelAllOperations();
    QList<std::shared_ptr<FSOperation>> operations() const;

private:
    static void run(const std::shared_ptr<FSOperation> &operation);

    mutable std::mutex m_operationsListLock;
    QList<std::shared_ptr<FSOperation>> m_operationsList;
    std::shared_ptr<FSOperation> m_started;  // the operation whose thread was started, until it ends
};
