/*
 * Loads one ad at a time from the feed and reports its impressions and clicks. A successful load
 * replaces the content, both addresses and the list of counted views together, then tells the
 * delegate.
 */
#include "platform/AdNetworkANative.h"

#include "platform/AdFeed.h"

#include <QJsonObject>

AdNetworkANative::AdNetworkANative(const QString &adId, QObject *parent) : QObject(parent), m_adId(adId) {}

AdNetworkANative::~AdNetworkANative() = default;

void AdNetworkANative::loadAd()
{
    AdFeed::fetch(this, QStringLiteral("/a/native"), {{QStringLiteral("id"), m_adId}},
                  [self = QPointer<AdNetworkANative>(this)](const QJsonObject &answer, const Error &error) {
                      if (!self)
                          return;
                      // A failed load leaves the previous ad and its counted views as they were.
                      if (error) {
                          if (AdNetworkANativeDelegate *delegate = self->m_delegate.get())
                              delegate->nativeAdDidFailWithError(self, error);
                          return;
                      }
                      // A new ad: its impressions are counted afresh.
                      self->m_content = answer.value(QStringLiteral("content")).toString();
                      self->m_impression = QUrl(answer.value(QStringLiteral("impression")).toString());
                      self->m_click = QUrl(answer.value(QStringLiteral("click")).toString());
                      self->m_countedViews.clear();
                      if (AdNetworkANativeDelegate *delegate = self->m_delegate.get())
                          delegate->nativeAdDidFinishLoading(self);
                  });
}

void AdNetworkANative::attachToView(QWidget *view)
{
    // The view is remembered even with no ad loaded, but nothing is counted then; it has to be
    // attached again after the load to count.
    m_view = view;
    if (!view || m_content.isNull())
        return;
    m_countedViews.removeAll(nullptr);
    if (m_countedViews.contains(view))
        return;
    m_countedViews << view;
    AdFeed::hit(m_impression);
}

void AdNetworkANative::detachFromView()
{
    // The counted views stay, so attaching the same view again does not count twice.
    m_view = nullptr;
}

void AdNetworkANative::reportAdClick(const QVariantMap &)
{
    AdFeed::hit(m_click);
}
