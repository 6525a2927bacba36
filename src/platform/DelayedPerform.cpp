#include "platform/DelayedPerform.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace {
// The pending perform of one key is a single-shot timer child of the owner, named after the key:
// it dies with the owner, so it can never fire for a destroyed one.
const char *const kPrefix = "molan.delayedPerform:";

QTimer *pendingTimer(const QObject *owner, const QString &key)
{
    return owner ? owner->findChild<QTimer *>(QLatin1String(kPrefix) + key, Qt::FindDirectChildrenOnly) : nullptr;
}

// The owner's timers can only be made, started and stopped on its thread; a call from elsewhere
// is queued to the owner (and dropped with it when the owner goes first).
template<typename Call>
bool handedToOwnerThread(QObject *owner, Call call)
{
    if (QThread::currentThread() == owner->thread())
        return false;
    QMetaObject::invokeMethod(owner, std::move(call), Qt::QueuedConnection);
    return true;
}
} // namespace

namespace DelayedPerform {

void perform(QObject *owner, const QString &key, int delayMs, std::function<void()> function)
{
    if (!owner || !function)
        return;
    if (handedToOwnerThread(owner, [owner, key, delayMs, function]() mutable {
            perform(owner, key, delayMs, std::move(function));
        }))
        return;
    cancel(owner, key);
    auto *timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(kPrefix) + key);
    timer->setSingleShot(true);
    // After the delay, never before: a coarse timer may fire up to 5 % early, and so run a later
    // perform before an earlier one.
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, function = std::move(function)] {
        timer->setObjectName(QString());  // no longer pending, even while the function runs
        timer->deleteLater();
        function();
    });
    timer->start(qMax(0, delayMs));
}

void cancel(QObject *owner, const QString &key)
{
    if (!owner || handedToOwnerThread(owner, [owner, key] { cancel(owner, key); }))
        return;
    while (QTimer *timer = pendingTimer(owner, key)) {
        timer->stop();
        timer->setObjectName(QString());
        timer->deleteLater();
    }
}

void cancelAll(QObject *owner)
{
    if (!owner || handedToOwnerThread(owner, [owner] { cancelAll(owner); }))
        return;
    const auto timers = owner->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    for (QTimer *timer : timers) {
        if (timer->objectName().startsWith(QLatin1String(kPrefix))) {
            timer->stop();
            timer->setObjectName(QString());
            timer->deleteLater();
        }
    }
}

bool isPending(const QObject *owner, const QString &key)
{
    return pendingTimer(owner, key) != nullptr;
}

int remainingMs(const QObject *owner, const QString &key)
{
    const QTimer *timer = pendingTimer(owner, key);
    return timer ? qMax(0, timer->remainingTime()) : -1;
}

} // namespace DelayedPerform
