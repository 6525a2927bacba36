// What the application delegate relies on of the ad centre, the weather coordinator and the
// login centre in their first forms.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "screens/Ad/AdCenter.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoopWait.h"
#include "services/Settings.h"

// Checks the ad centre, the weather coordinator and the login centre through the shared instances
// that their static accessors hand out. State set by one test can therefore reach the next, so
// tests that need a clean start release the instance or initialise it again first. The _data slots
// supply rows to the slots of the same name, and Qt Test runs the slots in the order declared
// here.
class TestDelegateServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void gdtLoaderRules_data();
    void gdtLoaderRules();
    void nativeAdsStartOnlyWithAPresenter();
    void releaseCenterMakesANewOne();
    void weatherSettingsNotification_data();
    void weatherSettingsNotification();
    void weatherUpdateBroadcastIsCoalesced();
    void loggedOutUser();
};

void TestDelegateServices::gdtLoaderRules_data()
{
    QTest::addColumn<QString>("appId");
    QTest::addColumn<QString>("cellId");
    QTest::addColumn<QString>("webId");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("made");
    QTest::newRow("cells") << "1104739265" << "4052871639204875" << "2938416075283916" << 0 << true;
    QTest::newRow("thread page") << "1104739265" << "4052871639204875" << "2938416075283916" << 1 << true;
    QTest::newRow("no app id") << QString() << "4052871639204875" << "2938416075283916" << 0 << false;
    // Type 1 takes the web id, so "2" is what gets refused here although the cell id is good. The
    // next row is the reverse: type 0 with a null cell id gets no loader, and the good web id does
    // not stand in for it.
    QTest::newRow("one-character placement") << "1104739265" << "4052871639204875" << "2" << 1 << false;
    QTest::newRow("no placement") << "1104739265" << QString() << "2938416075283916" << 0 << false;
}

void TestDelegateServices::gdtLoaderRules()
{
    QFETCH(QString, appId);
    QFETCH(QString, cellId);
    QFETCH(QString, webId);
    QFETCH(int, type);
    QFETCH(bool, made);
    AdCenter *center = AdCenter::defaultCenter();
    // All three ids are set on each row because the centre outlives the row and would otherwise
    // keep the previous values.
    center->setGdtAppId(appId);
    center->setGdtCellAdsId(cellId);
    center->setGdtWebAdsId(webId);
    // The caller owns the loader; a null result is the refusal that the row expects.
    std::unique_ptr<GDTNativeAdExtended> loader(center->getGDTNativeAdsForType(type));
    QCOMPARE(bool(loader), made);
    if (loader) {
        QCOMPARE(loader->placementId(), type == 0 ? cellId : webId);
        QCOMPARE(loader->type(), type);
        QVERIFY(!loader->isUpdating());
        // The second call comes while the first update is still under way and must leave the
        // loader updating. Nothing here waits for an answer, so it is not ready yet.
        loader->startAdsUpdate();
        loader->startAdsUpdate();
        QVERIFY(loader->isUpdating());
        QVERIFY(!loader->isReady());
    }
}

void TestDelegateServices::nativeAdsStartOnlyWithAPresenter()
{
    // Starts from a new centre, so that ids or flags left by earlier tests cannot decide the
    // result.
    AdCenter::releaseCenter();
    AdCenter *center = AdCenter::defaultCenter();
    center->initMoGoNativeAds();
    QVERIFY(!center->isLoadNativeAds());
    QObject presenter;
    center->setRootViewController(&presenter);
    center->initMoGoNativeAds();
    QVERIFY(center->isLoadNativeAds());
    center->load();
    center->load();
    QVERIFY(center->isNativeRefreshRunning());
    QVERIFY(!center->isLoadAd());
}

void TestDelegateServices::releaseCenterMakesANewOne()
{
    AdCenter *first = AdCenter::defaultCenter();
    first->setMGLicense(QStringLiteral("key"));
    QWidget host;
    // Moves the container under a foreign parent, to show that releasing the centre takes it out
    // of there too.
    first->getContainerView()->setParent(&host);
    int removals = 0;
    QObject observer;
    // Has to be registered before the release, as the count is read straight after it without
    // running the event loop.
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("__AD_GET_REMOVE_NOTIFICATION__"),
                                                    [&removals](const Notification &) { ++removals; });
    AdCenter::releaseCenter();
    QCOMPARE(removals, 1);
    QVERIFY(host.findChildren<QWidget *>().isEmpty());
    AdCenter *second = AdCenter::defaultCenter();
    // Blank state is what tells the new centre from the old one; comparing pointers would not do,
    // since a new object may get the freed address.
    QVERIFY(second->MGLicenseKey().isNull());
    QVERIFY(!second->isLoadNativeAds());
}

void TestDelegateServices::weatherSettingsNotification_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");
    // Where a change is expected, "before" is its opposite: 2 turns true into false, 3 turns false
    // into true. The text "3" must change nothing, although a QVariant would convert it to the
    // number 3.
    QTest::newRow("city chosen by hand") << QVariant(2) << true << false;
    QTest::newRow("city to be located") << QVariant(3) << false << true;
    QTest::newRow("weather on") << QVariant(1) << false << false;
    QTest::newRow("a text") << QVariant(QStringLiteral("3")) << false << false;
}

void TestDelegateServices::weatherSettingsNotification()
{
    QFETCH(QVariant, object);
    QFETCH(bool, before);
    QFETCH(bool, after);
    CalWeather *weather = CalWeather::sharedCalWeather();
    weather->InitWeatherData();
    QVERIFY(weather->isOpenGPS());
    // Set after InitWeatherData, which leaves the flag on, so the row's own starting value holds
    // when the notification arrives.
    weather->setIsOpenGPS(before);
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), object);
    QCOMPARE(weather->isOpenGPS(), after);

    // Released, it no longer listens.
    weather->ReleaseWeatherData();
    // Posts 3 because it would switch the flag on. Rows that ended with false would show a
    // listener left behind; the row that ended with true cannot.
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), 3);
    QCOMPARE(weather->isOpenGPS(), after);
}

void TestDelegateServices::weatherUpdateBroadcastIsCoalesced()
{
    CalWeather *weather = CalWeather::sharedCalWeather();
    weather->InitWeatherData();
    int broadcasts = 0;
    QObject observer;
    NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("update_weather_data"),
                                                    [&broadcasts](const Notification &) { ++broadcasts; });
    // The loop never returns to the event loop, so the count is still 0 after five posts: the
    // broadcast is put off, not sent from within the post.
    for (int i = 0; i < 5; ++i)
        NotificationCenter::defaultCenter().postNotification(QStringLiteral("SET_WEATHER_ATTRIBUTE_NOTIFICATON"), 1);
    QCOMPARE(broadcasts, 0);
    // Returns at the first broadcast, or fails after 20 seconds. A second one could still be
    // pending then, hence the settling before the exact count.
    QVERIFY(RunLoopWait::waitUntil([&broadcasts] { return broadcasts > 0; }, 20000));
    // Once every step the burst put off has run, it has broadcast once.
    QVERIFY(PendingSteps::settle(weather));
    QCOMPARE(broadcasts, 1);
    weather->ReleaseWeatherData();
}

void TestDelegateServices::loggedOutUser()
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    QVERIFY(center->currentUser());
    // Asking twice must give the same user, not a new one for each call.
    QCOMPARE(center->currentUser(), center->currentUser());
    QVERIFY(!center->isLogined());
    QVERIFY(center->mLoginResCookie().isEmpty());
    center->backGroundRunLogin();
    // An address without board and article ids makes no bookmark request.
    QVERIFY(!center->AddCollectByPop(QStringLiteral("t"), QStringLiteral("http://bbs.molan.test/list-1.shtml"),
                                     QStringLiteral("a"), QStringLiteral("1")));
    Settings settings;
    QVERIFY(!settings.isLogined());
    QVERIFY(!settings.requestUseCustomCookies());   // no list: the shared cookie store stays on
    QVERIFY(!settings.currentUserAuthor());
    QCOMPARE(settings.EULA(), QStringLiteral("http://service.molan.test/guize/regist.do"));
}

// The .moc include below is needed because the Q_OBJECT class is defined in this .cpp, and it must
// follow the class definition.
MOLAN_TEST_MAIN(TestDelegateServices)
#include "tst_delegate_services.moc"
