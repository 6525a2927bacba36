#pragma once

#include <QString>

class QObject;
class VLNetWorkChangeDelegate;
class DownloadImageDelegate;

// The shared services that the application delegate starts, restarts and stops over the app's
// life, one operation per call it makes of them. The delegate goes through this door only, so
// the order of its sequences is one list of calls (and another set of services can stand in,
// e.g. to record that order).
class LifeCycleServices {
public:
    virtual ~LifeCycleServices() = default;

    // The ad centre.
    virtual void adSetMGLicense(const QString &license);
    virtual void adSetCellAdsID(const QString &id);
    virtual void adSetWebAdsID(const QString &id);
    virtual void adSetGdtAppId(const QString &id);
    virtual void adSetGdtCellAdsId(const QString &id);
    virtual void adSetGdtWebAdsId(const QString &id);
    virtual void adSetAppRootViewController(QObject *controller);
    virtual void adSetRootViewController(QObject *controller);
    virtual void adInitMoGoNativeAds();
    virtual void adLoad();
    virtual void adStartAdRequest();
    virtual void adReleaseCenter();

    // The weather coordinator.
    virtual void weatherInitWeatherData();
    virtual void weatherSetIsOpenGPS(bool isOpenGPS);
    virtual void weatherWillStart();
    virtual void weatherWillExit();
    virtual void weatherUpdateAllCityWeather();
    virtual void weatherReleaseWeatherData();

    // The reachability monitor.
    virtual void reachabilityRegister();
    virtual void reachabilityUnsubscribe();
    virtual void reachabilitySetDelegate(VLNetWorkChangeDelegate *delegate);
    virtual bool reachabilityIsNetworkReachable();
    virtual bool reachabilityIsNetworkReachableViaWWAN();
    virtual bool reachabilityIsNetworkReachableViaWIFI();
    virtual bool reachabilityIsNetworkReachableApple();

    // Picture downloads.
    virtual void downloadSetDelegate(DownloadImageDelegate *delegate);
    virtual void downloadExistClear();

    // The login centre.
    virtual void loginBackGroundRunLogin();

    // The stores saved on background and terminate.
    virtual void settingsDidChangeUpdate();
    virtual void favoriesSave();
    virtual void historySave();

    // The review switch.
    virtual bool reviewIsInReview();
    virtual void reviewResetConf();

    // Update prompts and the rating counter.
    virtual void promptStart(QObject *presenter, const QString &appID);
    virtual void promptEnd();
    virtual void ratingShowRatingInfo(const QString &appID);

    // The extraction rules.
    virtual void rulesBackgroundUpdateConfig();

    // Sharing and analytics.
    virtual void shareRegisterPlatforms(const QString &appKey);
    virtual void analyticsStartTracker(const QString &name, const QString &trackingId);
    virtual void analyticsSetOptOut(bool optOut);
    virtual void analyticsTrackEvent(const QString &category, const QString &action, const QString &label);
};
