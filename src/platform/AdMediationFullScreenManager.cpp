/*
 * Hands out full-screen ads by app key, keeping plain and video ads in separate tables so that one
 * key can have both. The four public ad methods only pick the table; adFor() and remove() do the
 * work on the weak pointers stored there.
 */
#include "platform/AdMediationFullScreenManager.h"

#include "platform/AdMediationFullScreenAd.h"

#include <QCoreApplication>

AdMediationFullScreenManager *AdMediationFullScreenManager::sharedManager()
{
    static AdMediationFullScreenManager *manager = [] {
        auto *made = new AdMediationFullScreenManager;
        // Goes with the application, and its ads with it.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return manager;
}

AdMediationFullScreenAd *AdMediationFullScreenManager::adForKey(const QString &appKey)
{
    return adFor(appKey, false);
}

AdMediationFullScreenAd *AdMediationFullScreenManager::videoAdForKey(const QString &appKey)
{
    return adFor(appKey, true);
}

void AdMediationFullScreenManager::removeAdForKey(const QString &appKey)
{
    remove(appKey, false);
}

void AdMediationFullScreenManager::removeVideoAdForKey(const QString &appKey)
{
    remove(appKey, true);
}

bool AdMediationFullScreenManager::holdsAdForKey(const QString &appKey, bool video) const
{
    // value() looks without inserting, so asking about an unknown key leaves no empty entry
    // behind.
    return !(video ? m_videoAds : m_ads).value(appKey).isNull();
}

AdMediationFullScreenAd *AdMediationFullScreenManager::adFor(const QString &appKey, bool video)
{
    if (appKey.isEmpty())
        return nullptr;
    auto &ads = video ? m_videoAds : m_ads;
    // A new key and an ad destroyed elsewhere both read as null here, and both get a fresh ad.
    QPointer<AdMediationFullScreenAd> &ad = ads[appKey];
    if (!ad)
        ad = new AdMediationFullScreenAd(appKey, video, this);
    return ad;
}

void AdMediationFullScreenManager::remove(const QString &appKey, bool video)
{
    // The entry goes first, so a demand made before the deferred deletion runs gets a new ad.
    QPointer<AdMediationFullScreenAd> ad = (video ? m_videoAds : m_ads).take(appKey);
    if (ad) {
        ad->cancel();
        ad->deleteLater();
    }
}
