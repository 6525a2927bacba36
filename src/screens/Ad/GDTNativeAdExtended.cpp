/*
 * Keeps a batch of native ads fresh for list cells or a thread page. A timer asks the network for
 * ads, a delivery is moved to the main thread if needed, and a non-empty one replaces the batch
 * and is announced by two notifications. Holders then step through the batch, and clicks shrink
 * it.
 */
#include "screens/Ad/GDTNativeAdExtended.h"

#include "platform/AppLog.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>
#include <QTimer>

namespace {
const QString kLoadFinished = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED__");
const QString kLoadFinishedNotification = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
} // namespace

GDTNativeAdExtended::GDTNativeAdExtended(const QString &appKey, const QString &placementId, int type, QObject *parent)
    : AdNetworkBNativeLoader(appKey, placementId, parent), m_type(type)
{
    // The loader is its own delegate, so the load callbacks overridden in this class reach it.
    setNativeDelegate(this);
}

GDTNativeAdExtended::~GDTNativeAdExtended()
{
    stopAdsUpdate();
}

void GDTNativeAdExtended::startAdsUpdate()
{
    if (m_loadTimer)
        return;
    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(kReloadMs);
    connect(m_loadTimer, &QTimer::timeout, this, &GDTNativeAdExtended::loadAdTimeHandle);
    m_loadTimer->start();
    loadAdTimeHandle();
}

void GDTNativeAdExtended::stopAdsUpdate()
{
    // Clearing the pointer matters: startAdsUpdate and isUpdating take a non-null timer to mean
    // that updates are running.
    delete m_loadTimer;
    m_loadTimer = nullptr;
}

void GDTNativeAdExtended::loadAdTimeHandle()
{
    loadAd(m_loadAdCount);
}

void GDTNativeAdExtended::nativeAdSuccessToLoad(const QList<AdNetworkBDataPtr> &ads)
{
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        // The batch is captured by value because the caller's list may be gone when the queued
        // call runs. That call runs on the thread this object lives in, and Qt drops it if the
        // object is destroyed first.
        QMetaObject::invokeMethod(this, [this, ads] { takeInBatch(ads); }, Qt::QueuedConnection);
        return;
    }
    takeInBatch(ads);
}

void GDTNativeAdExtended::takeInBatch(const QList<AdNetworkBDataPtr> &ads)
{
    // An empty delivery keeps the ads on show.
    if (ads.isEmpty())
        return;
    // Stored before the posts, so that an observer reading the batch at once finds the new ads.
    m_nativeAdDataArray = ads;
    const QVariantMap info{{QStringLiteral("type"), m_type}};
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(kLoadFinished, QVariant::fromValue<QObject *>(this), info);
    center.postNotification(kLoadFinishedNotification, QVariant::fromValue<QObject *>(this), info);
}

void GDTNativeAdExtended::nativeAdFailToLoad(const Error &error)
{
    qCInfo(lcMolan).noquote() << QStringLiteral("gdt native ad failed -errorcode: %1").arg(error.localizedDescription());
}

void GDTNativeAdExtended::clickAd(const AdNetworkBDataPtr &ad)
{
    AdNetworkBNativeLoader::clickAd(ad);
    // A batch of three shrinks to two and then one, and stays there, so isReady() remains true
    // after clicks.
    if (ad && m_nativeAdDataArray.size() > 1)
        m_nativeAdDataArray.removeOne(ad);
}

AdNetworkBDataPtr GDTNativeAdExtended::nextNativeAdData(const AdNetworkBDataPtr &ad) const
{
    const QList<AdNetworkBDataPtr> batch = m_nativeAdDataArray;
    if (batch.isEmpty())
        return nullptr;
    // An ad already clicked away is no longer found and gives -1, which restarts at the first. In
    // a batch of three, the ad at index 2 is followed by (2 + 1) % 3 = 0.
    const qsizetype at = ad ? batch.indexOf(ad) : -1;
    if (at < 0)
        return batch.first();
    return batch.at((at + 1) % batch.size());
}
