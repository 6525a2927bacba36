/*
 * Loads one native ad at a time, keeps its fields and handles clicks on it. The timer triggers a
 * load, the finished content is parsed as JSON on the main thread into one metadata object, and
 * two notifications announce it. A click is reported, sent to the store or to the landing page,
 * and followed by an early reload while updates are running.
 */
#include "screens/Ad/IMNativeExtended.h"

#include "platform/AdFeed.h"
#include "platform/AppLog.h"
#include "platform/NotificationCenter.h"
#include "platform/Sites.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {
const QString kLoadFinished = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED__");
const QString kLoadFinishedNotification = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
const QString kClickNotification = QStringLiteral("_CLICK_INMOBI_NATIVE_ADS_");

bool isStoreLink(const QUrl &url)
{
    // The host has to match completely, apart from case. The empty check is needed because an
    // address without a host would otherwise equal an unset store host.
    const QString storeHost = Sites::host(QStringLiteral("storeSite"));
    return !storeHost.isEmpty() && url.host().compare(storeHost, Qt::CaseInsensitive) == 0;
}
} // namespace

IMNativeExtended::IMNativeExtended(const QString &appId, int type, QObject *parent)
    : AdNetworkANative(appId, parent), m_type(type)
{
    setNativeDelegate(this);
}

IMNativeExtended::~IMNativeExtended()
{
    stopAdsUpdate();
}

void IMNativeExtended::startAdsUpdate()
{
    if (m_loadTimer)
        return;
    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(kReloadMs);
    connect(m_loadTimer, &QTimer::timeout, this, &IMNativeExtended::loadAdTimeHandle);
    m_loadTimer->start();
    loadAdTimeHandle();
}

void IMNativeExtended::stopAdsUpdate()
{
    delete m_loadTimer;
    m_loadTimer = nullptr;
}

void IMNativeExtended::loadAdTimeHandle()
{
    loadAd();
}

void IMNativeExtended::fireLoadTimer()
{
    // Loads early without restarting the timer, so the next regular tick keeps its time. After
    // stopAdsUpdate there is no timer and this does nothing.
    if (m_loadTimer)
        loadAdTimeHandle();
}

bool IMNativeExtended::populateNativeAdMetadata()
{
    const QString text = content();
    if (text.isEmpty())
        return false;
    // The content is text already: its UTF-8 form keeps every character, where a Latin-1 form
    // would turn any other character into bytes that are no JSON.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // This fails both for broken JSON and for valid JSON of another kind. An array such as [1]
    // parses without an error, hence the separate text in the log. Fields taken in earlier are
    // left as they were.
    if (!document.isObject()) {
        qCInfo(lcMolan).noquote() << (error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object"));
        return false;
    }
    const QVariantMap fields = document.object().toVariantMap();
    // Later loads update the same metadata object, so a pointer to it stays good across reloads.
    // If the first creation yields null, the next load tries to create it again.
    if (m_metadata) {
        m_isAdChanged = m_metadata->UpdateIMNativeDictionary(fields);
    } else {
        m_metadata = NativeAdMetadata::initWithIMNativeDictionary(fields);
        if (m_metadata)
            m_isAdChanged = true;
    }
    // m_pushCounts goes up with each content taken in, m_pushValidCounts just when the ad is
    // marked as changed. Two loads of which the second reports no change give 2 and 1.
    if (m_isAdChanged)
        ++m_pushValidCounts;
    ++m_pushCounts;
    m_isUpdated = true;
    return true;
}

bool IMNativeExtended::pop()
{
    // The flag is cleared by reading it, so one load gives true once. Several loads between two
    // calls also count as one.
    if (!m_isUpdated)
        return false;
    m_isUpdated = false;
    --m_popCounts;
    return true;
}

void IMNativeExtended::nativeAdDidFinishLoading(AdNetworkANative *ad)
{
    // The finished ad must be this object, since the content is read from this object and not from
    // the argument.
    if (ad != this)
        return;
    // Holders read the fields on the main thread: the content is taken in there too.
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        QMetaObject::invokeMethod(this, &IMNativeExtended::takeInLoadedContent, Qt::QueuedConnection);
        return;
    }
    takeInLoadedContent();
}

void IMNativeExtended::takeInLoadedContent()
{
    // On failure nothing is posted, and the ad's earlier fields stay in use.
    if (!populateNativeAdMetadata()) {
        qCInfo(lcMolan) << "native ad finished loading,content invalid.";
        return;
    }
    const QVariantMap info{{QStringLiteral("type"), m_type}};
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.postNotification(kLoadFinished, QVariant::fromValue<QObject *>(this), info);
    center.postNotification(kLoadFinishedNotification, QVariant::fromValue<QObject *>(this), info);
}

void IMNativeExtended::nativeAdDidFailWithError(AdNetworkANative *, const Error &)
{
    // The next tick of the reload timer loads again.
}

bool IMNativeExtended::openInStore(const QUrl &url)
{
    const QStringList components = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &component : components) {
        // Looks for the path part that carries the store number: "/app/id123" splits into "app"
        // and "id123", and "123" is passed on. A false result means that nothing was opened, and
        // the caller goes on to open the address the ordinary way.
        if (component.startsWith(QLatin1String("id")) && openSkStore(component.mid(2)))
            return true;
    }
    return false;
}

void IMNativeExtended::handleClick(const QVariantMap &params)
{
    const QString landing = m_metadata ? m_metadata->landing_url : QString();
    // Strict mode makes a malformed address invalid, where the default mode would try to correct
    // it.
    const QUrl url(landing, QUrl::StrictMode);
    // Each branch reports the click exactly once, even when there is no usable address. For a
    // store page the report follows the opening; otherwise it comes before it.
    if (landing.isEmpty() || !url.isValid()) {
        qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(landing);
        reportAdClick(params);
    } else if (isStoreLink(url) && openInStore(url)) {
        reportAdClick(params);
    } else {
        reportAdClick(params);
        // Only web addresses go to the system; anything else (a script, an app scheme) is not
        // handed on.
        if (!AdFeed::openLanding(url))
            qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(landing);
    }
    // Posted whatever became of the address, and followed by a reload so that the clicked ad can
    // be replaced before the next tick.
    NotificationCenter::defaultCenter().postNotification(kClickNotification);
    fireLoadTimer();
}

void IMNativeExtended::checkAndOpenLandingUrl()
{
    // Unlike handleClick, this opens the address without reporting a click, posting a notification
    // or reloading.
    const QString landing = m_metadata ? m_metadata->landing_url : QString();
    const QUrl url(landing, QUrl::StrictMode);
    if (landing.isEmpty() || !url.isValid()) {
        qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(landing);
        return;
    }
    if (isStoreLink(url) && openInStore(url))
        return;
    openExternal(url);
}

bool IMNativeExtended::openSkStore(const QString &)
{
    return false;
}

void IMNativeExtended::openExternal(const QUrl &url)
{
    if (!AdFeed::openLanding(url))
        qCInfo(lcMolan).noquote() << QStringLiteral("url is invalid:%1").arg(url.toString());
}
