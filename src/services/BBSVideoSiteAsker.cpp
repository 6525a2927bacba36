/*
 * Fetches addresses over HTTP on one worker thread and leaves the results in BBSVideoAnswers, with
 * a null string for an address that gave none. Addresses in a lane are asked one after another,
 * while the lanes run side by side. start() queues the work and returns an Asking to wait on;
 * ask() does both. The caller's clock and budget decide how long new transfers may still begin.
 */
#include "services/BBSVideoSiteAsker.h"

#include "platform/AppLog.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/HttpTransfer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The thread of the video sites and an object living in it to run work on it; stopped with the
// application.
struct AskerThread {
    QThread thread;
    QObject *context = nullptr;
};

QMutex askerLock;
AskerThread *asker = nullptr;

// quit() also ends a loop that askHere() is running, so wait() need not sit out its transfers.
// Work still queued is dropped with the context and never releases its semaphore, which is why
// waiters have a deadline.
void stopAskerThread()
{
    QMutexLocker lock(&askerLock);
    if (!asker)
        return;
    asker->thread.quit();
    asker->thread.wait();
    delete asker;
    asker = nullptr;
}

// The running thread, started on first use; null without an application (nothing would stop it).
QObject *askerContext()
{
    QMutexLocker lock(&askerLock);
    if (!asker) {
        if (!QCoreApplication::instance())
            return nullptr;
        asker = new AskerThread;
        asker->thread.setObjectName(QStringLiteral("video-sites"));
        asker->context = new QObject;
        asker->context->moveToThread(&asker->thread);
        // The context is deleted in its own thread as that thread ends.
        QObject::connect(&asker->thread, &QThread::finished, asker->context, &QObject::deleteLater);
        asker->thread.start();
        qAddPostRoutine(stopAskerThread);
    }
    return asker->context;
}

} // namespace

// The deadline was fixed in start(), so time the caller spent before waiting counts against it.
// tryAcquire() takes an int and would wait without limit on a negative one, hence both clamps. The
// semaphore is dropped afterwards even if the wait gave up, so a second wait() returns at once and
// answered() is true.
void BBSVideoSiteAsker::Asking::wait()
{
    if (!m_finished)
        return;
    const qint64 leftMs = qMax<qint64>(0, m_deadline.remainingTime());
    m_finished->tryAcquire(1, int(qMin<qint64>(leftMs, std::numeric_limits<int>::max())));
    m_finished.reset();
}

bool BBSVideoSiteAsker::Asking::answered() const
{
    return !m_finished || m_finished->available() > 0;
}

std::shared_ptr<BBSVideoSiteAsker::Asking> BBSVideoSiteAsker::start(const QList<QStringList> &lanes, int timeoutMs,
                                                                      int budgetMs, const QElapsedTimer &clock)
{
    auto asking = std::make_shared<Asking>();
    QObject *context = askerContext();
    // Work already on the worker thread runs inline, since waiting there for queued work would
    // block the thread that must do it. The returned Asking has no semaphore, so its wait()
    // returns at once.
    if (!context || QThread::currentThread() == context->thread()) {
        askHere(lanes, timeoutMs, budgetMs, clock);
        return asking;
    }
    // Released when the work is over; shared, since a wait that gives up leaves the work running.
    const auto finished = std::make_shared<QSemaphore>();
    QMetaObject::invokeMethod(
        context,
        [lanes, timeoutMs, budgetMs, clock, finished] {
            askHere(lanes, timeoutMs, budgetMs, clock);
            finished->release();
        },
        Qt::QueuedConnection);
    // Every transfer ends by its own limit; the wait has one too, in case the thread is stopping.
    HttpRequestSpec limits;
    limits.timeoutMs = timeoutMs;
    qsizetype longestLane = 0;
    for (const QStringList &lane : lanes)
        longestLane = qMax(longestLane, lane.size());
    // Two bounds hold, and the smaller is used: no transfer starts once the budget is spent, so
    // the last ends within one hard limit after that; and a lane takes at most one hard limit per
    // address. With 4000 ms of budget left, a hard limit of 8000 and a longest lane of 3, this is
    // min(12000, 24000) + 2000 = 14000 ms.
    const qint64 waitMs = qMin<qint64>(qMax<qint64>(0, budgetMs - clock.elapsed()) + HttpTransfer::hardLimitMs(limits),
                                       qint64(HttpTransfer::hardLimitMs(limits)) * qMax<qsizetype>(1, longestLane))
        + 2000;
    asking->m_finished = finished;
    asking->m_deadline = QDeadlineTimer(waitMs);
    return asking;
}

void BBSVideoSiteAsker::ask(const QList<QStringList> &lanes, int timeoutMs, int budgetMs, const QElapsedTimer &clock)
{
    start(lanes, timeoutMs, budgetMs, clock)->wait();
}

qint64 BBSVideoSiteAsker::timeLeftFor(const QString &url, int budgetMs, const QElapsedTimer &clock)
{
    const qint64 left = budgetMs - clock.elapsed();
    if (left > 0)
        return left;
    // Not answered within the page's time: the page read again does not wait for it either.
    // (A budget of nothing means "ask no site", which says nothing about the site.)
    if (budgetMs > 0) {
        qCDebug(lcMolan).noquote() << QStringLiteral("Video fetch budget spent, skipped: %1").arg(url);
        BBSVideoAnswers::shared().remember(url, QString());
    }
    return 0;
}

// Blocks the calling thread in a local event loop until no lane has a transfer running. The
// callbacks use this frame's variables by reference, which holds because the loop ends before they
// go.
void BBSVideoSiteAsker::askHere(const QList<QStringList> &lanes, int timeoutMs, int budgetMs, const QElapsedTimer &clock)
{
    BBSVideoAnswers &answers = BBSVideoAnswers::shared();
    QEventLoop loop;
    std::vector<std::unique_ptr<HttpTransfer>> transfers;   // freed once the loop is over, never inside done()
    std::vector<std::unique_ptr<QTimer>> limits;
    std::vector<qsizetype> next(size_t(lanes.size()), 0);
    int running = 0;
    std::function<void(qsizetype)> startNext = [&](qsizetype lane) {
        const QStringList &urls = lanes.at(lane);
        // Passes over addresses that cannot be asked and returns after starting one; that
        // transfer's done signal calls this again for the rest of the lane.
        while (next[size_t(lane)] < urls.size()) {
            const QString url = urls.at(next[size_t(lane)]++);
            const qint64 left = timeLeftFor(url, budgetMs, clock);
            if (left <= 0)
                continue;
            HttpRequest request{QUrl(url, QUrl::TolerantMode)};
            // The last transfers get only what is left of the budget: with a timeout of 8000 ms
            // and 2500 ms left, 2.5 seconds.
            request.setTimeoutSeconds(qMin<qint64>(timeoutMs, left) / 1000.0);
            HttpRequestSpec spec;
            // A non-null result is an error: no transfer can be made from this address, so it is
            // remembered as unanswered.
            if (!request.transferSpec(spec).isNull()) {
                answers.remember(url, QString());
                continue;
            }
            transfers.push_back(std::make_unique<HttpTransfer>(spec));
            HttpTransfer *transfer = transfers.back().get();
            limits.push_back(std::make_unique<QTimer>());
            QTimer *limit = limits.back().get();
            limit->setSingleShot(true);
            QObject::connect(limit, &QTimer::timeout, transfer, [transfer] { transfer->abort(HttpError::timedOut()); });
            // url, lane and limit are copied because they are locals of a startNext() call that
            // has returned by the time the loop delivers this signal.
            QObject::connect(transfer, &HttpTransfer::done, transfer, [&, url, lane, limit](const HttpResult &result) {
                limit->stop();
                answers.remember(url, result.error.isNull() ? QString::fromUtf8(result.body) : QString());
                // Counted down before startNext(), which counts up again if it starts another, and
                // tested after it. With one transfer running and one address left the count goes
                // 1, 0, 1 and the loop stays; with none left it stays 0 and the loop quits.
                --running;
                startNext(lane);
                if (running == 0)
                    loop.quit();
            });
            ++running;
            limit->start(HttpTransfer::hardLimitMs(spec));
            transfer->start();
            return;
        }
    };
    for (qsizetype lane = 0; lane < lanes.size(); ++lane)
        startNext(lane);
    // If nothing was started, no done signal would ever quit the loop.
    if (running > 0)
        loop.exec();
}
