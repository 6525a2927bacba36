#pragma once

#include "platform/AdMediationBrowserDelegate.h"
#include "platform/DelegateRef.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>

class WebImageOperation;

// Hears a full-screen ad of the ad mediation, on the main thread.
class AdMediationFullScreenDelegate {
public:
    virtual ~AdMediationFullScreenDelegate() = default;
    // The controller whose window the ad covers.
    virtual QObject *viewControllerForPresentingFullScreenAd() { return nullptr; }
    virtual void fullScreenAdWillPresent() {}
    virtual void fullScreenAdWillPresentModal() {}
    virtual void fullScreenAdDidDismiss() {}
    virtual void fullScreenAdDidDismissModal() {}
    // Whether an expired ad may be dropped.
    virtual bool fullScreenAdDidExpire() { return false; }
    // Whether the close button may close the ad.
    virtual bool fullScreenAdCloseButtonTapped() { return false; }
    virtual void fullScreenAdClosed() {}
    virtual void fullScreenAdSetUpFinished() {}
    virtual void fullScreenAdAllManualRefreshesFailed() {}
};

// One full-screen ad of the ad mediation for an app key, handed out by
// AdMediationFullScreenManager and served by the ad feed's "/mg/interstitial": a picture with a
// link, and the statuses the ad goes through. Each status is posted, in the feed's order and after
// the feed's delay, as statusNotificationName() with the userInfo "appKey" and "status" (a status
// may name another key: the notification is shared by every ad). Shown, the ad covers its
// presenting controller's window with an overlay: the picture (a click reports it and opens the
// link, web addresses only) and a close button.
class AdMediationFullScreenAd : public QObject {
    Q_OBJECT
public:
    static QString statusNotificationName() { return QStringLiteral("AdMediationFullScreenStatusNotification"); }
    static constexpr int kDefaultStatusDelayMs = 100;

    AdMediationFullScreenAd(const QString &appKey, bool video, QObject *parent = nullptr);
    ~AdMediationFullScreenAd() override;

    QString appKey() const { return m_appKey; }
    bool isVideo() const { return m_video; }
    AdMediationFullScreenDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AdMediationFullScreenDelegate *delegate) { m_delegate = delegate; }
    AdMediationBrowserDelegate *browserDelegate() const { return m_browserDelegate.get(); }
    void setBrowserDelegate(AdMediationBrowserDelegate *delegate) { m_browserDelegate = delegate; }

    bool hasPicture() const { return !m_picture.isNull(); }
    QUrl link() const { return m_link; }
    // Covers the presenting controller's window (or the active window) with the ad; nothing
    // before the picture has arrived or while shown.
    void show(bool animated);
    // Takes the ad off the window without asking the delegate.
    void cancel();
    QWidget *overlay() const { return m_overlay; }
    // What the overlay's close button does.
    void closeButtonTapped();
    // What a click on the picture does.
    void click();

private:
    void load();
    void postNextStatus();
    void removeOverlay();

    struct Status {
        QString appKey;
        int status = 0;
        int delayMs = kDefaultStatusDelayMs;
    };

    QString m_appKey;
    bool m_video = false;
    DelegateRef<AdMediationFullScreenDelegate> m_delegate;
    DelegateRef<AdMediationBrowserDelegate> m_browserDelegate;
    QPixmap m_picture;
    QUrl m_link;
    QUrl m_clickTracking;
    QList<Status> m_statuses;
    QPointer<QWidget> m_overlay;
    std::shared_ptr<WebImageOperation> m_pictureLoad;
};
