/*
 * Fetches one banner description from the feed, loads its picture, and turns clicks on it into a
 * tracking hit and a landing page. The constructor queues the request; the feed's answer stores
 * the links and starts the picture load, and the picture's arrival sets the size, reports the
 * impression and tells the delegate. Both stages report trouble through fail(), and until a
 * picture is in, nothing is painted and clicks do nothing.
 */
#include "platform/AdMediationBanner.h"

#include "platform/AdFeed.h"
#include "platform/AdMediationAnimationDelegate.h"
#include "platform/AdMediationBrowserDelegate.h"
#include "platform/WebImageLoader.h"

#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QString kErrorDomain = QStringLiteral("AdMediationBanner");
}

AdMediationBanner::AdMediationBanner(const QString &appKey, int bannerType, AdMediationBannerDelegate *delegate,
                                     bool autoScale, QWidget *parent)
    : QWidget(parent), m_appKey(appKey), m_bannerType(bannerType), m_autoScale(autoScale)
{
    m_delegate = delegate;
    setObjectName(QStringLiteral("adMediationBanner"));
    setCursor(Qt::PointingHandCursor);
    // Queued because a fetch without a feed answers at once: run directly, it would call the
    // delegate from inside the constructor.
    QMetaObject::invokeMethod(this, &AdMediationBanner::requestAd, Qt::QueuedConnection);
}

AdMediationBanner::~AdMediationBanner()
{
    // The load belongs to the shared loader and would otherwise go on after the banner is gone.
    if (m_pictureLoad)
        m_pictureLoad->cancel();
}

void AdMediationBanner::requestAd()
{
    if (AdMediationBannerDelegate *delegate = m_delegate.get())
        delegate->bannerDidStartRequest(this);
    const AdFeed::Query query{{QStringLiteral("key"), m_appKey}, {QStringLiteral("type"), QString::number(m_bannerType)}};
    AdFeed::fetch(this, QStringLiteral("/mg/banner"), query, [this](const QJsonObject &answer, const Error &error) {
        if (error) {
            fail(error);
            return;
        }
        const QUrl image(answer.value(QStringLiteral("image")).toString());
        m_link = QUrl(answer.value(QStringLiteral("link")).toString());
        m_clickTracking = QUrl(answer.value(QStringLiteral("click")).toString());
        const QSize feedSize(answer.value(QStringLiteral("width")).toInt(), answer.value(QStringLiteral("height")).toInt());
        const QUrl impression(answer.value(QStringLiteral("impression")).toString());
        // The loader's callback is not tied to the banner's lifetime, so it holds a guarded
        // pointer and checks it before touching anything.
        QPointer<AdMediationBanner> self = this;
        m_pictureLoad = WebImageLoader::sharedLoader()->downloadImage(
            image, {}, [self, feedSize, impression](const QImage &picture, const Error &pictureError, bool finished) {
                if (!self || !finished)
                    return;
                self->m_pictureLoad.reset();
                if (picture.isNull()) {
                    // The loader's own error is passed on when there is one; code 2 stands for a
                    // missing picture without an error.
                    self->fail(pictureError ? pictureError : Error(kErrorDomain, 2));
                    return;
                }
                if (AdMediationAnimationDelegate *animation = self->m_animationDelegate.get())
                    animation->animationDidBegin();
                self->m_picture = QPixmap::fromImage(picture);
                if (self->m_autoScale) {
                    // A width or height missing from the answer reads as 0, which makes the feed
                    // size empty, and the picture's own size is used instead.
                    QSize size = feedSize.isValid() && !feedSize.isEmpty() ? feedSize : picture.size();
                    // Shrinks but never enlarges. A 640x100 ad in a banner 320 wide gets the
                    // height 100 * 320 / 640 = 50 and becomes 320x50. A banner with no width yet
                    // sets no limit.
                    if (self->width() > 0 && size.width() > self->width())
                        size = size.scaled(self->width(), size.height() * self->width() / size.width(), Qt::KeepAspectRatio);
                    self->resize(size);
                }
                self->update();
                if (AdMediationAnimationDelegate *animation = self->m_animationDelegate.get())
                    animation->animationDidFinish();
                // Reported here and not when the feed answers, so an ad whose picture failed does
                // not count as an impression.
                AdFeed::hit(impression);
                if (AdMediationBannerDelegate *delegate = self->m_delegate.get())
                    delegate->bannerDidReceiveAd(self);
            });
    });
}

void AdMediationBanner::fail(const Error &error)
{
    if (AdMediationBannerDelegate *delegate = m_delegate.get())
        delegate->bannerDidFailToReceiveAd(this, error);
}

void AdMediationBanner::click()
{
    if (!hasAd())
        return;
    // Goes out before the landing is tried, so the click is reported even when the link is then
    // refused.
    AdFeed::hit(m_clickTracking);
    if (AdMediationBannerDelegate *delegate = m_delegate.get())
        delegate->bannerDidClick(this);
    AdMediationBrowserDelegate::openLanding(m_link, m_browserDelegate.get());
}

void AdMediationBanner::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture over the whole widget, whatever its proportions.
    painter.drawPixmap(rect(), m_picture);
}

void AdMediationBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the banner before the release does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QWidget::mouseReleaseEvent(event);
}
