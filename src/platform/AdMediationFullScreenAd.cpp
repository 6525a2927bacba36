/*
 * Loads a full-screen ad, announces its status changes and shows it over a window until it is
 * closed. Construction starts the fetch; the answer fills the links and a queue of statuses, and
 * the picture's arrival starts that queue, which a chain of delayed calls then empties into the
 * notification center. show() puts up an overlay that sends its close button and picture clicks
 * back to the ad. The ad keeps its picture after closing, so it can be shown again.
 */
#include "platform/AdMediationFullScreenAd.h"

#include "platform/AdFeed.h"
#include "platform/AdMediationBrowserDelegate.h"
#include "platform/DelayedPerform.h"
#include "platform/NotificationCenter.h"
#include "platform/OverlayStack.h"
#include "platform/ViewController.h"
#include "platform/WebImageLoader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QString kStatusKey = QStringLiteral("nextStatus");

// The window-covering view of a shown ad: a dimmed backdrop, the picture fitted into the middle
// and a round close button on the picture's top right corner.
class FullScreenOverlay : public QWidget {
public:
    FullScreenOverlay(const QPixmap &picture, AdMediationFullScreenAd *ad) : m_picture(picture), m_ad(ad)
    {
        setObjectName(QStringLiteral("adFullScreenOverlay"));
        setAttribute(Qt::WA_StyledBackground, false);
        m_close = new QPushButton(QStringLiteral("×"), this);
        m_close->setObjectName(QStringLiteral("closeButton"));
        m_close->setFixedSize(36, 36);
        m_close->setCursor(Qt::PointingHandCursor);
        m_close->setStyleSheet(QStringLiteral("QPushButton { color: white; background: rgba(0,0,0,160); border: 2px solid white;"
                                              " border-radius: 18px; font-size: 22px; font-weight: bold; }"));
        QObject::connect(m_close, &QPushButton::clicked, ad, &AdMediationFullScreenAd::closeButtonTapped);
    }

    // Fits the picture into 80% of the overlay, keeping its proportions and never enlarging it. In
    // a 1000x600 overlay the room is 800x480, so a 1600x800 picture becomes 800x400. Painting,
    // clicks and the close button's place all rely on this one rectangle.
    QRect pictureRect() const
    {
        const QSize room = size() * 0.8;
        QSize fitted = m_picture.size();
        if (fitted.width() > room.width() || fitted.height() > room.height())
            fitted.scale(room, Qt::KeepAspectRatio);
        QRect area(QPoint(0, 0), fitted);
        area.moveCenter(rect().center());
        return area;
    }
    QPushButton *closeButton() const { return m_close; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 150));
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(pictureRect(), m_picture);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const QRect picture = pictureRect();
        // Moves the button back by half its size so that its middle sits on the corner: for a
        // picture with its right edge at 899 and top at 100, the 36 pixel button goes to (881,
        // 82).
        m_close->move(picture.right() - m_close->width() / 2, picture.top() - m_close->height() / 2);
        m_close->raise();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Clicks on the dimmed backdrop neither open the ad nor close it.
        if (event->button() == Qt::LeftButton && pictureRect().contains(event->position().toPoint()) && m_ad)
            m_ad->click();
        QWidget::mouseReleaseEvent(event);
    }

private:
    QPixmap m_picture;
    // Guarded because a removed overlay waits for the event loop to delete it, and the ad may be
    // destroyed before that.
    QPointer<AdMediationFullScreenAd> m_ad;
    QPushButton *m_close;
};

// Accepts a view controller or a plain widget; null or any other object passes a null view to
// OverlayStack::hostFor().
QWidget *hostOf(QObject *controller)
{
    QWidget *view = nullptr;
    if (auto *viewController = qobject_cast<ViewController *>(controller))
        view = viewController->view();
    else
        view = qobject_cast<QWidget *>(controller);
    return OverlayStack::hostFor(view);
}
} // namespace

AdMediationFullScreenAd::AdMediationFullScreenAd(const QString &appKey, bool video, QObject *parent)
    : QObject(parent), m_appKey(appKey), m_video(video)
{
    load();
}

AdMediationFullScreenAd::~AdMediationFullScreenAd()
{
    if (m_pictureLoad)
        m_pictureLoad->cancel();
    // Deleted at once, since the overlay shows an ad that is about to disappear.
    delete m_overlay;
}

void AdMediationFullScreenAd::load()
{
    const AdFeed::Query query{{QStringLiteral("key"), m_appKey}, {QStringLiteral("video"), m_video ? QStringLiteral("1") : QStringLiteral("0")}};
    AdFeed::fetch(this, QStringLiteral("/mg/interstitial"), query, [this](const QJsonObject &answer, const Error &error) {
        if (error) {
            if (AdMediationFullScreenDelegate *delegate = m_delegate.get())
                delegate->fullScreenAdAllManualRefreshesFailed();
            return;
        }
        m_link = QUrl(answer.value(QStringLiteral("link")).toString());
        m_clickTracking = QUrl(answer.value(QStringLiteral("click")).toString());
        for (const QJsonValue &value : answer.value(QStringLiteral("statuses")).toArray()) {
            const QJsonObject item = value.toObject();
            Status status;
            // An entry without an app key takes the ad's own, and one without a status gets -1.
            status.appKey = item.value(QStringLiteral("appKey")).toString(m_appKey);
            status.status = item.value(QStringLiteral("status")).toInt(-1);
            // A negative delay becomes 0; a missing one takes the default.
            status.delayMs = qMax(0, item.value(QStringLiteral("after")).toInt(kDefaultStatusDelayMs));
            m_statuses << status;
        }
        // The statuses run once the picture is in, as a real ad becomes ready only then.
        QPointer<AdMediationFullScreenAd> self = this;
        m_pictureLoad = WebImageLoader::sharedLoader()->downloadImage(
            QUrl(answer.value(QStringLiteral("image")).toString()), {}, [self](const QImage &picture, const Error &, bool finished) {
                if (!self || !finished)
                    return;
                self->m_pictureLoad.reset();
                AdMediationFullScreenDelegate *delegate = self->m_delegate.get();
                // Without its picture the ad never becomes ready: no status is reported.
                if (picture.isNull()) {
                    self->m_statuses.clear();
                    if (delegate)
                        delegate->fullScreenAdAllManualRefreshesFailed();
                    return;
                }
                self->m_picture = QPixmap::fromImage(picture);
                // The delegate hears that the ad is set up before the first status is scheduled.
                if (delegate)
                    delegate->fullScreenAdSetUpFinished();
                self->postNextStatus();
            });
    });
}

// Each delay counts from the previous status, not from the load: entries with 1000 and 500 are
// posted about 1000 and 1500 ms after the picture arrives. The chain ends when the queue is empty.
void AdMediationFullScreenAd::postNextStatus()
{
    if (m_statuses.isEmpty())
        return;
    const int delay = m_statuses.first().delayMs;
    DelayedPerform::perform(this, kStatusKey, delay, [this] {
        // The queue is checked again because this runs later than the check above.
        if (m_statuses.isEmpty())
            return;
        // Taken off the queue before posting, so observers run with the queue already moved on and
        // no status is posted twice.
        const Status status = m_statuses.takeFirst();
        NotificationCenter::defaultCenter().postNotification(
            statusNotificationName(), QVariant(), {{QStringLiteral("appKey"), status.appKey}, {QStringLiteral("status"), status.status}});
        postNextStatus();
    });
}

// Does nothing before the picture is in or while an overlay is already up, so one ad never covers
// the window twice.
void AdMediationFullScreenAd::show(bool animated)
{
    Q_UNUSED(animated)
    if (m_picture.isNull() || m_overlay)
        return;
    AdMediationFullScreenDelegate *delegate = m_delegate.get();
    QWidget *host = hostOf(delegate ? delegate->viewControllerForPresentingFullScreenAd() : nullptr);
    if (delegate) {
        delegate->fullScreenAdWillPresentModal();
        delegate->fullScreenAdWillPresent();
    }
    auto *overlay = new FullScreenOverlay(m_picture, this);
    m_overlay = overlay;
    OverlayStack::add(host, overlay, OverlayStack::Level::Presentation, true);
}

// The delegate decides whether the ad may close: if it answers false, or there is no delegate, the
// overlay stays. The dismissal steps are told after the overlay has been taken down.
void AdMediationFullScreenAd::closeButtonTapped()
{
    AdMediationFullScreenDelegate *delegate = m_delegate.get();
    if (!delegate || !delegate->fullScreenAdCloseButtonTapped())
        return;
    removeOverlay();
    // Fetched again because the delegate's own code has run since the first fetch and may have
    // changed it.
    delegate = m_delegate.get();
    if (delegate) {
        delegate->fullScreenAdDidDismissModal();
        delegate->fullScreenAdDidDismiss();
        delegate->fullScreenAdClosed();
    }
}

// Leaves the overlay up; the ad still has to be closed separately.
void AdMediationFullScreenAd::click()
{
    AdFeed::hit(m_clickTracking);
    AdMediationBrowserDelegate::openLanding(m_link, m_browserDelegate.get());
}

// Takes the ad down without asking the delegate or telling it of a dismissal. Statuses still
// queued go on being posted.
void AdMediationFullScreenAd::cancel()
{
    removeOverlay();
}

void AdMediationFullScreenAd::removeOverlay()
{
    if (!m_overlay)
        return;
    m_overlay->hide();
    // Deletion has to wait because the call can come from the click of the overlay's own close
    // button, which is still being handled.
    m_overlay->deleteLater();
    // Cleared now and not at the deletion, so that show() can put up a new overlay straight away.
    m_overlay = nullptr;
}
