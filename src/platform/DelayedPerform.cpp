#include "DelayedPerform.h"

#include <QObject>
#include <QTimer>

namespace {
// The pending perform of one key is a single-shot timer child of the owner, named after the key:
// it dies with the owner, so it can never fire for a destroyed one.
const char *const kPrefix = "molan.delayedPerform:";

QTimer *pendingTimer(const QObject *owner, const QString &key)
{
    return owner ? owner->findChild<QTimer *>(QLatin1String(kPrefix) + key, Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

namespace DelayedPerform {

void perform(QObject *owner, const QString &key, int delayMs, std::function<void()> function)
{
    if (!owner || !function)
        return;
    cancel(owner, key);
    auto *timer = new QTimer(owner);
    timer->setObjectName(QLatin1String(kPrefix) + key);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, function = std::move(function)] {
        timer->setObjectName(QString());  // no longer pending, even while the function runs
        timer->deleteLater();
        function();
    });
    timer->start(qMax(0, delayMs));
}

void cancel(QObject *owner, const QString &key)
{
    while (QTimer *timer = pendingTimer(owner, key)) {
        timer->stop();
        timer->setObjectName(QString());
        timer->deleteLater();
    }
}

void cancelAll(QObject *owner)
{
    if (!owner)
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

} // namespace DelayedPerform
