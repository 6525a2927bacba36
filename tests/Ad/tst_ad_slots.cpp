// The ad mediation's slots of the ad centre against the sample forum's feed: the banner (type by
// size, off on the tablet idiom until allowed, placed at the container's bottom and announced a
// moment later, torn down with its notices), the splash over a window, the full-screen slot that
// follows its key's statuses, and links that open only when they are web addresses.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"

#include "DesktopFakes.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/AdItemObj.h"
#include "platform/AdMediationBanner.h"
#include "platform/AdMediationBrowserDelegate.h"
#include "platform/AdMediationFullScreenAd.h"
#include "platform/AdMediationFullScreenManager.h"
#include "platform/AdMediationSplash.h"
#include "platform/AppPaths.h"
#include "platform/DelayedPerform.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace {

const QString kFeedHost = QStringLiteral("ads.velmora.test");
const QString kAdFinish = QStringLiteral("__AD_GET_FINISH_NOTIFICATION__");
const QString kAdRemove = QStringLiteral("__AD_GET_REMOVE_NOTIFICATION__");

// Collects the objects of one notification name.
class NoticeRecorder : public QObject {
public:
    // Both lists grow together, so the same index in each belongs to the same notification.
    QList<QVariant> objects;
    QList<QVariantMap> infos;
    explicit NoticeRecorder(const QString &name)
    {
        NotificationCenter::defaultCenter().addObserver(this, name, [this](const Notification &notification) {
            objects << notification.object;
            infos << notification.userInfo;
        });
    }
    // The recorded objects as numbers, in order of arrival. An object that is no number counts as
    // 0 instead of dropping out, so an unexpected notice still makes a comparison fail.
    QList<int> numbers() const
    {
        QList<int> values;
        for (const QVariant &object : objects)
            values << object.toInt();
        return values;
    }
};

// The desktop's browser: what the app opens for these schemes is caught, not opened.
struct BrowserStandIn : UrlOpenCatcher {
    // The script and file schemes are caught as well, so a link opened against the rule shows up
    // in the opened list. The molan scheme is not among them; for it a test has only the answer
    // and the browser steps to go by.
    BrowserStandIn() : UrlOpenCatcher({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("javascript"), QStringLiteral("file")}) {}
};

// Writes down the delegate calls in the order they come, so a test can compare the whole sequence
// at once.
class BrowserSteps : public AdMediationBrowserDelegate {
public:
    QStringList steps;
    void browserWillPresent() override { steps << QStringLiteral("willPresent"); }
    void browserDidPresent() override { steps << QStringLiteral("didPresent"); }
    void browserWillClose() override { steps << QStringLiteral("willClose"); }
    void browserDidClose() override { steps << QStringLiteral("didClose"); }
};

// Counts the requests to one feed path that carry the given key; each comparison adds 0 or 1. The
// cleanup between tests does not empty the forum's request log, so a test that counts needs a key
// no other test uses.
int feedRequests(const QString &path, const QString &key)
{
    int count = 0;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kFeedHost, path))
        count += request.queryValue(QStringLiteral("key")) == key;
    return count;
}

// Counts the tracking hits of one kind, such as "impression" or "click", for one ad. The ad's name
// is its slot's prefix and the key: key "link-banner" is tracked as "BANNER-link-banner", key
// "link-full" as "FULL-link-full".
int trackHits(const QString &kind, const QString &name)
{
    int count = 0;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kFeedHost, QStringLiteral("/track/") + kind))
        count += request.queryValue(QStringLiteral("ad")) == name;
    return count;
}

// A centre whose banners are allowed, with its container at the bottom of a reader-like page.
struct BannerPage {
    QWidget page;
    AdCenter *center;
    explicit BannerPage(const QString &key, bool inView = true)
    {
        center = AdCenter::defaultCenter();
        center->setMGLicense(key);
        // Banners are off by default here, as tabletIdiomAsksForNothing() checks, so without this
        // line MGRequestAd() would make no banner.
        center->setIpadDisableBanner(false);
        page.resize(760, 300);
        page.setAutoFillBackground(true);
        QWidget *container = center->getContainerView();
        if (inView) {
            container->setParent(&page);
            // Centred at the bottom edge: a 702 x 110 container in the 760 x 300 page lands at x =
            // (760 - 702) / 2 = 29 and y = 300 - 110 = 190.
            container->move((page.width() - container->width()) / 2, page.height() - container->height());
            // setParent() hides a widget, so the container has to be shown again explicitly.
            container->show();
        }
    }
};

// Finds the overlay by object name at any depth, or answers null. An overlay that is closed but
// not yet deleted is still found, which is why checks after a close poll for its absence.
QWidget *fullScreenOverlayIn(QWidget *window)
{
    return window->findChild<QWidget *>(QStringLiteral("adFullScreenOverlay"));
}

} // namespace

class TestAdSlots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // Qt runs this after every test function and every data row, even a failed one. The centre is
    // shared, so releasing it keeps one test's key, switches and slots out of the next.
    void cleanup() { AdCenter::releaseCenter(); }

    // The rows at height 60 pin the upper edge of type 3: widths 468, 480 and 508 still give 3,
    // while 509 gives 0. The container's own size, 702 x 110, counts as type 2 just as 728 x 90
    // does, but 600 x 100 matches nothing and gives 0.
    void bannerType_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("type");
        QTest::newRow("320 x 250") << QSize(320, 250) << 4;
        QTest::newRow("320 x 50") << QSize(320, 50) << 1;
        QTest::newRow("728 x 90") << QSize(728, 90) << 2;
        QTest::newRow("480 x 60") << QSize(480, 60) << 3;
        QTest::newRow("600 x 100") << QSize(600, 100) << 0;
        QTest::newRow("300 x 250") << QSize(300, 250) << 4;
        QTest::newRow("468 x 60") << QSize(468, 60) << 3;
        QTest::newRow("508 x 60") << QSize(508, 60) << 3;
        QTest::newRow("509 x 60") << QSize(509, 60) << 0;
        QTest::newRow("tablet 702 x 110") << QSize(702, 110) << 2;
    }
    void bannerType()
    {
        QFETCH(QSize, size);
        QFETCH(int, type);
        AdCenter *center = AdCenter::defaultCenter();
        // The type follows from the size alone; no key, container or request is needed for it.
        center->setMGSize(size.width(), size.height());
        QCOMPARE(center->requestAdOfSize(), size);
        QCOMPARE(center->MGRequestViewType(), type);
    }

    // The desktop answers as the tablet idiom: banners are off, the full-screen slot waits to be
    // allowed, and the app's own start of banners does nothing.
    void tabletIdiomAsksForNothing()
    {
        AdCenter *center = AdCenter::defaultCenter();
        // These are the defaults of a fresh centre: the mediation itself is on, but banners are
        // disabled and the full-screen slot is not allowed. The other tests switch on just what
        // they need.
        QVERIFY(center->ipadDisableBanner());
        QVERIFY(center->isMGEnabled());
        QVERIFY(!center->MGFULLAD());
        QCOMPARE(center->requestAdOfSize(), QSize(702, 110));
        QCOMPARE(center->getContainerViewSize(), QSize(702, 110));
        center->setMGLicense(QStringLiteral("tablet-key"));
        // A key is set and both entry points are called, so only the defaults checked above can be
        // holding the requests back.
        center->startAdRequest();
        center->MGRequestAd();
        QVERIFY(!center->MGView());
        QVERIFY(!center->mFullAd());
        QVERIFY(!center->isLoadAd());
        // Settling before counting gives a late request the time to reach the feed; a count of 0
        // taken right away would prove nothing.
        QVERIFY(AppNetwork::settle(center));
        QCOMPARE(feedRequests(QStringLiteral("/mg/banner"), QStringLiteral("tablet-key")), 0);
        // Allowed but switched off, or without a key: still nothing.
        center->setIpadDisableBanner(false);
        center->enableMG(false);
        center->MGRequestAd();
        QVERIFY(!center->MGView());
        // The switch goes back on, so the empty key is the one thing left to stop the next
        // request.
        center->enableMG(true);
        center->setMGLicense(QString());
        center->MGRequestAd();
        QVERIFY(!center->MGView());
    }

    void receivedBannerIsPlacedAndAnnounced()
    {
        // Registered before the request, so no notice can slip past it.
        NoticeRecorder finished(kAdFinish);
        BannerPage page(QStringLiteral("banner-key"));
        AdCenter *center = page.center;
        center->MGRequestAd();
        AdMediationBanner *banner = center->MGView();
        QVERIFY(banner);
        QCOMPARE(banner->parentWidget(), center->getContainerView());
        QCOMPARE(banner->viewPointType(), 128);
        // The type comes from the container's 702 x 110, as in the last row of bannerType_data().
        QCOMPARE(banner->bannerType(), 2);
        // Until the picture arrives the banner fills the whole container; afterwards it takes the
        // picture's size.
        QCOMPARE(banner->geometry(), QRect(0, 0, 702, 110));
        // The banner object exists as soon as it is requested, so MGView() being set does not mean
        // that an ad has been received; isHaveAdOk() tells that.
        QVERIFY(!center->isHaveAdOk());
        // A second request while the banner sits in the container makes no other.
        center->MGRequestAd();
        QCOMPARE(center->MGView(), banner);

        QTRY_VERIFY_WITH_TIMEOUT(center->isHaveAdOk(), 5000);
        QVERIFY(center->isLoadAd());
        // x = (702 - 600) / 2 = 51 and y = 110 - 90 = 20, in the container's coordinates.
        QVERIFY(banner->hasAd());
        // The feed's 600 x 90 picture, centred at the container's bottom.
        QCOMPARE(banner->geometry(), QRect(51, 20, 600, 90));
        QCOMPARE(AdCenter::bannerState(), 1);
        // The state is set by now, but the notice follows by a delayed call, so it is polled for.
        // Exactly one entry is expected, with the value 1.
        QTRY_COMPARE_WITH_TIMEOUT(finished.numbers(), QList<int>{1}, 2000);
        // Still one request, although MGRequestAd() was called twice: the second call found the
        // banner in its container.
        QCOMPARE(feedRequests(QStringLiteral("/mg/banner"), QStringLiteral("banner-key")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("impression"), QStringLiteral("BANNER-banner-key")), 1, 5000);

        // A banner taken elsewhere goes back into the container on the next request.
        QWidget elsewhere;
        // With its parent changed, the banner no longer sits in the container. The next request
        // has to put the same object back and not make a second one, which the pointer comparison
        // shows.
        banner->setParent(&elsewhere);
        center->MGRequestAd();
        QCOMPARE(center->MGView(), banner);
        QCOMPARE(banner->parentWidget(), center->getContainerView());

        page.page.show();
        QTest::qWait(100);
        const QString path = QStringLiteral("/tmp/molan-ad-banner.png");
        // The screenshot is for looking at, but a failed save fails the test, so /tmp has to be
        // writable.
        QVERIFY(page.page.grab().save(path));
        qInfo().noquote() << "screenshot:" << path;
    }

    // The notice comes 0.01 s after placing, once for a burst; only type 0 is placed.
    void placingAnnouncesAMomentLater()
    {
        // Calls showAD() directly with a plain widget, so the placing and its delayed notice are
        // tested without any feed request.
        NoticeRecorder finished(kAdFinish);
        AdCenter *center = AdCenter::defaultCenter();
        QWidget view;
        view.resize(300, 50);
        // A refused type must leave the view alone, hence the check that it still has no parent. A
        // null view is refused too, even with type 0.
        QVERIFY(!center->showAD(&view, 1));
        QVERIFY(!view.parentWidget());
        QVERIFY(!center->showAD(nullptr, 0));
        QVERIFY(center->showAD(&view, 0));
        // The second call, while the first notice is still pending, makes the burst; both calls
        // answer true.
        QVERIFY(center->showAD(&view, 0));
        QCOMPARE(view.parentWidget(), center->getContainerView());
        // Centred at the bottom of the 702 x 110 container: x = (702 - 300) / 2 = 201, y = 110 -
        // 50 = 60. The view keeps its own size.
        QCOMPARE(view.geometry(), QRect(201, 60, 300, 50));
        QVERIFY(finished.objects.isEmpty());
        // No event loop has run since the placing, so the notice must still be waiting under this
        // name for this centre.
        QVERIFY(DelayedPerform::isPending(center, QStringLiteral("postGetAdMessage")));
        // The wait ends as soon as the list matches, so the long limit is used up only when the
        // notice fails to come.
        QTRY_COMPARE_WITH_TIMEOUT(finished.numbers(), QList<int>{1}, 20000);
        // Checked again once all delayed steps have run: if the second showAD() had queued its own
        // notice, the list would now be {1, 1}.
        QVERIFY(PendingSteps::settle(center));
        QCOMPARE(finished.numbers(), QList<int>{1});
        // A Qt parent deletes its children, and this widget lives on the stack, so it leaves the
        // container before the centre is released.
        view.setParent(nullptr);
    }

    // The key selects how the sample feed behaves. The first row fails at the feed's answer, the
    // second only when the picture is fetched; to the centre both must look the same.
    void failingBannerStaysUnreceived_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("refused by the feed") << "fail-banner";
        QTest::newRow("picture missing") << "nopicture-banner";
    }
    void failingBannerStaysUnreceived()
    {
        QFETCH(QString, key);
        NoticeRecorder finished(kAdFinish);
        BannerPage page(key);
        page.center->MGRequestAd();
        QVERIFY(page.center->MGView());
        // The request has to be seen at the feed before settling, so that the checks below
        // describe a failed load and not one that never started.
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/mg/banner"), key), 1, 5000);
        // The answer, and whatever it sent for and put off, has come and gone.
        QVERIFY(AppNetwork::settle(page.center));
        QVERIFY(finished.objects.isEmpty());
        QVERIFY(!page.center->isHaveAdOk());
        QVERIFY(!page.center->isLoadAd());
        // The failed banner stays in place as an object; it just has no ad.
        QVERIFY(!page.center->MGView()->hasAd());
    }

    // An empty "opened" column means that the browser must not be called at all.
    void bannerLinkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web link") << "link-banner" << "http://www.molan.test/promo/banner-link-banner";
        QTest::newRow("script link") << "script-banner" << QString();
    }
    void bannerLinkOpensOnlyWebAddresses()
    {
        QFETCH(QString, key);
        QFETCH(QString, opened);
        BrowserStandIn browser;
        BannerPage page(key);
        page.center->MGRequestAd();
        QTRY_VERIFY_WITH_TIMEOUT(page.center->isHaveAdOk(), 5000);
        page.page.show();
        // The point is in the banner's own coordinates, inside its picture. The opening is
        // compared right after the click, so it has to happen within the click's handling.
        QTest::mouseClick(page.center->MGView(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(browser.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        // The click is reported to the feed for both rows: a link that is refused still counts as
        // a click.
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("click"), QStringLiteral("BANNER-") + key), 1, 5000);
    }

    // Only the two web schemes may open. The last row is an empty URL, which has no scheme and is
    // refused like the rest.
    void browserStepsAroundALanding_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("http") << "http://www.molan.test/promo/x" << true;
        QTest::newRow("https") << "https://www.molan.test/promo/x" << true;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("app scheme") << "molan://open" << false;
        QTest::newRow("none") << QString() << false;
    }
    void browserStepsAroundALanding()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        BrowserStandIn browser;
        BrowserSteps steps;
        // openLanding() is static and takes the delegate as an argument, so neither a centre nor
        // an ad is needed here.
        QCOMPARE(AdMediationBrowserDelegate::openLanding(QUrl(link), &steps), opened);
        QCOMPARE(browser.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
        const QStringList all{"willPresent", "didPresent", "willClose", "didClose"};
        // A page handed to the desktop's browser runs through all four steps, in this order,
        // before openLanding() returns. A refused link must not produce even the first one, or the
        // delegate would prepare for a page that never comes.
        QCOMPARE(steps.steps, opened ? all : QStringList());
    }

    // The two conditions are crossed, because each has its own notice: -2 for the banner, -1 for a
    // container that sits in a view. With both, -2 comes first.
    void releaseAd_data()
    {
        QTest::addColumn<bool>("banner");
        QTest::addColumn<bool>("containerInView");
        QTest::addColumn<QList<int>>("notices");
        QTest::newRow("placed banner, container in no view") << true << false << QList<int>{-2};
        QTest::newRow("container in a view, no banner") << false << true << QList<int>{-1};
        QTest::newRow("placed banner, container in a view") << true << true << QList<int>{-2, -1};
        QTest::newRow("nothing") << false << false << QList<int>();
    }
    void releaseAd()
    {
        QFETCH(bool, banner);
        QFETCH(bool, containerInView);
        QFETCH(QList<int>, notices);
        BannerPage page(QStringLiteral("release-key"), containerInView);
        if (banner) {
            page.center->MGRequestAd();
            QVERIFY(page.center->MGView());
        }
        // A known state before, so that "left as it was" shows.
        QWidget placed;
        // Placing a widget sets the state to 1 without waiting for the feed. Its delayed notice
        // goes out under kAdFinish, so it cannot get into the removal list recorded below.
        QVERIFY(page.center->showAD(&placed, 0));
        placed.setParent(nullptr);
        QCOMPARE(AdCenter::bannerState(), 1);
        // Created only now, so the list holds what releaseAd() itself sends.
        NoticeRecorder removed(kAdRemove);
        page.center->releaseAd();
        QCOMPARE(removed.numbers(), notices);
        // Only taking the container out of a view changes the state. For the row with a banner and
        // no view the notice is -2, yet the state stays 1.
        QCOMPARE(AdCenter::bannerState(), containerInView ? -1 : 1);
        QVERIFY(!page.center->MGView());
        QVERIFY(!page.center->isHaveAdOk());
        // Whatever the row, the container ends up without a parent.
        QVERIFY(!page.center->getContainerView()->parentWidget());
    }

    // Codes 0 to 5 have titles of their own; the rows -1 and 6, just outside on both sides, share
    // the title for an unknown status. A new slot starts at -1.
    void statusTitles_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("title");
        QTest::newRow("-1") << -1 << "未知";
        QTest::newRow("0") << 0 << "轮换中";
        QTest::newRow("1") << 1 << "等展示";
        QTest::newRow("2") << 2 << "展示中";
        QTest::newRow("3") << 3 << "等重启";
        QTest::newRow("4") << 4 << "已过期";
        QTest::newRow("5") << 5 << "已销毁";
        QTest::newRow("6") << 6 << "未知";
    }
    void statusTitles()
    {
        QFETCH(int, status);
        QFETCH(QString, title);
        QCOMPARE(AdItemObj::titleByStatusCode(status), title);
    }

    // The slot follows only its key's statuses, as the feed reports them in turn.
    void fullScreenStatusesOfItsKeyOnly()
    {
        QWidget window;
        std::unique_ptr<AdItemObj> slot = std::make_unique<AdItemObj>(QStringLiteral("order-key"), &window);
        // Before the first notice the slot has no status from the feed, but the full-screen ad for
        // its key exists already.
        QCOMPARE(slot->statue(), -1);
        QVERIFY(slot->interstitial());
        QCOMPARE(slot->interstitial()->appKey(), QStringLiteral("order-key"));
        QCOMPARE(slot->rootViewCtl(), &window);
        QVERIFY(!slot->isShow());
        // Registered after the slot, the recorder sees the slot's status once the slot has.
        QList<QPair<QString, int>> seen;
        QObject listener;
        NotificationCenter::defaultCenter().addObserver(&listener, AdMediationFullScreenAd::statusNotificationName(),
                                                        [&](const Notification &notification) {
                                                            // Each entry pairs the key named in the notice with
                                                            // the slot's status at that moment, not with the
                                                            // status the notice carries.
                                                            seen << qMakePair(notification.userInfo.value(QStringLiteral("appKey")).toString(),
                                                                              slot->statue());
                                                        });
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 5, 8000);
        // The second entry is the point of the test: a notice for another key arrives and the slot
        // is still at 0. After it the slot goes on to 1, 2 and 5 with its own key's notices.
        const QList<QPair<QString, int>> expected{
            {QStringLiteral("order-key"), 0}, {QStringLiteral("another-order-key"), 0}, {QStringLiteral("order-key"), 1},
            {QStringLiteral("order-key"), 2}, {QStringLiteral("order-key"), 5}};
        QCOMPARE(seen, expected);
        QCOMPARE(AdItemObj::titleByStatusCode(slot->statue()), QStringLiteral("已销毁"));
        QVERIFY(!slot->isInterstitialReady());
        // Status 5 is final for showing: the slot is no longer ready, and presenting answers
        // false.
        QVERIFY(!slot->presentFullAd());
        slot.reset();
        // Destroying the slot must also make the manager let go of the ad held for its key.
        QVERIFY(!AdMediationFullScreenManager::sharedManager()->holdsAdForKey(QStringLiteral("order-key"), false));
    }

    // Through the centre: no slot until allowed; not shown before status 1; then an overlay in
    // the controller's window, closed by its button or by removing the slot.
    void fullScreenAdThroughTheCentre()
    {
        QWidget window;
        window.resize(900, 640);
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(0xF4, 0xF1, 0xEA));
        window.setPalette(palette);
        auto *text = new QLabel(QStringLiteral("帖子正文：墨岚论坛的一页"), &window);
        text->setGeometry(20, 20, 600, 40);
        window.show();
        // The overlay's visibility and the mouse click below need a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("full-key"));
        center->setRootViewController(&window);
        // Banners are still off by default in this test, so MGRequestAd() can only affect the
        // full-screen slot, and that is not allowed yet.
        center->MGRequestAd();
        QVERIFY(!center->mFullAd());
        QVERIFY(!center->presentFullAd());
        center->enableMGFULLAD(true);
        center->MGRequestAd();
        AdItemObj *slot = center->mFullAd();
        QVERIFY(slot);
        QCOMPARE(slot->rootViewCtl(), &window);
        // One slot at a time.
        center->MGRequestAd();
        QCOMPARE(center->mFullAd(), slot);
        // The slot exists but its status is still -1, so there is nothing to present.
        QVERIFY(!center->presentFullAd());

        // Both states are polled for in turn, because 0 has to be refused and 1 accepted. A sample
        // feed that hurried past 0 would make this first wait fail.
        QTRY_COMPARE_WITH_TIMEOUT(slot->statue(), 0, 5000);
        QVERIFY(!center->isInterstitialReady());
        QVERIFY(!center->presentFullAd());
        QVERIFY(!fullScreenOverlayIn(&window));
        QTRY_COMPARE_WITH_TIMEOUT(slot->statue(), 1, 5000);
        QVERIFY(center->isInterstitialReady());
        // The permission is asked at the time of showing as well: with it off, a slot at status 1
        // counts as not ready, and it stays usable once the permission is back.
        center->enableMGFULLAD(false);
        QVERIFY(!center->isInterstitialReady());
        QVERIFY(!center->presentFullAd());
        center->enableMGFULLAD(true);

        QVERIFY(center->presentFullAd());
        QWidget *overlay = fullScreenOverlayIn(&window);
        QVERIFY(overlay && overlay->isVisible());
        // The overlay is a child of the window, so covering it means the window's rectangle from
        // (0, 0), here 900 x 640.
        QCOMPARE(overlay->geometry(), window.rect());
        QVERIFY(slot->isShow());
        QTest::qWait(100);
        const QString path = QStringLiteral("/tmp/molan-ad-full-screen.png");
        QVERIFY(window.grab().save(path));
        qInfo().noquote() << "screenshot:" << path;

        // The close button closes it; the ad can be shown again while still ready.
        auto *close = overlay->findChild<QPushButton *>(QStringLiteral("closeButton"));
        QVERIFY(close && close->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        // The slot reports itself closed at once, while the overlay widget may go a little later;
        // hence the poll on the next line.
        QVERIFY(!slot->isShow());
        QTRY_VERIFY_WITH_TIMEOUT(!fullScreenOverlayIn(&window), 2000);
        QVERIFY(center->presentFullAd());
        QVERIFY(fullScreenOverlayIn(&window));

        // Removed while it is showing, so the overlay has to go along with the slot, and the
        // manager must drop the ad for the key.
        center->removeFullAd();
        QVERIFY(!center->mFullAd());
        QTRY_VERIFY_WITH_TIMEOUT(!fullScreenOverlayIn(&window), 2000);
        QVERIFY(!AdMediationFullScreenManager::sharedManager()->holdsAdForKey(QStringLiteral("full-key"), false));
        QVERIFY(!center->presentFullAd());
    }

    // A full-screen ad that cannot be had (refused, or its picture missing) never gets ready.
    void fullScreenAdThatNeverGetsReady_data()
    {
        // As with the banners, the key selects the failure: the feed's refusal, or an answer whose
        // picture is missing.
        QTest::addColumn<QString>("key");
        QTest::newRow("refused by the feed") << "fail-full";
        QTest::newRow("picture missing") << "nopicture-full";
    }
    void fullScreenAdThatNeverGetsReady()
    {
        QFETCH(QString, key);
        QWidget window;
        window.resize(800, 600);
        window.show();
        // Listens to the status notices of whatever key and starts before the slot is made, so an
        // empty list means that no status was announced at all.
        NoticeRecorder statuses(AdMediationFullScreenAd::statusNotificationName());
        AdItemObj slot(key, &window);
        // Creating the slot is enough to send the request. Waiting for it here ensures that the
        // settled state below comes after a real attempt.
        QTRY_COMPARE_WITH_TIMEOUT(feedRequests(QStringLiteral("/mg/interstitial"), key), 1, 5000);
        QVERIFY(AppNetwork::settle(&slot));
        QVERIFY(statuses.infos.isEmpty());
        // Without a status notice the slot keeps its starting value, so presenting is refused and
        // no overlay appears.
        QCOMPARE(slot.statue(), -1);
        QVERIFY(!slot.presentFullAd());
        QVERIFY(!fullScreenOverlayIn(&window));
    }

    void fullScreenLinkOpensOnlyWebAddresses_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web link") << "link-full" << "http://www.molan.test/promo/full-link-full";
        QTest::newRow("script link") << "script-full" << QString();
    }
    void fullScreenLinkOpensOnlyWebAddresses()
    {
        QFETCH(QString, key);
        QFETCH(QString, opened);
        BrowserStandIn browser;
        QWidget window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The slot is used without the centre, so no licence key or full-screen permission has to
        // be set.
        AdItemObj slot(key, &window);
        QTRY_VERIFY_WITH_TIMEOUT(slot.isInterstitialReady(), 5000);
        QVERIFY(slot.presentFullAd());
        QWidget *overlay = fullScreenOverlayIn(&window);
        QVERIFY(overlay);
        // The middle of the overlay lies on the ad's picture, so this click counts as a click on
        // the ad.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, overlay->rect().center());
        QCOMPARE(browser.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        QTRY_COMPARE_WITH_TIMEOUT(trackHits(QStringLiteral("click"), QStringLiteral("FULL-") + key), 1, 5000);
        // A click on the dimmed backdrop outside the picture is no click.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        // Settling lets a wrongly sent second hit arrive before the count is compared; the count
        // must stay at 1.
        QVERIFY(AppNetwork::settle(&slot));
        QCOMPARE(trackHits(QStringLiteral("click"), QStringLiteral("FULL-") + key), 1);
    }

    void splashLaunchPictures_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QString>("name");
        QTest::newRow("landscape") << QSize(1024, 700) << "Default-Landscape";
        QTest::newRow("portrait") << QSize(600, 900) << "Default-Portrait";
    }
    // The splash covers the window with the launch picture at once, then the feed's picture,
    // and uncovers it after the feed's seconds.
    void splashLaunchPictures()
    {
        QFETCH(QSize, windowSize);
        QFETCH(QString, name);
        QWidget window;
        window.resize(windowSize);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AdCenter *center = AdCenter::defaultCenter();
        // The row's name is part of the key, which gives "brief-splash-landscape" and
        // "brief-splash-portrait".
        center->setMGLicense(QStringLiteral("brief-splash-%1").arg(QTest::currentDataTag()));
        // The wider side decides: 1024 x 700 passes true and gets the landscape picture, 600 x 900
        // passes false and gets the portrait one.
        QCOMPARE(center->splashLaunchImageName(windowSize.width() > windowSize.height()), name);
        const QImage launch(AppPaths::resourceFile(name + QStringLiteral(".png")));
        // Without this check a missing resource would show up only as an unexplained mismatch of
        // pictures below.
        QVERIFY(!launch.isNull());
        center->showSplashAd(&window);
        AdMediationSplash *splash = center->splashAds();
        QVERIFY(splash);
        QWidget *overlay = splash->overlay();
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->parentWidget(), &window);
        QCOMPARE(overlay->geometry(), window.rect());
        auto *picture = overlay->findChild<QLabel *>(QStringLiteral("splashPicture"));
        QVERIFY(picture);
        // A picture that has been through a pixmap may come back in another pixel format, and
        // images of different formats do not compare equal. Converting both sides leaves only the
        // pixels to compare.
        QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32), launch.convertToFormat(QImage::Format_RGB32));
        QTRY_VERIFY_WITH_TIMEOUT(splash->showsAdPicture(), 5000);
        // The expected picture is read from the sample site's own folder, the one its feed serves
        // from.
        const QImage adPicture(QDir(SampleForum::siteDir()).filePath(QStringLiteral("ads.velmora.test/img/mg-splash.png")));
        QCOMPARE(picture->pixmap().toImage().convertToFormat(QImage::Format_RGB32), adPicture.convertToFormat(QImage::Format_RGB32));
        // One row saves the screenshot; both use the same path and would overwrite each other.
        if (name == QLatin1String("Default-Landscape")) {
            const QString path = QStringLiteral("/tmp/molan-ad-splash.png");
            QVERIFY(window.grab().save(path));
            qInfo().noquote() << "screenshot:" << path;
        }
        // Watched only once the ad's picture is up, so the dismissal counted here is the one that
        // ends its display.
        QSignalSpy dismissed(splash, &AdMediationSplash::dismissed);
        QTRY_COMPARE_WITH_TIMEOUT(dismissed.size(), 1, 4000);
        QVERIFY(!splash->overlay());
    }

    void failedSplashUncoversAtOnce()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        AdCenter *center = AdCenter::defaultCenter();
        center->setMGLicense(QStringLiteral("fail-splash"));
        center->showSplashAd(&window);
        // A QPointer turns null when its object is deleted, which is how the check further down
        // can tell that the first splash is really gone.
        QPointer<AdMediationSplash> first = center->splashAds();
        // The window is covered before the feed has answered, so even a splash that will fail has
        // an overlay at first.
        QVERIFY(first && first->overlay());
        QSignalSpy dismissed(first.data(), &AdMediationSplash::dismissed);
        // The failure is reported by the same signal as a normal end, so whoever waits for the
        // splash need not tell them apart.
        QTRY_COMPARE_WITH_TIMEOUT(dismissed.size(), 1, 5000);
        // A new splash drops the previous one.
        center->setMGLicense(QStringLiteral("brief-second"));
        center->showSplashAd(&window);
        QVERIFY(!first);
        QVERIFY(center->splashAds());
        // releaseAd() drops the splash together with the banner and the container.
        center->releaseAd();
        QVERIFY(!center->splashAds());
        // The splash object can no longer be asked for its overlay, so the window is searched by
        // name; the overlay may outlive the splash for a moment.
        QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QWidget *>(QStringLiteral("adSplashOverlay")), 2000);
    }
};

MOLAN_TEST_MAIN(TestAdSlots)
#include "tst_ad_slots.moc"
