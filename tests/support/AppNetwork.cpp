/*
 * Lets a test wait until an owner's pending steps and the current thread's network requests have
 * both come to rest. The two public waits share one loop, which alternates between steps and
 * requests under a single deadline and returns false once either wait fails. Requests are counted
 * for the whole thread, so one that has nothing to do with the owner also holds up the wait.
 */
#include "AppNetwork.h"

#include "PendingSteps.h"
#include "platform/NetworkAccess.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>
#include <functional>

namespace AppNetwork {

namespace {

int running(const std::function<bool(const QNetworkReply *)> &counts)
{
    const QList<QNetworkReply *> replies = NetworkAccess::repliesOfCurrentThread();
    return int(std::count_if(replies.cbegin(), replies.cend(), [&counts](const QNetworkReply *reply) { return reply->isRunning() && counts(reply); }));
}

bool settleSteps(const QObject *owner, int horizonMs, int timeoutMs)
{
    // A negative horizon means no limit on how far ahead steps count; settle passes -1 for this.
    return horizonMs < 0 ? PendingSteps::settle(owner, timeoutMs) : PendingSteps::settleWithin(owner, horizonMs, timeoutMs);
}

bool settleUntil(const QObject *owner, int horizonMs, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Waiting runs events that may destroy the owner; the pointer then turns null instead of
    // dangling in the next round.
    const QPointer<const QObject> watched(owner);
    // An answer may put off a step, and a step may send a request: until a round finds neither.
    for (;;) {
        // Each wait gets what is left of the time: after 3000 of 5000 ms here, the requests have
        // 2000.
        if (!settleSteps(watched, horizonMs, int(deadline.remainingTime())))
            return false;
        if (runningRequests() == 0)
            return true;
        if (!QTest::qWaitFor([] { return runningRequests() == 0; }, int(deadline.remainingTime())))
            return false;
    }
}

} // namespace

int runningRequestsTo(const QString &host)
{
    return running([&host](const QNetworkReply *reply) { return reply->url().host() == host; });
}

int runningRequests()
{
    return running([](const QNetworkReply *) { return true; });
}

bool settle(const QObject *owner, int timeoutMs)
{
    return settleUntil(owner, -1, timeoutMs);
}

bool settleWithin(const QObject *owner, int horizonMs, int timeoutMs)
{
    return settleUntil(owner, horizonMs, timeoutMs);
}

} // namespace AppNetwork
