// AdCenter: the mediation's banner, splash and full-screen slots (the native pool is in
// AdCenter.cpp).
#include "screens/Ad/AdCenter.h"

#include "screens/Ad/AdItemObj.h"
#include "platform/AppLog.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "platform/NotificationCenter.h"
#include "foundation/Common/Utility.h"

#include <QDebug>
#include <QMutexLocker>
#include <QWidget>

namespace {
const QString kAdFinish = QStringLiteral("__AD_GET_FINISH_NOTIFICATION__");
const QString kAdRemove = QStringLiteral("__AD_GET_REMOVE_NOTIFICATION__");
const QString kBannerRequestKey = QStringLiteral("private_MGRequestAd");
const QString kFullRequestKey = QStringLiteral("private_MGFullRequestAd");
const QString kGetAdMessageKey = QStringLiteral("postGetAdMessage");
constexpr int kGetAdMessageDelayMs = 10;
// The mediation's view point type of the app's banners.
constexpr int kBannerViewPointType = 128;

// 0 until a banner is first placed, 1 once showAD has placed one, -1 after releaseAd has taken the
// container down. postGetAdMessage sends the current value to its observers.
int g_bannerState = 0;
} // namespace

int AdCenter::bannerState()
{
    return g_bannerState;
}

void AdCenter::startAdRequest()
{
}

QWidget *AdCenter::getContainerView()
{
    // The lock covers just the read of the pointer and is gone when the caller gets it. Callers
    // therefore take the pointer once into a local and test that, so the check and the use see the
    // same widget.
    QMutexLocker locker(&m_containerLock);
    return m_containerView;
}

QSize AdCenter::getContainerViewSize()
{
    // Without a container the result is a default QSize, which is invalid (-1 by -1) rather than 0
    // by 0.
    QWidget *container = getContainerView();
    return container ? container->rect().size() : QSize();
}

bool AdCenter::isLoadAd() const
{
    // A banner has a parent from the moment it is requested, so the parent alone does not prove
    // that an ad came. The flag set in bannerDidReceiveAd tells a received ad from one still being
    // requested.
    return m_bannerLoaded && m_MGView && m_MGView->parentWidget();
}

int AdCenter::MGRequestViewType() const
{
    return MGRequestViewType(m_sizeMG);
}

int AdCenter::MGRequestViewType(const QSize &size)
{
    // Width decides first, and height matters just for 320: 320x50 gives 1 and 320x250 gives 4,
    // the same as a width of 300. A width of 728 gives 2 and 468 gives 3, while widths in the
    // gaps, such as 600, fall through to 0.
    const int w = size.width();
    if (w == 300)
        return 4;
    if (w == 320)
        return size.height() < 200 ? 1 : 4;
    if (w > 700)
        return 2;
    if (w >= 468 && w <= 508)
        return 3;
    return 0;
}

void AdCenter::MGRequestAd()
{
    // Delayed requests still waiting under these keys are dropped because both run directly below;
    // otherwise they would run a second time later.
    DelayedPerform::cancel(this, kBannerRequestKey);
    DelayedPerform::cancel(this, kFullRequestKey);
    private_MGRequestAd();
    private_MGFullRequestAd();
}

void AdCenter::private_MGRequestAd()
{
    if (!m_enableMG || m_license.isEmpty() || m_ipadDisableBanner)
        return;
    QWidget *container = getContainerView();
    if (!container)
        return;
    // An existing banner is kept rather than requested anew. If the container has changed, the
    // banner moves to the new one, and show() is needed because QWidget::setParent hides the
    // widget.
    if (m_MGView) {
        if (m_MGView->parentWidget() == container)
            return;
        m_MGView->setParent(container);
        m_MGView->show();
        return;
    }
    auto *banner = new AdMediationBanner(m_license, MGRequestViewType(), this, true);
    banner->setBrowserDelegate(this);
    banner->setAnimationDelegate(this);
    banner->setViewPointType(kBannerViewPointType);
    banner->setGeometry(QRect(QPoint(0, 0), m_bgSize));
    // Reparenting keeps the size set above and leaves the banner hidden at the container's top
    // left. It stays there until bannerDidReceiveAd has showAD move it to the bottom.
    banner->setParent(container);
    banner->show();
    m_MGView = banner;
}

void AdCenter::bannerDidStartRequest(AdMediationBanner *)
{
    qCInfo(lcMolan).noquote() << QStringLiteral("广告开始请求回调");
}

void AdCenter::bannerDidReceiveAd(AdMediationBanner *banner)
{
    qCInfo(lcMolan).noquote() << QStringLiteral("广告接收成功回调");
    // Set before placing and whatever showAD returns, so the ad counts as received even when there
    // is no container at that moment. The 0 passed below is the one ad type showAD accepts.
    m_bannerLoaded = true;
    showAD(banner, 0);
}

void AdCenter::bannerDidFailToReceiveAd(AdMediationBanner *, const Error &error)
{
    qCInfo(lcMolan).noquote() << QStringLiteral("广告接收失败回调:%1").arg(error.localizedDescription());
}

void AdCenter::bannerDidClick(AdMediationBanner *)
{
    qCInfo(lcMolan).noquote() << QStringLiteral("点击广告回调");
    // browserDidClose calls this as well, so a click that opens the browser can reach it twice,
    // and it has to cope with that.
    onClickDelayRemoveAd();
}

void AdCenter::bannerDidClose(AdMediationBanner *)
{
    qCInfo(lcMolan).noquote() << QStringLiteral("广告关闭回调");
}

void AdCenter::browserWillPresent()
{
    qCInfo(lcMolan).noquote() << QStringLiteral("浏览器将要展示");
}

void AdCenter::browserDidPresent()
{
    qCInfo(lcMolan).noquote() << QStringLiteral("浏览器已经展示");
}

void AdCenter::browserWillClose()
{
    qCInfo(lcMolan).noquote() << QStringLiteral("浏览器将要关闭");
}

void AdCenter::browserDidClose()
{
    qCInfo(lcMolan).noquote() << QStringLiteral("浏览器已经关闭");
    onClickDelayRemoveAd();
}

bool AdCenter::showAD(QWidget *view, int adType)
{
    QWidget *container = getContainerView();
    if (!container || !view || adType != 0)
        return false;
    // Skipped when the parent is already right, since setParent would hide the view and reset its
    // position.
    if (view->parentWidget() != container)
        view->setParent(container);
    // Centres the view horizontally and rests it on the container's bottom edge. For a 320x50 view
    // in a 320x480 container the centre is (160, 455), so the top left lands at (0, 430) and the
    // bottom at 480.
    const QPoint centre(container->width() / 2, container->height() - view->height() / 2);
    view->move(centre.x() - view->width() / 2, centre.y() - view->height() / 2);
    view->show();
    g_bannerState = 1;
    delay_postGetAdMessage();
    return true;
}

void AdCenter::delay_postGetAdMessage()
{
    // The state is read when the delay ends, not when the call is scheduled, so observers get the
    // value g_bannerState has by then.
    DelayedPerform::perform(this, kGetAdMessageKey, kGetAdMessageDelayMs, [this] { postGetAdMessage(); });
}

void AdCenter::postGetAdMessage()
{
    NotificationCenter::defaultCenter().postNotification(kAdFinish, g_bannerState);
}

void AdCenter::postRemoveAdMessage(int value)
{
    NotificationCenter::defaultCenter().postNotification(kAdRemove, value);
}

void AdCenter::releaesMGBannerAd()
{
    // Waiting requests go first, or one of them could build a new banner after this one is gone.
    DelayedPerform::cancel(this, kBannerRequestKey);
    DelayedPerform::cancel(this, kFullRequestKey);
    if (AdMediationBanner *banner = m_MGView) {
        // The delegates are detached before the teardown so that hiding and deleting the banner
        // cannot call back into AdCenter.
        banner->setBrowserDelegate(nullptr);
        banner->setDelegate(nullptr);
        banner->setAnimationDelegate(nullptr);
        // Remembered now because the parent is cleared below, and it decides whether observers are
        // told. They hear of the removal once the banner has been deleted: -2 stands for the
        // banner alone, -1 in releaseAd for the whole container.
        const bool placed = banner->parentWidget() != nullptr;
        if (placed)
            banner->hide();
        banner->setParent(nullptr);
        delete banner;
        if (placed)
            postRemoveAdMessage(-2);
    }
    m_bannerLoaded = false;
}

void AdCenter::releaesAllMG()
{
    // Cancelled ahead of the slots so that no delayed request refills one that has just been
    // emptied. releaesMGBannerAd cancels the same keys again because it can also be called by
    // itself.
    DelayedPerform::cancel(this, kBannerRequestKey);
    DelayedPerform::cancel(this, kFullRequestKey);
    stopAdsUpdate();
    removeAllNative_AD();
    clearMogoNativeAds();
    removeFullAd();
    releaesMGBannerAd();
    if (m_splashAds) {
        m_splashAds->setDelegate(nullptr);
        delete m_splashAds;
    }
    m_bannerLoaded = false;
}

void AdCenter::releaseAd()
{
    // The banner is a child of the container, so it has to go before the container is detached.
    // With a banner in place, observers receive -2 first and then -1.
    releaesAllMG();
    QWidget *container = getContainerView();
    // The container is taken off its parent but not deleted here. A second call finds it without a
    // parent and posts nothing.
    if (container && container->parentWidget()) {
        container->hide();
        container->setParent(nullptr);
        g_bannerState = -1;
        postRemoveAdMessage(-1);
    }
}

void AdCenter::showSplashAd(QWidget *window)
{
    // The previous splash is dropped before the window is checked, so a call with a null window
    // just removes the current splash.
    if (m_splashAds) {
        m_splashAds->setDelegate(nullptr);
        delete m_splashAds;
    }
    if (!window)
        return;
    m_splashAds = new AdMediationSplash(m_license, this, window, this);
    m_splashAds->requestSplashAd();
}

QString AdCenter::splashLaunchImageName(bool landscape)
{
    // Orientation matters on the iPad alone. On other devices a screen 1136 pixels high, which is
    // 568 points at two pixels each, picks the taller image, and other heights get "Default".
    if (Utility::isiPad())
        return landscape ? QStringLiteral("Default-Landscape") : QStringLiteral("Default-Portrait");
    return DeviceProfile::screenPixelSize().height() == 1136 ? QStringLiteral("Default-568h") : QStringLiteral("Default");
}

void AdCenter::private_MGFullRequestAd()
{
    // A slot already held is kept, so repeated calls do not replace it.
    if (!m_MGFULLAD || m_mFullAd || m_license.isEmpty())
        return;
    QObject *controller = m_appRootViewController ? m_appRootViewController.data() : m_rootViewController.data();
    // No further call is needed to load the ad: the AdItemObj constructor starts itself.
    setMFullAd(new AdItemObj(m_license, controller));
}

void AdCenter::setMFullAd(AdItemObj *slot)
{
    // Storing the slot already held must do nothing, or the delete below would destroy the object
    // being stored. AdCenter owns the slot from here on.
    if (slot == m_mFullAd)
        return;
    // The old slot's destructor asks the manager to remove the ad of its key. If the new slot uses
    // the same key, the old one has to be emptied beforehand, as private_MGFullRequestAd ensures
    // by returning while a slot is held.
    delete m_mFullAd;
    m_mFullAd = slot;
}

bool AdCenter::isInterstitialReady() const
{
    if (!m_MGFULLAD)
        return false;
    return m_mFullAd && m_mFullAd->isInterstitialReady();
}

void AdCenter::stopInterstitial()
{
    // The slot drops its ad but stays in m_mFullAd. It then reports not ready, and while it is
    // held private_MGFullRequestAd creates no other.
    if (m_MGFULLAD && m_mFullAd)
        m_mFullAd->stopInterstitial();
}

bool AdCenter::presentFullAd()
{
    if (!isInterstitialReady())
        return false;
    return m_mFullAd->presentFullAd();
}

void AdCenter::removeFullAd()
{
    if (!m_mFullAd)
        return;
    // Must come before the delete: clearAd cancels an ad that is on screen, whereas the destructor
    // drops its pointer to the ad before calling clearAd and so never reaches cancel().
    m_mFullAd->clearAd();
    delete m_mFullAd;
    m_mFullAd = nullptr;
}
