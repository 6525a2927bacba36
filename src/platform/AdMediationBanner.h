#pragma once

#include "platform/AdMediationAnimationDelegate.h"
#include "platform/AdMediationBrowserDelegate.h"
#include "platform/DelegateRef.h"
#include "platform/Error.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class AdMediationBanner;
class WebImageOperation;

// Hears a banner of the ad mediation, on the main thread.
class AdMediationBannerDelegate {
public:
    virtual ~AdMediationBannerDelegate() = default;
    virtual void bannerDidStartRequest(AdMediationBanner *banner) { Q_UNUSED(banner) }
    virtual void bannerDidReceiveAd(AdMediationBanner *banner) { Q_UNUSED(banner) }
    virtual void bannerDidFailToReceiveAd(AdMediationBanner *banner, const Error &error) { Q_UNUSED(banner) Q_UNUSED(error) }
    virtual void bannerDidClick(AdMediationBanner *banner) { Q_UNUSED(banner) }
    virtual void bannerDidClose(AdMediationBanner *banner) { Q_UNUSED(banner) }
    // Whether the mediation may show its own question view; the app never lets it.
    virtual bool shouldAlertQAView(AdMediationBanner *banner) { Q_UNUSED(banner) return false; }
    virtual QObject *viewControllerForPresentingModalView() { return nullptr; }
};

// A banner of the ad mediation, served by the ad feed's "/mg/banner" with the app key and the
// banner type: a picture with a link. The request starts once control is back in the event loop
// after the banner is made (so its delegates can be set first); the banner counts as received
// when its picture has arrived. With auto-scaling the banner takes the feed's size, scaled down
// to its own width when wider. A click reports the click and opens the link in the desktop
// browser (web addresses only) with the browser steps around it.
class AdMediationBanner : public QWidget {
    Q_OBJECT
public:
    AdMediationBanner(const QString &appKey, int bannerType, AdMediationBannerDelegate *delegate, bool autoScale,
                      QWidget *parent = nullptr);
    ~AdMediationBanner() override;

    QString appKey() const { return m_appKey; }
    int bannerType() const { return m_bannerType; }
    AdMediationBannerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AdMediationBannerDelegate *delegate) { m_delegate = delegate; }
    AdMediationBrowserDelegate *browserDelegate() const { return m_browserDelegate.get(); }
    void setBrowserDelegate(AdMediationBrowserDelegate *delegate) { m_browserDelegate = delegate; }
    AdMediationAnimationDelegate *animationDelegate() const { return m_animationDelegate.get(); }
    void setAnimationDelegate(AdMediationAnimationDelegate *delegate) { m_animationDelegate = delegate; }
    int viewPointType() const { return m_viewPointType; }
    void setViewPointType(int type) { m_viewPointType = type; }

    bool hasAd() const { return !m_picture.isNull(); }
    QPixmap picture() const { return m_picture; }
    QUrl link() const { return m_link; }
    // What a click does: reports it, tells the delegate and opens the link.
    void click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void requestAd();
    void fail(const Error &error);

    QString m_appKey;
    int m_bannerType = 0;
    bool m_autoScale = false;
    int m_viewPointType = 0;
    DelegateRef<AdMediationBannerDelegate> m_delegate;
    DelegateRef<AdMediationBrowserDelegate> m_browserDelegate;
    DelegateRef<AdMediationAnimationDelegate> m_animationDelegate;
    QPixmap m_picture;
    QUrl m_link;
    QUrl m_clickTracking;
    std::shared_ptr<WebImageOperation> m_pictureLoad;
};
