#pragma once

#include <QString>

// What the app's network is doing, seen from the main thread's network manager: whether a request
// the app made is still out. A request that is no longer out was answered, failed or was given
// up; one that reached the forum is in the forum's log.
namespace AppNetwork {

// The requests to `host` the app has out now (sent or about to be, neither answered nor given up).
int runningRequestsTo(const QString &host);

} // namespace AppNetwork
