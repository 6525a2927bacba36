#pragma once

#include "platform/AdMediationBrowserDelegate.h"
#include "platform/AdMediationFullScreenAd.h"

#include <QObject>
#include <QPointer>
#include <QString>

struct Notification;

// The full-screen ad slot of one ad-mediation key: takes the mediation's full-screen ad for the
// key, follows the statuses the mediation posts for that key and shows the ad once it is ready
// (status 1).
class AdItemObj : public QObject, public AdMediationFullScreenDelegate, public AdMediationBrowserDelegate {
    Q_OBJECT
public:
    AdItemObj(const QString &adkey, QObject *rootViewCtl, bool isVideo = false, QObject *parent = nullptr);
    ~AdItemObj() override;

    // Takes the key's ad from the mediation once and follows its statuses.
    void start();
    // Stops following the statuses and lets go of the ad (taking it off the screen when shown).
    void clearAd();
    void statusDidChange(const Notification &notification);
    bool isInterstitialReady() const;
    bool presentFullAd();
    void stopInterstitial() { clearAd(); }
    static QString titleByStatusCode(int code);

    QString adkey() const { return m_adkey; }
    QObject *rootViewCtl() const { return m_rootViewCtl; }
    void setRootViewCtl(QObject *controller) { m_rootViewCtl = controller; }
    AdMediationFullScreenAd *interstitial() const { return m_interstitial; }
    bool isShow() const { return m_isShow; }
    bool isVideo() const { return m_isVideo; }
    int statue() const { return m_statue; }

    QObject *viewControllerForPresentingFullScreenAd() override { return m_rootViewCtl; }
    void fullScreenAdWillPresent() override { m_isShow = true; }
    void fullScreenAdWillPresentModal() override { m_isShow = true; }
    void fullScreenAdDidDismiss() override { m_isShow = false; }
    void fullScreenAdDidDismissModal() override { m_isShow = false; }
    bool fullScreenAdDidExpire() override { return true; }
    bool fullScreenAdCloseButtonTapped() override { return true; }

private:
    void stopObserving();

    QPointer<AdMediationFullScreenAd> m_interstitial;
    bool m_isaddnotification = false;
    bool m_isShow = false;
    bool m_isVideo = false;
    QString m_adkey;
    QPointer<QObject> m_rootViewCtl;
    int m_statue = -1;
};
