#pragma once

#include <QString>

class QObject;

// What the app's network is doing, seen from the main thread's network managers: whether a request
// the app made is still out. A request that is no longer out was answered, failed or was given
// up; one that reached the forum is in the forum's log.
namespace AppNetwork {

// The requests to `host` the app has out now (sent or about to be, neither answered nor given up).
int runningRequestsTo(const QString &host);
// The same for every host.
int runningRequests();

// Waits until every step put off so far has run (PendingSteps::settle, with `owner`'s tree) and no
// request of the app is out, both at one look: whatever the app sent by then is in the forum's log.
// False after `timeoutMs`.
bool settle(const QObject *owner = nullptr, int timeoutMs = 30000);
// The same for the steps that fall due within `horizonMs` (PendingSteps::settleWithin).
bool settleWithin(const QObject *owner, int horizonMs, int timeoutMs = 30000);

} // namespace AppNetwork
