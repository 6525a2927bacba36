#pragma once

#include "platform/DelegateRef.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <memory>

// One ad of network B: what it shows (`properties`: "title", "desc", "img") and where its
// impression, click and landing page are. Ads are told apart by identity.
class AdNetworkBData {
public:
    QVariantMap properties;
    QUrl impression;
    QUrl click;
    QUrl landing;

private:
    friend class AdNetworkBNativeLoader;
    QList<QPointer<QWidget>> m_countedViews;
};

using AdNetworkBDataPtr = std::shared_ptr<AdNetworkBData>;

// Hears the batches of a network-B loader.
class AdNetworkBNativeDelegate {
public:
    virtual ~AdNetworkBNativeDelegate() = default;
    virtual void nativeAdSuccessToLoad(const QList<AdNetworkBDataPtr> &ads) { Q_UNUSED(ads) }
    virtual void nativeAdFailToLoad(const Error &error) { Q_UNUSED(error) }
};

// The native-ad loader of network B, served by the ad feed: a load asks for a count of ads and
// delivers a batch (possibly empty) on the main thread. Attaching an ad to a view counts one
// impression per ad and view; a click is reported and opens the ad's landing page.
class AdNetworkBNativeLoader : public QObject {
    Q_OBJECT
public:
    AdNetworkBNativeLoader(const QString &appId, const QString &placementId, QObject *parent = nullptr);
    ~AdNetworkBNativeLoader() override;

    QString appKey() const { return m_appId; }
    QString placementId() const { return m_placementId; }
    void setNativeDelegate(AdNetworkBNativeDelegate *delegate) { m_delegate = delegate; }
    // The screen the landing pages belong to; the desktop opens them in the browser.
    QObject *controller() const { return m_controller; }
    void setController(QObject *controller) { m_controller = controller; }

    void loadAd(int count);
    void attachAd(const AdNetworkBDataPtr &ad, QWidget *view);
    void clickAd(const AdNetworkBDataPtr &ad);

private:
    QString m_appId;
    QString m_placementId;
    DelegateRef<AdNetworkBNativeDelegate> m_delegate;
    QPointer<QObject> m_controller;
};
