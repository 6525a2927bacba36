/*
 * Forwards each operation to the shared object that does the work, looked up anew at every call.
 * The class keeps no state, so one instance can replace another without anything to carry over,
 * and a subclass can override single operations. The order of calls is the caller's duty: the
 * delegate sets identifiers before loading ads, detaches itself before the download centre is
 * cleared, and saves before it releases. A few operations do more than forward, because they must
 * first make an object exist, survive one that is gone, or settle the tracking choice.
 */
#include "app/LifeCycleServices.h"

#include "screens/Ad/AdCenter.h"
#include "services/AnalyticsTracker.h"
#include "screens/shell/AppPromptCenter.h"
#include "screens/shell/AppUtils.h"
#include "services/BBSLoginCenter.h"
#include "forum/parsers/BBSParserCenter.h"
#include "screens/VLWeather/CalWeather.h"
#include "foundation/Common/DownloadImage.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "services/ReviewSwitch.h"
#include "services/Settings.h"
#include "foundation/Common/Utility.h"
#include "platform/UserDefaults.h"
#include "foundation/Common/VLNetWorkMode.h"

void LifeCycleServices::adSetMGLicense(const QString &license) { AdCenter::defaultCenter()->setMGLicense(license); }
void LifeCycleServices::adSetCellAdsID(const QString &id) { AdCenter::defaultCenter()->setCellAdsID(id); }
void LifeCycleServices::adSetWebAdsID(const QString &id) { AdCenter::defaultCenter()->setWebAdsID(id); }
void LifeCycleServices::adSetGdtAppId(const QString &id) { AdCenter::defaultCenter()->setGdtAppId(id); }
void LifeCycleServices::adSetGdtCellAdsId(const QString &id) { AdCenter::defaultCenter()->setGdtCellAdsId(id); }
void LifeCycleServices::adSetGdtWebAdsId(const QString &id) { AdCenter::defaultCenter()->setGdtWebAdsId(id); }
// The controller is handed on as it comes, null included: at launch the delegate passes whatever
// root the window has by then.
void LifeCycleServices::adSetAppRootViewController(QObject *controller) { AdCenter::defaultCenter()->setAppRootViewController(controller); }
void LifeCycleServices::adSetRootViewController(QObject *controller) { AdCenter::defaultCenter()->setRootViewController(controller); }
void LifeCycleServices::adInitMoGoNativeAds() { AdCenter::defaultCenter()->initMoGoNativeAds(); }
void LifeCycleServices::adLoad() { AdCenter::defaultCenter()->load(); }
void LifeCycleServices::adStartAdRequest() { AdCenter::defaultCenter()->startAdRequest(); }
// Called on the class, not through defaultCenter() as the other ad operations are. The delegate
// makes it the last step of ExitClear().
void LifeCycleServices::adReleaseCenter() { AdCenter::releaseCenter(); }

void LifeCycleServices::weatherInitWeatherData() { CalWeather::sharedCalWeather()->InitWeatherData(); }
void LifeCycleServices::weatherSetIsOpenGPS(bool isOpenGPS) { CalWeather::sharedCalWeather()->setIsOpenGPS(isOpenGPS); }
void LifeCycleServices::weatherWillStart() { CalWeather::sharedCalWeather()->willStart(); }
// Pairs with weatherWillStart(): the delegate calls it on the way to the background and at
// terminate, and starts the weather again on return.
void LifeCycleServices::weatherWillExit() { CalWeather::sharedCalWeather()->willExit(); }
void LifeCycleServices::weatherUpdateAllCityWeather() { CalWeather::sharedCalWeather()->updateAllCityWeather(); }
// Belongs after weatherWillExit(), as in the terminate sequence.
void LifeCycleServices::weatherReleaseWeatherData() { CalWeather::sharedCalWeather()->ReleaseWeatherData(); }

void LifeCycleServices::reachabilityRegister() { VLNetWorkMode::defaultCenter()->registerForNetworkReachabilityNotifications(); }
void LifeCycleServices::reachabilityUnsubscribe() { VLNetWorkMode::defaultCenter()->unsubscribeFromNetworkReachabilityNotifications(); }
// Null detaches the listener. The monitor does not own its delegate, so one that is going away has
// to be taken out.
void LifeCycleServices::reachabilitySetDelegate(VLNetWorkChangeDelegate *delegate) { VLNetWorkMode::defaultCenter()->setNwDelegate(delegate); }
bool LifeCycleServices::reachabilityIsNetworkReachable() { return VLNetWorkMode::defaultCenter()->isNetworkReachable(); }
bool LifeCycleServices::reachabilityIsNetworkReachableViaWWAN() { return VLNetWorkMode::defaultCenter()->isNetworkReachableViaWWAN(); }
bool LifeCycleServices::reachabilityIsNetworkReachableViaWIFI() { return VLNetWorkMode::defaultCenter()->isNetworkReachableViaWIFI(); }
bool LifeCycleServices::reachabilityIsNetworkReachableApple() { return VLNetWorkMode::defaultCenter()->isNetworkReachableApple(); }

void LifeCycleServices::downloadSetDelegate(DownloadImageDelegate *delegate)
{
    // The shared download centre is gone for good once cleared.
    if (DownloadImage *center = DownloadImage::defaultCenter())
        center->setMDelegate(delegate);
}
void LifeCycleServices::downloadExistClear() { DownloadImage::ExistClear(); }

void LifeCycleServices::loginBackGroundRunLogin() { BBSLoginCenter::loginCenter()->backGroundRunLogin(); }

// With the two stores below, this makes up the saving that the delegate runs on both background
// and terminate.
void LifeCycleServices::settingsDidChangeUpdate() { Settings::defaultSetting()->didChangeUpdate(); }
void LifeCycleServices::favoriesSave() { Favories::defaultFavories()->saveFavories(); }
void LifeCycleServices::historySave() { History::defaultHistory()->saveHistory(); }

// Through Utility, as every other caller asks; the switch is made first so that it answers.
bool LifeCycleServices::reviewIsInReview()
{
    ReviewSwitch::shared();
    return Utility::isInReview();
}
void LifeCycleServices::reviewResetConf()
{
    // Made first here too, so that a reset coming before the first reviewIsInReview() has a switch
    // to act on.
    ReviewSwitch::shared();
    Utility::resetConf();
}

void LifeCycleServices::promptStart(QObject *presenter, const QString &appID)
{
    // The presenter may be null, since the delegate passes its split view without testing it.
    AppPromptCenter::sharedAppPromptCenter()->start(presenter, appID);
}
// Balances promptStart(): the delegate calls it on background and terminate, and starts the
// prompts again on foreground.
void LifeCycleServices::promptEnd() { AppPromptCenter::sharedAppPromptCenter()->end(); }
void LifeCycleServices::ratingShowRatingInfo(const QString &appID) { AppUtils::sharedAppUtils()->ShowRatingInfo(appID); }

void LifeCycleServices::rulesBackgroundUpdateConfig() { BBSParserCenter::shareInstance()->backgroundUpdateConfig(); }

// A desktop has no social platform to connect: the share sheet offers copy and mail only, and the
// platforms' keys stay configuration.
void LifeCycleServices::shareRegisterPlatforms(const QString &) {}
void LifeCycleServices::analyticsStartTracker(const QString &name, const QString &trackingId)
{
    // The opt-out holds from the first hit on: "allowTracking" reads YES unless written otherwise.
    const QVariant allow = UserDefaults::standard().objectForKey(QStringLiteral("allowTracking"));
    // Three cases: nothing stored gives false, a stored true gives false, and only a stored false
    // gives true and opts out. It is set before startTracker() so that the start itself is
    // covered. BBSDelegate::allowTracking() reaches the same result, because its default is
    // switched on just before this call.
    AnalyticsTracker::shared()->setOptOut(allow.isValid() && !UserDefaults::standard().boolForKey(QStringLiteral("allowTracking")));
    AnalyticsTracker::shared()->startTracker(name, trackingId);
}
// The sense is reversed from the stored "allowTracking": the delegate passes true when tracking is
// not allowed.
void LifeCycleServices::analyticsSetOptOut(bool optOut) { AnalyticsTracker::shared()->setOptOut(optOut); }
void LifeCycleServices::analyticsTrackEvent(const QString &category, const QString &action, const QString &label)
{
    AnalyticsTracker::shared()->trackEvent(category, action, label);
    // Dispatched after every single event, so that none waits in the tracker for a later one to
    // send it along.
    AnalyticsTracker::shared()->dispatch();
}
