// The request queues and downloads of the app against the sample forum: the shared weather
// queue (items, sources, Referer, no cache, width, batches, failures), the picture queue, the
// single download and the table-row icon download.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"
#include "SampleForum.h"

#include "forum/Model/CacheImage.h"
#include "foundation/Common/DownloadImage.h"
#include "foundation/Common/DownloadImageDelegate.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "services/IconDownloader.h"
#include "platform/RunLoopWait.h"
#include "foundation/Common/ZCDownload.h"
#include "foundation/Common/ZWQueueManager.h"
#include "foundation/Common/ZWQueueOption.h"

#include <QBuffer>
#include <QImage>

namespace {

// Faults, routes and log lookups go by this name, while the request addresses below spell the same
// host out in full. The two must stay equal, or a fault would be set for a host that no request
// goes to.
const QString kHost = QStringLiteral("http.molan.test");

// A source like a weather city: type 0 has a Referer, type 1 has none, type 2 has no URL.
class ItemSource : public ZASIOptionURLProtocal {
public:
    explicit ItemSource(int id) : m_id(id) {}
    QUrl optionURLFrom(int type) override
    {
        // Counts the calls for an address only; asking for the Referer leaves it alone. This lets
        // a test see when, and how often, the source is asked.
        ++asked;
        if (type == 2)
            return QUrl();
        return QUrl(QStringLiteral("http://http.molan.test/ok/city%1/type%2").arg(m_id).arg(type));
    }
    QString optionRefererURLFrom(int type) override
    {
        return type == 0 ? QStringLiteral("http://www.weather.test/weather1d/%1.shtml").arg(m_id) : QString();
    }
    int asked = 0;

private:
    // Goes into both the path and the Referer, so each request can be found again in the server's
    // log: id 4 with type 1 asks for /ok/city4/type1.
    int m_id;
};

// Records what the queue reports. finished and bodies grow together, as do failed and errors, so
// an index found in one list also holds in its partner.
struct WeatherStore : ZWQManagerResultDelegate {
    QList<std::shared_ptr<ZASIQueueOption>> finished;
    QList<std::shared_ptr<ZASIQueueOption>> failed;
    QList<QByteArray> bodies;
    QList<Error> errors;
    int batches = 0;
    // Stays -1 until a batch ends, which keeps "no batch end yet" apart from a batch end that came
    // before any result (0).
    int resultsAtBatch = -1;

    void WOptionResult(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &result, const Error &error) override
    {
        // QVERIFY leaves the method when it fails, so a result delivered on another thread is not
        // recorded either.
        QVERIFY(QThread::currentThread() == qApp->thread());
        if (error) {
            // A failure must hand over a null array, not merely an empty one; isNull tells the two
            // apart.
            QVERIFY(result.isNull());
            failed.append(option);
            errors.append(error);
        } else {
            finished.append(option);
            bodies.append(result);
        }
    }
    void AllWOptionFinish() override
    {
        ++batches;
        // Taken at the moment of the call: a batch end announced with one of twelve results still
        // to come would leave 11 here, even if the lists fill up later.
        resultsAtBatch = int(finished.size() + failed.size());
    }
};

// The three lists grow in step. Answers may come in any order, so a test looks up the request's
// "use" number in uses and reads the other lists at that index.
struct PictureReceiver : DownloadImageDelegate {
    QList<int> uses;
    QList<QByteArray> bodies;
    QList<Error> errors;
    void WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error) override
    {
        uses.append(request->userInfo().value(QStringLiteral("use")).toInt());
        bodies.append(result);
        errors.append(error);
    }
};

struct DownloadReceiver : ZCDownloadDelegate {
    QList<QByteArray> bodies;
    QList<Error> errors;
    // The leading :: is needed because inside this struct the plain name means the method, not the
    // class.
    void ZCDownload(::ZCDownload *, const QByteArray &result, const Error &error) override
    {
        bodies.append(result);
        errors.append(error);
    }
};

// The interface is used here for loaded pictures only, so a download that fails shows up as an
// empty list.
struct RowReceiver : IconDownloaderDelegate {
    QList<QVariant> rows;
    void appImageDidLoad(const QVariant &indexPathInTableView) override { rows.append(indexPathInTableView); }
};

// Counts running requests only. Those waiting for a free place are in the same list but do not
// count, which is how the tests measure the queue's width.
int executingCount(const QList<HttpRequest *> &requests)
{
    return int(std::count_if(requests.begin(), requests.end(), [](HttpRequest *r) { return r->isExecuting(); }));
}

} // namespace

class TestQueueManagers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // Qt Test runs this before each test function and each data row. Without it, log counts and
    // faults from one test would leak into the next, and the shared queue would keep its delegate
    // and width.
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
        ZWQueueManager::ExistClear();
    }

    void weatherBatchOfTwelveAtWidthTen()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.setFault(kHost, QStringLiteral("/ok/city2/type0"), SampleForum::Fault::ServerError);
        forum.setFault(kHost, QStringLiteral("/ok/city4/type1"), SampleForum::Fault::Drop);

        WeatherStore store;
        ZWQueueManager *queue = ZWQueueManager::defaultCenter();
        queue->setMDelegate(&store);
        queue->readly();
        queue->setMaxQueueCount(10);
        // Holds the queue while items are added, so that the counts before and after go() do not
        // depend on how fast the server answers.
        queue->suspended();
        QList<std::shared_ptr<ItemSource>> cities;
        QList<std::shared_ptr<ZWQueueOption>> items;
        for (int city = 0; city < 6; ++city) {
            cities.append(std::make_shared<ItemSource>(city));
            for (int type = 0; type < 2; ++type) {
                // Items lie in the order city * 2 + type, so city 2 with type 0 is items[4] and
                // city 4 with type 1 is items[9].
                items.append(ZWQueueOption::Option(cities.last(), type));
                items.last()->addToQueueNORun();
            }
        }
        // Once for each of the two types, and before go(): the address is fixed by then, not when
        // the request starts.
        QCOMPARE(cities.first()->asked, 2);  // asked when added
        QCOMPARE(queue->operationCount(), 12u);
        QCOMPARE(executingCount(queue->operations()), 0);
        queue->go();
        // The event loop has not run since go(), so no request can have finished: 10 of the 12 run
        // and 2 wait.
        QCOMPARE(executingCount(queue->operations()), 10);

        QVERIFY(RunLoopWait::waitUntil([&] { return store.batches > 0; }, 15000));
        // Gives a second, unwanted batch end time to arrive; without this the count of 1 would
        // prove little.
        QVERIFY(AppNetwork::settle(queue));
        QCOMPARE(store.batches, 1);
        QCOMPARE(store.resultsAtBatch, 12);
        QCOMPARE(store.finished.size(), 10);
        QCOMPARE(store.failed.size(), 2);
        QVERIFY(store.failed.contains(items[4]));   // city 2, type 0: HTTP 500
        QVERIFY(store.failed.contains(items[9]));   // city 4, type 1: dropped
        // The order of finishing is not fixed, so the body is found through its option. It repeats
        // the path asked for, which shows that the answer reached the right item.
        const int i = int(store.finished.indexOf(items[0]));
        QVERIFY(i >= 0);
        QCOMPARE(store.bodies[i], QByteArray("ok /ok/city0/type0"));

        // The Referer only where the source gave one; never from a cache on the way.
        const SampleRequest withReferer = forum.requestsTo(kHost, QStringLiteral("/ok/city1/type0")).value(0);
        QCOMPARE(withReferer.header("Referer"), QByteArray("http://www.weather.test/weather1d/1.shtml"));
        const SampleRequest withoutReferer = forum.requestsTo(kHost, QStringLiteral("/ok/city1/type1")).value(0);
        QVERIFY(!withoutReferer.hasHeader("Referer"));
        QCOMPARE(withoutReferer.header("Cache-Control"), QByteArray("no-cache"));
        // The store lives on this function's stack, so the shared queue must let go of it before
        // the function ends.
        queue->setMDelegate(nullptr);
    }

    void answersAreNeverTakenFromACache()
    {
        WeatherStore store;
        ZWQueueManager *queue = ZWQueueManager::defaultCenter();
        queue->setMDelegate(&store);
        auto city = std::make_shared<ItemSource>(9);
        // The second request is made only after the first batch has ended, when a kept answer
        // would be at hand. Each round empties the queue, so each ends a batch of its own.
        for (int round = 0; round < 2; ++round) {
            ZWQueueOption::Option(city, 1)->addToQueue();
            QVERIFY(RunLoopWait::waitUntil([&] { return store.batches == round + 1; }, 5000));
        }
        // The answer says it may be kept an hour; both requests still reached the server.
        QCOMPARE(TestEnvironment::forum().requestsTo(kHost, QStringLiteral("/ok/city9/type1")).size(), 2);
        QCOMPARE(store.finished.size(), 2);
        queue->setMDelegate(nullptr);
    }

    void itemWithoutUrlEndsAsAFailure()
    {
        WeatherStore store;
        ZWQueueManager::defaultCenter()->setMDelegate(&store);
        ZWQueueOption::Option(std::make_shared<ItemSource>(1), 2)->addToQueue();
        ZWQueueOption::Option(nullptr, 0)->addToQueue();  // no source at all
        // Both failures belong to one batch, so the first item must not fail and end the batch
        // before the second has been added.
        QVERIFY(RunLoopWait::waitUntil([&] { return store.batches == 1; }, 5000));
        QCOMPARE(store.failed.size(), 2);
        QCOMPARE(store.errors.first().domain, HttpError::domain());
        ZWQueueManager::defaultCenter()->setMDelegate(nullptr);
    }

    void sharedQueueComesBackFresh()
    {
        WeatherStore store;
        ZWQueueManager *first = ZWQueueManager::defaultCenter();
        first->setMDelegate(&store);
        // Differs from the default on purpose: the fresh queue's 4 running requests below show
        // that this setting was not carried over.
        first->setMaxQueueCount(10);
        first->cancelAllNetWorkRequest();  // empty: nothing happens
        QVERIFY(PendingSteps::settle(first));
        QCOMPARE(store.batches, 0);

        ZWQueueManager::ExistClear();
        ZWQueueManager *fresh = ZWQueueManager::defaultCenter();
        QVERIFY(fresh->mDelegate() == nullptr);
        QVERIFY(fresh->isSuspended());
        // The fault covers every path of the host, so no answer can free a place while the running
        // requests are counted.
        TestEnvironment::forum().setFault(kHost, QStringLiteral("*"), SampleForum::Fault::Stall);
        for (int i = 0; i < 6; ++i)
            ZWQueueOption::Option(std::make_shared<ItemSource>(i), 1)->addToQueueNORun();
        QCOMPARE(executingCount(fresh->operations()), 0);
        fresh->go();
        QCOMPARE(executingCount(fresh->operations()), 4);  // the default width again
        fresh->setMDelegate(&store);
        // Cancelling reports before it returns, as the checks follow without a wait. It covers the
        // 4 running requests and the 2 that never started, 6 failures in all, then one batch end.
        fresh->cancelAllNetWorkRequest();
        QCOMPARE(store.failed.size(), 6);
        for (const Error &e : store.errors)
            QCOMPARE(e.code, qint64(HttpError::Cancelled));
        QCOMPARE(store.batches, 1);
        fresh->setMDelegate(nullptr);
    }

    // The weather module clears the shared queue when it stops, which may happen from inside one
    // of the queue's own callbacks, with other requests still outstanding.
    void delegateMayClearTheSharedQueueInItsCallback_data()
    {
        QTest::addColumn<bool>("atFirstResult");
        QTest::newRow("at the first result") << true;
        QTest::newRow("at the batch end") << false;
    }
    void delegateMayClearTheSharedQueueInItsCallback()
    {
        QFETCH(bool, atFirstResult);
        struct Clearing : WeatherStore {
            bool atFirstResult = false;
            void WOptionResult(const std::shared_ptr<ZASIQueueOption> &option, const QByteArray &result,
                               const Error &error) override
            {
                // The base records first, so the sum below already includes this result and is 1
                // at the first one. Clearing first would leave the callback unrecorded if the
                // test's count were read then.
                WeatherStore::WOptionResult(option, result, error);
                if (atFirstResult && finished.size() + failed.size() == 1)
                    ZWQueueManager::ExistClear();
            }
            void AllWOptionFinish() override
            {
                WeatherStore::AllWOptionFinish();
                ZWQueueManager::ExistClear();
            }
        } store;
        store.atFirstResult = atFirstResult;
        ZWQueueManager::defaultCenter()->setMDelegate(&store);
        // The first answers at once, the others only much later.
        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/city2/type1"), SampleForum::Fault::Stall);
        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/city3/type1"), SampleForum::Fault::Stall);
        // With three cities, two stalled requests are outstanding when city 1 answers. The
        // batch-end row adds city 1 alone, since a stalled request would keep the batch from
        // ending.
        for (int city = 1; city <= (atFirstResult ? 3 : 1); ++city)
            ZWQueueOption::Option(std::make_shared<ItemSource>(city), 1)->addToQueue();
        QVERIFY(RunLoopWait::waitUntil([&] { return store.finished.size() + store.failed.size() > 0; }, 5000));
        // Whatever the clearing put off has run (the stalled answers never come).
        QVERIFY(PendingSteps::settle(ZWQueueManager::defaultCenter()));
        // Clearing went quietly: one result, the batch end only when it was the last one.
        QCOMPARE(store.finished.size() + store.failed.size(), 1);
        // Clearing at the first result drops the two stalled requests without failures and without
        // a batch end. In the other row the batch had already ended when the queue was cleared.
        QCOMPARE(store.batches, atFirstResult ? 0 : 1);
        QVERIFY(ZWQueueManager::defaultCenter()->mDelegate() == nullptr);
        QCOMPARE(ZWQueueManager::defaultCenter()->operationCount(), 0u);
    }

    void pictureQueue()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.setFault(kHost, QStringLiteral("/ok/pic3"), SampleForum::Fault::ServerError);
        PictureReceiver receiver;
        DownloadImage *center = DownloadImage::defaultCenter();
        QVERIFY(center);
        center->setMDelegate(&receiver);
        for (int i = 0; i < 5; ++i) {
            auto *request = new HttpRequest(QUrl(QStringLiteral("http://http.molan.test/ok/pic%1").arg(i)));
            request->setRequestHeader("Referer", "http://bbs.molan.test/m/post-1-1-1.shtml");
            request->setUserInfo({{QStringLiteral("use"), i}});
            center->addOption(request);
        }
        // Adding starts the requests at once, with no go() as in the weather queue: four run and
        // the fifth waits.
        QCOMPARE(executingCount(center->operations()), 4);
        QVERIFY(RunLoopWait::waitUntil([&] { return receiver.uses.size() == 5; }, 10000));
        const int failedAt = int(receiver.uses.indexOf(3));
        QCOMPARE(HttpError::statusOf(receiver.errors[failedAt]), 500);
        QVERIFY(receiver.bodies[failedAt].isNull());
        const int okAt = int(receiver.uses.indexOf(1));
        QCOMPARE(receiver.bodies[okAt], QByteArray("ok /ok/pic1"));
        QVERIFY(receiver.errors[okAt].isNull());
        QCOMPARE(forum.requestsTo(kHost, QStringLiteral("/ok/pic1")).value(0).header("Referer"),
                 QByteArray("http://bbs.molan.test/m/post-1-1-1.shtml"));

        DownloadImage::ExistClear();
        // Unlike the weather queue, this one is not made anew on demand after clearing. The second
        // call checks that the first did not create one, and nothing in this class brings it back.
        QVERIFY(DownloadImage::defaultCenter() == nullptr);
        QVERIFY(DownloadImage::defaultCenter() == nullptr);
    }

    void singleDownloadReportsOnlyTheCurrentRequest()
    {
        // An empty address gives no object at all, so a caller has to check the result before
        // using it.
        QVERIFY(ZCDownload::initWithURL(QUrl()) == nullptr);
        DownloadReceiver receiver;
        ZCDownload *download = ZCDownload::initWithURL(QUrl(QStringLiteral("http://http.molan.test/ok/one")), this);
        QVERIFY(download);
        download->setDelegate(&receiver);
        download->startDownload();
        // Starting again replaces the request under way; only the second may report, hence exactly
        // one body below.
        download->startDownload();
        QVERIFY(RunLoopWait::waitUntil([&] { return !receiver.bodies.isEmpty(); }, 5000));
        // The replaced request's answer would have come by now.
        QVERIFY(AppNetwork::settle(download));
        QCOMPARE(receiver.bodies, QList<QByteArray>{QByteArray("ok /ok/one")});

        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/one"), SampleForum::Fault::ServerError);
        download->startDownload();
        QVERIFY(RunLoopWait::waitUntil([&] { return receiver.bodies.size() == 2; }, 5000));
        QVERIFY(receiver.bodies.last().isNull());
        QCOMPARE(HttpError::statusOf(receiver.errors.last()), 500);
        // Deleted here, while the receiver it points to still exists.
        delete download;
    }

    void iconDownloads_data()
    {
        QTest::addColumn<QString>("path");
        // Whether the delegate is called and whether a picture results are separate: a text answer
        // still calls it but leaves the record without an image, while a 404 does not call it.
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("hasImage");
        QTest::newRow("picture") << "/icon.png" << true << true;
        QTest::newRow("not a picture") << "/ok/icon.txt" << true << false;
        QTest::newRow("failed") << "/status/404" << false << false;
    }
    void iconDownloads()
    {
        QFETCH(QString, path);
        QFETCH(bool, told);
        QFETCH(bool, hasImage);
        TestEnvironment::forum().addRoute(kHost, QStringLiteral("/icon.png"), [](const SampleRequest &) {
            // Unequal sides make a swapped width and height show in the size check at the end.
            QImage image(3, 2, QImage::Format_RGB32);
            image.fill(Qt::red);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return SampleResponse::bytes(png, "image/png");
        });
        auto record = std::make_shared<CacheImage>();
        record->setImageURL(QStringLiteral("http://http.molan.test") + path);
        // Declared before the downloader, so it is destroyed after it and the delegate pointer
        // stays valid throughout.
        RowReceiver rows;
        IconDownloader downloader;
        downloader.setCacheImage(record);
        downloader.setIndexPathInTableView(7);
        downloader.setDelegate(&rows);
        downloader.startDownload();
        QVERIFY(downloader.imageConnection() != nullptr);
        // The connection going back to null marks the end in all three rows. Waiting for the
        // delegate instead would time out in the failed row.
        QVERIFY(RunLoopWait::waitUntil([&] { return downloader.imageConnection() == nullptr; }, 5000));
        QVERIFY(PendingSteps::settle(&downloader));
        QCOMPARE(rows.rows.size(), told ? 1 : 0);
        if (told)
            QCOMPARE(rows.rows.first().toInt(), 7);
        QCOMPARE(!record->image().isNull(), hasImage);
        if (hasImage)
            QCOMPARE(record->image().size(), QSize(3, 2));
        // The bytes collected during loading are let go at the end, whether or not they made a
        // picture.
        QVERIFY(downloader.activeDownload().isNull());
    }
};

MOLAN_TEST_MAIN(TestQueueManagers)
#include "tst_queue_managers.moc"
