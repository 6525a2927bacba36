#pragma once

#include <QObject>

// Steps the app has put off for a moment: a delayed perform (a single-shot timer the object owns),
// a QTimer::singleShot, a call queued to the event loop, an animation whose end runs a completion.
// A test lets them run before it judges that something did not happen.
namespace PendingSteps {

// Whether `owner` (or, by default, any object below it) has a single-shot timer running.
bool any(const QObject *owner, Qt::FindChildOptions options = Qt::FindChildrenRecursively);

// Runs the event loop until every step put off so far has run, and the steps those put off in
// turn: the calls queued before this one, every QTimer::singleShot of this thread (they name no
// owner that a test can see, so each counts), and the single-shot timers and finite animations of
// `owner`'s tree and of every window's. False when steps are still coming after `timeoutMs`.
bool settle(const QObject *owner = nullptr, int timeoutMs = 30000);

// The same for the steps that fall due within `horizonMs` from now; later ones are left to come
// (an owner that always has a long while pending, as a bar that hides after seconds of rest).
bool settleWithin(const QObject *owner, int horizonMs, int timeoutMs = 30000);

// Runs the event loop until a timer started now for `delayMs` has fired, then until the calls
// queued by then have run: every step this thread put off before for no longer than `delayMs`
// has run by then, whoever owns it (a thread fires its timers in the order they fall due; a
// coarse one may fall due 5 % late, which the wait allows for).
bool outlast(int delayMs, int timeoutMs = 60000);

} // namespace PendingSteps
