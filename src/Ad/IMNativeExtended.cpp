/*
 * Tracks the view that shows one ad and turns a click into a browser visit to the landing address
 * in its metadata.
 */
#include "IMNativeExtended.h"

#include "NotificationCenter.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

IMNativeExtended::IMNativeExtended(const QString &appId, int type, QObject *parent)
    : QObject(parent), m_appId(appId), m_type(type)
{
}

void IMNativeExtended::stopAdsUpdate()
{
}

void IMNativeExtended::attachToView(QWidget *view)
{
    m_atView = view;
}

void IMNativeExtended::detachFromView()
{
    m_atView = nullptr;
}

void IMNativeExtended::handleClick(const QVariantMap &)
{
    const QString landing = m_metadata.value(QStringLiteral("landing_url")).toString();
    const QUrl url(landing, QUrl::StrictMode);
    const bool isWebAddress = url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
    if (isWebAddress)
        QDesktopServices::openUrl(url);
    else
        qInfo().noquote() << QStringLiteral("url is invalid:%1").arg(landing);
    // Posted for refused addresses too, so observers learn of the click, not that a page opened.
    NotificationCenter::defaultCenter().postNotification(QStringLiteral("_CLICK_INMOBI_NATIVE_ADS_"));
}
