#pragma once

#include "platform/DelegateRef.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <memory>

// One native ad of the ad mediation: what it shows (`contextDic`: "title", "desc", "iconUrl",
// "imageUrl", "linkUrl", "pname") and where its impression and click are reported. Attaching it to
// a view counts one impression per ad and view; a click is reported each time. Ads are told apart
// by identity.
class AdMediationNativeInfo {
public:
    QVariantMap contextDic;
    QUrl impression;
    QUrl click;

    void attachToView(QWidget *view);
    void clickAd();

private:
    QList<QPointer<QWidget>> m_countedViews;
};

using AdMediationNativeInfoPtr = std::shared_ptr<AdMediationNativeInfo>;

// Hears the answers of the mediation's native loader, always on the main thread.
class AdMediationNativeDelegate {
public:
    virtual ~AdMediationNativeDelegate() = default;
    virtual void requestNativeAdSuccess(const QList<AdMediationNativeInfoPtr> &ads) = 0;
    virtual void requestNativeAdFail(int code) = 0;
    // The screen the ads' own screens would be shown from.
    virtual QObject *viewControllerForPresentingModalView() { return nullptr; }
};

// The mediation's one native loader, served by the ad feed's "/mg/native" with the app key and
// the native kind: a load delivers a batch of info objects or a failure code (the feed's own
// "error" number; -1 when the feed cannot be reached or answers no batch).
class AdMediationNativeLoader : public QObject {
    Q_OBJECT
public:
    // The native kind of the tablet idiom and of the others.
    static constexpr int kTabletNativeType = 308;
    static constexpr int kPhoneNativeType = 108;

    // The source name the mediation gives the ads that network B serves.
    static QString networkBSourceName() { return QStringLiteral("netb"); }

    static AdMediationNativeLoader *sharedLoader();

    void setUp(const QString &appKey, AdMediationNativeDelegate *delegate, int nativeType);
    QString appKey() const { return m_appKey; }
    int nativeType() const { return m_nativeType; }
    AdMediationNativeDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AdMediationNativeDelegate *delegate) { m_delegate = delegate; }

    // Asks the feed for a batch; the delegate at the time of the answer hears of it.
    void loadAd();

private:
    AdMediationNativeLoader() = default;
    QString m_appKey;
    int m_nativeType = kTabletNativeType;
    DelegateRef<AdMediationNativeDelegate> m_delegate;
};
