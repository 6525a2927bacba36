#pragma once

#include <QString>

#include <functional>

class QObject;

// Runs a function after a delay on the owner's thread, cancellable per owner and key. The common
// "cancel the pending one, schedule again" burst pattern is `perform` with the same key: a new
// perform replaces the pending one. Nothing runs after the owner is destroyed.
namespace DelayedPerform {

void perform(QObject *owner, const QString &key, int delayMs, std::function<void()> function);
void cancel(QObject *owner, const QString &key);
void cancelAll(QObject *owner);
bool isPending(const QObject *owner, const QString &key);

} // namespace DelayedPerform
