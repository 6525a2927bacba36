#pragma once

#include <QString>

#include <functional>

class QObject;

// Runs a function after a delay on the owner's thread (the main thread for the app's objects),
// cancellable per owner and key. The common "cancel the pending one, schedule again" burst pattern
// is `perform` with the same key: a new perform replaces the pending one. Nothing runs after the
// owner is destroyed. perform, cancel and cancelAll called on another thread are handed to the
// owner's thread, in the order they were called there.
namespace DelayedPerform {

void perform(QObject *owner, const QString &key, int delayMs, std::function<void()> function);
void cancel(QObject *owner, const QString &key);
void cancelAll(QObject *owner);
// On the owner's thread.
bool isPending(const QObject *owner, const QString &key);
// The time left before the pending perform of `key` runs (ms), or -1 when none is pending.
int remainingMs(const QObject *owner, const QString &key);

} // namespace DelayedPerform
