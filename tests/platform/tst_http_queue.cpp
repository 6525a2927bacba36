// The request queue against the sample forum: its width, suspension, per-request hooks and the
// one batch-finished hook, failures that leave the others alone, cancel-all and reset.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "SampleForum.h"

#include "platform/HttpError.h"
#include "platform/HttpQueue.h"
#include "platform/HttpRequest.h"
#include "platform/RunLoopWait.h"

#include <QSet>

namespace {

const QString kHost = QStringLiteral("http.molan.test");

// The index goes into the user info, which is how QueueLog tells requests apart in its signal
// handlers. The request has no parent, and the tests hand the pointer to the queue and do not
// delete it themselves.
HttpRequest *itemRequest(int index, double timeoutSeconds = 5)
{
    auto *request = new HttpRequest(QUrl(QStringLiteral("http://http.molan.test/ok/item%1").arg(index)));
    request->setTimeoutSeconds(timeoutSeconds);
    request->setUserInfo({{QStringLiteral("index"), index}});
    return request;
}

// Counts what the queue reports and how many of its requests run at once.
struct QueueLog {
    // Up on requestStarted, down on either end. A waiting request that is cancelled fails without
    // having started, so this can go below zero: 2 starts and 5 failures leave -3. The peak in
    // maxRunning is not affected.
    int running = 0;
    int maxRunning = 0;
    int batches = 0;
    // The number of reports seen when the last queueFinished came, or -1 if none has. A value of
    // 12 for 12 requests shows the batch signal came after the last report.
    int reportsBeforeBatch = -1;
    QList<int> started;
    QList<int> finished;
    QList<int> failed;
    QMap<int, Error> errors;

    // Connect before go(), because starts are reported inside that call. The connections end with
    // the queue, not with this log, so the log must live for as long as the queue can still
    // signal.
    void watch(HttpQueue &queue)
    {
        QObject::connect(&queue, &HttpQueue::requestStarted, qApp, [this](HttpRequest *r) {
            started.append(r->userInfo().value(QStringLiteral("index")).toInt());
            // The increment happens inside qMax, so the peak includes the request that has just
            // started.
            maxRunning = qMax(maxRunning, ++running);
        });
        QObject::connect(&queue, &HttpQueue::requestFinished, qApp, [this](HttpRequest *r) {
            --running;
            finished.append(r->userInfo().value(QStringLiteral("index")).toInt());
        });
        QObject::connect(&queue, &HttpQueue::requestFailed, qApp, [this](HttpRequest *r) {
            --running;
            const int index = r->userInfo().value(QStringLiteral("index")).toInt();
            failed.append(index);
            errors.insert(index, r->error());
        });
        QObject::connect(&queue, &HttpQueue::queueFinished, qApp, [this] {
            ++batches;
            reportsBeforeBatch = reports();
        });
    }
    int reports() const { return int(finished.size() + failed.size()); }
};

} // namespace

class TestHttpQueue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        // The forum is shared by the whole run. A stall left on "*" by one test would hang the
        // requests of the next, and old log entries would spoil its counts.
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
    }

    void twelveItemsAtWidthTen()
    {
        SampleForum &forum = TestEnvironment::forum();
        // Three kinds of failure among twelve requests, so that ends of different kinds and at
        // different times each free a slot for the others.
        forum.setFault(kHost, QStringLiteral("/ok/item3"), SampleForum::Fault::ServerError);
        forum.setFault(kHost, QStringLiteral("/ok/item5"), SampleForum::Fault::Drop);
        forum.setFault(kHost, QStringLiteral("/ok/item7"), SampleForum::Fault::Stall);

        HttpQueue queue;
        queue.setMaxConcurrent(10);
        QueueLog log;
        log.watch(queue);
        // Item 7 stalls, so its end is its time-out. Half a second instead of five keeps the batch
        // well inside the 15 second wait.
        for (int i = 0; i < 12; ++i)
            queue.addRequest(itemRequest(i, i == 7 ? 0.5 : 5));
        QCOMPARE(queue.requestCount(), 12);
        QVERIFY(log.started.isEmpty());  // a new queue waits for go()
        queue.go();
        // No event loop has run since go(), so the first ten starts must be reported from within
        // it. The remaining two wait for a slot.
        QCOMPARE(log.started.size(), 10);
        QCOMPARE(queue.runningCount(), 10);

        QVERIFY(RunLoopWait::waitUntil([&] { return log.batches > 0; }, 15000));
        // The counts are read only after settling, so that a repeated report or a second batch
        // signal has had its chance to arrive.
        QVERIFY(AppNetwork::settle(&queue));
        QCOMPARE(log.maxRunning, 10);
        QCOMPARE(log.started.size(), 12);
        QCOMPARE(log.reports(), 12);
        // The set folds repeated indexes together. Nine distinct successes and three failures give
        // 12, while a success reported twice in place of another would give 11.
        QCOMPARE(QSet<int>(log.finished.begin(), log.finished.end()).size() + log.failed.size(), 12);
        QCOMPARE(log.batches, 1);
        QCOMPARE(log.reportsBeforeBatch, 12);
        QCOMPARE(queue.requestCount(), 0);

        // Failures are logged in the order they happened, which depends on timing, so they are
        // sorted before the comparison.
        std::sort(log.failed.begin(), log.failed.end());
        QString failures;
        for (int index : log.failed)
            failures += QStringLiteral("%1: %2; ").arg(index).arg(log.errors.value(index).localizedDescription());
        QVERIFY2(log.failed == (QList<int>{3, 5, 7}), qPrintable(failures));
        QCOMPARE(HttpError::statusOf(log.errors.value(3)), 500);
        QCOMPARE(log.errors.value(5).code, qint64(HttpError::ConnectionFailure));
        QCOMPARE(log.errors.value(7).code, qint64(HttpError::TimedOut));
        QCOMPARE(log.finished.size(), 9);
    }

    void suspendedQueueStartsNothingUntilGo()
    {
        HttpQueue queue;
        QueueLog log;
        log.watch(queue);
        queue.go();
        // This queue was already going while empty, unlike a new one that has never had go().
        // Requests added now must still wait.
        queue.setSuspended(true);
        for (int i = 0; i < 6; ++i)
            queue.addRequest(itemRequest(i));
        QVERIFY(AppNetwork::settle(&queue));
        QVERIFY(log.started.isEmpty());
        queue.go();
        QCOMPARE(log.started, (QList<int>{0, 1, 2, 3}));  // the default width, in the order added
        QVERIFY(RunLoopWait::waitUntil([&] { return log.batches == 1; }, 10000));
        QCOMPARE(log.maxRunning, HttpQueue::DefaultMaxConcurrent);
        QCOMPARE(log.finished.size(), 6);
    }

    void cancelAllReportsEveryRequestOnce()
    {
        // With every path stalled, no request can end by itself before the cancel.
        TestEnvironment::forum().setFault(kHost, QStringLiteral("*"), SampleForum::Fault::Stall);
        HttpQueue queue;
        queue.setMaxConcurrent(2);
        QueueLog log;
        log.watch(queue);
        for (int i = 0; i < 5; ++i)
            queue.addRequest(itemRequest(i));
        queue.go();
        QCOMPARE(log.started.size(), 2);
        queue.cancelAllRequests();
        // Checked straight after the call, so the two running and the three waiting requests must
        // all be reported before cancelAllRequests() returns.
        QCOMPARE(log.failed.size(), 5);
        QCOMPARE(log.started.size(), 2);  // waiting requests are not started just to be cancelled
        for (const Error &e : log.errors)
            QCOMPARE(e.code, qint64(HttpError::Cancelled));
        QCOMPARE(log.batches, 1);
        QCOMPARE(queue.requestCount(), 0);

        queue.cancelAllRequests();  // an empty queue: nothing happens
        QVERIFY(AppNetwork::settle(&queue));
        QCOMPARE(log.batches, 1);
        QCOMPARE(log.failed.size(), 5);
    }

    void resetCancelsThenForgetsItsHooks()
    {
        TestEnvironment::forum().setFault(kHost, QStringLiteral("*"), SampleForum::Fault::Stall);
        HttpQueue queue;
        QueueLog log;
        log.watch(queue);
        queue.addRequest(itemRequest(1));
        queue.go();
        // The order inside reset() matters: the cancelled request is reported while the hooks are
        // still connected. Dropping them first would leave log.failed empty.
        queue.reset();
        QCOMPARE(log.failed, QList<int>{1});
        QVERIFY(queue.isSuspended());
        TestEnvironment::forum().clearFaults();
        queue.addRequest(itemRequest(2));
        queue.go();
        QVERIFY(queue.waitUntilAllRequestsAreFinished());
        QCOMPARE(log.started, QList<int>{1});  // the hooks are gone
        // The log can no longer hear the queue, so the forum's own record is the proof that the
        // second request went out.
        QCOMPARE(TestEnvironment::forum().requestsTo(kHost, QStringLiteral("/ok/item2")).size(), 1);
    }

    void hooksMayDeleteTheQueue()
    {
        auto *queue = new HttpQueue;
        int reports = 0;
        // The queue is deleted inside its own signal, so it must not touch its members after
        // emitting. It is on the heap for that reason.
        connect(queue, &HttpQueue::requestFinished, this, [&](HttpRequest *) {
            ++reports;
            delete queue;
        });
        queue->addRequest(itemRequest(1));
        queue->addRequest(itemRequest(2));
        queue->go();
        QVERIFY(RunLoopWait::waitUntil([&] { return reports > 0; }, 5000));
        // The other request's end has come and gone too.
        QVERIFY(AppNetwork::settle());
        // Both requests fit the default width and could have finished, but the second has no queue
        // left to report it.
        QCOMPARE(reports, 1);
    }
};

MOLAN_TEST_MAIN(TestHttpQueue)
#include "tst_http_queue.moc"
