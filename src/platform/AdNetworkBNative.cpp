/*
 * Loads batches of ads from the feed and hands them to the delegate as shared objects, which the
 * caller passes back to attachAd() and clickAd(). The loader keeps no list of what it delivered:
 * each ad carries its own addresses and counted views.
 */
#include "platform/AdNetworkBNative.h"

#include "platform/AdFeed.h"
#include "platform/AppLog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonObject>

AdNetworkBNativeLoader::AdNetworkBNativeLoader(const QString &appId, const QString &placementId, QObject *parent)
    : QObject(parent), m_appId(appId), m_placementId(placementId)
{
}

AdNetworkBNativeLoader::~AdNetworkBNativeLoader() = default;

void AdNetworkBNativeLoader::loadAd(int count)
{
    // At least one ad is asked for: a count of 0 or -3 is sent as 1, and 5 stays 5.
    const AdFeed::Query query{{QStringLiteral("app"), m_appId},
                              {QStringLiteral("placement"), m_placementId},
                              {QStringLiteral("count"), QString::number(qMax(1, count))}};
    AdFeed::fetch(this, QStringLiteral("/b/native"), query,
                  [self = QPointer<AdNetworkBNativeLoader>(this)](const QJsonObject &answer, const Error &error) {
                      if (!self)
                          return;
                      // Read when the answer arrives, so a delegate set or replaced during the
                      // load is the one that hears; with none set, the batch is dropped.
                      AdNetworkBNativeDelegate *delegate = self->m_delegate.get();
                      if (error) {
                          if (delegate)
                              delegate->nativeAdFailToLoad(error);
                          return;
                      }
                      QList<AdNetworkBDataPtr> ads;
                      // A missing or non-array "ads" turns into an empty array here, so it reaches
                      // the delegate as a successful load of no ads.
                      const QJsonArray items = answer.value(QStringLiteral("ads")).toArray();
                      for (const QJsonValue &item : items) {
                          const QJsonObject object = item.toObject();
                          auto ad = std::make_shared<AdNetworkBData>();
                          ad->properties = object.value(QStringLiteral("properties")).toObject().toVariantMap();
                          ad->impression = QUrl(object.value(QStringLiteral("impression")).toString());
                          ad->click = QUrl(object.value(QStringLiteral("click")).toString());
                          ad->landing = QUrl(object.value(QStringLiteral("landing")).toString());
                          ads << ad;
                      }
                      if (delegate)
                          delegate->nativeAdSuccessToLoad(ads);
                  });
}

void AdNetworkBNativeLoader::attachAd(const AdNetworkBDataPtr &ad, QWidget *view)
{
    if (!ad || !view)
        return;
    // The list lives in the ad, not the loader, so the count of one per view holds whichever
    // loader attaches it. Destroyed views are null by now and are removed first.
    ad->m_countedViews.removeAll(nullptr);
    if (ad->m_countedViews.contains(view))
        return;
    ad->m_countedViews << view;
    AdFeed::hit(ad->impression);
}

void AdNetworkBNativeLoader::clickAd(const AdNetworkBDataPtr &ad)
{
    if (!ad)
        return;
    // The click is reported before the landing page is tried, so it is sent even when the page
    // does not open.
    AdFeed::hit(ad->click);
    if (!AdFeed::openLanding(ad->landing))
        qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(ad->landing.toString());
}
