// The reader's web ads: the second network's native ad in the page's "nativead_gdt" slot (and a
// subclass's first-network ad in "nativead"), their clicks, and the shared banner shown in the
// bar's place while the bar is hidden. Ad texts are escaped and only web pictures are kept: the
// feed's words never become markup or script of the page.
#include "screens/reader/ThreadViewController.h"

#include "screens/Ad/AdCenter.h"
#include "screens/Ad/GDTNativeAdExtended.h"
#include "screens/Ad/IMNativeExtended.h"
#include "screens/Ad/NativeAdMetadata.h"
#include "platform/NotificationCenter.h"

#include <QUrl>

namespace {

// addObservers and removeObservers pass these same constants, so a subscription is always taken
// back under the name it was made with.
const QString NativeAdsLoaded = QStringLiteral("__AD_GET_NATIVE_ADS_LOADFINISHED_NOTIFICATION__");
const QString BannerLoaded = QStringLiteral("__AD_GET_FINISH_NOTIFICATION__");
// The thread-page placement of the ad centre.
constexpr int ThreadPageAdType = 1;

bool isWebPicture(const QString &address)
{
    const QString scheme = QUrl(address.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// A string of digits is refused although QVariant could convert it, and a missing key, which gives
// an invalid value, is refused as well. The caller's toInt() thus works on real numbers only.
bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace

// The last arg() takes all three values in one call and fills them in a single pass, so a title
// that itself contains "%2" stays plain text.
QString ThreadViewController::gdtAdHtml(const QString &title, const QString &desc, const QString &picture)
{
    // Trimmed as in the check, and escaped so that a quote in the address cannot end the src
    // attribute.
    const QString image = isWebPicture(picture) ? QStringLiteral("<img src=\"%1\"/>").arg(picture.trimmed().toHtmlEscaped())
                                                : QString(QLatin1String(""));
    // webViewShouldStartLoad looks for "clickads_gdt" in a clicked address and calls
    // clickGDTWebNativeAd, so the href and that test have to change together.
    return QStringLiteral("<a class=\"adc\" href=\"http://clickads_gdt\"><div class = \"nad\"><div class=\"ads_gdt\">推广</div>"
                          "<div class=\"nadt\">%1</div><div class=\"nads\">%2</div>%3</div></a>")
        .arg(title.toHtmlEscaped(), desc.toHtmlEscaped(), image);
}

QString ThreadViewController::inmobiAdHtml(const QString &title, const QString &desc)
{
    return QStringLiteral("<a class=\"adc\" href=\"http://clickads\"><div class = \"nad\"><div class=\"ads\">推广</div>"
                          "<div class=\"nadt\">%1</div><div class=\"nads\">%2</div></div></a>")
        .arg(title.toHtmlEscaped(), desc.toHtmlEscaped());
}

void ThreadViewController::viewDidAppear(bool animated)
{
    VLProgressKeyViewController::viewDidAppear(animated);
    addCustomWebViewMenu();
    initNativeAds();
}

void ThreadViewController::addObservers()
{
    VLProgressKeyViewController::addObservers();
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // The ad handler filters by type and sender itself. The banner handler ignores the
    // notification's content, because didAdShow asks the ad centre for all it needs.
    center.addObserver(this, NativeAdsLoaded, [this](const Notification &notification) { natvieAdsNotification(notification); });
    center.addObserver(this, BannerLoaded, [this](const Notification &) { didAdShow(); });
}

void ThreadViewController::removeObservers()
{
    VLProgressKeyViewController::removeObservers();
    NotificationCenter::defaultCenter().removeObserver(this, NativeAdsLoaded);
    NotificationCenter::defaultCenter().removeObserver(this, BannerLoaded);
}

// Pointer and guard are always set as a pair. No ownership is taken: the object gets no parent
// here, and clearAllAds detaches it without deleting it.
void ThreadViewController::setNativeAds(IMNativeExtended *ads)
{
    m_nativeAds = ads;
    m_nativeAdsGuard = ads;
}

// Runs on each appearance of the screen, but does nothing while an ad object is already held, so
// returning from another screen starts no second one.
void ThreadViewController::initNativeAds()
{
    if (!enableWebAd() || nativeGDTAds())
        return;
    GDTNativeAdExtended *ads = AdCenter::defaultCenter()->getGDTNativeAdsForType(ThreadPageAdType);
    if (!ads)
        return;
    // As a child of the controller the object is destroyed with it at the latest; clearAllAds ends
    // it sooner.
    ads->setParent(this);
    ads->setController(this);
    // Stored before the update starts: natvieAdsNotification accepts only the object held here, so
    // a result posted from within startAdsUpdate would otherwise be dropped.
    m_nativeGDTAds = ads;
    m_nativeGDTAdsGuard = ads;
    ads->startAdsUpdate();
}

void ThreadViewController::natvieAdsNotification(const Notification &notification)
{
    if (notification.userInfo.isEmpty() || !enableWebAd())
        return;
    const QVariant type = notification.userInfo.value(QStringLiteral("type"));
    if (!isNumber(type) || type.toInt() != ThreadPageAdType)
        return;
    QObject *object = notification.object.value<QObject *>();
    if (!object)
        return;
    // The type alone is not enough, as another ad object may report for the same placement. The
    // sender decides which slot is filled.
    if (nativeAds() && object == nativeAds())
        updateWebAd();
    else if (nativeGDTAds() && object == nativeGDTAds())
        updateGDTWebAd();
}

void ThreadViewController::updateGDTWebAd()
{
    if (!nativeGDTAds() || m_nativeGDTAds->nativeAdDataArray().isEmpty())
        return;
    // The first ad is the one shown, and clickGDTWebNativeAd hands over the first one too; both
    // have to keep picking the same entry.
    const AdNetworkBDataPtr ad = m_nativeGDTAds->nativeAdDataArray().first();
    if (m_webView)
        m_nativeGDTAds->attachAd(ad, m_webView);
    const QVariantMap properties = ad->properties;
    const QString html = gdtAdHtml(properties.value(QStringLiteral("title")).toString(),
                                   properties.value(QStringLiteral("desc")).toString(),
                                   properties.value(QStringLiteral("img")).toString());
    // As a JSON string through the template's own function, like every section.
    evaluate(sectionScript(QStringLiteral("nativead_gdt"), html));
    m_nativeAdsHtml_gdt = html;
}

void ThreadViewController::updateWebAd()
{
    if (!nativeAds())
        return;
    if (!m_nativeAds->atView() && m_webView)
        m_nativeAds->attachToView(m_webView);
    const std::shared_ptr<NativeAdMetadata> metadata = m_nativeAds->metadata();
    // Without metadata the block is still built, with an empty title and text.
    const QString html = inmobiAdHtml(metadata ? metadata->title : QString(), metadata ? metadata->desc : QString());
    // The first call only stores the HTML. The script runs from the second call on, until
    // clearAllAds makes the string null again.
    if (!m_nativeAdsHtml.isNull())
        evaluate(sectionScript(QStringLiteral("nativead"), html));
    m_nativeAdsHtml = html;
}

void ThreadViewController::clickGDTWebNativeAd()
{
    if (nativeGDTAds() && !m_nativeGDTAds->nativeAdDataArray().isEmpty())
        m_nativeGDTAds->clickAd(m_nativeGDTAds->nativeAdDataArray().first());
}

void ThreadViewController::clickWebNativeAd()
{
    if (nativeAds())
        m_nativeAds->handleClick();
}

void ThreadViewController::clearAllAds()
{
    if (nativeGDTAds()) {
        m_nativeGDTAds->setController(nullptr);
        m_nativeGDTAds->stopAdsUpdate();
        // Deferred to the event loop, so a call of the object that is still on the stack can
        // finish.
        m_nativeGDTAds->deleteLater();
    }
    m_nativeGDTAds = nullptr;
    m_nativeGDTAdsGuard = nullptr;
    if (nativeAds()) {
        m_nativeAds->stopAdsUpdate();
        m_nativeAds->detachFromView();
        m_nativeAds->setNativeDelegate(nullptr);
    }
    m_nativeAds = nullptr;
    m_nativeAdsGuard = nullptr;
    m_nativeAdsHtml.clear();
    m_nativeAdsHtml_gdt.clear();
}

// ---- the banner

QPoint ThreadViewController::ipadAdCenter(QWidget *root, QWidget *container)
{
    // The container's lower edge meets the root's: a root of 768 by 1024 and a container of 320 by
    // 50 give (384, 999).
    return QPoint(root->width() / 2, root->height() - container->height() / 2);
}

QPoint ThreadViewController::iphoneAdCenter(QWidget *root, QWidget *container)
{
    return ipadAdCenter(root, container);
}

void ThreadViewController::didAdShow()
{
    // This also runs by notification, at any moment, so it checks for itself that the bar is
    // hidden and the view exists.
    if (m_showToolbar || !isViewLoaded())
        return;
    AdCenter *center = AdCenter::defaultCenter();
    if (!center->isLoadAd() || !shuldShowAd())
        return;
    QWidget *container = center->getContainerView();
    if (!container)
        return;
    // A container that already has a parent keeps it and is only moved and raised. Qt hides a
    // widget when its parent changes, hence the show().
    if (!container->parentWidget()) {
        container->setParent(view());
        container->show();
    }
    const QPoint middle = ipadAdCenter(view(), container);
    // move() takes the top left corner: (384, 999) less (160, 25) gives (224, 974), and 974 plus
    // the height of 50 is the root's 1024.
    container->move(middle - QPoint(container->width() / 2, container->height() / 2));
    container->raise();
}

void ThreadViewController::hideAd()
{
    QWidget *container = AdCenter::defaultCenter()->getContainerView();
    // A widget is destroyed with its parent, so taking the container out lets it outlive this
    // view. It also makes the next didAdShow adopt it again.
    if (container && container->parentWidget()) {
        container->hide();
        container->setParent(nullptr);
    }
}
