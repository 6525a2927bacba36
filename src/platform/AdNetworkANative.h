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

class AdNetworkANative;

// Hears the loads of a network-A ad.
class AdNetworkANativeDelegate {
public:
    virtual ~AdNetworkANativeDelegate() = default;
    virtual void nativeAdDidFinishLoading(AdNetworkANative *ad) { Q_UNUSED(ad) }
    virtual void nativeAdDidFailWithError(AdNetworkANative *ad, const Error &error) { Q_UNUSED(ad) Q_UNUSED(error) }
};

// One native ad of network A, served by the ad feed: each load brings a new ad whose content is
// a text (meant to hold a JSON object), with its impression and click addresses. Attaching the ad
// to a view counts one impression per ad and view; a click is reported to the click address.
class AdNetworkANative : public QObject {
    Q_OBJECT
public:
    explicit AdNetworkANative(const QString &adId, QObject *parent = nullptr);
    ~AdNetworkANative() override;

    QString adId() const { return m_adId; }
    void setNativeDelegate(AdNetworkANativeDelegate *delegate) { m_delegate = delegate; }
    AdNetworkANativeDelegate *nativeDelegate() const { return m_delegate.get(); }

    // Asks the feed for an ad; the delegate hears of it on the main thread.
    void loadAd();
    // The current ad's content text; null before the first load.
    QString content() const { return m_content; }
    void attachToView(QWidget *view);
    void detachFromView();
    QWidget *attachedView() const { return m_view; }
    void reportAdClick(const QVariantMap &params);

private:
    QString m_adId;
    DelegateRef<AdNetworkANativeDelegate> m_delegate;
    QString m_content;
    QUrl m_impression;
    QUrl m_click;
    QPointer<QWidget> m_view;
    QList<QPointer<QWidget>> m_countedViews;
};
