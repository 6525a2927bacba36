/*
 * Common behaviour for screens that are pushed, presented or held in tabs: appearance hooks, a
 * strip behind the status bar, rotation rules and the way back. viewDidLoad adds observers, lays
 * out and, under a navigation controller, attaches the back swipe; viewWillAppear then calls the
 * first-time or the repeat hook. backAction chooses how to leave from the delegates set and the
 * containers around the screen. Flags keep the observers paired and the one-time steps from
 * repeating.
 */
#include "screens/shell/BaseModalViewController.h"

#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/NotificationCenter.h"
#include "platform/SplitViewController.h"
#include "platform/SwipeGestureRecognizer.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/TransitionCoordinator.h"
#include "screens/shell/ModalDismissal.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "foundation/Common/Utility.h"

#include <QMetaMethod>
#include <QPropertyAnimation>

namespace {
const char *const kStatusBarMessage = "APP_STATUES_BAR_MESSAGENOTIFICATION";
// The largest x, in the view's coordinates, at which the back swipe may begin.
constexpr int kSwipeEdge = 100;
} // namespace

BaseModalViewController::BaseModalViewController(QObject *parent) : ViewController(parent) {}

BaseModalViewController::BaseModalViewController(const QString &nibName, QObject *parent) : ViewController(nibName, parent) {}

BaseModalViewController::~BaseModalViewController()
{
    // A subclass's own removeObservers runs from its destructor; the base's is empty.
    autoRemoveObservers();
}

bool BaseModalViewController::isHandleCustomTopView() const
{
    // True for a screen that was presented on its own, outside a navigation controller;
    // viewDidLoad then sets up the custom top.
    return !navigationController() && presentingViewController();
}

void BaseModalViewController::autoAddObservers()
{
    // The flag keeps adding and removing in pairs, so repeated calls do nothing. It is set before
    // addObservers, so a nested call returns at once.
    if (m_isAddNotes)
        return;
    m_isAddNotes = true;
    addObservers();
}

void BaseModalViewController::autoRemoveObservers()
{
    if (!m_isAddNotes)
        return;
    m_isAddNotes = false;
    removeObservers();
}

void BaseModalViewController::showStatusBarMessage(const QVariant &message)
{
    // The type must be exactly a string: a number is dropped, although it could be converted.
    if (message.typeId() != QMetaType::QString || message.toString().isEmpty())
        return;
    NotificationCenter::defaultCenter().postNotification(QString::fromLatin1(kStatusBarMessage), message);
}

void BaseModalViewController::setStatusBarHidden(bool hidden, bool animated)
{
    StatusBar::setHidden(hidden, StatusBar::Animation::Fade);
    // Set before the refresh, so that code run by it reads the new state.
    m_isHideStatusBar = hidden;
    updateStatuesBar(animated);
}

StatusBar::Style BaseModalViewController::preferredStatusBarStyle() const
{
    return lightStatusBar() ? StatusBar::Style::LightContent : StatusBar::Style::Default;
}

void BaseModalViewController::updateStatuesBar(bool)
{
    SplitViewController *split = splitViewController();
    if (!split)
        return;
    // The animation block of duration 0 runs at once: the same two steps either way.
    split->setNeedsStatusBarAppearanceUpdate();
    // The method is looked up by name, since not every split view controller need have it; the
    // check avoids Qt's warning about a missing method. The direct connection runs it before this
    // call returns.
    if (split->metaObject()->indexOfMethod("updateStatusBarFinished()") >= 0)
        QMetaObject::invokeMethod(split, "updateStatusBarFinished", Qt::DirectConnection);
}

QWidget *BaseModalViewController::statusBarBackgroundView()
{
    // Loading the view may show the strip (which asks for it again): load before taking the lock.
    QWidget *host = view();
    QMutexLocker locker(&m_statusBarLock);
    if (!m_statusBarBackgroundView) {
        auto *strip = new QWidget(host);
        strip->setObjectName(QStringLiteral("statusBarBackgroundView"));
        strip->setAutoFillBackground(true);
        strip->hide();
        m_statusBarBackgroundView = strip;
    }
    // Colour and width are renewed on each request, not only when the strip is made, so a changed
    // colour or view size shows at the next call. An invalid colour means transparent.
    QColor colour = statusBarBackgroundColor();
    if (!colour.isValid())
        colour = Qt::transparent;
    QPalette palette = m_statusBarBackgroundView->palette();
    palette.setColor(QPalette::Window, colour);
    m_statusBarBackgroundView->setPalette(palette);
    m_statusBarBackgroundView->setGeometry(0, 0, host->width(), StatusBar::kHeight);
    return m_statusBarBackgroundView;
}

void BaseModalViewController::showStatusBarBackgroundView()
{
    QWidget *strip = statusBarBackgroundView();
    strip->show();
    strip->raise();
}

void BaseModalViewController::hideStatusBarBackgroundView()
{
    // Asking for the strip creates it, and loads the view, even if it was never shown.
    QWidget *strip = statusBarBackgroundView();
    strip->hide();
    strip->lower();
}

void BaseModalViewController::bringStatusBarBackgroundViewToFront()
{
    statusBarBackgroundView()->raise();
}

bool BaseModalViewController::isLandscapeMode() const
{
    return isLandscapeOrientation(interfaceOrientation());
}

bool BaseModalViewController::isDeviceLandscapeMode() const
{
    return isLandscapeOrientation(interfaceOrientation());
}

bool BaseModalViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    return Utility::isiPad() || orientation == InterfaceOrientation::Portrait;
}

bool BaseModalViewController::shouldAutorotate() const
{
    return Utility::isiPad();
}

int BaseModalViewController::supportedInterfaceOrientations() const
{
    return Utility::isiPad() ? InterfaceOrientationMask::All : InterfaceOrientationMask::Portrait;
}

InterfaceOrientation BaseModalViewController::preferredInterfaceOrientationForPresentation() const
{
    return Utility::isiPad() ? ViewController::preferredInterfaceOrientationForPresentation() : InterfaceOrientation::Portrait;
}

QSize BaseModalViewController::preferredContentSize() const
{
    if (Utility::isiPad())
        return popPreferredContentSize();
    // An unloaded view gives an invalid size: asking for the size must not load the view. The cast
    // is there because this method is const.
    return isViewLoaded() ? const_cast<BaseModalViewController *>(this)->view()->size() : QSize();
}

QRect BaseModalViewController::popiPadContentViewFrame() const
{
    return QRect(0, 0, 320, isLandscapeMode() ? 660 : 916);
}

void BaseModalViewController::viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator)
{
    ViewController::viewWillTransitionToSize(size, coordinator);
    // The coordinator may call back after this screen is gone, so the lambdas hold a guarded
    // pointer instead of a bare one. The coordinator itself must not be null.
    QPointer<BaseModalViewController> self(this);
    coordinator->animateAlongsideTransition(
        [self] {
            if (self)
                self->viewWillTransitionToSize();
        },
        [self] {
            if (self)
                self->viewDidTransitionToSize();
        });
}

void BaseModalViewController::vlPresentModalViewController(ViewController *controller, bool animated)
{
    presentViewController(controller, animated);
}

void BaseModalViewController::vlDismissModalViewControllerAnimated(bool animated)
{
    dismissViewControllerAnimated(animated);
}

void BaseModalViewController::viewControllerPresentViewController(ViewController *presenter, ViewController *controller)
{
    if (presenter)
        presenter->presentViewController(controller, true);
}

void BaseModalViewController::viewControllerDismissViewController(ViewController *presenter)
{
    if (presenter)
        presenter->dismissViewControllerAnimated(true);
}

ViewController *BaseModalViewController::windowSheetPresenter()
{
    // Prefers the outermost container: the split view around the tabs, then the tabs, then this
    // screen. A screen in a split view but without tabs presents from itself.
    TabBarController *tabs = tabBarController();
    if (tabs && tabs->splitViewController())
        return tabs->splitViewController();
    if (tabs)
        return tabs;
    return this;
}

void BaseModalViewController::ZCDismissModalViewControllerAnimated(bool)
{
    // Leaves the closing to the dismissal delegate; the animation flag is not passed on.
    tellModalDismissal(this, m_dissDelegate);
}

void BaseModalViewController::popViewControllerAnimated(bool animated)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    // The popped screen lives until the next turn of the event loop, so this step may finish.
    if (NavigationPopedViewControllerDelegate *d = m_navDelegate.get())
        d->willPopNavViewController(this);
    nav->popViewControllerAnimated(animated);
    // The delegate is read again and not kept from above, since it may change or vanish during the
    // pop.
    if (NavigationPopedViewControllerDelegate *d = m_navDelegate.get())
        d->DidPopNavViewController(this);
}

void BaseModalViewController::popViewControllerAnimatedStatus(bool, bool status)
{
    NavigationController *nav = navigationController();
    if (!nav)
        return;
    if (NavigationPopedViewControllerDelegate *d = m_navDelegate.get())
        d->willPopNavViewControllerPopStatus(this, status);
    // The first argument has no effect, the pop is animated either way; the status only travels to
    // the delegate.
    nav->popViewControllerAnimated(true);
    if (NavigationPopedViewControllerDelegate *d = m_navDelegate.get())
        d->DidPopNavViewControllerPopStatus(this, status);
}

void BaseModalViewController::backAction(QObject *)
{
    // The first way that applies wins. The delegates come first, because their owners expect to be
    // told; then the containers are tried from the inside out, and a plain dismissal is the last
    // resort.
    if (m_dissDelegate) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    if (m_navDelegate) {
        popViewControllerAnimated(true);
        return;
    }
    // A navigation controller's root screen has nothing beneath it, so at least two are required.
    // The root screen of a tab falls through to the navigation controller around the tabs, which
    // pops the whole tab controller.
    if (NavigationController *nav = navigationController(); nav && nav->viewControllers().size() >= 2) {
        nav->popViewControllerAnimated(true);
        return;
    }
    if (TabBarController *tabs = tabBarController()) {
        if (NavigationController *outer = tabs->navigationController()) {
            outer->popViewControllerAnimated(true);
            return;
        }
    }
    vlDismissModalViewControllerAnimated(true);
}

void BaseModalViewController::swipBack()
{
    // Pops directly, so the navigation delegate hears nothing, unlike with
    // popViewControllerAnimated.
    if (NavigationController *nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void BaseModalViewController::setTabBarHidden(bool hidden)
{
    TabBarController *tabs = tabBarController();
    if (!tabs)
        return;
    QWidget *tabView = tabs->view();
    const auto subviews = tabView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (subviews.size() < 2)
        return;
    // The content is whichever of the first two direct children is not the bar, so this relies on
    // both being at the front of the child list.
    QWidget *content = subviews.at(0) == tabs->tabBar() ? subviews.at(1) : subviews.at(0);
    // In a tab view 768 high with a bar of 50, the content gets 718 while the bar shows and the
    // full 768 when it is hidden.
    QRect frame = tabView->rect();
    if (!hidden)
        frame.setHeight(frame.height() - tabs->tabBar()->height());
    content->setGeometry(frame);
    tabs->tabBar()->setVisible(!hidden);
}

void BaseModalViewController::resetView(QWidget *view, int yoffset, int heightOffSet)
{
    resetViewYoffsetHeightOffSetAnimation(view, yoffset, heightOffSet, false);
}

void BaseModalViewController::resetViewYoffsetHeightOffSetAnimation(QWidget *view, int yoffset, int heightOffSet, bool animation)
{
    if (!view)
        return;
    // yoffset moves both edges and heightOffSet only the lower one. A view at y 100 with height
    // 200, given 20 and -50, ends at y 120 with height 150.
    const QRect target = view->geometry().adjusted(0, yoffset, 0, yoffset + heightOffSet);
    if (!animation) {
        view->setGeometry(target);
        return;
    }
    // No start value is set, so the move begins at the current geometry. The view owns the
    // animation, which therefore cannot outlive it.
    auto *move = new QPropertyAnimation(view, "geometry", view);
    move->setDuration(350);
    move->setEndValue(target);
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

bool BaseModalViewController::gestureRecognizerShouldBegin(GestureRecognizer *recognizer)
{
    // Only this screen's own swipe may begin, and only near the left edge: x 100 is accepted, 101
    // is not.
    if (recognizer != m_swipGesuter)
        return false;
    return isViewLoaded() && recognizer->locationInView(view()).x() <= kSwipeEdge;
}

bool BaseModalViewController::gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer *recognizer,
                                                                                                   GestureRecognizer *)
{
    // The back swipe refuses to run together with another gesture; other recognizers are allowed
    // to.
    return recognizer != m_swipGesuter;
}

void BaseModalViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    autoAddObservers();
    customExtendedLayout();
    // The flag keeps the custom top from being built twice if the view is loaded again.
    if (isHandleCustomTopView() && !m_handledCustomTopView) {
        handleStatusBackgroundViewAtViewDidLoad();
        handleCustomTopViewAtViewDidLoad();
        m_handledCustomTopView = true;
    }
    // Checked at load time: a screen put into a navigation controller only afterwards has no back
    // swipe. The recognizer is kept in m_swipGesuter because the two gesture methods compare
    // against it.
    if (navigationController()) {
        auto *swipe = new SwipeGestureRecognizer([this](GestureRecognizer *) { swipBack(); }, this);
        swipe->setDirection(SwipeGestureRecognizer::Right);
        swipe->setDelegate(this);
        swipe->attachTo(view());
        m_swipGesuter = swipe;
    }
}

void BaseModalViewController::viewWillAppear(bool animated)
{
    // The first appearance calls vl_viewDidLoad instead of vl_viewWillAppear, later ones the
    // reverse. The flag is true once that first call has been made. Both hooks run before the base
    // class's viewWillAppear.
    if (!m_notCallDidLoaded) {
        m_notCallDidLoaded = true;
        vl_viewDidLoad();
    } else {
        vl_viewWillAppear(animated);
    }
    ViewController::viewWillAppear(animated);
    customExtendedLayout();
    updateStatuesBar(animated);
}

void BaseModalViewController::showNavigationBarWithImageBackButton(bool animated)
{
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
    UIViewController_ImageBackButton::setUpImageBackButton(this);
}

void BaseModalViewController::setDismissBackItem(std::function<void()> back)
{
    // Without a dismissal delegate the navigation item stays as it is.
    if (!dissDelegate())
        return;
    // The item keeps its own copy of the callback, so whatever that captures must stay valid as
    // long as the item can be pressed. An empty callback would throw when called.
    navigationItem()->setLeftBarButtonItem(
        new BarButtonItem(QStringLiteral("返回"), BarButtonItem::Style::Plain, [back](BarButtonItem *) { back(); }));
}
