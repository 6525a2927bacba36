/*
 * Covers a window with a splash and takes it away again. requestSplashAd() puts up the cover with
 * the launch picture and asks the feed; the answer starts the picture download, and the picture's
 * arrival starts the countdown to dismiss(). A feed error or an unusable picture leads straight to
 * dismiss(). The cover pointer doubles as the state: while it is set, a splash is running and
 * further requests are ignored.
 */
#include "platform/AdMediationSplash.h"

#include "platform/AdFeed.h"
#include "platform/AppPaths.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "platform/OverlayStack.h"
#include "platform/WebImageLoader.h"

#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
const QString kDismissKey = QStringLiteral("dismissSplash");

// Fills its whole area with the picture, keeping the picture's proportions (what overflows is
// cut off evenly on both sides).
class CoverPicture : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QPixmap shown = pixmap();
        if (shown.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Expanding makes the picture at least as large as the widget both ways: 100x200 in a
        // 300x300 widget becomes 300x600, and centring it leaves 150 cut off above and below.
        const QSize size = shown.size().scaled(this->size(), Qt::KeepAspectRatioByExpanding);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        painter.drawPixmap(target, shown);
    }
};
} // namespace

AdMediationSplash::AdMediationSplash(const QString &appKey, AdMediationSplashDelegate *delegate, QWidget *window,
                                     QObject *parent)
    : QObject(parent), m_appKey(appKey), m_window(window)
{
    m_delegate = delegate;
}

AdMediationSplash::~AdMediationSplash()
{
    // A download still under way is of no use once the splash is gone.
    if (m_pictureLoad)
        m_pictureLoad->cancel();
    // The guarded pointer is null if the cover has already been destroyed, and deleting null does
    // nothing.
    delete m_overlay;
}

void AdMediationSplash::requestSplashAd()
{
    if (m_overlay || !m_window)
        return;
    auto *cover = new QWidget;
    cover->setObjectName(QStringLiteral("adSplashOverlay"));
    cover->setAutoFillBackground(true);
    QPalette palette = cover->palette();
    // The black shows until a picture is set, which is also the case when the delegate names no
    // launch picture.
    palette.setColor(QPalette::Window, Qt::black);
    cover->setPalette(palette);
    auto *layout = new QVBoxLayout(cover);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picture = new CoverPicture(cover);
    m_picture->setObjectName(QStringLiteral("splashPicture"));
    layout->addWidget(m_picture);
    m_overlay = cover;
    OverlayStack::add(m_window->window(), cover, OverlayStack::Level::Top, true);

    // Set directly rather than through showPicture(), so that showsAdPicture() stays false for the
    // launch picture.
    if (AdMediationSplashDelegate *delegate = m_delegate.get()) {
        const QString name = delegate->splashLaunchImageName(DeviceProfile::isLandscape(m_window));
        if (!name.isEmpty())
            m_picture->setPixmap(QPixmap(AppPaths::resourceFile(name + QStringLiteral(".png"))));
    }

    AdFeed::fetch(this, QStringLiteral("/mg/splash"), {{QStringLiteral("key"), m_appKey}},
                  [this](const QJsonObject &answer, const Error &error) {
                      if (error) {
                          dismiss();
                          return;
                      }
                      const int seconds = answer.value(QStringLiteral("seconds")).toInt(kDefaultSeconds);
                      const QUrl image(answer.value(QStringLiteral("image")).toString());
                      // Reported as soon as the feed answers, ahead of the download, so it does
                      // not depend on the picture arriving.
                      AdFeed::hit(QUrl(answer.value(QStringLiteral("impression")).toString()));
                      QPointer<AdMediationSplash> self = this;
                      m_pictureLoad = WebImageLoader::sharedLoader()->downloadImage(
                          image, {}, [self, seconds](const QImage &picture, const Error &, bool finished) {
                              // Calls before the final one are ignored, as is an answer that
                              // outlives the splash.
                              if (!self || !finished)
                                  return;
                              self->m_pictureLoad.reset();
                              if (picture.isNull()) {
                                  self->dismiss();
                                  return;
                              }
                              self->showPicture(QPixmap::fromImage(picture));
                              // The time runs from the picture's arrival, not from the request. An
                              // answer of 5 gives a delay of 5000; a negative number is raised to
                              // 0.
                              DelayedPerform::perform(self, kDismissKey, qMax(0, seconds) * 1000, [self] {
                                  if (self)
                                      self->dismiss();
                              });
                          });
                  });
}

void AdMediationSplash::showPicture(const QPixmap &picture)
{
    if (!m_picture)
        return;
    m_picture->setPixmap(picture);
    m_showsAdPicture = true;
}

void AdMediationSplash::dismiss()
{
    // Comes before the early return and stops a pending countdown from closing the cover of a
    // later request.
    DelayedPerform::cancel(this, kDismissKey);
    m_showsAdPicture = false;
    if (!m_overlay)
        return;
    m_overlay->hide();
    m_overlay->deleteLater();
    // Deferred deletion leaves the pointer set until the event loop runs, so it is cleared by
    // hand. A slot on dismissed() can then request the next splash, and a second dismiss() emits
    // nothing.
    m_overlay = nullptr;
    Q_EMIT dismissed();
}
