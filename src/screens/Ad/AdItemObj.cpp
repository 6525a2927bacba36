/*
 * Holds the full-screen ad of one mediation key from construction until it is cleared.
 * Construction takes the ad from the shared manager and subscribes to the status notification; the
 * last status received for the key then decides whether the ad may be shown. The delegate
 * callbacks record whether it is on screen, which clearing uses to decide if it must be cancelled.
 */
#include "screens/Ad/AdItemObj.h"

#include "platform/AdMediationFullScreenManager.h"
#include "platform/NotificationCenter.h"

AdItemObj::AdItemObj(const QString &adkey, QObject *rootViewCtl, bool isVideo, QObject *parent)
    : QObject(parent), m_isVideo(isVideo), m_adkey(adkey), m_rootViewCtl(rootViewCtl)
{
    start();
}

AdItemObj::~AdItemObj()
{
    stopObserving();
    if (m_interstitial) {
        m_interstitial->setDelegate(nullptr);
        m_interstitial->setBrowserDelegate(nullptr);
    }
    if (!m_adkey.isEmpty()) {
        AdMediationFullScreenManager *manager = AdMediationFullScreenManager::sharedManager();
        // The manager has separate calls for video and other ads, so the removal has to match the
        // one start() used to take the ad.
        if (m_isVideo)
            manager->removeVideoAdForKey(m_adkey);
        else
            manager->removeAdForKey(m_adkey);
    }
    m_interstitial = nullptr;
    m_adkey.clear();
    clearAd();
}

void AdItemObj::start()
{
    // The ad and the observer are guarded separately, so a repeated call adds neither twice, and
    // one made after clearAd takes both again.
    if (!m_interstitial) {
        AdMediationFullScreenManager *manager = AdMediationFullScreenManager::sharedManager();
        m_interstitial = m_isVideo ? manager->videoAdForKey(m_adkey) : manager->adForKey(m_adkey);
        if (m_interstitial) {
            m_interstitial->setDelegate(this);
            m_interstitial->setBrowserDelegate(this);
        }
    }
    if (!m_isaddnotification) {
        m_isaddnotification = true;
        NotificationCenter::defaultCenter().addObserver(this, AdMediationFullScreenAd::statusNotificationName(),
                                                        [this](const Notification &notification) { statusDidChange(notification); });
    }
}

void AdItemObj::stopObserving()
{
    if (!m_isaddnotification)
        return;
    m_isaddnotification = false;
    NotificationCenter::defaultCenter().removeObserver(this, AdMediationFullScreenAd::statusNotificationName());
}

void AdItemObj::statusDidChange(const Notification &notification)
{
    // The notification name is shared by the ads of different keys, so statuses for another key
    // are skipped. A missing status reads as 0, which is not ready.
    const QVariant key = notification.userInfo.value(QStringLiteral("appKey"));
    if (!key.isValid() || key.toString() != m_adkey)
        return;
    m_statue = notification.userInfo.value(QStringLiteral("status")).toInt();
}

bool AdItemObj::isInterstitialReady() const
{
    return m_interstitial && m_statue == 1;
}

bool AdItemObj::presentFullAd()
{
    if (!isInterstitialReady())
        return false;
    m_interstitial->show(false);
    return true;
}

void AdItemObj::clearAd()
{
    stopObserving();
    if (m_interstitial) {
        // With the delegates detached, the dismissal callback cannot arrive during cancel(), which
        // is why m_isShow is reset by hand below.
        m_interstitial->setDelegate(nullptr);
        m_interstitial->setBrowserDelegate(nullptr);
        if (m_isShow)
            m_interstitial->cancel();
        m_interstitial = nullptr;
    }
    m_rootViewCtl = nullptr;
    m_isShow = false;
}

QString AdItemObj::titleByStatusCode(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("轮换中");
    case 1:
        return QStringLiteral("等展示");
    case 2:
        return QStringLiteral("展示中");
    case 3:
        return QStringLiteral("等重启");
    case 4:
        return QStringLiteral("已过期");
    case 5:
        return QStringLiteral("已销毁");
    default:
        return QStringLiteral("未知");
    }
}
