#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariant>
#include <QVariantList>

#include <atomic>
#include <memory>
#include <mutex>

class FSOperationQueue;

// One call of a method on a target with none, one or two objects, meant to run on a thread of its
// own. The method is found by name through Qt's meta-object system (an invokable or slot taking
// as many QVariant parameters as there are objects). Waiting (0) → running (1) → done (2), or
// waiting → cancelled (3); each end tells the callback delegate once. The status changes are
// atomic, so a cancel that races a start can never let an operation both run and be cancelled.
class FSOperation : public std::enable_shared_from_this<FSOperation> {
public:
    enum Status { Waiting = 0, Running = 1, Done = 2, Cancelled = 3 };

    // An invalid QVariant stands for a nil object.
    FSOperation(std::shared_ptr<QObject> target, const QByteArray &selector, const QVariant &argument);
    // A nil first object moves the second one to the front.
    FSOperation(std::shared_ptr<QObject> target, const QByteArray &selector, const QVariant &argumentA,
                const QVariant &argumentB);

    void setFirstOperation(bool first);
    bool isFirstOperation() const { return m_isFirstOperation; }

    // Calls the method (on the calling thread) when still waiting; a target that does not answer
    // the method turns the operation into a cancelled one.
    void run();
    // Only a waiting operation can be cancelled: the target is sent "cancel" when it has it.
    void cancel();
    int status() const { return m_status.load(); }
    QVariantList arguments() const { return m_arguments; }

    void setCallbackDelegate(const std::shared_ptr<FSOperationQueue> &delegate);
    void onOperationDone(const std::shared_ptr<FSOperation> &operation);

private:
    friend class FSOperationQueue;
    // Waiting → cancelled, only once and never after the start.
    bool claimCancel();
    // What follows a successful claimCancel: the target's cancel, then the done notice.
    void finishCancel();
    bool targetResponds() const;

    bool m_isFirstOperation = false;
    QByteArray m_strSelector;
    std::shared_ptr<QObject> m_target;
    std::mutex m_delegateMutex;
    std::shared_ptr<FSOperationQueue> m_callbackDelegate;
    std::atomic<int> m_status{Waiting};
    QVariantList m_arguments;
};
