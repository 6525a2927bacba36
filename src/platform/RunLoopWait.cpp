/*
 * Polls a condition between short runs of a nested event loop, so the caller waits while events
 * are still handled. The condition is tested before the deadline, so even a zero limit tests it
 * once.
 */
#include "platform/RunLoopWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace RunLoopWait {

bool waitUntil(const std::function<bool()> &condition, int limitMs, int stepMs)
{
    QDeadlineTimer deadline(qMax(0, limitMs));
    stepMs = qMax(1, stepMs);
    for (;;) {
        if (condition && condition())
            return true;
        if (deadline.hasExpired())
            return false;
        // With 3 ms left and a step of 10, the loop runs for 3 ms.
        const int step = static_cast<int>(qMin<qint64>(stepMs, qMax<qint64>(1, deadline.remainingTime())));
        QEventLoop loop;
        QTimer::singleShot(step, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::AllEvents);
    }
}

void spin(int ms)
{
    waitUntil([] { return false; }, ms, ms);
}

} // namespace RunLoopWait
