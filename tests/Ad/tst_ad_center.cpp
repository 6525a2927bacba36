// The ad centre's native pool over the sample forum's mediation feed: when a batch is asked for
// and when the pool is only announced again, the hand-outs by index and in rotation, batches
// replacing the pool, failures and stalls keeping it, the set-up and clearing of the native
// loader, the loaders of both networks handed out by their ids, and a released centre.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/AdItemObj.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "screens/Ad/IMNativeExtended.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"

#include <memory>

namespace {

const QString kFeedHost = QStringLiteral("ads.velmora.test");
const QString kPoolNotice = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");

int batchRequests(const QString &key)
{
    int count = 0;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kFeedHost, QStringLiteral("/mg/native")))
        count += request.queryValue(QStringLiteral("key")) == key;
    return count;
}

// Counts the pool notices (those without object and user info).
class PoolNotices : public QObject {
public:
    int count = 0;
    PoolNotices()
    {
        NotificationCenter::defaultCenter().addObserver(this, kPoolNotice, [this](const Notification &n) {
            if (n.object.isNull() && n.userInfo.isEmpty())
                ++count;
        });
    }
};

// A centre with the key and a presenting controller, its loader set up.
AdCenter *configuredCenter(const QString &key, QObject *controller)
{
    AdCenter *center = AdCenter::defaultCenter();
    center->setMGLicense(key);
    center->setRootViewController(controller);
    center->initMoGoNativeAds();
    return center;
}

AdMediationNativeInfoPtr infoTitled(const QString &title)
{
    auto info = std::make_shared<AdMediationNativeInfo>();
    info->contextDic.insert(QStringLiteral("title"), title);
    return info;
}

} // namespace

class TestAdCenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The log lines this test reads are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        TestEnvironment::forum();
    }
    void cleanup()
    {
        AdCenter::releaseCenter();
        TestEnvironment::forum().clearFaults();
    }

    // The first tick asks for a batch; while fewer hand-outs than ads have been made, ticks ask
    // nothing (and announce a pool nobody has seen); then the next tick asks again and the new
    // batch starts a fresh shown list.
    void poolIsReplacedAfterEnoughHandOuts()
    {
        QObject controller;
        PoolNotices notices;
        AdCenter *center = configuredCenter(QStringLiteral("poolkey"), &controller);
        center->load();
        QVERIFY(center->isNativeRefreshRunning());
        QVERIFY(center->isNativeLoading());
        QTRY_VERIFY_WITH_TIMEOUT(center->nativeAdReady(), 5000);
        QCOMPARE(batchRequests(QStringLiteral("poolkey")), 1);
        const SampleRequest first = TestEnvironment::forum().requestsTo(kFeedHost, QStringLiteral("/mg/native")).last();
        QCOMPARE(first.queryValue(QStringLiteral("type")), QStringLiteral("308"));
        const QList<AdMediationNativeInfoPtr> pool = center->nativeInfoAds();
        QCOMPARE(pool.size(), 4);
        QCOMPARE(notices.count, 1);

        for (int tick = 0; tick < 2; ++tick) {
            QTest::ignoreMessage(QtInfoMsg, "NATIVE AD SHOW RATE:0.000000 <0.5");
            center->loadAdTimeHandle();
        }
        QCOMPARE(notices.count, 3);
        QVERIFY(!center->isNativeLoading());

        QCOMPARE(center->getNativeAdForIndex(9), pool.at(1));
        QCOMPARE(center->getNativeAdForIndex(9), pool.at(1));
        QCOMPARE(center->didShowNativeInfoAds(), (QList<AdMediationNativeInfoPtr>{pool.at(1), pool.at(1)}));
        // Seen ads are no longer announced; two of four is still too few.
        QTest::ignoreMessage(QtInfoMsg, "NATIVE AD SHOW RATE:0.333333 <0.5");
        center->loadAdTimeHandle();
        QCOMPARE(notices.count, 3);
        QVERIFY(!center->isNativeLoading());

        center->getNativeAdForIndex(0);
        center->getNativeAdForIndex(-1);
        QCOMPARE(center->didShowNativeInfoAds().last(), pool.at(3));
        QTest::ignoreMessage(QtInfoMsg, "NATIVE AD WILL LOAD.");
        center->loadAdTimeHandle();
        QVERIFY(center->isNativeLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!center->isNativeLoading(), 5000);
        QCOMPARE(batchRequests(QStringLiteral("poolkey")), 2);
        QCOMPARE(center->nativeInfoAds().size(), 4);
        QVERIFY(center->nativeInfoAds().first() != pool.first());
        // Nothing was asked between the first batch and this one.
        QVERIFY(center->didShowNativeInfoAds().isEmpty());
        QCOMPARE(notices.count, 4);
    }

    // Failures and stalls: the pool stays, a stalled batch blocks further asks, an error number
    // of the feed is logged as it came.
    void failuresKeepThePool()
    {
        QObject controller;
        AdCenter *center = configuredCenter(QStringLiteral("failkey"), &controller);
        center->loadNativeAds();
        QTRY_VERIFY_WITH_TIMEOUT(center->nativeAdReady(), 5000);
        const QList<AdMediationNativeInfoPtr> pool = center->nativeInfoAds();
        for (int i = 0; i < 4; ++i)
            center->getNativeAdForIndex(i);

        TestEnvironment::forum().setFault(kFeedHost, QStringLiteral("/mg/native"), SampleForum::Fault::ServerError, 1);
        QTest::ignoreMessage(QtInfoMsg, "requestNativeAdFail:-1");
        center->loadNativeAds();
        QTRY_VERIFY_WITH_TIMEOUT(!center->isNativeLoading(), 5000);
        QCOMPARE(center->nativeInfoAds(), pool);
        QCOMPARE(center->didShowNativeInfoAds().size(), 4);

        TestEnvironment::forum().setFault(kFeedHost, QStringLiteral("/mg/native"), SampleForum::Fault::Stall, 1);
        center->loadNativeAds();
        QTRY_COMPARE_WITH_TIMEOUT(batchRequests(QStringLiteral("failkey")), 3, 5000);
        const int out = AppNetwork::runningRequestsTo(kFeedHost);
        center->loadNativeAds();
        // Once all it put off has run, the second load has sent nothing more.
        QVERIFY(PendingSteps::settle(center));
        QCOMPARE(AppNetwork::runningRequestsTo(kFeedHost), out);
        QVERIFY(center->isNativeLoading());
        QCOMPARE(batchRequests(QStringLiteral("failkey")), 3);
        QCOMPARE(center->nativeInfoAds(), pool);
        center->clearMogoNativeAds();
    }

    void feedErrorNumberIsLogged()
    {
        QObject controller;
        AdCenter *center = configuredCenter(QStringLiteral("error-key"), &controller);
        QTest::ignoreMessage(QtInfoMsg, "requestNativeAdFail:7");
        center->loadNativeAds();
        QTRY_VERIFY_WITH_TIMEOUT(!center->isNativeLoading(), 5000);
        QVERIFY(!center->nativeAdReady());
    }

    // An empty pool answers null and asks for a batch; rotation moves the first ad last and
    // records nothing as shown.
    void handOutsFromThePool()
    {
        QObject controller;
        AdCenter *center = configuredCenter(QStringLiteral("rotatekey"), &controller);
        QCOMPARE(center->getAbleShowNativeAd(), AdMediationNativeInfoPtr());
        QTRY_VERIFY_WITH_TIMEOUT(center->nativeAdReady(), 5000);
        QCOMPARE(batchRequests(QStringLiteral("rotatekey")), 1);
        const QList<AdMediationNativeInfoPtr> pool = center->nativeInfoAds();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(center->getAbleShowNativeAd(), pool.at(i % 4));
        QCOMPARE(center->nativeInfoAds(), (QList<AdMediationNativeInfoPtr>{pool.at(1), pool.at(2), pool.at(3), pool.at(0)}));
        QVERIFY(center->didShowNativeInfoAds().isEmpty());
    }

    // The first batch makes the pool; later ones replace it and forget what was shown.
    void batchesReplaceThePool()
    {
        AdCenter *center = AdCenter::defaultCenter();
        center->requestNativeAdSuccess({infoTitled(QStringLiteral("a")), infoTitled(QStringLiteral("b"))});
        QCOMPARE(center->nativeInfoAds().size(), 2);
        center->getNativeAdForIndex(1);
        const AdMediationNativeInfoPtr c = infoTitled(QStringLiteral("c"));
        center->requestNativeAdSuccess({c});
        QCOMPARE(center->nativeInfoAds(), QList<AdMediationNativeInfoPtr>{c});
        QVERIFY(center->didShowNativeInfoAds().isEmpty());
    }

    // The native loader is set up once, only with a presenting controller, and again after a clear.
    void nativeLoaderSetUp()
    {
        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("setupkey"));
        center->initMoGoNativeAds();
        QVERIFY(!center->isLoadNativeAds());
        center->loadNativeAds();
        QVERIFY(!center->isNativeLoading());

        QObject controller;
        center->setAppRootViewController(&controller);
        QCOMPARE(center->viewControllerForPresentingModalView(), &controller);
        center->initMoGoNativeAds();
        QVERIFY(center->isLoadNativeAds());
        QCOMPARE(AdMediationNativeLoader::sharedLoader()->delegate(), center);
        center->requestNativeAdSuccess({infoTitled(QStringLiteral("kept"))});
        center->initMoGoNativeAds();
        QCOMPARE(center->nativeInfoAds().size(), 1);

        PoolNotices notices;
        center->clearMogoNativeAds();
        QCOMPARE(notices.count, 1);
        QVERIFY(!center->isLoadNativeAds());
        QVERIFY(!center->nativeAdReady());
        QCOMPARE(AdMediationNativeLoader::sharedLoader()->delegate(), nullptr);
        center->initMoGoNativeAds();
        QVERIFY(center->isLoadNativeAds());
        QCOMPARE(AdMediationNativeLoader::sharedLoader()->delegate(), center);
    }

    void networkLoaders_data()
    {
        QTest::addColumn<QString>("cellId");
        QTest::addColumn<QString>("webId");
        QTest::addColumn<QString>("gdtAppId");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expectedA");
        QTest::addColumn<bool>("expectB");
        const QString cell = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QString web = QStringLiteral("fedcba9876543210fedcba9876543210");
        QTest::newRow("cells") << cell << web << "1101234567" << 0 << cell << true;
        QTest::newRow("thread page") << cell << web << "1101234567" << 1 << web << true;
        QTest::newRow("one-character web id") << cell << "f" << "1101234567" << 1 << QString() << true;
        QTest::newRow("no app id of network B") << cell << web << QString() << 0 << cell << false;
    }
    void networkLoaders()
    {
        QFETCH(QString, cellId);
        QFETCH(QString, webId);
        QFETCH(QString, gdtAppId);
        QFETCH(int, type);
        QFETCH(QString, expectedA);
        QFETCH(bool, expectB);
        AdCenter *center = AdCenter::defaultCenter();
        center->setCellAdsID(cellId);
        center->setWebAdsID(webId);
        center->setGdtAppId(gdtAppId);
        center->setGdtCellAdsId(QStringLiteral("1234567890123456"));
        center->setGdtWebAdsId(QStringLiteral("6543210987654321"));
        std::unique_ptr<IMNativeExtended> a(center->getNativeAdsForType(type));
        QCOMPARE(a ? a->adId() : QString(), expectedA);
        if (a)
            QCOMPARE(a->type(), type);
        std::unique_ptr<GDTNativeAdExtended> b(center->getGDTNativeAdsForType(type));
        QCOMPARE(bool(b), expectB);
    }

    // The full-screen slot the centre owns goes with the centre, as a whole object.
    void releasedCentreLetsItsFullScreenSlotGo()
    {
        QObject controller;
        AdCenter *center = AdCenter::defaultCenter();
        QPointer<AdItemObj> slot = new AdItemObj(QStringLiteral("fullkey"), &controller);
        center->setMFullAd(slot);
        QCOMPARE(center->mFullAd(), slot.data());
        AdCenter::releaseCenter();
        QVERIFY(!slot);
    }

    void releasedCentreComesBackEmpty()
    {
        QObject controller;
        AdCenter *center = configuredCenter(QStringLiteral("releasekey"), &controller);
        center->setCellAdsID(QStringLiteral("0123456789abcdef0123456789abcdef"));
        center->load();
        QTRY_VERIFY_WITH_TIMEOUT(center->nativeAdReady(), 5000);
        AdCenter::releaseCenter();
        QCOMPARE(AdMediationNativeLoader::sharedLoader()->delegate(), nullptr);
        AdCenter *fresh = AdCenter::defaultCenter();
        QCOMPARE(fresh, AdCenter::defaultCenter());
        QVERIFY(fresh->MGLicenseKey().isEmpty());
        QVERIFY(fresh->cellAdsID().isEmpty());
        QVERIFY(!fresh->isLoadNativeAds());
        QVERIFY(!fresh->isNativeRefreshRunning());
        QVERIFY(!fresh->nativeAdReady());
        QVERIFY(fresh->adRootViewController() == nullptr);
    }
};

MOLAN_TEST_MAIN(TestAdCenter)
#include "tst_ad_center.moc"
