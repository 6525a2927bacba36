/*
 * Keeps a pool of native ads from the shared mediation loader, hands them out, and makes ad
 * objects for two networks from the stored ids. A repeating timer drives loadNativeAds(), which
 * sets the loader up once a presenting controller is known and asks for a batch when the pool is
 * empty or shown enough. The answer returns through requestNativeAdSuccess() or
 * requestNativeAdFail(), and a notification tells observers to read the pool again. The licence is
 * passed on only at set-up, so it has to be set before the first tick. The file's mutex covers
 * only the making and releasing of the shared centre, not the pool.
 */
#include "screens/Ad/AdCenter.h"

#include "platform/AppLog.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "foundation/Common/Utility.h"
#include "screens/Ad/AdItemObj.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "screens/Ad/IMNativeExtended.h"
#include "platform/NotificationCenter.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTimer>
#include <QWidget>

namespace {
const QString kNativeAdsLoadFinished = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
constexpr int kNativeRefreshMs = 60 * 1000;

QMutex g_sharedLock;
AdCenter *g_shared = nullptr;

// Ids of one character or none are taken as unset.
bool isUsableId(const QString &id)
{
    return id.size() >= 2;
}
} // namespace

AdCenter *AdCenter::defaultCenter()
{
    QMutexLocker locker(&g_sharedLock);
    if (!g_shared)
        g_shared = new AdCenter;
    return g_shared;
}

void AdCenter::releaseCenter()
{
    AdCenter *center = nullptr;
    {
        // The pointer is taken out under the lock, but the release runs after it: QMutex is not
        // recursive, so a defaultCenter() call made during the release would block. Such a call
        // gets a new centre instead.
        QMutexLocker locker(&g_sharedLock);
        center = g_shared;
        g_shared = nullptr;
    }
    if (!center)
        return;
    center->releaseAd();
    delete center;
}

AdCenter::AdCenter()
{
    // The banner size asked of the mediation, and the container's.
    if (Utility::isiPad()) {
        m_sizeMG = QSize(702, 110);
        m_bgSize = QSize(702, 110);
    } else {
        m_sizeMG = QSize(320, 50);
        // On the larger phones only the container grows, to 375x60 or 414x60; the banner asked for
        // stays 320x50.
        m_bgSize = Utility::isRetain6Device() ? QSize(375, 60) : Utility::isRetain6PlusDevice() ? QSize(414, 60) : QSize(320, 50);
    }
    m_containerView = new QWidget;
    m_containerView->setObjectName(QStringLiteral("adContainerView"));
    m_containerView->resize(m_bgSize);
    m_containerView->setAttribute(Qt::WA_TranslucentBackground);
    m_enableMG = true;
    m_MGFULLAD = false;
    m_ipadDisableBanner = Utility::isiPad();
}

AdCenter::~AdCenter()
{
    DelayedPerform::cancelAll(this);
    stopAdsUpdate();
    delete m_mFullAd;
    // The banner, the splash and the container are held by QPointer, so one already destroyed, for
    // example with its parent view, reads null and the delete does nothing.
    delete m_MGView;
    delete m_splashAds;
    AdMediationNativeLoader *loader = AdMediationNativeLoader::sharedLoader();
    // The loader is shared and may already serve another delegate, so only this centre's own
    // registration is taken back.
    if (loader->delegate() == this)
        loader->setDelegate(nullptr);
    delete m_containerView;
}

void AdCenter::setMGLicense(const QString &license) { m_license = license; }
void AdCenter::setCellAdsID(const QString &id) { m_cellAdsID = id; }
void AdCenter::setWebAdsID(const QString &id) { m_webAdsID = id; }
void AdCenter::setGdtAppId(const QString &id) { m_gdtAppId = id; }
void AdCenter::setGdtCellAdsId(const QString &id) { m_gdtCellAdsId = id; }
void AdCenter::setGdtWebAdsId(const QString &id) { m_gdtWebAdsId = id; }
void AdCenter::setRootViewController(QObject *controller) { m_rootViewController = controller; }
void AdCenter::setAppRootViewController(QObject *controller) { m_appRootViewController = controller; }

void AdCenter::initMoGoNativeAds()
{
    if (m_nativeLoaded || (!m_rootViewController && !m_appRootViewController))
        return;
    const int nativeType = DeviceProfile::isiPad() ? AdMediationNativeLoader::kTabletNativeType
                                                   : AdMediationNativeLoader::kPhoneNativeType;
    AdMediationNativeLoader::sharedLoader()->setUp(m_license, this, nativeType);
    m_didShowNativeInfoAds.clear();
    m_nativeInfoAds.clear();
    m_hasPool = true;
    // Means that the loader is set up, not that ads have arrived. clearMogoNativeAds() resets it,
    // which lets the set-up run again.
    m_nativeLoaded = true;
}

void AdCenter::load()
{
    startAdsUpdate();
}

void AdCenter::startAdsUpdate()
{
    if (m_nativeLoadTimer)
        return;
    m_nativeLoadTimer = new QTimer(this);
    m_nativeLoadTimer->setInterval(kNativeRefreshMs);
    connect(m_nativeLoadTimer, &QTimer::timeout, this, &AdCenter::loadAdTimeHandle);
    m_nativeLoadTimer->start();
    loadAdTimeHandle();
}

void AdCenter::stopAdsUpdate()
{
    delete m_nativeLoadTimer;
    // The null pointer is what startAdsUpdate() and isNativeRefreshRunning() take as stopped.
    m_nativeLoadTimer = nullptr;
}

void AdCenter::loadAdTimeHandle()
{
    loadNativeAds();
}

void AdCenter::loadNativeAds()
{
    if (m_isNativeLoading)
        return;
    if (!AdMediationNativeLoader::sharedLoader()->delegate()) {
        // A successful set-up falls through to the request below in the same call. Without a
        // controller nothing is set up, and a later tick tries again.
        initMoGoNativeAds();
    } else if (!m_nativeInfoAds.isEmpty()) {
        const double shown = m_didShowNativeInfoAds.size();
        // With 10 ads pooled, 4 hand-outs give 4/14, about 0.29, and the pool stays; 10 give 10/20
        // = 0.5 and a new batch is asked for. Handing out the same ad twice counts twice.
        const double share = shown / (m_nativeInfoAds.size() + shown);
        if (share < 0.5) {
            qCInfo(lcMolan).noquote() << QString::asprintf("NATIVE AD SHOW RATE:%f <0.5", share);
            // A pool nobody has seen yet is announced again, for lists that missed it.
            if (m_didShowNativeInfoAds.isEmpty())
                NotificationCenter::defaultCenter().postNotification(kNativeAdsLoadFinished);
            return;
        }
    }
    if (m_nativeLoaded && !m_isNativeLoading) {
        qCInfo(lcMolan).noquote() << QStringLiteral("NATIVE AD WILL LOAD.");
        // Set before the call, so that an answer arriving within loadAd() can clear it and is not
        // overwritten.
        m_isNativeLoading = true;
        AdMediationNativeLoader::sharedLoader()->loadAd();
    }
}

void AdCenter::requestNativeAdSuccess(const QList<AdMediationNativeInfoPtr> &ads)
{
    m_isNativeLoading = false;
    if (m_hasPool) {
        // An empty batch replaces the pool too; the next tick then skips the share test and asks
        // again.
        m_nativeInfoAds = ads;
        m_didShowNativeInfoAds.clear();
    } else {
        m_nativeInfoAds = ads;
        m_hasPool = true;
    }
    NotificationCenter::defaultCenter().postNotification(kNativeAdsLoadFinished);
}

void AdCenter::requestNativeAdFail(int code)
{
    // The pool stays as it was, and clearing the flag lets a later tick ask again.
    m_isNativeLoading = false;
    qCInfo(lcMolan).noquote() << QStringLiteral("requestNativeAdFail:%1").arg(code);
}

QObject *AdCenter::viewControllerForPresentingModalView()
{
    // Both are QPointers, so a destroyed first choice falls back to the app's root, and the result
    // is null when neither exists.
    return m_rootViewController ? m_rootViewController.data() : m_appRootViewController.data();
}

AdMediationNativeInfoPtr AdCenter::getNativeAdForIndex(int index)
{
    if (m_nativeInfoAds.isEmpty()) {
        loadNativeAds();
        return nullptr;
    }
    const qsizetype size = m_nativeInfoAds.size();
    // A negative index still lands inside the pool.
    const qsizetype at = ((index % size) + size) % size;
    AdMediationNativeInfoPtr ad = m_nativeInfoAds.at(at);
    // This list feeds the share in loadNativeAds(), so each hand-out brings the next batch closer.
    m_didShowNativeInfoAds << ad;
    return ad;
}

AdMediationNativeInfoPtr AdCenter::getAbleShowNativeAd()
{
    if (m_nativeInfoAds.isEmpty()) {
        loadNativeAds();
        return nullptr;
    }
    AdMediationNativeInfoPtr ad = m_nativeInfoAds.takeFirst();
    // A pool of A, B, C gives A and becomes B, C, A. This also shifts which ad
    // getNativeAdForIndex() finds at an index.
    m_nativeInfoAds << ad;
    return ad;
}

void AdCenter::clearMogoNativeAds()
{
    AdMediationNativeLoader *loader = AdMediationNativeLoader::sharedLoader();
    if (loader->delegate() == this)
        loader->setDelegate(nullptr);
    m_nativeInfoAds.clear();
    m_didShowNativeInfoAds.clear();
    // Posted after both lists are emptied, so observers that read the pool find no ads. The
    // refresh timer is left alone: if it runs, a later tick finds no delegate and sets the loader
    // up again, so call stopAdsUpdate() as well to end the ads.
    NotificationCenter::defaultCenter().postNotification(kNativeAdsLoadFinished);
    m_isNativeLoading = false;
    m_nativeLoaded = false;
}

void AdCenter::endMogoNativeAds()
{
    clearMogoNativeAds();
}

IMNativeExtended *AdCenter::getNativeAdsForType(int type) const
{
    // The first network takes its id with each ad; it needs no set-up of its own here.
    const QString id = type == 0 ? m_cellAdsID : m_webAdsID;
    if (!isUsableId(id))
        return nullptr;
    return new IMNativeExtended(id, type);
}

GDTNativeAdExtended *AdCenter::getGDTNativeAdsForType(int type) const
{
    // The app id is only tested for having been set; the two-character rule applies to the
    // placement id.
    if (m_gdtAppId.isNull())
        return nullptr;
    const QString placementId = type == 0 ? m_gdtCellAdsId : m_gdtWebAdsId;
    if (!isUsableId(placementId))
        return nullptr;
    return new GDTNativeAdExtended(m_gdtAppId, placementId, type);
}
