#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <QWidget>

#include "AdMediationNative.h"

class GDTNativeAdExtended;
class IMNativeExtended;
class QTimer;

// The app's one ad object: holds the ad accounts' key and ids, the presenting controllers, the
// native-ad pool of the ad mediation and the banner container, and hands out the native-ad
// loaders of both ad networks.
//
// The pool is replaced only once at least as many hand-outs as it holds ads have been made since
// it came; until then a pool nobody has been shown is announced again on every refresh tick.
class AdCenter : public QObject, public AdMediationNativeDelegate {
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

    // The banner container, read under the centre's lock.
    QWidget *getContainerView();
    // A banner has been received and sits in a view.
    bool isLoadAd() const;

    // A new ad of the first ad network for list cells (type 0) or thread pages (other types); null
    // when that id has fewer than two characters. The caller owns it.
    IMNativeExtended *getNativeAdsForType(int type) const;
    // A new loader of the second ad network for list cells (type 0) or thread pages (other
    // types), not yet loading; null without that network's app id or with a placement id of at
    // most one character. The caller owns it.
    GDTNativeAdExtended *getGDTNativeAdsForType(int type) const;

    // Ends every ad: the native pool, and a shown banner container is taken off its view (and
    // the removal announced).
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

    QSize m_bgSize;
    QPointer<QWidget> m_containerView;
    bool m_bannerLoaded = false;
    QMutex m_containerLock;
};
