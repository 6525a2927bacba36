// The native-ad loaders of the two ad networks over the sample forum's ad feed: the fields read
// from a network-A ad, the counts of contents taken in, the reload timers, network B's batches,
// rotation and clicks, both notifications (in order, on the main thread), landing pages (web
// addresses only, in the desktop browser) and impressions counted once per ad and view.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"

#include "DesktopFakes.h"

#include "screens/Ad/GDTNativeAdExtended.h"
#include "screens/Ad/IMNativeExtended.h"
#include "screens/Ad/NativeAdMetadata.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"

#include <QDesktopServices>
#include <QThread>

namespace {

const QString kFeedHost = QStringLiteral("ads.velmora.test");
const QString kLoadFinished = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED__");
const QString kLoadFinishedNotification = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
const QString kClick = QStringLiteral("_CLICK_INMOBI_NATIVE_ADS_");

// The feed requests of one path whose query names `key`=`value`.
int feedRequests(const QString &path, const QString &key, const QString &value)
{
    // The comparison gives a bool, so each matching request adds 1 to the count.
    int count = 0;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kFeedHost, path))
        count += request.queryValue(key) == value;
    return count;
}

// One notification as the observer received it. `onMainThread` is worked out at delivery, so it
// tells which thread the observer ran on, not which thread the loader was called on.
struct Posted {
    QString name;
    QObject *object = nullptr;
    QVariant type;
    bool onMainThread = false;
};

// Records the loaders' notifications (and the click announcement).
class NotificationLog : public QObject {
public:
    QList<Posted> posted;
    NotificationLog()
    {
        // All three names go into the one list, so `posted` also keeps the order between different
        // names, which notificationsInOrderOnTheMainThread depends on.
        for (const QString &name : {kLoadFinished, kLoadFinishedNotification, kClick}) {
            NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification &n) {
                posted << Posted{n.name, n.object.value<QObject *>(), n.userInfo.value(QStringLiteral("type")),
                                 QThread::currentThread() == qApp->thread()};
            });
        }
    }
    int count(const QString &name) const
    {
        // std::count_if returns a wider signed type. The cast lets QCOMPARE, which wants both
        // sides of one type, take plain int literals.
        return int(std::count_if(posted.cbegin(), posted.cend(), [&](const Posted &p) { return p.name == name; }));
    }
};

// The desktop's browser: what the app opens for these schemes is caught, not opened.
struct BrowserStandIn : UrlOpenCatcher {
    // Scripts are caught as well as web addresses, so a script link that did get opened would show
    // up in `opened` and break the count in clicksOpenOnlyWebAddresses.
    BrowserStandIn() : UrlOpenCatcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("javascript")}) {}
};

// Loads the next ad of `ad` and waits for its content.
bool loadNext(IMNativeExtended &ad)
{
    // Both values must be taken before the timer fires, or a quick answer could already be part of
    // them. The loader must have been started, since fireLoadTimer does nothing without a timer.
    const int before = feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), ad.adId());
    const QString content = ad.content();
    ad.fireLoadTimer();
    return QTest::qWaitFor([&] {
        // The request count alone rises before the answer has been read, so the new content is
        // waited for too. An id whose feed repeats the very same content would run into the 5
        // seconds and give false.
        return feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), ad.adId()) > before && ad.content() != content;
    }, 5000);
}

} // namespace

// Each test uses ad ids of its own, because feedRequests counts by id over the one shared forum
// and would otherwise mix in another test's loads.
class TestNativeAds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }

    // An empty `before` means the metadata is built straight from `content`; otherwise it is built
    // from `before` and then updated with `content`. The last three columns matter only where
    // `made` is true.
    void metadataFields_data()
    {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QVariantMap>("content");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("imgUrl");
        QTest::addColumn<QString>("landing");
        const QString landing = QStringLiteral("http://www.molan.test/promo");
        const QVariantMap icon{{QStringLiteral("url"), QStringLiteral("http://i.test/a.png")}, {QStringLiteral("w"), 2}, {QStringLiteral("h"), 1}};
        const QVariantMap base{{QStringLiteral("title"), QStringLiteral("广告")}, {QStringLiteral("landing_url"), landing}};
        // Works on a copy of `base`, so no row changes another. Keys in `extra` replace those
        // already there.
        auto with = [&](QVariantMap extra) {
            QVariantMap content = base;
            content.insert(extra);
            return content;
        };
        QTest::newRow("subtitle wins over desc")
            << QVariantMap() << with({{QStringLiteral("subtitle"), QStringLiteral("副标题")}, {QStringLiteral("desc"), QStringLiteral("说明")}})
            << true << "副标题" << QString() << landing;
        QTest::newRow("desc alone") << QVariantMap() << with({{QStringLiteral("desc"), QStringLiteral("说明")}}) << true << "说明"
                                    << QString() << landing;
        // The update has only a title and a landing address, so "旧说明" from the first dictionary
        // has to survive it.
        QTest::newRow("neither keeps the old desc")
            << with({{QStringLiteral("desc"), QStringLiteral("旧说明")}}) << base << true << "旧说明" << QString() << landing;
        // Together with the next row this fixes the limit on the address length: "a.pn" is dropped
        // and leaves the picture address empty, "a.png" with one character more is taken.
        QTest::newRow("icon address of 4 characters")
            << QVariantMap() << with({{QStringLiteral("icon"), QVariantMap{{QStringLiteral("url"), QStringLiteral("a.pn")}}}}) << true
            << QString() << QString() << landing;
        QTest::newRow("icon address of 5 characters")
            << QVariantMap() << with({{QStringLiteral("icon"), QVariantMap{{QStringLiteral("url"), QStringLiteral("a.png")}}}}) << true
            << QString() << "a.png" << landing;
        QTest::newRow("xhdpi icon first")
            << QVariantMap()
            << with({{QStringLiteral("icon_xhdpi"), QVariantMap{{QStringLiteral("url"), QStringLiteral("http://i.test/xh.png")}}},
                     {QStringLiteral("icon"), icon}})
            << true << QString() << "http://i.test/xh.png" << landing;
        // An icon entry counts only as a dictionary with a "url". The plain text under
        // "icon_xhdpi" is passed over, though it holds an address, and "icon" is used.
        QTest::newRow("xhdpi icon as text falls back")
            << QVariantMap() << with({{QStringLiteral("icon_xhdpi"), QStringLiteral("http://i.test/xh.png")}, {QStringLiteral("icon"), icon}})
            << true << QString() << "http://i.test/a.png" << landing;
        QTest::newRow("no icon dictionary keeps the old icon")
            << with({{QStringLiteral("icon"), icon}}) << with({{QStringLiteral("icon"), QStringLiteral("x")}}) << true << QString()
            << "http://i.test/a.png" << landing;
        QTest::newRow("escapes decoded")
            << QVariantMap() << QVariantMap{{QStringLiteral("title"), QStringLiteral("t")},
                                            {QStringLiteral("landing_url"), QStringLiteral("http://a.test/%u4E66\\u5C55")}}
            << true << QString() << QString() << "http://a.test/书展";
        // Title and landing address are both required: without either one no metadata is made. The
        // empty texts in these two rows are never compared.
        QTest::newRow("no title") << QVariantMap() << QVariantMap{{QStringLiteral("landing_url"), landing}} << false << QString()
                                  << QString() << QString();
        QTest::newRow("no landing address") << QVariantMap() << QVariantMap{{QStringLiteral("title"), QStringLiteral("t")}} << false
                                            << QString() << QString() << QString();
    }
    void metadataFields()
    {
        QFETCH(QVariantMap, before);
        QFETCH(QVariantMap, content);
        QFETCH(bool, made);
        QFETCH(QString, desc);
        QFETCH(QString, imgUrl);
        QFETCH(QString, landing);
        std::shared_ptr<NativeAdMetadata> metadata;
        if (before.isEmpty()) {
            metadata = NativeAdMetadata::initWithIMNativeDictionary(content);
        } else {
            metadata = NativeAdMetadata::initWithIMNativeDictionary(before);
            // The update below goes through this pointer, so a failed first build has to end the
            // test here.
            QVERIFY(metadata);
            metadata->UpdateIMNativeDictionary(content);
        }
        QCOMPARE(bool(metadata), made);
        // A null result has already been compared with `made`, so for the rows without a title or
        // address the test is complete.
        if (!metadata)
            return;
        QCOMPARE(metadata->desc, desc);
        QCOMPARE(metadata->img_url, imgUrl);
        QCOMPARE(metadata->landing_url, landing);
        QVERIFY(metadata->description().contains(QStringLiteral("landing_url:") + landing));
    }

    void metadataChangeAndEquality()
    {
        const QVariantMap first{{QStringLiteral("title"), QStringLiteral("甲")},
                                {QStringLiteral("landing_url"), QStringLiteral("http://a.test/1")},
                                {QStringLiteral("desc"), QStringLiteral("一")}};
        NativeAdMetadata metadata;
        QVERIFY(metadata.UpdateIMNativeDictionary(first));   // from nothing: a change
        QVERIFY(!metadata.UpdateIMNativeDictionary(first));  // the same landing address
        QVariantMap other = first;
        // Only the description differs now. The two must still be equal, which shows that equality
        // does not look at `desc`.
        other.insert(QStringLiteral("desc"), QStringLiteral("二"));
        const auto same = NativeAdMetadata::initWithIMNativeDictionary(other);
        QVERIFY(same && same->isEqual(metadata));
        other.insert(QStringLiteral("landing_url"), QStringLiteral("http://a.test/2"));
        const auto moved = NativeAdMetadata::initWithIMNativeDictionary(other);
        QVERIFY(moved && !moved->isEqual(metadata));
        // The address goes from /1 to /2, so this update reports a change, unlike the repeated one
        // above.
        QVERIFY(metadata.UpdateIMNativeDictionary(other));
    }

    // pushCounts goes up with each content taken in, pushValidCounts only when the content brings
    // a different ad. One load allows one successful pop.
    void countsAcrossLoads()
    {
        NotificationLog log;
        // The feed answers "same…" ids with one ad again and again.
        IMNativeExtended same(QStringLiteral("same-counts"), 0);
        QVERIFY(!same.isReady());
        same.startAdsUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(same.pushCounts(), 1, 5000);
        QVERIFY(same.isReady());
        QCOMPARE(same.pushValidCounts(), 1);
        QVERIFY(same.isAdChanged());
        QVERIFY(same.pop());
        QVERIFY(!same.pop());
        // The refused second pop still lowers the count, down to -1. The checks after the next
        // load show that this does not use up the pop which that load brings.
        QCOMPARE(same.popCounts(), -1);
        same.fireLoadTimer();
        QTRY_COMPARE_WITH_TIMEOUT(same.pushCounts(), 2, 5000);
        // The second load brought the same ad: 2 contents taken in, but still 1 valid one, and
        // isAdChanged turns false.
        QCOMPARE(same.pushValidCounts(), 1);
        QVERIFY(!same.isAdChanged());
        QVERIFY(same.pop());
        QVERIFY(!same.pop());

        // A rotating id: every load brings another ad.
        IMNativeExtended turning(QStringLiteral("counts-turning"), 0);
        turning.startAdsUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(turning.pushCounts(), 1, 5000);
        QCOMPARE(turning.metadata()->desc, QStringLiteral("满百减二十"));
        QCOMPARE(turning.metadata()->rating, QStringLiteral("4.5"));
        QCOMPARE(turning.metadata()->cta, QStringLiteral("去看看"));
        turning.fireLoadTimer();
        QTRY_COMPARE_WITH_TIMEOUT(turning.pushCounts(), 2, 5000);
        QCOMPARE(turning.pushValidCounts(), 2);
        QCOMPARE(turning.metadata()->title, QStringLiteral("没有说明的广告"));
        // Neither "subtitle" nor "desc": the last description stays.
        QCOMPARE(turning.metadata()->desc, QStringLiteral("满百减二十"));
        // Two loads of `same` and two of `turning` make 4. The log matches by name only, so it
        // hears both loaders.
        QCOMPARE(log.count(kLoadFinished), 4);
    }

    void incompleteAndInvalidContent()
    {
        NotificationLog log;
        IMNativeExtended ad(QStringLiteral("incomplete"), 1);
        ad.startAdsUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(ad.pushCounts(), 1, 5000);
        // Step to the ad without a landing page (the ninth), on a fresh loader it gives no fields.
        for (int turn = 1; turn < 8; ++turn)
            QVERIFY(loadNext(ad));
        // The feed's position goes by id, not by loader. `ad` used up 1 + 7 = 8 answers, so the
        // first load of this second loader with the same id gets the ninth.
        IMNativeExtended fresh(QStringLiteral("incomplete"), 1);
        // Taken before `fresh` starts, so the later checks count only what this loader announces.
        const int posted = log.count(kLoadFinished);
        fresh.startAdsUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(fresh.pushCounts(), 1, 5000);
        QVERIFY(!fresh.metadata());
        QVERIFY(!fresh.isReady());
        QTRY_COMPARE(log.count(kLoadFinished), posted + 1);  // counted and announced all the same
        // The next content is no JSON: not counted, not announced.
        QVERIFY(loadNext(fresh));
        // The next two checks are that nothing changed. A QTRY would pass at once on the old
        // values, so outstanding work is settled first.
        QVERIFY(AppNetwork::settle(&fresh));
        QCOMPARE(fresh.pushCounts(), 1);
        QCOMPARE(log.count(kLoadFinished), posted + 1);
    }

    // Covers the life of the timers: none before the start, one per loader however often it is
    // started, none after stopping, and gone together with the loader.
    void reloadTimers()
    {
        IMNativeExtended a(QStringLiteral("timer-a"), 0);
        GDTNativeAdExtended b(QStringLiteral("1105000001"), QStringLiteral("timer-b"), 0);
        QVERIFY(!a.loadTimer() && !b.loadTimer());
        a.startAdsUpdate();
        b.startAdsUpdate();
        QCOMPARE(a.loadTimer()->interval(), 45000);
        QCOMPARE(b.loadTimer()->interval(), 90000);
        QVERIFY(a.loadTimer()->isActive() && b.loadTimer()->isActive());
        // Both load at once when started, and once only for a second start.
        QTimer *timerA = a.loadTimer();
        a.startAdsUpdate();
        b.startAdsUpdate();
        QCOMPARE(a.loadTimer(), timerA);
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), QStringLiteral("timer-a")), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/b/native"), QStringLiteral("placement"), QStringLiteral("timer-b")), 1, 5000);
        // A tick loads again.
        QVERIFY(QMetaObject::invokeMethod(a.loadTimer(), "timeout"));
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), QStringLiteral("timer-a")), 2, 5000);
        a.stopAdsUpdate();
        QVERIFY(!a.loadTimer());
        a.fireLoadTimer();  // no timer: nothing
        QVERIFY(AppNetwork::settle(&a));
        // Still 2, the load at the start and the one tick: neither the second start nor firing
        // after the stop sent a request.
        QCOMPARE(feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), QStringLiteral("timer-a")), 2);
        // A QPointer turns null when its object is deleted. After the block this shows that the
        // timer goes with its loader, so no tick can reach a destroyed one.
        QPointer<QTimer> timerB = b.loadTimer();
        {
            GDTNativeAdExtended released(QStringLiteral("1105000001"), QStringLiteral("timer-released"), 0);
            released.startAdsUpdate();
            timerB = released.loadTimer();
        }
        QVERIFY(!timerB);
    }

    // The feed answers this placement with one ad, then three, then an empty batch, then a
    // failure, so the loads below have to stay in this order.
    void networkBBatches()
    {
        NotificationLog log;
        GDTNativeAdExtended loader(QStringLiteral("1105000001"), QStringLiteral("batches"), 1);
        QCOMPARE(loader.loadAdCount(), 1);
        loader.startAdsUpdate();
        // First a batch of one.
        QTRY_COMPARE_WITH_TIMEOUT(loader.nativeAdDataArray().size(), 1, 5000);
        // This shared pointer keeps the ad alive after the next batch has replaced it, so it can
        // serve below as an ad the loader no longer holds.
        const AdNetworkBDataPtr only = loader.nativeAdDataArray().first();
        QCOMPARE(only->properties.value(QStringLiteral("title")).toString(), QStringLiteral("推广 1"));
        QVERIFY(only->properties.contains(QStringLiteral("img")) && only->properties.contains(QStringLiteral("desc")));
        // Must exist before the first click, so that the landing page is caught and not opened in
        // a real browser.
        BrowserStandIn browser;
        loader.clickAd(only);  // the only one stays
        QCOMPARE(loader.nativeAdDataArray().size(), 1);
        QTRY_COMPARE(browser.opened.size(), 1);
        QCOMPARE(log.count(kLoadFinished), 1);

        // Then three.
        loader.loadAdTimeHandle();
        // Three and not four: a new batch replaces the ads held before.
        QTRY_COMPARE_WITH_TIMEOUT(loader.nativeAdDataArray().size(), 3, 5000);
        const QList<AdNetworkBDataPtr> three = loader.nativeAdDataArray();
        // The next ad follows the given one and wraps from the last to the first. An ad that is no
        // longer held, or null, gives the first.
        QCOMPARE(loader.nextNativeAdData(three.at(0)), three.at(1));
        QCOMPARE(loader.nextNativeAdData(three.at(2)), three.at(0));
        QCOMPARE(loader.nextNativeAdData(only), three.at(0));
        QCOMPARE(loader.nextNativeAdData(nullptr), three.at(0));
        loader.clickAd(three.at(1));
        // With other ads left, the clicked one is taken out and the rest keep their order.
        QCOMPARE(loader.nativeAdDataArray(), QList<AdNetworkBDataPtr>({three.at(0), three.at(2)}));
        // The feed's ad names count batches and ads from 0, so B-batches-1-1 is the second ad of
        // the second batch.
        QTRY_COMPARE(feedRequests(QStringLiteral("/track/click"), QStringLiteral("ad"), QStringLiteral("B-batches-1-1")), 1);

        // An empty batch and a failure keep the ads and post nothing.
        const int posted = log.count(kLoadFinished);
        loader.loadAdTimeHandle();
        // The batches of one and of three were requests 1 and 2, so the empty one is the third and
        // the failing one the fourth.
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/b/native"), QStringLiteral("placement"), QStringLiteral("batches")), 3, 5000);
        loader.loadAdTimeHandle();
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/b/native"), QStringLiteral("placement"), QStringLiteral("batches")), 4, 5000);
        QVERIFY(AppNetwork::settle(&loader));
        // The three ads of the second batch less the clicked one.
        QCOMPARE(loader.nativeAdDataArray().size(), 2);
        QCOMPARE(log.count(kLoadFinished), posted);
        // A loader without ads gives null, even when asked about an ad that came from elsewhere.
        QCOMPARE(GDTNativeAdExtended(QStringLiteral("a"), QStringLiteral("b"), 0).nextNativeAdData(only), AdNetworkBDataPtr());
    }

    void notificationsInOrderOnTheMainThread()
    {
        NotificationLog log;
        GDTNativeAdExtended loader(QStringLiteral("1105000001"), QStringLiteral("threads"), 1);
        // Delivered on another thread, as an SDK may.
        auto ad = std::make_shared<AdNetworkBData>();
        // Capturing by reference is fine here because the thread is waited for while `loader` and
        // `ad` are still in scope.
        std::unique_ptr<QThread> thread(QThread::create([&] { loader.nativeAdSuccessToLoad({ad}); }));
        thread->start();
        // wait() blocks the main thread without running its event loop, so notifications handed
        // over to it can arrive only during the QTRY that follows.
        QVERIFY(thread->wait(5000));
        // Each load posts two notifications, one under each name, so the totals go 2, 4, 6.
        QTRY_COMPARE(log.posted.size(), 2);
        QCOMPARE(loader.nativeAdDataArray(), QList<AdNetworkBDataPtr>({ad}));

        IMNativeExtended network(QStringLiteral("same-threads"), 0);
        network.loadAd();
        QTRY_COMPARE_WITH_TIMEOUT(log.posted.size(), 4, 5000);
        std::unique_ptr<QThread> other(QThread::create([&] { network.nativeAdDidFinishLoading(&network); }));
        other->start();
        QVERIFY(other->wait(5000));
        QTRY_COMPARE(log.posted.size(), 6);
        // The load from the feed and the callback made by hand on the other thread count one each.
        QCOMPARE(network.pushCounts(), 2);

        // The expected senders in order: one pair from `loader`, then two pairs from `network`.
        const QList<QObject *> objects{&loader, &loader, &network, &network, &network, &network};
        // The type equals the last constructor argument of the sender, 1 for `loader` and 0 for
        // `network`.
        const QList<int> types{1, 1, 0, 0, 0, 0};
        for (int i = 0; i < log.posted.size(); ++i) {
            const Posted &p = log.posted.at(i);
            // Within each pair the shorter name comes first, so it sits at the even positions.
            QCOMPARE(p.name, i % 2 == 0 ? kLoadFinished : kLoadFinishedNotification);
            QCOMPARE(p.object, objects.at(i));
            QCOMPARE(p.type.toInt(), types.at(i));
            QVERIFY(p.onMainThread);
        }
        // Another ad's callback is not this loader's.
        IMNativeExtended stranger(QStringLiteral("same-threads"), 0);
        network.nativeAdDidFinishLoading(&stranger);
        QVERIFY(PendingSteps::settle(&network));
        QCOMPARE(log.posted.size(), 6);
    }

    void clicksOpenOnlyWebAddresses()
    {
        NotificationLog log;
        BrowserStandIn browser;
        IMNativeExtended ad(QStringLiteral("clicks"), 0);
        ad.startAdsUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(ad.pushCounts(), 1, 5000);
        // The seventh ad links to the store site, the eighth is a script.
        for (int turn = 1; turn < 6; ++turn)
            QVERIFY(loadNext(ad));
        // The first load and five turns make six, so this turn brings the seventh ad.
        QVERIFY(loadNext(ad));
        QCOMPARE(ad.metadata()->landing_url, QStringLiteral("http://itunes.store.test/cn/app/molan/id123456789"));
        // On the desktop the in-app store page is not available, so a store link has to go to the
        // browser like any other web address.
        QVERIFY(!ad.openSkStore(QStringLiteral("123456789")));
        // Read before the click, because the click itself starts another load.
        const int loads = feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), QStringLiteral("clicks"));
        ad.handleClick();
        QTRY_COMPARE(browser.opened, QList<QUrl>({QUrl(QStringLiteral("http://itunes.store.test/cn/app/molan/id123456789"))}));
        // The feed numbers ads from 0, so the seventh is A-clicks-6 and the script ad after it
        // A-clicks-7.
        QTRY_COMPARE(feedRequests(QStringLiteral("/track/click"), QStringLiteral("ad"), QStringLiteral("A-clicks-6")), 1);
        QCOMPARE(log.count(kClick), 1);
        // The click loads a new ad at once: the script link.
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/a/native"), QStringLiteral("id"), QStringLiteral("clicks")), loads + 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(ad.metadata()->landing_url, QStringLiteral("javascript:alert(1)"), 5000);
        // The script ad's click is still reported and announced; only the opening is refused.
        ad.handleClick();
        QTRY_COMPARE(feedRequests(QStringLiteral("/track/click"), QStringLiteral("ad"), QStringLiteral("A-clicks-7")), 1);
        QCOMPARE(log.count(kClick), 2);
        // `opened` already has size 1 before this click takes effect, so the check for no second
        // opening has to come after the outstanding work is done.
        QVERIFY(AppNetwork::settle(&ad));
        QCOMPARE(browser.opened.size(), 1);  // nothing opened for the script
        // Opening without a click report.
        ad.checkAndOpenLandingUrl();
        QCOMPARE(browser.opened.size(), 1);
    }

    void impressionsOncePerAdAndView()
    {
        // Declared before the loaders, so the views are destroyed after them and outlive any
        // attachment.
        QWidget first;
        QWidget second;
        IMNativeExtended a(QStringLiteral("same-impressions"), 0);
        a.loadAd();
        QTRY_VERIFY_WITH_TIMEOUT(!a.content().isNull(), 5000);
        a.attachToView(&first);
        a.attachToView(&first);
        QCOMPARE(a.atView(), &first);
        // The repeated attach to `first` adds nothing, while the same ad in another view counts
        // again: 2 impressions from 3 attaches.
        a.attachToView(&second);
        a.detachFromView();
        QVERIFY(!a.atView());
        const QString adA = QStringLiteral("A-same-impressions-0");
        QTRY_COMPARE(feedRequests(QStringLiteral("/track/impression"), QStringLiteral("ad"), adA), 2);

        GDTNativeAdExtended b(QStringLiteral("1105000001"), QStringLiteral("impressions"), 0);
        // A load called directly needs no startAdsUpdate, so no timer is running that could bring
        // in a second batch.
        b.loadAdTimeHandle();
        QTRY_COMPARE_WITH_TIMEOUT(b.nativeAdDataArray().size(), 1, 5000);
        b.attachAd(b.nativeAdDataArray().first(), &first);
        b.attachAd(b.nativeAdDataArray().first(), &first);
        b.attachAd(b.nativeAdDataArray().first(), &second);
        QTRY_COMPARE(feedRequests(QStringLiteral("/track/impression"), QStringLiteral("ad"), QStringLiteral("B-impressions-0-0")), 2);
        QVERIFY(AppNetwork::settle(&b));
        // The QTRY checks above stop as soon as the count reaches 2. Comparing again after
        // settling would show a third impression that arrived late.
        QCOMPARE(feedRequests(QStringLiteral("/track/impression"), QStringLiteral("ad"), adA), 2);
        QCOMPARE(feedRequests(QStringLiteral("/track/impression"), QStringLiteral("ad"), QStringLiteral("B-impressions-0-0")), 2);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
MOLAN_TEST_MAIN(TestNativeAds)
#include "tst_native_ads.moc"
