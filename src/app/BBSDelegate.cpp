/*
 * Drives the app's life as fixed sequences of calls on one LifeCycleServices object. Launch wires
 * the network and download monitors and the notification observers, builds the window and shows
 * the root container; becoming active sends analytics and ad requests; foreground restarts what
 * background stopped and saved; terminate saves, then releases. The outlets and any replacement
 * services have to be set before launch, which reads them as it goes. Containers are held through
 * guarded pointers that turn null when their object dies, so the methods test them before use.
 * Notifications and the night setting come back in through lambdas that capture this, which the
 * destructor has to cut.
 */
#include "app/BBSDelegate.h"
#include "app/QtChineseTranslations.h"
#include "platform/KeyConventions.h"

#include "foundation/Common/AppInfo.h"
#include "screens/shell/AGMessageView.h"
#include "screens/shell/BBSShareCenter.h"
#include "services/CaptchaPresenter.h"
#include "app/BBSSplitViewController.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "foundation/Common/DownloadImage.h"
#include "platform/InterfaceOrientation.h"
#include "app/LifeCycleServices.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/StatusBar.h"
#include "app/StorageLossAlert.h"
#include "screens/contracts/ThreadReaderEntry.h"
#include "platform/UserDefaults.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "foundation/Common/VLNetWorkMode.h"
#include "app/VLBBSTabBarController.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {
const QString kStatusBarMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
const QString kInmobiClick = QStringLiteral("_CLICK_INMOBI_NATIVE_ADS_");
const QString kShareRequest = QStringLiteral("vl_share_sdk_notification");
// Sent as an event category with neither action nor label.
const QString kLaunchCount = QStringLiteral("启动次数");
const QString kNightKey = QStringLiteral("night");

// A window of the tablet's size when nothing says otherwise.
const QSize kDefaultWindowSize(1024, 768);

// The first delegate made. A later one does not replace it, and when the first is destroyed this
// goes back to null even if another still exists.
BBSDelegate *g_shared = nullptr;
} // namespace

BBSDelegate::BBSDelegate(QObject *parent)
    : QObject(parent), m_services(std::make_unique<LifeCycleServices>())
{
    if (!g_shared)
        g_shared = this;
    // Tested apart from g_shared, because a context of another kind may already be current and
    // must keep its place.
    if (!AppContext::current())
        AppContext::setCurrent(this);
    // Logins that wait for a typed code show the panel of the screens.
    CaptchaPresenter::setShared(&VLAscCaptchaPresenter::shared());
}

BBSDelegate::~BBSDelegate()
{
    // The monitors hold their delegate without owning it: a delegate that goes away without the
    // terminate sequence (which clears them) must not be left behind in them.
    if (VLNetWorkMode *monitor = VLNetWorkMode::defaultCenter(); monitor->nwDelegate() == this)
        monitor->setNwDelegate(nullptr);
    // The download centre may already be cleared by ExitClear(), so unlike the network monitor it
    // is tested for null.
    if (DownloadImage *downloads = DownloadImage::defaultCenter(); downloads && downloads->mDelegate() == this)
        downloads->setMDelegate(nullptr);
    // Cut before the windows below are deleted, so that a night change cannot run
    // updateBackground() on a half-destroyed delegate. The flag leaves Settings alone when launch
    // never ran.
    if (m_observesNight)
        disconnect(Settings::defaultSetting(), nullptr, this, nullptr);
    // Takes away the observers that terminate leaves in place; their lambdas hold a raw this.
    NotificationCenter::defaultCenter().removeObserver(this);
    // Each of these is a guarded pointer: a widget already deleted elsewhere reads as null here,
    // and deleting null does nothing.
    delete m_statusBarWindow;
    delete m_messageView;
    delete m_window;
    if (g_shared == this)
        g_shared = nullptr;
    if (AppContext::current() == this)
        AppContext::setCurrent(nullptr);
}

BBSDelegate *BBSDelegate::shareAppDelegate()
{
    return g_shared;
}

void BBSDelegate::setServices(std::unique_ptr<LifeCycleServices> services)
{
    // A null set is ignored, so m_services is never empty and the sequences call it without a
    // test.
    if (services)
        m_services = std::move(services);
}

// The window given here is deleted by the destructor; the one held before is left to the caller.
void BBSDelegate::setWindow(Window *window) { m_window = window; }

void BBSDelegate::setStatusBarWindow(VLStatusBar *statusBar)
{
    // Without this test, passing the window already held would delete it and then store the dead
    // pointer.
    if (m_statusBarWindow == statusBar)
        return;
    // The tip window is owned, so passing null closes it, as the background sequence does.
    delete m_statusBarWindow;
    m_statusBarWindow = statusBar;
}
// The four controllers set here and below are not owned: the destructor leaves them alone, and
// each pointer clears itself when its controller dies.
void BBSDelegate::setNavigationController(VLNavigationController *controller) { m_navigationController = controller; }
void BBSDelegate::setTabBarController(VLBBSTabBarController *controller) { m_tabBarController = controller; }
void BBSDelegate::setSplitViewController(BBSSplitViewController *controller) { m_splitViewController = controller; }
void BBSDelegate::setDetailViewController(ViewController *controller) { m_detailViewController = controller; }

QString BBSDelegate::nativeInmobiAdCellID() const { return QStringLiteral("c3e05a9f61d24b87e0f93c5a2d1b6e04"); }
QString BBSDelegate::nativeInmobiAdWebID() const { return QStringLiteral("2a8c4e1d09b7f35c6e2a0d4b8f17c39e"); }
QString BBSDelegate::nativeGDTAppID() const { return QStringLiteral("1104739265"); }
QString BBSDelegate::nativeGDTAdCellID() const { return QStringLiteral("4052871639204875"); }
QString BBSDelegate::nativeGDTAdWebID() const { return QStringLiteral("2938416075283916"); }
// Never null, so enableShareSDKSSO() answers true and initializePlat() goes on to register.
QString BBSDelegate::shareSDKAppID() const { return QStringLiteral("7e0b92a5d8f4"); }

bool BBSDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    QtChineseTranslations::install();
    // The keys as on a desktop: the control that has them framed in the theme's ink, Return
    // pressing the button, Tab leaving a text box.
    KeyConventions::install([] { return Settings::defaultSetting()->frontColor(); });
    // At this point there is a root controller only if the caller supplied a window with one.
    // initExtention() hands the root over again once the interface is up.
    initAdLoad();
    // A desktop window has no status bar; its style and visibility are kept for the screens
    // that read them back.
    if (!DeviceProfile::systemVersionAtLeast(QStringLiteral("7.0")))
        StatusBar::setStyle(StatusBar::Style::BlackOpaque);
    if (StatusBar::isHidden())
        StatusBar::setHidden(false, StatusBar::Animation::Fade);
    // A window set beforehand keeps its own size.
    if (!m_window) {
        m_window = new Window;
        m_window->resize(kDefaultWindowSize);
    }

    Settings *settings = Settings::defaultSetting();
    m_services->weatherInitWeatherData();
    // GPS needs both switches: with weather on and GPS off, or with weather off and GPS on, the
    // flag is false. It is set before weatherWillStart() so that the start already sees it.
    m_services->weatherSetIsOpenGPS(settings->hasWeather() && settings->useGPSToLocalCity());
    m_services->weatherWillStart();

    m_services->reachabilityRegister();
    m_services->reachabilitySetDelegate(this);
    // A desktop locates no city and its network monitor tells changes only, never the state it
    // starts in: without this the stored cities would show no weather until the network changed.
    if (settings->hasWeather() && isHaveNetWork())
        m_services->weatherUpdateAllCityWeather();
    m_services->downloadSetDelegate(this);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, kStatusBarMessage, [this](const Notification &n) { popAppStatusBarMessage(n); });
    center.addObserver(this, kInmobiClick, [this](const Notification &n) { inmobiNativeAdsClick(n); });

    initializePlat();

    // The tab controller becomes the only entry of the navigation stack. If either one is missing
    // the stack is left as it was.
    if (m_navigationController && m_tabBarController)
        m_navigationController->setViewControllers({m_tabBarController.data()});
    applicationHandleLuanchUI(launchOptions);
    if (m_splitViewController)
        m_splitViewController->setPresentsWithGesture(true);

    m_services->ratingShowRatingInfo(appID());
    // Has to follow applicationHandleLuanchUI(), which installs the root controller that the ad
    // centre receives here.
    initExtention();

    connect(settings, &Settings::keyChanged, this, [this](const QString &key) {
        if (key == kNightKey)
            updateBackground();
    });
    // Tells the destructor that there is a connection to Settings to cut.
    m_observesNight = true;
    // The signal reports changes only, so the colour of the current theme is applied once by hand.
    updateBackground();

    addUpdateMode();
    // A desktop always multitasks: the launch event is sent when the app becomes active.
    center.addObserver(this, kShareRequest, [this](const Notification &n) { shareSDKNotification(n); });
    // The answer is dropped; asking makes the review switch exist from launch on.
    m_services->reviewIsInReview();
    // The subclass hook runs late on purpose: the window is visible, and the services and
    // observers above are in place.
    applicationShow();
    // What the stores could not read back is told once the window is up.
    new StorageLossAlert(this);
    return true;
}

void BBSDelegate::applicationDidBecomeActive()
{
    // Set before the event below, so that the launch event already obeys the user's choice.
    m_services->analyticsSetOptOut(!allowTracking());
    // Counts activations rather than process starts: switching away and back twice sends two more
    // events.
    trackEventWithCategory(kLaunchCount);
    startAd();
    startWall();
}

void BBSDelegate::applicationWillEnterForeground()
{
    const bool hasWeather = Settings::defaultSetting()->hasWeather();
    // Undoes the weatherWillExit() that willTernimate() made on the way to the background.
    if (hasWeather)
        m_services->weatherWillStart();
    if (isHaveNetWork()) {
        if (hasWeather)
            m_services->weatherUpdateAllCityWeather();
        m_services->loginBackGroundRunLogin();
    }
    // Starts again the prompts that applicationDidEnterBackground() ended.
    addUpdateMode();
    m_services->ratingShowRatingInfo(appID());
    m_services->reviewIsInReview();
    applicationShow();
}

void BBSDelegate::applicationDidEnterBackground()
{
    if (m_statusBarWindow) {
        // The tips are hidden first, because the next call deletes the window that shows them.
        m_statusBarWindow->hideTips();
        setStatusBarWindow(nullptr);
    }
    // The foreground sequence asks for the review state again after this reset.
    m_services->reviewResetConf();
    removeUpdateMode();
    // The stores are saved here as well as at terminate, so a process that ends in the background
    // without the terminate callback has already written them.
    willTernimate();
}

void BBSDelegate::applicationWillTerminate()
{
    // Only the share observer goes here; the status message and ad click observers stay until the
    // destructor.
    NotificationCenter::defaultCenter().removeObserver(this, kShareRequest);
    removeUpdateMode();
    // Saving comes before ExitClear(), which releases the weather data that weatherWillExit()
    // still works with.
    willTernimate();
    ExitClear();
}

int BBSDelegate::applicationSupportedInterfaceOrientationsForWindow(Window *) const
{
    return DeviceProfile::isiPad() ? InterfaceOrientationMask::All : InterfaceOrientationMask::AllButUpsideDown;
}

bool BBSDelegate::applicationHandleOpenURL(const QUrl &url)
{
    return applicationOpenURLSourceApplicationAnnotation(url, QString(), QVariant());
}

bool BBSDelegate::applicationOpenURLSourceApplicationAnnotation(const QUrl &, const QString &, const QVariant &)
{
    // Social apps hand control back through these URLs to the sharing service, which a desktop
    // does not have: no URL is handled.
    return false;
}

void BBSDelegate::willPresendThreadWithItem(std::shared_ptr<BBSItem> item)
{
    // A cross-cast: the detail controller has to implement ThreadReaderEntry besides
    // ViewController. With no controller, or one of another kind, the call does nothing.
    auto *reader = dynamic_cast<ThreadReaderEntry *>(m_detailViewController.data());
    if (!reader)
        return;
    reader->setMBBSItem(std::move(item));
    reader->reSetLoadPage();
    // Every call starts the reader once on the next turn, with whatever item it holds then; the
    // guard skips a reader that is gone by then.
    QPointer<ViewController> guard = m_detailViewController;
    // The raw reader is the same object as the guard, so testing the guard covers both. Opening
    // thread A and then thread B before the loop turns calls startParseBBS() twice, both times
    // with B.
    QTimer::singleShot(0, guard.data(), [guard, reader] {
        if (guard)
            reader->startParseBBS();
    });
}

bool BBSDelegate::isHaveNetWork()
{
    // One positive answer is enough, and the later probes are then not asked.
    return m_services->reachabilityIsNetworkReachable() || m_services->reachabilityIsNetworkReachableViaWWAN()
        || m_services->reachabilityIsNetworkReachableViaWIFI() || m_services->reachabilityIsNetworkReachableApple();
}

void BBSDelegate::popAppMessageStatusBar(const QString &text)
{
    popAppMessageStatusBarWithDelay(text, 2.0);
}

void BBSDelegate::popAppMessageStatusBarWithDelay(const QString &text, double delay)
{
    showAppMessageStatusBar(text, true, delay);
}

void BBSDelegate::showAppMessageStatusBar(const QString &text, bool delayHide, double delay)
{
    // Only a null string is refused; an empty one that is not null still reaches the view.
    if (text.isNull())
        return;
    // The view is made on first use and reused. If it has been destroyed meanwhile the pointer
    // reads null and a new one is loaded.
    if (!m_messageView)
        m_messageView = AGMessageView::loadFromNib();
    if (m_messageView)
        m_messageView->showMessage(text, delayHide, delay);
}

void BBSDelegate::hideAppMessageStatusBar()
{
    if (m_messageView)
        m_messageView->hideUI();
}

void BBSDelegate::popAppStatusBarMessage(const Notification &notification)
{
    // The type must be exactly QString. A number would convert to text, but it is ignored.
    if (notification.object.typeId() != QMetaType::QString)
        return;
    const QString text = notification.object.toString();
    if (!text.isEmpty())
        popAppMessageStatusBar(text);
}

Window *BBSDelegate::appFirstWindow() const
{
    const QList<Window *> windows = Window::windows();
    // Null when no window is listed and the delegate holds none, so callers have to test the
    // result.
    return windows.isEmpty() ? m_window.data() : windows.first();
}

QRect BBSDelegate::appWindowScreenRect() const
{
    // Both branches give a rectangle whose corner is (0, 0): it tells the size, not the place on
    // the desktop. With neither window nor screen it is empty.
    if (Window *window = appFirstWindow())
        return window->rect();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? QRect(QPoint(0, 0), screen->size()) : QRect();
}

ViewController *BBSDelegate::rootViewController() const
{
    return m_window ? m_window->rootViewController() : nullptr;
}

QString BBSDelegate::productName()
{
    // Looked up once. An empty name that is not null is kept too, while a null one is asked for
    // again at the next call.
    if (m_productName.isNull())
        m_productName = AppInfo::displayName();
    return m_productName;
}

void BBSDelegate::updateBackground()
{
    // The split view lets the window's background show through.
    if (m_splitViewController) {
        QWidget *splitView = m_splitViewController->view();
        // With its own filling switched off, the split view no longer covers the colour given to
        // the window below.
        splitView->setAttribute(Qt::WA_OpaquePaintEvent, false);
        splitView->setAutoFillBackground(false);
    }
    if (m_window) {
        QPalette palette = m_window->palette();
        palette.setColor(QPalette::Window, Settings::defaultSetting()->backgroundColor2());
        m_window->setPalette(palette);
        // Without this the palette colour could be set and yet not painted.
        m_window->setAutoFillBackground(true);
    }
}

void BBSDelegate::addUpdateMode()
{
    m_services->promptStart(m_splitViewController, appID());
}

void BBSDelegate::removeUpdateMode()
{
    m_services->promptEnd();
}

void BBSDelegate::netWorkChangedVialidWifi(bool viaWifi, bool viaWWAN)
{
    // Both false means the network was lost, which needs no work; (false, true), cellular only,
    // goes on to log in and refresh the weather.
    if (!viaWifi && !viaWWAN)
        return;
    m_services->loginBackGroundRunLogin();
    if (Settings::defaultSetting()->hasWeather())
        m_services->weatherUpdateAllCityWeather();
}

void BBSDelegate::willTernimate()
{
    // On terminate the settings are told twice, here and again near the end of ExitClear().
    m_services->settingsDidChangeUpdate();
    m_services->weatherWillExit();
    m_services->favoriesSave();
    m_services->historySave();
}

void BBSDelegate::ExitClear()
{
    m_services->weatherReleaseWeatherData();
    // The delegate is taken out first, since the centre can no longer be reached after
    // downloadExistClear().
    m_services->downloadSetDelegate(nullptr);
    m_services->downloadExistClear();
    // Detached before unsubscribing, so that no late report comes back to a delegate that is
    // closing.
    m_services->reachabilitySetDelegate(nullptr);
    m_services->reachabilityUnsubscribe();
    m_services->settingsDidChangeUpdate();
    m_services->adReleaseCenter();
}

void BBSDelegate::applicationHandleLuanchUI(const QVariantMap &)
{
    // The order is root, then the reader's scheduled page, then showing, so the window appears
    // with its content already in place.
    if (m_window && m_splitViewController)
        m_window->setRootViewController(m_splitViewController);
    if (auto *reader = dynamic_cast<ThreadReaderEntry *>(m_detailViewController.data()))
        reader->loadScheduledPageNow();
    if (m_window)
        m_window->makeKeyAndVisible();
}

void BBSDelegate::setAdIdentifiers()
{
    m_services->adSetMGLicense(adCenterID());
    m_services->adSetCellAdsID(nativeInmobiAdCellID());
    m_services->adSetWebAdsID(nativeInmobiAdWebID());
    m_services->adSetGdtAppId(nativeGDTAppID());
    m_services->adSetGdtCellAdsId(nativeGDTAdCellID());
    m_services->adSetGdtWebAdsId(nativeGDTAdWebID());
}

void BBSDelegate::initAdLoad()
{
    // The framework's own answer is null, which means no ads: nothing is set until a subclass
    // supplies an ID.
    if (adCenterID().isNull())
        return;
    setAdIdentifiers();
    if (ViewController *root = rootViewController()) {
        m_services->adSetAppRootViewController(root);
        m_services->adSetRootViewController(root);
    }
}

void BBSDelegate::initExtention()
{
    if (!adCenterID().isNull()) {
        // The identifiers have to be in the ad centre before adLoad() below.
        setAdIdentifiers();
        ViewController *root = rootViewController();
        m_services->adSetAppRootViewController(root);
        m_services->adSetRootViewController(root);
        m_services->adInitMoGoNativeAds();
        m_services->adLoad();
    }
    // Outside the ad test, so analytics start even in an app without ads.
    startGoogleTracker();
}

void BBSDelegate::initializePlat()
{
    if (shareSDKAppID().isNull())
        return;
    m_services->shareRegisterPlatforms(shareSDKAppID());
}

void BBSDelegate::startAd()
{
    m_services->adStartAdRequest();
}

void BBSDelegate::startWall()
{
}

void BBSDelegate::startGoogleTracker()
{
    const QString trackingId = trackerWithTrackingId();
    // Without a tracking ID the default below stays false, and allowTracking() then refuses unless
    // a stored value says otherwise.
    if (trackingId.isNull())
        return;
    // "allowTracking" reads YES unless something outside the app wrote it.
    m_trackingDefaultRegistered = true;
    m_services->analyticsStartTracker(productName(), trackingId);
}

void BBSDelegate::trackEventWithCategory(const QString &category, const QString &action, const QString &label)
{
    // Dropped only when all three are null; the launch event passes with its category alone.
    if (category.isNull() && action.isNull() && label.isNull())
        return;
    m_services->analyticsTrackEvent(category, action, label);
}

void BBSDelegate::trackCategory(const QString &category)
{
    trackEventWithCategory(category, QStringLiteral("UIShow"), QStringLiteral("View"));
}

void BBSDelegate::trackNativeAdClick()
{
    trackEventWithCategory(QStringLiteral("inmobi_native_ads"), QStringLiteral("Click"), QStringLiteral("View"));
}

void BBSDelegate::inmobiNativeAdsClick(const Notification &)
{
    trackNativeAdClick();
}

void BBSDelegate::shareSDKNotification(const Notification &notification)
{
    BBSShareCenter::shared()->shareSDKNotification(notification);
}

void BBSDelegate::WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error)
{
    BBSShareCenter::shared()->WOptionResult(request, result, error);
}

bool BBSDelegate::allowTracking() const
{
    const QVariant stored = UserDefaults::standard().objectForKey(QStringLiteral("allowTracking"));
    // A stored value wins, even a stored false. With nothing stored the answer is true once
    // startGoogleTracker() has found a tracking ID, and false before that, which
    // applicationDidBecomeActive() turns into an opt-out.
    return stored.isValid() ? UserDefaults::standard().boolForKey(QStringLiteral("allowTracking"))
                            : m_trackingDefaultRegistered;
}
