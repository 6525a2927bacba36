#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>

// Steps an object has put off for a moment (the app's delayed performs are single-shot timers
// that the object owns): a test waits until none is left before it judges what the steps did.
namespace PendingSteps {

inline bool any(const QObject *owner)
{
    const QList<QTimer *> timers = owner->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
    return std::any_of(timers.cbegin(), timers.cend(), [](const QTimer *timer) { return timer->isActive() && timer->isSingleShot(); });
}

} // namespace PendingSteps
