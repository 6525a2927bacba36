/*
 * Runs a split view that allows every orientation and keeps a coloured strip at the top of its
 * view in step with the status bar. viewDidLoad shows the strip when isHandleCustomTopView allows
 * it. Later appearances, turns and setStatusBarHidden go through updateStatuesBar, which refreshes
 * the platform's status bar and then shows or hides the strip by m_isHideStatusBar. The strip is
 * reached through statusBarBackgroundView, which makes it if needed and refits its width and
 * colour.
 */
#include "screens/shell/VLSplitViewController.h"

#include "platform/DeviceProfile.h"
#include "platform/StatusBar.h"
#include "platform/TransitionCoordinator.h"

#include <QMutexLocker>
#include <QPropertyAnimation>
#include <QWidget>

namespace {
// The status bar's height on this platform (none).
constexpr int kStatusBarStripHeight = 0;
constexpr int kResetAnimationMs = 350;
} // namespace

VLSplitViewController::VLSplitViewController(QObject *parent) : SplitViewController(parent)
{
}

VLSplitViewController::~VLSplitViewController() = default;

bool VLSplitViewController::isLandscapeMode() const
{
    return isLandscapeOrientation(interfaceOrientation());
}

bool VLSplitViewController::isDeviceLandscapeMode() const
{
    // The device is the window: landscape when wider than tall.
    return isLandscapeMode();
}

void VLSplitViewController::customExtendedLayout()
{
    // Bars never overlap content on a desktop: there is no edge to extend under them.
}

void VLSplitViewController::handleStatusBackgroundViewAtViewDidLoad()
{
    showStatusBarBackgroundView();
}

void VLSplitViewController::updateStatusBarFinished()
{
    // Only an existing strip is updated; the calls below would otherwise create one.
    if (!m_statusBarBackgroundView)
        return;
    if (m_isHideStatusBar)
        hideStatusBarBackgroundView();
    else
        showStatusBarBackgroundView();
}

bool VLSplitViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation) const
{
    return true;
}

int VLSplitViewController::supportedInterfaceOrientations() const
{
    return InterfaceOrientationMask::All;
}

void VLSplitViewController::viewWillTransitionToSize(const QSize &, TransitionCoordinator *coordinator)
{
    // With no coordinator there is no animation to join, so both hooks run at once, in the same
    // order.
    if (!coordinator) {
        viewWillTransitionToSize();
        viewDidTransitionToSize();
        return;
    }
    coordinator->animateAlongsideTransition([this] { viewWillTransitionToSize(); },
                                            [this] { viewDidTransitionToSize(); });
}

void VLSplitViewController::didRotateFromInterfaceOrientation(InterfaceOrientation from)
{
    SplitViewController::didRotateFromInterfaceOrientation(from);
    // The strip's width depends on the orientation, so an existing strip is refitted after the
    // turn.
    updateStatuesBar(false);
}

StatusBar::Style VLSplitViewController::preferredStatusBarStyle() const
{
    return lightStatusBar() ? StatusBar::Style::LightContent : StatusBar::Style::Default;
}

void VLSplitViewController::setStatusBarHidden(bool hidden, bool animated)
{
    StatusBar::setHidden(hidden, StatusBar::Animation::Fade);
    // Set before the update, which chooses by it whether the strip is shown.
    m_isHideStatusBar = hidden;
    updateStatuesBar(animated);
}

void VLSplitViewController::updateStatuesBar(bool)
{
    // An animation of no duration is the update itself.
    setNeedsStatusBarAppearanceUpdate();
    updateStatusBarFinished();
}

QWidget *VLSplitViewController::statusBarBackgroundView()
{
    // Loading the view shows the strip (which asks for it again): load before taking the lock.
    QWidget *container = view();
    // QMutex is not recursive: a second lock on the same thread, from viewDidLoad showing the
    // strip, would deadlock.
    QMutexLocker locker(&m_statusBarLock);
    const QRect bounds = container->rect();
    // In landscape the longer side is taken, whichever way round the bounds come: 768 by 1024
    // gives 1024.
    const int width = isLandscapeMode() ? qMax(bounds.height(), bounds.width()) : bounds.width();
    if (!m_statusBarBackgroundView) {
        // The container owns the strip; if the strip is deleted with it, the QPointer turns null
        // and the next call makes a new one.
        m_statusBarBackgroundView = new QWidget(container);
        m_statusBarBackgroundView->setObjectName(QStringLiteral("statusBarBackgroundView"));
        m_statusBarBackgroundView->setGeometry(0, 0, width, kStatusBarStripHeight);
        m_statusBarBackgroundView->hide();
    }
    const QColor colour = statusBarBackgroundColor();
    // Qt::transparent is a valid colour, so only an invalid one leaves the palette as it was.
    if (colour.isValid()) {
        QPalette palette = m_statusBarBackgroundView->palette();
        palette.setColor(QPalette::Window, colour);
        m_statusBarBackgroundView->setPalette(palette);
        m_statusBarBackgroundView->setAutoFillBackground(true);
    }
    m_statusBarBackgroundView->setGeometry(0, 0, width, kStatusBarStripHeight);
    return m_statusBarBackgroundView;
}

void VLSplitViewController::showStatusBarBackgroundView()
{
    QWidget *strip = statusBarBackgroundView();
    strip->show();
    strip->raise();
}

void VLSplitViewController::hideStatusBarBackgroundView()
{
    QWidget *strip = statusBarBackgroundView();
    strip->hide();
    strip->lower();
}

void VLSplitViewController::bringStatusBarBackgroundViewToFront()
{
    statusBarBackgroundView()->raise();
}

void VLSplitViewController::resetView(QWidget *view, double yOffset, double heightOffset, bool animation)
{
    if (!view)
        return;
    QRect frame = view->geometry();
    // A frame at y 100 and 50 high, with offsets 20 and 10, ends at y 120 and 60 high. translate
    // moves both edges, so the height changes only in the next step.
    frame.translate(0, qRound(yOffset));
    frame.setHeight(frame.height() + qRound(heightOffset));
    if (!animation) {
        view->setGeometry(frame);
        return;
    }
    // No start value is set, so the move begins at the view's current geometry.
    auto *move = new QPropertyAnimation(view, "geometry", view);
    move->setDuration(kResetAnimationMs);
    move->setEndValue(frame);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void VLSplitViewController::resetView(QWidget *view, double yOffset, double heightOffset)
{
    resetView(view, yOffset, heightOffset, false);
}

void VLSplitViewController::viewDidLoad()
{
    SplitViewController::viewDidLoad();
    customExtendedLayout();
    if (isHandleCustomTopView()) {
        handleStatusBackgroundViewAtViewDidLoad();
        // The strip is already shown when this hook runs.
        handleCustomTopViewAtViewDidLoad();
    }
}

void VLSplitViewController::viewWillAppear(bool animated)
{
    SplitViewController::viewWillAppear(animated);
    customExtendedLayout();
    updateStatuesBar(animated);
}
