#pragma once

#include "screens/shell/AppContext.h"
#include "foundation/Common/DownloadImageDelegate.h"
#include "foundation/Common/VLNetWorkChangeDelegate.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

#include "screens/shell/AGMessageView.h"
#include "app/BBSSplitViewController.h"
#include "app/VLBBSTabBarController.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/shell/VLStatusBar.h"
#include "platform/Window.h"

class BBSItem;
class BBSTopic;
class LifeCycleServices;
struct Notification;

// The application delegate of the forum framework: starts every shared service in a fixed order
// at launch, restarts and stops them as the app becomes active, returns to the foreground, goes
// to the background and terminates, reacts to network changes, shows the app-wide status message
// line, and is the one door through which a screen opens a thread in the reader pane. It owns the
// window and holds the root containers and the detail reader. The first one made is the screens'
// AppContext while it lives.
class BBSDelegate : public QObject, public VLNetWorkChangeDelegate, public DownloadImageDelegate, public AppContext {
    Q_OBJECT
public:
    explicit BBSDelegate(QObject *parent = nullptr);
    ~BBSDelegate() override;

    // The application's delegate; screens reach it as AppContext::current().
    static BBSDelegate *shareAppDelegate();

    // The services the sequences drive; the shared ones unless replaced before launch.
    LifeCycleServices *services() const { return m_services.get(); }
    void setServices(std::unique_ptr<LifeCycleServices> services);

    // Outlets of the main interface.
    Window *window() const { return m_window; }
    void setWindow(Window *window);
    // An optional status-bar tip window; none unless set. Closed when the app goes to the background.
    VLStatusBar *statusBarWindow() const { return m_statusBarWindow; }
    void setStatusBarWindow(VLStatusBar *statusBar);
    VLNavigationController *navigationController() const { return m_navigationController; }
    void setNavigationController(VLNavigationController *controller);
    VLBBSTabBarController *tabBarController() const { return m_tabBarController; }
    void setTabBarController(VLBBSTabBarController *controller);
    BBSSplitViewController *splitViewController() const { return m_splitViewController; }
    void setSplitViewController(BBSSplitViewController *controller);
    // The thread reader of the detail pane.
    ViewController *detailViewController() const { return m_detailViewController; }
    void setDetailViewController(ViewController *controller);

    // The thread now open in the reader; set by the reader, read by list cells.
    std::shared_ptr<BBSItem> bbsObject() const override { return m_bbsObject; }
    void setBbsObject(std::shared_ptr<BBSItem> item) override { m_bbsObject = std::move(item); }

    // Hooks with the framework's answers; the app's delegate supplies its own.
    virtual QString appID() const { return QString(); }
    virtual QString trackerWithTrackingId() const { return QString(); }
    virtual QString adCenterID() const { return QString(); }
    virtual void applicationShow() {}
    void postNewThread(std::shared_ptr<BBSTopic> topic) override { Q_UNUSED(topic); }

    // Fixed identifiers of the ad networks and the sharing service.
    QString nativeInmobiAdCellID() const;
    QString nativeInmobiAdWebID() const;
    QString nativeGDTAppID() const;
    QString nativeGDTAdCellID() const;
    QString nativeGDTAdWebID() const;
    QString shareSDKAppID() const;
    bool enableShareSDKSSO() const { return !shareSDKAppID().isNull(); }

    // The platform's callbacks.
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions = QVariantMap());
    void applicationDidBecomeActive();
    void applicationWillEnterForeground();
    void applicationDidEnterBackground();
    void applicationWillTerminate();
    int applicationSupportedInterfaceOrientationsForWindow(Window *window) const;
    bool applicationHandleOpenURL(const QUrl &url);
    bool applicationOpenURLSourceApplicationAnnotation(const QUrl &url, const QString &sourceApplication,
                                                       const QVariant &annotation);

    // Opens the thread in the reader pane: the reader takes the item, goes back to its first page
    // and starts on the next turn of the event loop.
    void willPresendThreadWithItem(std::shared_ptr<BBSItem> item) override;
    bool isHaveNetWork() override;

    // The status message line.
    void popAppMessageStatusBar(const QString &text) override;
    void popAppMessageStatusBarWithDelay(const QString &text, double delay);
    void showAppMessageStatusBar(const QString &text, bool delayHide, double delay);
    void hideAppMessageStatusBar();

    Window *appFirstWindow() const;
    QRect appWindowScreenRect() const;
    ViewController *rootViewController() const;
    QString productName();
    // The window takes the theme's main background.
    void updateBackground();
    void addUpdateMode();
    void removeUpdateMode();
    // The reachability monitor's report: Wi-Fi or cellular usable again.
    void netWorkChangedVialidWifi(bool viaWifi, bool viaWWAN) override;
    void willTernimate();
    void ExitClear();
    void applicationHandleLuanchUI(const QVariantMap &launchOptions);

    // Advertising, sharing and analytics.
    void initAdLoad();
    void initExtention();
    void initializePlat();
    void startAd();
    void startWall();
    void startGoogleTracker();
    void trackEventWithCategory(const QString &category, const QString &action = QString(),
                                const QString &label = QString());
    void trackCategory(const QString &category) override;
    void trackNativeAdClick();

    // Pictures fetched for saving or mailing.
    void WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error) override;

protected:
    // A share request ("vl_share_sdk_notification") with what to share in its user info.
    virtual void shareSDKNotification(const Notification &notification);

private:
    void popAppStatusBarMessage(const Notification &notification);
    void inmobiNativeAdsClick(const Notification &notification);
    void setAdIdentifiers();
    bool allowTracking() const;

    std::unique_ptr<LifeCycleServices> m_services;
    QPointer<Window> m_window;
    QPointer<VLStatusBar> m_statusBarWindow;
    QPointer<VLNavigationController> m_navigationController;
    QPointer<VLBBSTabBarController> m_tabBarController;
    QPointer<BBSSplitViewController> m_splitViewController;
    QPointer<ViewController> m_detailViewController;
    std::shared_ptr<BBSItem> m_bbsObject;
    QString m_productName;
    QPointer<AGMessageView> m_messageView;
    bool m_observesNight = false;
    bool m_trackingDefaultRegistered = false;
};
