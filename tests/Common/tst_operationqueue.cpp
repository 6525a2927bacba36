// The serial operation queue and the semaphore: operations run one after another, each on a new
// thread, in the order added; cancel-all is race-free (every operation ends exactly once, none is
// left stuck); targets without the method are cancelled; the semaphore's timed probe.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "foundation/Common/BTReceiveFrameQueueManage.h"
#include "foundation/Common/BTSemaphore.h"
#include "foundation/Common/FSOperation.h"
#include "foundation/Common/FSOperationQueue.h"
#include "foundation/Common/FSOperationQueueManage.h"
#include "platform/RunLoopWait.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>

// A target whose methods record what ran, where, and whether two ever overlapped.
class Worker : public QObject {
    Q_OBJECT
public:
    // Guards calls and threads, which operation threads fill through record() while the test
    // thread may be reading.
    QMutex mutex;
    QStringList calls;
    // Entry i is the thread that made entry i of calls, as record() appends to both under one
    // lock.
    QList<Qt::HANDLE> threads;
    // Number of work() calls in progress; pair() and bare() are not counted.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> cancels{0};
    // Starts with no permits, so a gated "first" blocks until the test releases one.
    QSemaphore gate{0};
    // Not atomic, so set it before any operation is queued.
    bool gated = false;

    Q_INVOKABLE void work(const QVariant &tag)
    {
        // fetch_add returns the count before this call, so anything above 0 means another call was
        // still inside.
        if (inside.fetch_add(1) > 0)
            overlapped = true;
        if (gated && tag.toString() == QLatin1String("first"))
            gate.acquire();
        // Holds the call open for a moment, so that operations running side by side would be
        // caught overlapping.
        QThread::msleep(5);
        record(tag.toString());
        inside.fetch_sub(1);
    }
    Q_INVOKABLE void pair(const QVariant &a, const QVariant &b) { record(a.toString() + QLatin1Char('+') + b.toString()); }
    Q_INVOKABLE void bare() { record(QStringLiteral("bare")); }
    Q_INVOKABLE void cancel(const QVariant &) { ++cancels; }

    // Returns a copy taken under the lock, so the caller can compare it while operations still
    // run.
    QStringList callsNow()
    {
        QMutexLocker lock(&mutex);
        return calls;
    }

private:
    void record(const QString &what)
    {
        QMutexLocker lock(&mutex);
        calls.append(what);
        threads.append(QThread::currentThreadId());
    }
};

class TestOperationQueue : public QObject {
    Q_OBJECT
private:
    // Done and Cancelled are the two final states; waiting or running operations make this false.
    static bool allEnded(const QList<std::shared_ptr<FSOperation>> &ops)
    {
        for (const auto &op : ops) {
            if (op->status() != FSOperation::Done && op->status() != FSOperation::Cancelled)
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void runsSeriallyEachOnItsOwnThread()
    {
        auto worker = std::make_shared<Worker>();
        auto queue = std::make_shared<FSOperationQueue>();
        QList<std::shared_ptr<FSOperation>> ops;
        for (const char *tag : {"a", "b", "c"}) {
            ops.append(std::make_shared<FSOperation>(worker, "work", QString::fromLatin1(tag)));
            queue->addOperation(ops.last());
        }
        // Waits for the queue to empty as well, since an operation's status and its removal from
        // the queue are separate conditions.
        QVERIFY(RunLoopWait::waitUntil([&] { return allEnded(ops) && queue->operations().isEmpty(); }, 5000));
        QCOMPARE(worker->callsNow(), (QStringList{"a", "b", "c"}));
        QVERIFY(!worker->overlapped);
        // Each starts on a new thread while the one before is still there (ids of ended threads
        // may be reused, so only neighbours are compared).
        QVERIFY(worker->threads[0] != worker->threads[1]);
        QVERIFY(worker->threads[1] != worker->threads[2]);
        QVERIFY(!worker->threads.contains(QThread::currentThreadId()));
        for (const auto &op : ops)
            QCOMPARE(op->status(), int(FSOperation::Done));
    }

    void argumentsAndMissingMethods()
    {
        auto worker = std::make_shared<Worker>();
        auto queue = std::make_shared<FSOperationQueue>();
        // An invalid QVariant is left out of the arguments, so "B" becomes the only one and
        // matches the one-parameter work().
        auto onlyB = std::make_shared<FSOperation>(worker, "work", QVariant(), QVariant(QStringLiteral("B")));
        QCOMPARE(onlyB->arguments().size(), 1);
        auto both = std::make_shared<FSOperation>(worker, "pair", QStringLiteral("x"), QStringLiteral("y"));
        // Its single argument is invalid and dropped, which leaves a call that fits bare().
        auto none = std::make_shared<FSOperation>(worker, "bare", QVariant());
        auto missing = std::make_shared<FSOperation>(worker, "noSuchMethod", QStringLiteral("z"));
        auto noTarget = std::make_shared<FSOperation>(nullptr, "work", QStringLiteral("z"));
        auto after = std::make_shared<FSOperation>(worker, "work", QStringLiteral("after"));
        const QList<std::shared_ptr<FSOperation>> ops{onlyB, both, none, missing, noTarget, after};
        for (const auto &op : ops)
            queue->addOperation(op);
        QVERIFY(RunLoopWait::waitUntil([&] { return allEnded(ops) && queue->operations().isEmpty(); }, 5000));
        // The two operations that cannot run leave no entry and do not hold up "after", which was
        // queued behind them.
        QCOMPARE(worker->callsNow(), (QStringList{"B", "x+y", "bare", "after"}));
        QCOMPARE(missing->status(), int(FSOperation::Cancelled));
        QCOMPARE(noTarget->status(), int(FSOperation::Cancelled));
        QCOMPARE(worker->cancels.load(), 1);  // the target without the method still hears of it
    }

    void cancelAllWhileTheFirstRuns()
    {
        auto worker = std::make_shared<Worker>();
        // The gate keeps "first" inside work(), so the other two are certainly still waiting when
        // cancel-all comes.
        worker->gated = true;
        auto queue = std::make_shared<FSOperationQueue>();
        auto first = std::make_shared<FSOperation>(worker, "work", QStringLiteral("first"));
        auto second = std::make_shared<FSOperation>(worker, "work", QStringLiteral("second"));
        auto third = std::make_shared<FSOperation>(worker, "work", QStringLiteral("third"));
        queue->addOperation(first);
        queue->addOperation(second);
        queue->addOperation(third);
        QVERIFY(RunLoopWait::waitUntil([&] { return first->status() == FSOperation::Running; }, 5000));
        queue->cancelAllOperations();
        // Checked with no wait in between: waiting operations are already cancelled, and their
        // target told, when cancelAllOperations() returns.
        QCOMPARE(second->status(), int(FSOperation::Cancelled));
        QCOMPARE(third->status(), int(FSOperation::Cancelled));
        QCOMPARE(worker->cancels.load(), 2);
        // The running operation stays in the queue until it ends by itself.
        QCOMPARE(queue->operations().size(), 1);
        first->cancel();  // a running operation ignores it
        worker->gate.release();
        QVERIFY(RunLoopWait::waitUntil([&] { return first->status() == FSOperation::Done; }, 5000));
        QVERIFY(RunLoopWait::waitUntil([&] { return queue->operations().isEmpty(); }, 5000));
        QCOMPARE(worker->callsNow(), QStringList{"first"});

        // The queue takes new work afterwards.
        auto later = std::make_shared<FSOperation>(worker, "work", QStringLiteral("later"));
        queue->addOperation(later);
        QVERIFY(RunLoopWait::waitUntil([&] { return later->status() == FSOperation::Done; }, 5000));
    }

    void cancelRacesNeverLoseOrDoubleAnOperation()
    {
        auto worker = std::make_shared<Worker>();
        auto queue = std::make_shared<FSOperationQueue>();
        QList<std::shared_ptr<FSOperation>> ops;
        // Each round adds three operations, cancels, then adds one more, so 60 rounds make 240
        // operations.
        for (int round = 0; round < 60; ++round) {
            for (int i = 0; i < 3; ++i) {
                ops.append(std::make_shared<FSOperation>(worker, "work", QStringLiteral("r%1").arg(round)));
                queue->addOperation(ops.last());
            }
            // Even rounds give an operation time to start, so cancel-all may meet one that is
            // running; odd rounds cancel at once.
            if (round % 2 == 0)
                QThread::usleep(200);
            queue->cancelAllOperations();
            // The next round's cancel-all may still catch this one; only keep59 has none after it.
            ops.append(std::make_shared<FSOperation>(worker, "work", QStringLiteral("keep%1").arg(round)));
            queue->addOperation(ops.last());
        }
        QVERIFY(RunLoopWait::waitUntil([&] { return allEnded(ops) && queue->operations().isEmpty(); }, 20000));
        QVERIFY(!worker->overlapped);
        int done = 0;
        int cancelled = 0;
        for (const auto &op : ops)
            (op->status() == FSOperation::Done ? done : cancelled)++;
        // One recorded call for each finished operation: a double run would make the list longer,
        // a lost one shorter.
        QCOMPARE(int(worker->callsNow().size()), done);
        // Likewise, each cancelled operation told the worker exactly once.
        QCOMPARE(worker->cancels.load(), cancelled);
        // The operation added after the last cancel-all runs: nothing was left stuck.
        QCOMPARE(ops.last()->status(), int(FSOperation::Done));
        QVERIFY(worker->callsNow().contains(QStringLiteral("keep59")));
    }

    void managers()
    {
        auto worker = std::make_shared<Worker>();
        worker->gated = true;
        FSOperationQueueManage *shared = FSOperationQueueManage::defaultCenter();
        // Both calls must give the same object, so work left in it would be seen by any later
        // user.
        QCOMPARE(FSOperationQueueManage::defaultCenter(), shared);
        QVERIFY(!shared->isBusy());
        shared->addTaskFromDelegate(worker, "work", QStringLiteral("first"));
        shared->addTaskFromDelegate(worker, "pair", QStringLiteral("p"), QStringLiteral("q"));
        QVERIFY(shared->isBusy());
        // Once inside is 1, "first" is blocked at the gate, so cancelAllTasks() can stop only the
        // pair operation behind it.
        QVERIFY(RunLoopWait::waitUntil([&] { return worker->inside.load() == 1; }, 5000));
        shared->cancelAllTasks();
        worker->gate.release();
        QVERIFY(RunLoopWait::waitUntil([&] { return !shared->isBusy(); }, 5000));
        QCOMPARE(worker->callsNow(), QStringList{"first"});

        auto own = std::make_unique<BTReceiveFrameQueueManage>();
        own->addTaskFromDelegate(worker, "bare", QVariant());
        // Let the queue drain before it is released below, so that "bare" is sure to be recorded
        // once.
        QVERIFY(RunLoopWait::waitUntil([&] { return !own->isBusy(); }, 5000));
        own->releaseDeviceQueue();
        own->addTaskFromDelegate(worker, "bare", QVariant());  // no queue: nothing happens
        QVERIFY(!own->isBusy());
        QVERIFY(!own->defaultReceiveQueue());
        // No queue holds it: once the calls queued by now have run, nothing has.
        QVERIFY(PendingSteps::settle());
        QCOMPARE(worker->callsNow(), (QStringList{"first", "bare"}));
    }

    void semaphoreProbe()
    {
        BTSemaphore semaphore;
        QCOMPARE(semaphore.initialize(1), 0);
        QCOMPARE(semaphore.mValue(), 1);
        QCOMPARE(semaphore.trywait(), 0);  // available, and given straight back
        QCOMPARE(semaphore.mValue(), 1);
        // Takes the only permit, so the timed probes below have nothing to find and must run out
        // their time.
        QCOMPARE(semaphore.wait(), 0);
        QVERIFY(semaphore.isWait());
        QCOMPARE(semaphore.mValue(), 0);

        semaphore.setMSeconds(1.9);  // whole seconds only: about one second
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(semaphore.trywait(), BTSemaphore::TimedOut);
        // The limit sits a little under one second to allow for timer tolerance.
        QVERIFY(clock.elapsed() >= 900);
        semaphore.setMSeconds(0.9);  // no whole second: only the 1000 ns
        clock.restart();
        QCOMPARE(semaphore.trywait(), BTSemaphore::TimedOut);
        // The fraction is dropped, so 0.9 counts as 0 seconds; rounding up would have taken about
        // a second.
        QVERIFY(clock.elapsed() < 900);

        QCOMPARE(semaphore.post(), 0);
        QVERIFY(!semaphore.isWait());
        QCOMPARE(semaphore.mValue(), 1);
        // Without initialize(), the probe reports a timeout just as an exhausted semaphore does.
        BTSemaphore never;
        QCOMPARE(never.trywait(), BTSemaphore::TimedOut);
    }
};

MOLAN_TEST_MAIN(TestOperationQueue)
#include "tst_operationqueue.moc"
