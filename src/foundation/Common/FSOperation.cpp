/*
 * Finds the target's method by name and argument count, then calls it on the thread that called
 * run. The atomic status decides between starting and cancelling: both try to move it away from
 * Waiting, and only the one that succeeds goes on to notify the queue. That notice uses
 * shared_from_this, so an operation must be owned by a shared_ptr.
 */
#include "foundation/Common/FSOperation.h"

#include "foundation/Common/FSOperationQueue.h"

#include <QMetaMethod>

namespace {

// Builds the form the meta-object looks up: "load" with 2 arguments becomes
// "load(QVariant,QVariant)".
QByteArray signatureOf(const QByteArray &name, qsizetype argumentCount)
{
    QByteArray signature = name + '(';
    for (qsizetype i = 0; i < argumentCount; ++i)
        signature += i ? ",QVariant" : "QVariant";
    return QMetaObject::normalizedSignature(signature + ')');
}

bool responds(const QObject *target, const QByteArray &name, qsizetype argumentCount)
{
    return target && target->metaObject()->indexOfMethod(signatureOf(name, argumentCount)) >= 0;
}

void invoke(QObject *target, const QByteArray &name, const QVariantList &arguments)
{
    const QMetaMethod method = target->metaObject()->method(
        target->metaObject()->indexOfMethod(signatureOf(name, arguments.size())));
    // The constructors store at most two arguments, so the default case means exactly two.
    switch (arguments.size()) {
    case 0:
        method.invoke(target, Qt::DirectConnection);
        break;
    case 1:
        method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, arguments[0]));
        break;
    default:
        method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, arguments[0]), Q_ARG(QVariant, arguments[1]));
        break;
    }
}

} // namespace

FSOperation::FSOperation(std::shared_ptr<QObject> target, const QByteArray &selector, const QVariant &argument)
    : m_strSelector(selector)
    , m_target(std::move(target))
{
    // A dropped argument also changes the signature looked up: the method without parameters is
    // then the one called.
    if (argument.isValid())
        m_arguments.append(argument);
}

FSOperation::FSOperation(std::shared_ptr<QObject> target, const QByteArray &selector, const QVariant &argumentA,
                         const QVariant &argumentB)
    : m_strSelector(selector)
    , m_target(std::move(target))
{
    if (argumentA.isValid())
        m_arguments.append(argumentA);
    if (argumentB.isValid())
        m_arguments.append(argumentB);
}

void FSOperation::setFirstOperation(bool first)
{
    if (m_isFirstOperation != first)
        m_isFirstOperation = first;
}

bool FSOperation::targetResponds() const
{
    return responds(m_target.get(), m_strSelector, m_arguments.size());
}

bool FSOperation::claimCancel()
{
    int expected = Waiting;
    return m_status.compare_exchange_strong(expected, Cancelled);
}

void FSOperation::finishCancel()
{
    // The form with one parameter is preferred and receives an invalid QVariant; a target with
    // neither form is just not told.
    if (responds(m_target.get(), "cancel", 1))
        invoke(m_target.get(), "cancel", QVariantList{QVariant()});
    else if (responds(m_target.get(), "cancel", 0))
        invoke(m_target.get(), "cancel", QVariantList());
    onOperationDone(shared_from_this());
}

void FSOperation::cancel()
{
    if (claimCancel())
        finishCancel();
}

void FSOperation::run()
{
    if (m_status.load() != Waiting)
        return;
    if (!targetResponds()) {
        cancel();
        return;
    }
    int expected = Waiting;
    if (!m_status.compare_exchange_strong(expected, Running))
        return;  // cancelled meanwhile; the cancel has told the delegate
    // The direct connection returns only when the method has ended, so Done is not set early.
    invoke(m_target.get(), m_strSelector, m_arguments);
    m_status.store(Done);
    onOperationDone(shared_from_this());
}

void FSOperation::setCallbackDelegate(const std::shared_ptr<FSOperationQueue> &delegate)
{
    std::lock_guard<std::mutex> lock(m_delegateMutex);
    m_callbackDelegate = delegate;
}

void FSOperation::onOperationDone(const std::shared_ptr<FSOperation> &operation)
{
    std::shared_ptr<FSOperationQueue> delegate;
    {
        // Only the copy is made under the lock. The queue's onOperationDone calls
        // setCallbackDelegate on this operation, which takes the same non-recursive mutex and
        // would deadlock if it were still held.
        std::lock_guard<std::mutex> lock(m_delegateMutex);
        delegate = m_callbackDelegate;
    }
    if (delegate)
        delegate->onOperationDone(operation);
}
