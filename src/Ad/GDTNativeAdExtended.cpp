#include "GDTNativeAdExtended.h"

#include <QTimer>

namespace {
constexpr int kReloadMs = 90 * 1000;
}

GDTNativeAdExtended::GDTNativeAdExtended(const QString &appKey, const QString &placementId, int type, QObject *parent)
    : QObject(parent), m_appKey(appKey), m_placementId(placementId), m_type(type)
{
}

GDTNativeAdExtended::~GDTNativeAdExtended() = default;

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
    delete m_loadTimer;
    m_loadTimer = nullptr;
}

void GDTNativeAdExtended::clickAd(const QVariantMap &ad)
{
    // The click report goes to the network's stand-in once it exists.
    if (m_nativeAdDataArray.size() > 1)
        m_nativeAdDataArray.removeOne(ad);
}

void GDTNativeAdExtended::loadAdTimeHandle()
{
    // The network's stand-in answers loads with batches; it comes with the advertising
    // subsystem, so nothing is asked yet.
}
