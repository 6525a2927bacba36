#pragma once

#include "platform/AdNetworkBNative.h"

#include <QList>
#include <QObject>
#include <QString>

class QTimer;

// The native-ad loader of the second ad network with the app's own handling: a 90 s reload
// timer, the last non-empty batch of ads (each read through its `properties`: "title", "desc",
// "img"), a notification when a batch arrives (tagged with the loader's type: 0 list cells, other
// values a thread page), rotation through the batch and clicks that shrink it down to one ad.
class GDTNativeAdExtended : public AdNetworkBNativeLoader, public AdNetworkBNativeDelegate {
    Q_OBJECT
public:
    static constexpr int kReloadMs = 90 * 1000;

    GDTNativeAdExtended(const QString &appKey, const QString &placementId, int type, QObject *parent = nullptr);
    ~GDTNativeAdExtended() override;

    int type() const { return m_type; }
    int loadAdCount() const { return m_loadAdCount; }
    void setLoadAdCount(int count) { m_loadAdCount = count; }
    QList<AdNetworkBDataPtr> nativeAdDataArray() const { return m_nativeAdDataArray; }
    QTimer *loadTimer() const { return m_loadTimer; }

    bool isReady() const { return !m_nativeAdDataArray.isEmpty(); }
    // Starts the reload timer (nothing while one runs) and loads at once.
    void startAdsUpdate();
    void stopAdsUpdate();
    bool isUpdating() const { return m_loadTimer != nullptr; }
    void loadAdTimeHandle();

    // Reports the click (the landing page opens) and drops the ad from the batch unless it is
    // the only one.
    void clickAd(const AdNetworkBDataPtr &ad);
    // The ad after `ad` in the batch, wrapping round; the first for none or an unknown ad; null
    // for an empty batch.
    AdNetworkBDataPtr nextNativeAdData(const AdNetworkBDataPtr &ad) const;

    // A delivered batch; taken in on the main thread whatever thread delivers it.
    void nativeAdSuccessToLoad(const QList<AdNetworkBDataPtr> &ads) override;
    void nativeAdFailToLoad(const Error &error) override;

private:
    void takeInBatch(const QList<AdNetworkBDataPtr> &ads);

    int m_type = 0;
    QTimer *m_loadTimer = nullptr;
    QList<AdNetworkBDataPtr> m_nativeAdDataArray;
    int m_loadAdCount = 1;
};
