#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <QWidget>

#include "platform/AdMediationAnimationDelegate.h"
#include "platform/AdMediationBanner.h"
#include "platform/AdMediationBrowserDelegate.h"
#include "platform/AdMediationNative.h"
#include "platform/AdMediationSplash.h"

class AdItemObj;
class GDTNativeAdExtended;
class IMNativeExtended;
class QTimer;

// The app's one ad object: holds the ad accounts' key and ids, the presenting controllers, the
// native-ad pool of the ad mediation and the banner container, and hands out the native-ad
// loaders of both ad networks.
//
// The pool is replaced only once at least as many hand-outs as it holds ads have been made since
// it came; until then a pool nobody has been shown is announced again on every refresh tick.
//
// Beside the native ads the centre carries the mediation's banner (shown in the container that
// the thread reader places), a splash ad over a window and a full-screen ad slot. On the tablet
// idiom banners are off until allowed, and the full-screen slot waits until allowed.
class AdCenter : public QObject,
                 public AdMediationNativeDelegate,
                 public AdMediationBannerDelegate,
                 public AdMediationBrowserDelegate,
                 public AdMediationAnimationDelegate,
                 public AdMediationSplashDelegate {
    Q_OBJECT
public:
    // The shared centre, made on first use under a class-wide lock.
    static AdCenter *defaultCenter();
    // Releases the shared centre after releasing its ads; the next defaultCenter() makes a new one.
    static void releaseCenter();

    void setMGLicense(const QString &license);
    QString MGLicenseKey() const { return m_license; }
    void setCellAdsID(const QString &id);
    QString cellAdsID() const { return m_cellAdsID; }
    void setWebAdsID(const QString &id);
    QString webAdsID() const { return m_webAdsID; }
    void setGdtAppId(const QString &id);
    QString gdtAppId() const { return m_gdtAppId; }
    void setGdtCellAdsId(const QString &id);
    QString gdtCellAdsId() const { return m_gdtCellAdsId; }
    void setGdtWebAdsId(const QString &id);
    QString gdtWebAdsId() const { return m_gdtWebAdsId; }

    // The controllers from which ads present their screens (first choice, then the app's root).
    void setRootViewController(QObject *controller);
    QObject *adRootViewController() const { return m_rootViewController; }
    void setAppRootViewController(QObject *controller);
    QObject *adAppRootViewController() const { return m_appRootViewController; }

    // Once, and only with a presenting controller: sets the native loader up and empties the
    // pool and the shown list.
    void initMoGoNativeAds();
    // Lets go of the native loader: empties the pool and the shown list and announces it.
    void clearMogoNativeAds();
    void endMogoNativeAds();
    bool isLoadNativeAds() const { return m_nativeLoaded; }
    bool isNativeLoading() const { return m_isNativeLoading; }
    // Starts the native refresh: a repeating 60 s timer that also fires at once; a second call
    // while it runs does nothing.
    void load();
    void startAdsUpdate();
    void stopAdsUpdate();
    bool isNativeRefreshRunning() const { return m_nativeLoadTimer != nullptr; }
    // What a refresh tick does.
    void loadAdTimeHandle();
    // Asks for a new batch unless one is on its way or the pool has not been shown enough.
    void loadNativeAds();

    // The pooled ad for `index` (modulo the pool's size), recorded as shown; null with an empty
    // pool, which asks for a batch.
    AdMediationNativeInfoPtr getNativeAdForIndex(int index);
    // The next pooled ad in rotation (not recorded as shown); null with an empty pool, which asks
    // for a batch.
    AdMediationNativeInfoPtr getAbleShowNativeAd();
    bool nativeAdReady() const { return !m_nativeInfoAds.isEmpty(); }
    QList<AdMediationNativeInfoPtr> nativeInfoAds() const { return m_nativeInfoAds; }
    QList<AdMediationNativeInfoPtr> didShowNativeInfoAds() const { return m_didShowNativeInfoAds; }
    // Nothing to drop: the pool is small and replaced by the refresh.
    void removeAllNative_AD() {}
    void clearMemory() {}

    void requestNativeAdSuccess(const QList<AdMediationNativeInfoPtr> &ads) override;
    void requestNativeAdFail(int code) override;
    QObject *viewControllerForPresentingModalView() override;
    // Banners wait for an explicit request; the app never makes one at start.
    void startAdRequest();

    // ---- banner
    void enableMG(bool enable) { m_enableMG = enable; }
    bool isMGEnabled() const { return m_enableMG; }
    void setMGSize(int width, int height) { m_sizeMG = QSize(width, height); }
    bool ipadDisableBanner() const { return m_ipadDisableBanner; }
    void setIpadDisableBanner(bool disable) { m_ipadDisableBanner = disable; }
    QSize requestAdOfSize() const { return m_sizeMG; }
    QSize bgSizeMG() const { return m_bgSize; }
    // The mediation's banner type for the size asked of it.
    int MGRequestViewType() const;
    static int MGRequestViewType(const QSize &size);
    // Cancels pending requests and runs the banner and the full-screen request at once.
    void MGRequestAd();
    void private_MGRequestAd();
    void private_MGFullRequestAd();
    AdMediationBanner *MGView() const { return m_MGView; }
    bool MGLoad() const { return m_bannerLoaded; }
    // 0 at start, 1 once a banner was placed in the container, -1 once the container was taken
    // off its view. Shared by the process.
    static int bannerState();

    // The banner container, read under the centre's lock.
    QWidget *getContainerView();
    QSize getContainerViewSize();
    // A banner has been received and sits in a view.
    bool isLoadAd() const;
    // A banner has been received.
    bool isHaveAdOk() const { return m_bannerLoaded; }
    // Places a received banner (type 0) in the container, centred at its bottom.
    bool showAD(QWidget *view, int adType);
    void delay_postGetAdMessage();
    void postGetAdMessage();
    void postRemoveAdMessage(int value);
    void releaesMGBannerAd();
    void releaesAllMG();
    void onClickDelayRemoveAd() {}

    void bannerDidStartRequest(AdMediationBanner *banner) override;
    void bannerDidReceiveAd(AdMediationBanner *banner) override;
    void bannerDidFailToReceiveAd(AdMediationBanner *banner, const Error &error) override;
    void bannerDidClick(AdMediationBanner *banner) override;
    void bannerDidClose(AdMediationBanner *banner) override;
    bool shouldAlertQAView(AdMediationBanner *) override { return false; }
    void browserWillPresent() override;
    void browserDidPresent() override;
    void browserWillClose() override;
    void browserDidClose() override;
    void browserShare() override { onClickDelayRemoveAd(); }

    // ---- splash
    void showSplashAd(QWidget *window);
    AdMediationSplash *splashAds() const { return m_splashAds; }
    QObject *splashPresentingViewController() override { return m_rootViewController; }
    QString splashLaunchImageName(bool landscape) override;

    // ---- full-screen slot
    void enableMGFULLAD(bool enable) { m_MGFULLAD = enable; }
    bool MGFULLAD() const { return m_MGFULLAD; }
    AdItemObj *mFullAd() const { return m_mFullAd; }
    // Takes `slot` (the centre owns it), dropping a previous one.
    void setMFullAd(AdItemObj *slot);
    bool isInterstitialReady() const;
    void stopInterstitial();
    bool presentFullAd();
    void removeFullAd();

    // A new ad of the first ad network for list cells (type 0) or thread pages (other types); null
    // when that id has fewer than two characters. The caller owns it.
    IMNativeExtended *getNativeAdsForType(int type) const;
    // A new loader of the second ad network for list cells (type 0) or thread pages (other
    // types), not yet loading; null without that network's app id or with a placement id of at
    // most one character. The caller owns it.
    GDTNativeAdExtended *getGDTNativeAdsForType(int type) const;

    // Ends every ad; a container that sits in a view is taken off it, and the removal announced.
    void releaseAd();

private:
    AdCenter();
    ~AdCenter() override;

    QString m_license;
    QString m_cellAdsID;
    QString m_webAdsID;
    QString m_gdtAppId;
    QString m_gdtCellAdsId;
    QString m_gdtWebAdsId;
    QPointer<QObject> m_rootViewController;
    QPointer<QObject> m_appRootViewController;

    bool m_nativeLoaded = false;
    bool m_isNativeLoading = false;
    // The pool and the shown list exist from the first set-up or batch on.
    bool m_hasPool = false;
    QList<AdMediationNativeInfoPtr> m_nativeInfoAds;
    QList<AdMediationNativeInfoPtr> m_didShowNativeInfoAds;
    QTimer *m_nativeLoadTimer = nullptr;

    bool m_enableMG = true;
    QSize m_sizeMG;
    QSize m_bgSize;
    QPointer<QWidget> m_containerView;
    QPointer<AdMediationBanner> m_MGView;
    QPointer<AdMediationSplash> m_splashAds;
    bool m_bannerLoaded = false;
    bool m_MGFULLAD = false;
    bool m_ipadDisableBanner = false;
    AdItemObj *m_mFullAd = nullptr;
    QMutex m_containerLock;
};
