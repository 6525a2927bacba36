/*
 * Runs the pending steps, has the page answer a trivial script, then runs the pending steps again.
 * One deadline covers all three waits.
 */
#include "PageRoundTrip.h"

#include "PendingSteps.h"
#include "platform/WebView.h"

#include <QDeadlineTimer>
#include <QPointer>

namespace PageRoundTrip {

bool settle(WebView *view, int horizonMs, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QPointer<WebView> watched(view);
    const auto stepsRun = [&] {
        return horizonMs < 0 ? PendingSteps::settle(watched, int(deadline.remainingTime()))
                             : PendingSteps::settleWithin(watched, horizonMs, int(deadline.remainingTime()));
    };
    if (!stepsRun() || !watched)
        return false;
    if (watched->stringByEvaluatingJavaScript(QStringLiteral("'answered'"), int(deadline.remainingTime())) != QLatin1String("answered"))
        return false;
    // What arrived before the answer may have put off new steps, so a second pass is needed.
    return stepsRun();
}

} // namespace PageRoundTrip
