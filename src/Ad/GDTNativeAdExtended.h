#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QTimer;

// The native-ad loader of the second ad network: reloads on its own timer and holds the last
// batch of ads, each a properties dictionary ("img" picture address, "title", "desc").
//
// First form: the timer and the batch. The network's stand-in (ads from the configured feed)
// comes with the advertising subsystem; until then a load brings nothing and the batch stays
// empty, so holders show no ad.
class GDTNativeAdExtended : public QObject {
    Q_OBJECT
public:
    GDTNativeAdExtended(const QString &appKey, const QString &placementId, int type, QObject *parent = nullptr);
    ~GDTNativeAdExtended() override;

    QString appKey() const { return m_appKey; }
    QString placementId() const { return m_placementId; }
    int type() const { return m_type; }

    bool isReady() const { return !m_nativeAdDataArray.isEmpty(); }
    // Starts the 90 s reload timer and fires it at once; nothing while it runs.
    void startAdsUpdate();
    void stopAdsUpdate();
    bool isUpdating() const { return m_loadTimer != nullptr; }
    QList<QVariantMap> nativeAdDataArray() const { return m_nativeAdDataArray; }
    // Reports a click on an ad and drops it from the batch unless it is the only one.
    void clickAd(const QVariantMap &ad);

private:
    void loadAdTimeHandle();

    QString m_appKey;
    QString m_placementId;
    int m_type = 0;
    QTimer *m_loadTimer = nullptr;
    QList<QVariantMap> m_nativeAdDataArray;
};
