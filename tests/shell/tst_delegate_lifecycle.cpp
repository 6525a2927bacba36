// The application delegate's sequences, recorded through the calls it makes of the shared
// services: launch, becoming active, entering the foreground and the background, terminating and
// network changes; and the desktop events that drive them.
#include "MolanTest.h"

#include <QElapsedTimer>

#include "screens/shell/AGMessageView.h"
#include "app/AppDelegate.h"
#include "foundation/Common/DownloadImage.h"
#include "app/AppLifeCycle.h"
#include "forum/Model/BBSItem.h"
#include "app/LifeCycleServices.h"
#include "app/MainInterface.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "screens/contracts/ThreadReaderEntry.h"
#include "foundation/Common/VLNetWorkMode.h"
#include "screens/shell/VLStatusBar.h"

namespace {
// Stands in for the shared services and writes down every call, in order.
class RecordingServices : public LifeCycleServices {
public:
    // Not owned: it points at the test's own list. add() follows it without a check, so it has to
    // be set before the delegate makes its first call.
    QStringList *calls = nullptr;
    // Used only for its address, which who() compares. When it is left null, the delegate is
    // written down as "other".
    const void *delegate = nullptr;
    const QObject *split = nullptr;
    // One answer for all four reachability questions, so a row is either fully online or fully
    // offline.
    bool network = true;

    void add(const QString &call) { calls->append(call); }
    // Turns an address into a word so that expected sequences can be plain text. Null is tested
    // first: delegate and split may be unset, and a null argument would then be taken for one of
    // them.
    QString who(const void *object) const
    {
        if (!object)
            return QStringLiteral("nil");
        if (object == delegate)
            return QStringLiteral("delegate");
        if (object == split)
            return QStringLiteral("split");
        return QStringLiteral("other");
    }

    // Each entry reads service, dot, call, and after a colon the arguments. The expected lists
    // repeat these texts letter for letter, so changing one here means changing it there.
    void adSetMGLicense(const QString &v) override { add("AdCenter.setMGLicense:" + v); }
    void adSetCellAdsID(const QString &v) override { add("AdCenter.setCellAdsID:" + v); }
    void adSetWebAdsID(const QString &v) override { add("AdCenter.setWebAdsID:" + v); }
    void adSetGdtAppId(const QString &v) override { add("AdCenter.setGdtAppId:" + v); }
    void adSetGdtCellAdsId(const QString &v) override { add("AdCenter.setGdtCellAdsId:" + v); }
    void adSetGdtWebAdsId(const QString &v) override { add("AdCenter.setGdtWebAdsId:" + v); }
    void adSetAppRootViewController(QObject *c) override { add("AdCenter.setAppRootViewController:" + who(c)); }
    void adSetRootViewController(QObject *c) override { add("AdCenter.setRootViewController:" + who(c)); }
    void adInitMoGoNativeAds() override { add("AdCenter.initMoGoNativeAds"); }
    void adLoad() override { add("AdCenter.load"); }
    void adStartAdRequest() override { add("AdCenter.startAdRequest"); }
    void adReleaseCenter() override { add("AdCenter.releaseCenter"); }
    void weatherInitWeatherData() override { add("CalWeather.InitWeatherData"); }
    // A bool is written as 1 or 0, as in "CalWeather.setIsOpenGPS:1".
    void weatherSetIsOpenGPS(bool v) override { add(QStringLiteral("CalWeather.setIsOpenGPS:%1").arg(v)); }
    void weatherWillStart() override { add("CalWeather.willStart"); }
    void weatherWillExit() override { add("CalWeather.willExit"); }
    void weatherUpdateAllCityWeather() override { add("CalWeather.updateAllCityWeather"); }
    void weatherReleaseWeatherData() override { add("CalWeather.ReleaseWeatherData"); }
    void reachabilityRegister() override { add("VLNetWorkMode.registerForNetworkReachabilityNotifications"); }
    void reachabilityUnsubscribe() override { add("VLNetWorkMode.unsubscribeFromNetworkReachabilityNotifications"); }
    void reachabilitySetDelegate(VLNetWorkChangeDelegate *d) override
    {
        // The interface pointer may hold a different address than the BBSDelegate it belongs to,
        // so it is cast back first. Without the cast who() could answer "other" for the delegate
        // itself.
        add("VLNetWorkMode.setNwDelegate:" + who(d ? dynamic_cast<const BBSDelegate *>(d) : nullptr));
    }
    // The questions about the network are answered but not written down, so the expected lists
    // show only what the delegate does with the answers.
    bool reachabilityIsNetworkReachable() override { return network; }
    bool reachabilityIsNetworkReachableViaWWAN() override { return network; }
    bool reachabilityIsNetworkReachableViaWIFI() override { return network; }
    bool reachabilityIsNetworkReachableApple() override { return network; }
    void downloadSetDelegate(DownloadImageDelegate *d) override
    {
        // Cast back to BBSDelegate for the same reason as the reachability delegate: who()
        // compares plain addresses.
        add("DownloadImage.setMDelegate:" + who(d ? dynamic_cast<const BBSDelegate *>(d) : nullptr));
    }
    void downloadExistClear() override { add("DownloadImage.ExistClear"); }
    void loginBackGroundRunLogin() override { add("BBSLoginCenter.backGroundRunLogin"); }
    void settingsDidChangeUpdate() override { add("Settings.didChangeUpdate"); }
    void favoriesSave() override { add("Favories.saveFavories"); }
    void historySave() override { add("History.saveHistory"); }
    bool reviewIsInReview() override
    {
        // The question itself is recorded, since its place in the sequence counts. The answer is a
        // fixed yes, so the sequences describe the delegate under review.
        add("Utility.isInReview");
        return true;
    }
    void reviewResetConf() override { add("Utility.resetConf"); }
    // With an empty store id the entry ends in the comma, as in "AppPromptCenter.start:split,".
    void promptStart(QObject *p, const QString &id) override { add("AppPromptCenter.start:" + who(p) + "," + id); }
    void promptEnd() override { add("AppPromptCenter.end"); }
    void ratingShowRatingInfo(const QString &id) override { add("AppUtils.ShowRatingInfo:" + id); }
    void rulesBackgroundUpdateConfig() override { add("BBSParserCenter.backgroundUpdateConfig"); }
    void shareRegisterPlatforms(const QString &key) override { add("ShareSDK.registerApp:" + key); }
    void analyticsStartTracker(const QString &name, const QString &id) override { add("Analytics.startTracker:" + name + "," + id); }
    void analyticsSetOptOut(bool v) override { add(QStringLiteral("Analytics.setOptOut:%1").arg(v)); }
    void analyticsTrackEvent(const QString &c, const QString &a, const QString &l) override
    {
        // Joined even when parts are empty, so an event with only a category ends in two commas.
        add("Analytics.trackEvent:" + QStringList{c, a, l}.join(','));
    }
};

// Notes whether the delegate has a window when the ad centre gets its last identifier and when
// the weather starts.
class WindowProbe : public RecordingServices {
public:
    // Asked for its window during the calls, so it must be set before the launch begins.
    const BBSDelegate *owner = nullptr;
    // One entry for each watched call, in the order they come. The identifier is handed over twice
    // in a launch, so it can add more than one entry.
    QList<bool> hadWindow;
    void adSetGdtWebAdsId(const QString &v) override
    {
        // The window is looked at before the call is passed on, and passing it on keeps the
        // ordinary record complete.
        hadWindow << bool(owner->window());
        RecordingServices::adSetGdtWebAdsId(v);
    }
    void weatherInitWeatherData() override
    {
        hadWindow << bool(owner->window());
        RecordingServices::weatherInitWeatherData();
    }
};

// A reader pane that writes down what the delegate asks of it.
class RecordingReader : public ViewController, public ThreadReaderEntry {
public:
    QStringList calls;
    std::shared_ptr<BBSItem> item;

    void setMBBSItem(std::shared_ptr<BBSItem> newItem) override
    {
        // The pointer is moved into the member first, so the title has to be read from there; the
        // parameter is empty by then.
        item = std::move(newItem);
        calls << "setMBBSItem:" + item->title();
    }
    void reSetLoadPage() override { calls << QStringLiteral("reSetLoadPage"); }
    // Names the item held when the reader starts, not the one held when the start was asked for.
    // The test of two threads opened in one turn relies on this difference.
    void startParseBBS() override { calls << "startParseBBS:" + item->title(); }
};

// The app's delegate, writing down the share requests that reach it.
class ShareRecordingDelegate : public AppDelegate {
public:
    QList<QVariantMap> shareRequests;

protected:
    // Does not call the base class, so a request is only noted and no share is carried out.
    void shareSDKNotification(const Notification &notification) override { shareRequests << notification.userInfo; }
};

std::shared_ptr<BBSItem> threadItem(const QString &title)
{
    auto item = std::make_shared<BBSItem>();
    item->setTitle(title);
    return item;
}

// In the order in which the delegate hands them over. The app's launch does this in two rounds, so
// its expected sequence contains this list twice.
const QStringList kAdIds{
    "AdCenter.setMGLicense:b94a0c3e7f15d6298a0e4c7b3f52d1a6",
    "AdCenter.setCellAdsID:c3e05a9f61d24b87e0f93c5a2d1b6e04",
    "AdCenter.setWebAdsID:2a8c4e1d09b7f35c6e2a0d4b8f17c39e",
    "AdCenter.setGdtAppId:1104739265",
    "AdCenter.setGdtCellAdsId:4052871639204875",
    "AdCenter.setGdtWebAdsId:2938416075283916",
};
// The saving steps shared by going to the background and terminating, kept in one place so both
// rows expect the same order.
const QStringList kSaves{"Settings.didChangeUpdate", "CalWeather.willExit", "Favories.saveFavories", "History.saveHistory"};

// Launch and BecomeActive are run by the common start of sequences(); the other values pick the
// call made after it.
enum class Step { Launch, BecomeActive, Foreground, Background, Terminate, WifiBack, WWANBack, NetworkGone };
// Loads the delegate's interface and gives it services that write their calls into `calls`.
void recordCallsOf(AppDelegate &delegate, QStringList &calls)
{
    // Loaded before the recording services are in place, so whatever loading asks of the services
    // stays out of the list.
    MainInterface::load(&delegate);
    auto services = std::make_unique<RecordingServices>();
    // Only the list is set. With delegate and split left null, both are written down as "other",
    // so tests that need their names fill the services themselves.
    services->calls = &calls;
    // The delegate owns the services from here on, while the list stays with the caller.
    delegate.setServices(std::move(services));
}

} // namespace

// Needed to use the enum as a test column. The macro has to stand at global scope, after the enum
// and before the first column that uses it.
Q_DECLARE_METATYPE(Step)

class TestDelegateLifecycle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest pairs a test with the function of the same name ending in _data and runs the test
    // once for each row.
    void sequences_data();
    void sequences();
    void launchRegistersObserversAndShowsTheSplitView();
    void terminateEndsTheShareObserver();
    void nightRecoloursTheWindowAtOnce();
    void desktopEventsDriveTheLifeCycle();
    void statusMessages_data();
    void statusMessages();
    void launchWithoutAWindowMakesOne();
    void openingAThreadStartsTheReaderOnTheNextTurn();
    void backgroundClosesTheStatusBarTipWindow();
    void aReleasedDelegateIsNoMonitorsDelegate();
};

void TestDelegateLifecycle::sequences_data()
{
    // True takes the app's own AppDelegate, false the framework's BBSDelegate. The other columns
    // are the step, the network's state, the weather setting and the exact calls expected.
    QTest::addColumn<bool>("appDelegate");
    QTest::addColumn<Step>("step");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("weather");
    QTest::addColumn<QStringList>("expected");

    // The whole launch in order: ad identifiers, weather, reachability, downloads, sharing and
    // rating, then the second round of identifiers with the ad centre's start, and last the
    // tracker, the prompt and the review question.
    const QStringList appLaunch = kAdIds + QStringList{
        "CalWeather.InitWeatherData", "CalWeather.setIsOpenGPS:1", "CalWeather.willStart",
        "VLNetWorkMode.registerForNetworkReachabilityNotifications", "VLNetWorkMode.setNwDelegate:delegate",
        // The stored cities' weather is asked for at once: nothing else would ask on a desktop.
        "CalWeather.updateAllCityWeather",
        "DownloadImage.setMDelegate:delegate",
        "ShareSDK.registerApp:7e0b92a5d8f4",
        // The reader of the detail pane tracks its screen once its view loads.
        "Analytics.trackEvent:看帖,UIShow,View",
        "AppUtils.ShowRatingInfo:934562817"}
        + kAdIds + QStringList{
        "AdCenter.setAppRootViewController:split", "AdCenter.setRootViewController:split",
        "AdCenter.initMoGoNativeAds", "AdCenter.load",
        "Analytics.startTracker:墨岚,UA-50471986-3",
        "AppPromptCenter.start:split,934562817",
        "Utility.isInReview",
        "BBSParserCenter.backgroundUpdateConfig"};
    QTest::newRow("launch") << true << Step::Launch << true << true << appLaunch;
    QStringList offlineLaunch = appLaunch;
    // Being offline changes a single entry: the weather still starts, but the stored cities are
    // not updated.
    offlineLaunch.removeOne(QStringLiteral("CalWeather.updateAllCityWeather"));
    QTest::newRow("launch, no network") << true << Step::Launch << false << true << offlineLaunch;

    // The framework's own delegate has no ad key, no tracker, no store id and no rule refresh.
    QTest::newRow("launch, framework delegate, weather off") << false << Step::Launch << true << false << QStringList{
        "CalWeather.InitWeatherData", "CalWeather.setIsOpenGPS:0", "CalWeather.willStart",
        "VLNetWorkMode.registerForNetworkReachabilityNotifications", "VLNetWorkMode.setNwDelegate:delegate",
        "DownloadImage.setMDelegate:delegate",
        "ShareSDK.registerApp:7e0b92a5d8f4",
        "Analytics.trackEvent:看帖,UIShow,View",
        "AppUtils.ShowRatingInfo:",
        "AppPromptCenter.start:split,",
        "Utility.isInReview"};

    // The tracker is on, so opting out is 0. The start is counted with a category only, which
    // leaves two bare commas.
    QTest::newRow("become active") << true << Step::BecomeActive << true << true << QStringList{
        "Analytics.setOptOut:0", "Analytics.trackEvent:启动次数,,", "AdCenter.startAdRequest"};
    // The framework's delegate has no tracker and opts out, yet the same event call is made.
    QTest::newRow("become active, no tracker") << false << Step::BecomeActive << true << true << QStringList{
        "Analytics.setOptOut:1", "Analytics.trackEvent:启动次数,,", "AdCenter.startAdRequest"};

    // The part of coming to the foreground that depends on neither the network nor the weather
    // setting. Each row puts in front of it what its own settings add.
    const QStringList foregroundTail{"AppPromptCenter.start:split,934562817", "AppUtils.ShowRatingInfo:934562817",
                                     "Utility.isInReview", "BBSParserCenter.backgroundUpdateConfig"};
    // Online with weather gives all three: the weather starts, the cities are updated and the
    // login runs in the background.
    QTest::newRow("foreground") << true << Step::Foreground << true << true
        << QStringList{"CalWeather.willStart", "CalWeather.updateAllCityWeather", "BBSLoginCenter.backGroundRunLogin"} + foregroundTail;
    // Without a network both the city update and the login fall away, and only the weather's own
    // start remains.
    QTest::newRow("foreground, no network") << true << Step::Foreground << false << true
        << QStringList{"CalWeather.willStart"} + foregroundTail;
    // With the weather off nothing is asked of it, while the login still depends on the network
    // alone.
    QTest::newRow("foreground, weather off") << true << Step::Foreground << true << false
        << QStringList{"BBSLoginCenter.backGroundRunLogin"} + foregroundTail;

    // The configuration is reset and the prompt ended before the saves begin.
    QTest::newRow("background") << true << Step::Background << true << true
        << QStringList{"Utility.resetConf", "AppPromptCenter.end"} + kSaves;
    // The saves come before anything is released. The download and reachability delegates are then
    // set to nil, and the settings are saved a second time before the ad centre goes.
    // Utility.resetConf is missing here, which tells this sequence from the background's.
    QTest::newRow("terminate") << true << Step::Terminate << true << true
        << QStringList{"AppPromptCenter.end"} + kSaves + QStringList{
        "CalWeather.ReleaseWeatherData", "DownloadImage.setMDelegate:nil", "DownloadImage.ExistClear",
        "VLNetWorkMode.setNwDelegate:nil", "VLNetWorkMode.unsubscribeFromNetworkReachabilityNotifications",
        "Settings.didChangeUpdate", "AdCenter.releaseCenter"};

    // A returning network repeats what an offline foreground had to skip: the login and the city
    // update.
    QTest::newRow("Wi-Fi back") << true << Step::WifiBack << true << true
        << QStringList{"BBSLoginCenter.backGroundRunLogin", "CalWeather.updateAllCityWeather"};
    // Cellular counts like Wi-Fi for the login, and the weather setting still decides about the
    // update.
    QTest::newRow("cellular back, weather off") << true << Step::WWANBack << true << false
        << QStringList{"BBSLoginCenter.backGroundRunLogin"};
    // Losing the network makes no calls at all.
    QTest::newRow("network gone") << true << Step::NetworkGone << true << true << QStringList();
}

// Runs the delegate up to the wanted step and compares the complete list, so an extra, missing or
// misplaced call fails the row. Only the calls of that step are kept; those of the launch before
// it are dropped.
void TestDelegateLifecycle::sequences()
{
    QFETCH(bool, appDelegate);
    QFETCH(Step, step);
    QFETCH(bool, network);
    QFETCH(bool, weather);
    QFETCH(QStringList, expected);

    // The settings are shared by the whole process, so both are set in every row instead of
    // relying on what an earlier test left.
    Settings::defaultSetting()->setHasWeather(weather);
    Settings::defaultSetting()->setUseGPSToLocalCity(true);
    std::unique_ptr<BBSDelegate> delegate(appDelegate ? new AppDelegate : new BBSDelegate);
    MainInterface::load(delegate.get());
    QStringList calls;
    auto services = std::make_unique<RecordingServices>();
    services->calls = &calls;
    services->delegate = delegate.get();
    // Read after the interface is loaded and before the launch, so the launch's calls can already
    // be named "split".
    services->split = delegate->splitViewController();
    services->network = network;
    delegate->setServices(std::move(services));

    delegate->applicationDidFinishLaunchingWithOptions();
    // Steps after the launch first become active, as in a real start, and that record is then
    // cleared. For BecomeActive it is kept, because that call is itself the step being tested.
    if (step != Step::Launch) {
        delegate->applicationDidBecomeActive();
        if (step != Step::BecomeActive)
            calls.clear();
    } else {
        QCOMPARE(calls, expected);
        return;
    }
    // The first expected entry is an Analytics.setOptOut call, which the launch does not make, so
    // everything before it belongs to the launch and is cut off.
    if (step == Step::BecomeActive) {
        // What the launch's become-active step added.
        calls = calls.mid(calls.indexOf(expected.value(0)));
    }
    // BecomeActive ends in the default branch because it has already been run above.
    switch (step) {
    case Step::Foreground: delegate->applicationWillEnterForeground(); break;
    case Step::Background: delegate->applicationDidEnterBackground(); break;
    case Step::Terminate: delegate->applicationWillTerminate(); break;
    // The first argument stands for Wi-Fi and the second for cellular; both false means the
    // network is gone.
    case Step::WifiBack: delegate->netWorkChangedVialidWifi(true, false); break;
    case Step::WWANBack: delegate->netWorkChangedVialidWifi(false, true); break;
    case Step::NetworkGone: delegate->netWorkChangedVialidWifi(false, false); break;
    default: break;
    }
    QCOMPARE(calls, expected);
}

void TestDelegateLifecycle::launchRegistersObserversAndShowsTheSplitView()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const QStringList names{"APP_STATUES_BAR_MESSAGENOTIFICATION", "_CLICK_INMOBI_NATIVE_ADS_", "vl_share_sdk_notification"};
    // The notification centre is shared by the process and may already hold observers, so the
    // counts are compared with those taken before the delegate exists.
    QList<int> before;
    for (const QString &name : names)
        before << center.observerCount(name);

    // The recording subclass shows whether a posted request really arrives at the delegate's own
    // handler.
    ShareRecordingDelegate delegate;
    QStringList calls;
    recordCallsOf(delegate, calls);
    QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
    // Exactly one more observer for each name; a double registration would handle each message
    // twice.
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(center.observerCount(names.at(i)), before.at(i) + 1);

    QCOMPARE(AppDelegate::shareAppDelegate(), &delegate);
    QVERIFY(delegate.window()->isVisible());
    QCOMPARE(delegate.rootViewController(), delegate.splitViewController());
    // The navigation controller holds the tab bar controller and nothing else.
    QCOMPARE(delegate.navigationController()->viewControllers(),
             QList<ViewController *>{delegate.tabBarController()});
    QCOMPARE(delegate.splitViewController()->presentsWithGesture(), true);
    QCOMPARE(delegate.splitViewController()->detailViewController(), delegate.detailViewController());

    // Posting a share request reaches the delegate's observer; a native-ad click is counted.
    calls.clear();
    // The map must arrive unchanged, so it is compared as a whole below.
    const QVariantMap request{{QStringLiteral("content"), QStringLiteral("看看这个帖子")},
                              {QStringLiteral("url"), QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml")}};
    center.postNotification(QStringLiteral("vl_share_sdk_notification"), QVariant(), request);
    QCOMPARE(delegate.shareRequests, QList<QVariantMap>{request});
    center.postNotification(QStringLiteral("_CLICK_INMOBI_NATIVE_ADS_"));
    // The record was cleared before the two notifications, so the single entry also shows that the
    // share request made no service call of its own.
    QCOMPARE(calls, QStringList{"Analytics.trackEvent:inmobi_native_ads,Click,View"});
    // The ad click must not be taken for a share request.
    QCOMPARE(delegate.shareRequests.size(), 1);
}

void TestDelegateLifecycle::terminateEndsTheShareObserver()
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // Taken before the delegate is made, so it is the number to return to after terminating.
    const int before = center.observerCount(QStringLiteral("vl_share_sdk_notification"));
    AppDelegate delegate;
    QStringList calls;
    recordCallsOf(delegate, calls);
    delegate.applicationDidFinishLaunchingWithOptions();
    QCOMPARE(center.observerCount(QStringLiteral("vl_share_sdk_notification")), before + 1);
    // The observer has to go here, while the delegate is still alive, and not only when it is
    // destroyed.
    delegate.applicationWillTerminate();
    QCOMPARE(center.observerCount(QStringLiteral("vl_share_sdk_notification")), before);
    // The status-message observer stays: messages may still come while the app quits.
    QCOMPARE(center.observerCount(QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION")), 1);
}

void TestDelegateLifecycle::nightRecoloursTheWindowAtOnce()
{
    Settings *settings = Settings::defaultSetting();
    // The setting is shared, so the test first makes sure that it starts by day.
    settings->setNight(false);
    AppDelegate delegate;
    QStringList calls;
    recordCallsOf(delegate, calls);
    delegate.applicationDidFinishLaunchingWithOptions();
    QCOMPARE(delegate.window()->palette().color(QPalette::Window), settings->backgroundColor2());
    // No events are processed between the change and the check, so the window has to be recoloured
    // within the setter call.
    settings->setNight(true);
    QCOMPARE(delegate.window()->palette().color(QPalette::Window).name(), QStringLiteral("#181818"));
    // Checks the way back and also leaves the shared setting on day for the tests that follow.
    settings->setNight(false);
    QCOMPARE(delegate.window()->palette().color(QPalette::Window).name(), QStringLiteral("#ffffff"));
}

void TestDelegateLifecycle::desktopEventsDriveTheLifeCycle()
{
    Settings::defaultSetting()->setHasWeather(true);
    AppDelegate delegate;
    MainInterface::load(&delegate);
    QStringList calls;
    auto services = std::make_unique<RecordingServices>();
    services->calls = &calls;
    // Only split is named here; the checks below look at entries that do not mention the delegate.
    services->split = delegate.splitViewController();
    delegate.setServices(std::move(services));
    delegate.applicationDidFinishLaunchingWithOptions();
    delegate.applicationDidBecomeActive();
    // Made after the launch because it is given the delegate's window. From here on window events,
    // not direct calls, drive the delegate.
    AppLifeCycle lifeCycle(&delegate, delegate.window());
    QTRY_VERIFY(delegate.window()->isVisible());

    // Focus changes are no life-cycle events.
    calls.clear();
    // Takes the focus from the window while leaving it on screen. The events are then processed so
    // that a late reaction would still be recorded.
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    QCOMPARE(calls, QStringList());

    delegate.window()->showMinimized();
    QTRY_VERIFY(lifeCycle.isInBackground());
    // Utility.resetConf opens the background sequence, so finding it first shows that nothing else
    // ran before it.
    QCOMPARE(calls.first(), QStringLiteral("Utility.resetConf"));
    QVERIFY(calls.contains(QStringLiteral("History.saveHistory")));

    calls.clear();
    delegate.window()->showNormal();
    QTRY_VERIFY(!lifeCycle.isInBackground());
    // The first entry comes from entering the foreground and the last from becoming active, so
    // both steps ran and in that order.
    QCOMPARE(calls.first(), QStringLiteral("CalWeather.willStart"));
    QCOMPARE(calls.last(), QStringLiteral("AdCenter.startAdRequest"));

    // A hidden window is in the background as well.
    calls.clear();
    // Hiding and showing go through the same two states as minimising and restoring.
    delegate.window()->hide();
    QTRY_VERIFY(lifeCycle.isInBackground());
    delegate.window()->show();
    QTRY_VERIFY(!lifeCycle.isInBackground());

    // Quitting hides the window before the last saves (no window waits on the disk), which is no
    // going to the background; it terminates once.
    calls.clear();
    // Called twice on purpose: the second call must not terminate again.
    lifeCycle.applicationAboutToQuit();
    lifeCycle.applicationAboutToQuit();
    QVERIFY(!delegate.window()->isVisible());
    // Delivers what hiding the window left in the queue, so a mistaken step to the background
    // would be in the list by now.
    QCoreApplication::processEvents();
    // The ad centre is released once in each terminate sequence, so the count of this entry is the
    // number of times it ran. Utility.resetConf, checked next, is made only by the background
    // sequence.
    QCOMPARE(calls.count(QStringLiteral("AdCenter.releaseCenter")), 1);
    QCOMPARE(calls.count(QStringLiteral("Utility.resetConf")), 0);
    QVERIFY(!lifeCycle.isInBackground());
}

void TestDelegateLifecycle::statusMessages_data()
{
    // The column is a QVariant because a notification can carry any kind of object; only text that
    // is not empty is a message.
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("shown");
    QTest::newRow("text") << QVariant(QStringLiteral("回复成功")) << true;
    QTest::newRow("empty text") << QVariant(QString("")) << false;
    QTest::newRow("no object") << QVariant() << false;
    QTest::newRow("a number") << QVariant(7) << false;
}

void TestDelegateLifecycle::statusMessages()
{
    QFETCH(QVariant, object);
    QFETCH(bool, shown);
    AppDelegate delegate;
    QStringList calls;
    recordCallsOf(delegate, calls);
    delegate.applicationDidFinishLaunchingWithOptions();
    QTRY_VERIFY(delegate.window()->isVisible());

    QElapsedTimer sinceShown;
    // Started before the message is posted, so the measured time cannot be shorter than the time
    // the message was really shown.
    sinceShown.start();
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"), object);
    // Looks through the window anew each time it is called, because the wait below repeats it
    // while views come and go. A view may lack its window or its label, so both are tested before
    // the text is read.
    auto messageShown = [&delegate] {
        for (AGMessageView *view : delegate.window()->findChildren<AGMessageView *>()) {
            if (view->windowView() && view->messageLabel() && view->messageLabel()->text() == QStringLiteral("回复成功"))
                return true;
        }
        return false;
    };
    // Checked without processing events, so the message has to appear during the posting itself.
    QCOMPARE(messageShown(), shown);
    if (shown) {
        // Shown for 2 s, then gone (a busy machine may only make it later).
        QTRY_VERIFY_WITH_TIMEOUT(!messageShown(), 8000);
        // The 1900 ms are the two seconds less some slack for timers. Together with the wait above
        // this sets both a lower and an upper limit.
        QVERIFY(sinceShown.elapsed() >= 1900);
    }
}

void TestDelegateLifecycle::launchWithoutAWindowMakesOne()
{
    // MainInterface::load is left out here, which is why the delegate has no window yet.
    AppDelegate delegate;
    QStringList calls;
    auto services = std::make_unique<WindowProbe>();
    // Kept as a plain pointer because the delegate takes over ownership; it is good for as long as
    // the delegate keeps these services.
    WindowProbe *probe = services.get();
    services->calls = &calls;
    services->owner = &delegate;
    delegate.setServices(std::move(services));
    QVERIFY(!delegate.window());
    // Expected notes: false at the last identifier of the first round, then true at the weather's
    // start. Only these first two entries are compared, since the second round adds another.
    QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
    // Made after the ad identifiers are handed over and before the weather starts; the second
    // round of ad identifiers comes later in the launch.
    QCOMPARE(probe->hadWindow.mid(0, 2), (QList<bool>{false, true}));
    QVERIFY(delegate.window());
    QVERIFY(delegate.window()->isVisible());
}

void TestDelegateLifecycle::openingAThreadStartsTheReaderOnTheNextTurn()
{
    AppDelegate delegate;
    auto *reader = new RecordingReader;
    // As a child of the delegate the reader is freed even if a check fails before the test deletes
    // it.
    reader->setParent(&delegate);
    delegate.setDetailViewController(reader);

    // Two threads opened in one turn: the second is set, and the reader starts twice with it.
    delegate.willPresendThreadWithItem(threadItem(QStringLiteral("A")));
    // Setting the item and resetting the page happen at once, while each start is put off, so
    // after this call there are four entries and two starts waiting.
    delegate.willPresendThreadWithItem(threadItem(QStringLiteral("B")));
    QCOMPARE(reader->calls, (QStringList{"setMBBSItem:A", "reSetLoadPage", "setMBBSItem:B", "reSetLoadPage"}));
    // Four immediate calls and two delayed starts make six.
    QTRY_COMPARE(reader->calls.size(), 6);
    // Both starts name B: the second item had replaced the first before either of them ran.
    QCOMPARE(reader->calls.mid(4), (QStringList{"startParseBBS:B", "startParseBBS:B"}));

    // A reader that is gone before the next turn is not started.
    delegate.willPresendThreadWithItem(threadItem(QStringLiteral("C")));
    // Deleted while its start is still waiting. Processing the events then shows that the waiting
    // step does not touch the reader that is gone.
    delete reader;
    QCoreApplication::processEvents();

    // An empty detail pane takes no thread.
    delegate.setDetailViewController(new ViewController(&delegate));
    // This pane does not implement ThreadReaderEntry, so there is nothing to record; the test
    // passes if the call and the next turn do no harm.
    delegate.willPresendThreadWithItem(threadItem(QStringLiteral("D")));
    QCoreApplication::processEvents();
}

void TestDelegateLifecycle::backgroundClosesTheStatusBarTipWindow()
{
    AppDelegate delegate;
    QStringList calls;
    recordCallsOf(delegate, calls);
    delegate.applicationDidFinishLaunchingWithOptions();

    // The QPointer turns null when the object is destroyed, which lets the test see the window's
    // end without owning it.
    QPointer<VLStatusBar> tips = new VLStatusBar(delegate.window());
    delegate.setStatusBarWindow(tips);
    tips->showTips(QStringLiteral("正在加载"));
    delegate.applicationDidEnterBackground();
    // Both are checked without processing events: the delegate has let go of the window and the
    // window itself is destroyed by the time the call returns.
    QVERIFY(!delegate.statusBarWindow());
    QVERIFY(!tips);
    // Without one, entering the background again runs the same saves.
    calls.clear();
    // Entering the background must not depend on there being a tip window, nor on this being the
    // first time.
    delegate.applicationDidEnterBackground();
    QCOMPARE(calls, (QStringList{"Utility.resetConf", "AppPromptCenter.end"} + kSaves));
}

void TestDelegateLifecycle::aReleasedDelegateIsNoMonitorsDelegate()
{
    // The real reachability monitor and download centre take the delegate; nothing else runs.
    class MonitorsOnly : public RecordingServices {
    public:
        // Names the base class explicitly to get past the recording version, so the delegate is
        // really registered with the monitor. All other calls are still only recorded.
        void reachabilitySetDelegate(VLNetWorkChangeDelegate *d) override { LifeCycleServices::reachabilitySetDelegate(d); }
        void downloadSetDelegate(DownloadImageDelegate *d) override { LifeCycleServices::downloadSetDelegate(d); }
    };
    // Declared outside the block so that the list outlives the delegate, whose destruction may
    // still be recorded.
    QStringList calls;
    {
        // The block ends the delegate's life without applicationWillTerminate, so its destruction
        // alone has to withdraw it from both centres.
        AppDelegate delegate;
        MainInterface::load(&delegate);
        auto services = std::make_unique<MonitorsOnly>();
        services->calls = &calls;
        delegate.setServices(std::move(services));
        delegate.applicationDidFinishLaunchingWithOptions();
        // Cast to the interface type, because that is the pointer the monitor holds and compares
        // with.
        QCOMPARE(VLNetWorkMode::defaultCenter()->nwDelegate(), static_cast<VLNetWorkChangeDelegate *>(&delegate));
        QCOMPARE(DownloadImage::defaultCenter()->mDelegate(), static_cast<DownloadImageDelegate *>(&delegate));
    }
    // Released without terminating (the app's own process always terminates first).
    QVERIFY(!VLNetWorkMode::defaultCenter()->nwDelegate());
    // The shared centre lives on after the delegate, so a pointer left here would lead to a
    // destroyed object at the next event.
    QVERIFY(!DownloadImage::defaultCenter()->mDelegate());
}

MOLAN_TEST_MAIN(TestDelegateLifecycle)
#include "tst_delegate_lifecycle.moc"
