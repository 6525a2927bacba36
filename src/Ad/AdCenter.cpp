#include "AdCenter.h"

#include "DeviceProfile.h"
#include "GDTNativeAdExtended.h"
#include "NotificationCenter.h"

#include <QMutexLocker>
#include <QTimer>
#include <QWidget>

namespace {
const QString kNativeAdsLoadFinished = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
const QString kAdRemove = QStringLiteral("__AD_GET_REMOVE_NOTIFICATION__");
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
    // Banner sizes of the tablet idiom, which is the one the app answers as.
    m_bgSize = DeviceProfile::isiPad() ? QSize(702, 110) : QSize(320, 50);
    m_containerView = new QWidget;
    m_containerView->setObjectName(QStringLiteral("adContainerView"));
    m_containerView->resize(m_bgSize);
    m_containerView->setAttribute(Qt::WA_TranslucentBackground);
}

AdCenter::~AdCenter()
{
    stopAdsUpdate();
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
    // The mediation's native loader is set up here with the key once its stand-in exists.
    m_didShowNativeInfoAds.clear();
    m_nativeInfoAds.clear();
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
    connect(m_nativeLoadTimer, &QTimer::timeout, this, &AdCenter::loadNativeAds);
    m_nativeLoadTimer->start();
    loadNativeAds();
}

void AdCenter::stopAdsUpdate()
{
    delete m_nativeLoadTimer;
    m_nativeLoadTimer = nullptr;
}

void AdCenter::loadNativeAds()
{
    // A batch is asked of the mediation's native loader; its stand-in (ads from the configured
    // feed) comes with the advertising subsystem, so no batch is asked for and the pool stays
    // empty.
}

void AdCenter::clearMogoNativeAds()
{
    m_nativeInfoAds.clear();
    m_didShowNativeInfoAds.clear();
    NotificationCenter::defaultCenter().postNotification(kNativeAdsLoadFinished);
    m_isNativeLoading = false;
    m_nativeLoaded = false;
}

void AdCenter::startAdRequest()
{
}

QWidget *AdCenter::getContainerView()
{
    QMutexLocker locker(&m_containerLock);
    return m_containerView;
}

bool AdCenter::isLoadAd() const
{
    // No banner is received before banners are asked for.
    return m_bannerLoaded && m_containerView && m_containerView->parentWidget();
}

GDTNativeAdExtended *AdCenter::getGDTNativeAdsForType(int type) const
{
    if (m_gdtAppId.isNull())
        return nullptr;
    const QString placementId = type == 0 ? m_gdtCellAdsId : m_gdtWebAdsId;
    if (!isUsableId(placementId))
        return nullptr;
    return new GDTNativeAdExtended(m_gdtAppId, placementId, type);
}

void AdCenter::releaseAd()
{
    stopAdsUpdate();
    clearMogoNativeAds();
    m_bannerLoaded = false;
    QWidget *container = getContainerView();
    if (container && container->parentWidget()) {
        container->hide();
        container->setParent(nullptr);
        NotificationCenter::defaultCenter().postNotification(kAdRemove, -1);
    }
}
