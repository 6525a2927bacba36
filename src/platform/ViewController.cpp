/*
 * Builds a controller's view on demand and keeps two sets of links between controllers: parent and
 * children for containment, presenter and presented for modal screens. Both are held in QPointers,
 * so a deleted controller reads as null. Presenting sets the links, starts the appearance calls
 * and shows an overlay whose callback ends them; dismissing runs the same path backwards and
 * finishes in finishDismissal. Appearance news travels as a begin and an end call, passed down to
 * the children. A controller cut from its parent or presenter goes through releaseWhenUnowned,
 * which deletes it a turn later unless someone has taken it.
 */
#include "platform/ViewController.h"

#include "platform/KeyTarget.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/OverlayStack.h"
#include "platform/PresentationOverlay.h"
#include "platform/SplitViewController.h"
#include "platform/TabBarController.h"
#include "platform/TabBarItem.h"
#include "platform/TransitionCoordinator.h"
#include "platform/TypeAhead.h"
#include "platform/UiLoader.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>

ViewController::ViewController(QObject *parent) : QObject(parent) {}

ViewController::ViewController(const QString &nibName, QObject *parent) : QObject(parent), m_nibName(nibName) {}

ViewController::~ViewController()
{
    // A QPointer clears itself only in the QObject destructor, which runs after this body, so the
    // links are cut by hand first; otherwise the presenter or parent could still reach a
    // half-destroyed controller from here.
    if (m_presenting && m_presenting->m_presented == this)
        m_presenting->m_presented = nullptr;
    if (m_parentController)
        m_parentController->m_children.removeAll(this);
    // What this controller presents goes with it (it is a QObject child); its layer goes now.
    if (m_presented && m_presented->m_overlay)
        delete m_presented->m_overlay.data();
    // The overlay goes before the view: if the view lies inside it, Qt deletes both together,
    // m_view then reads null and the next delete does nothing.
    delete m_overlay.data();
    delete m_view.data();
}

QWidget *ViewController::view()
{
    // m_view is set before viewDidLoad runs, so viewDidLoad may call view() without loading again.
    // A loadView override that sets no view gets a plain widget. If the widget is deleted
    // elsewhere, the QPointer turns null and the next call loads a new view and runs viewDidLoad
    // again.
    if (!m_view) {
        loadView();
        if (!m_view)
            setView(new QWidget);
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(QWidget *view)
{
    // Setting the current view again must stop here, or the steps below would hide and delete the
    // view still in use.
    if (view == m_view)
        return;
    QWidget *old = m_view;
    m_view = view;
    if (old) {
        old->hide();
        // Deleted on a later turn, because the replacement may be made from one of the old view's
        // own event handlers.
        old->deleteLater();
    }
}

void ViewController::loadView()
{
    if (!m_nibName.isEmpty()) {
        if (QWidget *loaded = UiLoader::loadInterface(m_nibName)) {
            setView(loaded);
            return;
        }
        qWarning().noquote() << "ViewController: no interface file" << m_nibName;
    }
    // Reached without an interface name and also when loading failed, so the controller has a view
    // either way.
    setView(new QWidget);
}

void ViewController::setTitle(const QString &title)
{
    m_title = title;
    navigationItem()->setTitle(title);
    tabBarItem()->setTitle(title);
    Q_EMIT titleChanged(title);
}

NavigationItem *ViewController::navigationItem()
{
    if (!m_navigationItem) {
        m_navigationItem = new NavigationItem(this);
        // The item is made on first request, so it takes over a title set before it existed.
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

TabBarItem *ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = new TabBarItem(m_title, QIcon(), 0, this);
    return m_tabBarItem;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> list;
    // Children deleted elsewhere leave null entries, which are skipped. The answer is a separate
    // list, so a caller may add or remove children while walking it.
    for (const auto &child : m_children) {
        if (child)
            list << child;
    }
    return list;
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parentController == this)
        return;
    // Leaving the old parent queues a deletion check for the next turn. The links set below are in
    // place by then, so the check finds the child owned and spares it.
    if (child->m_parentController)
        child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    m_children << child;
    child->m_parentController = this;
    child->setParent(this);
}

void ViewController::removeFromParentViewController()
{
    ViewController *parent = m_parentController;
    if (!parent)
        return;
    parent->m_children.removeAll(this);
    m_parentController = nullptr;
    // Told after the link is cut, so parentViewController() already answers null inside the
    // override.
    didMoveToParentViewController(nullptr);
    releaseWhenUnowned();
}

void ViewController::willMoveToParentViewController(ViewController *) {}
void ViewController::didMoveToParentViewController(ViewController *) {}

NavigationController *ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller does not find itself, and the nearest one
    // wins. Only containment is followed: a presented screen does not find the navigation
    // controller of its presenter.
    for (ViewController *c = m_parentController; c; c = c->m_parentController) {
        if (auto *nav = qobject_cast<NavigationController *>(c))
            return nav;
    }
    return nullptr;
}

TabBarController *ViewController::tabBarController() const
{
    for (ViewController *c = m_parentController; c; c = c->m_parentController) {
        if (auto *tabs = qobject_cast<TabBarController *>(c))
            return tabs;
    }
    return nullptr;
}

SplitViewController *ViewController::splitViewController() const
{
    for (ViewController *c = m_parentController; c; c = c->m_parentController) {
        if (auto *split = qobject_cast<SplitViewController *>(c))
            return split;
    }
    return nullptr;
}

void ViewController::setModalPresentationStyle(ModalPresentationStyle style)
{
    m_presentationStyle = style;
}

ViewController *ViewController::topAncestor()
{
    // Stops at a presentation boundary: for a screen inside a presented container the answer is
    // that container, not the window's root.
    ViewController *top = this;
    while (top->m_parentController)
        top = top->m_parentController;
    return top;
}

void ViewController::escapeAction()
{
    NavigationController *navigation = navigationController();
    // Goes back only when something lies below this screen in the stack. With one screen in the
    // stack, or for a controller nested inside the top screen, the whole presentation is dismissed
    // instead.
    if (navigation && navigation->viewControllers().size() > 1 && navigation->topViewController() == this) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}

ViewController *ViewController::presentingViewController() const
{
    // Begins with this controller itself and climbs, so a screen deep inside a presented container
    // finds who presented the container.
    for (const ViewController *c = this; c; c = c->m_parentController) {
        if (c->m_presenting)
            return c->m_presenting;
    }
    return nullptr;
}

void ViewController::presentViewController(ViewController *controller, bool animated, Completion completion)
{
    if (!controller || controller == this)
        return;
    if (m_presented) {
        qWarning().noquote() << "ViewController: already presenting; the new presentation is refused";
        return;
    }
    if (controller->m_presenting || controller->m_parentController) {
        qWarning().noquote() << "ViewController: the controller to present is already shown elsewhere";
        return;
    }
    ViewController *root = topAncestor();
    // Appearance calls are sent only when the tree presenting is itself on screen or on its way
    // there.
    const bool hooks = root->m_appearance == AppearanceState::Appeared
                       || root->m_appearance == AppearanceState::Appearing;
    const bool fullScreen = controller->modalPresentationStyle() == ModalPresentationStyle::FullScreen;
    // Only a full-screen presentation makes the tree beneath disappear; a sheet leaves it in view,
    // so it hears nothing.
    ViewController *covered = fullScreen ? root : nullptr;

    // The links and the flag are set before view() is called below, so viewDidLoad can already ask
    // who presents it and whether it is being presented.
    controller->setParent(this);
    controller->m_presenting = this;
    controller->m_beingPresented = true;
    m_presented = controller;
    // Asks isViewLoaded() first, so that looking for a host does not load this controller's view
    // as a side effect.
    QWidget *host = OverlayStack::hostFor(isViewLoaded() ? m_view.data() : nullptr);
    QWidget *content = controller->view();
    // What was typed for it on its way, or is typed before its field comes, is kept for it.
    QPointer<ViewController> closing(controller);
    TypeAhead *keys = TypeAhead::beginForm(content, host, [closing] {
        if (closing && !closing->isBeingDismissed())
            closing->escapeAction();
    });
    if (hooks) {
        if (covered)
            covered->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    auto *overlay = new PresentationOverlay(controller, host);
    controller->m_overlay = overlay;
    // From its first moment on screen the form has the keys, not the screen it covers.
    if (!keys && content->isVisible() && !content->isAncestorOf(QApplication::focusWidget())
        && !KeyTarget::give(content, Qt::OtherFocusReason) && QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    // Either controller may be deleted before the overlay has finished showing, so the callback
    // holds them weakly.
    QPointer<ViewController> presented(controller), coveredRef(covered);
    overlay->showAnimated(animated, [presented, coveredRef, hooks, completion] {
        // Cleared before viewDidAppear and the completion, so both see the presentation as done.
        // The pointer is tested again after each step because the callbacks may delete the
        // controller.
        if (presented)
            presented->m_beingPresented = false;
        if (hooks) {
            if (coveredRef)
                coveredRef->endAppearanceTransition();
            if (presented)
                presented->endAppearanceTransition();
        }
        if (completion)
            completion();
        if (presented && presented->isViewLoaded())
            TypeAhead::formAppeared(presented->view());
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion)
{
    ViewController *presenter = nullptr;
    ViewController *target = nullptr;
    // What this controller presents goes first. Otherwise the climb stops at the nearest level
    // that presents or is presented. For a screen B in a container N that A presented, B has
    // neither link, N has a presenter, so the target is N and the presenter A.
    if (m_presented) {
        presenter = this;
        target = m_presented;
    } else {
        for (ViewController *c = this; c; c = c->m_parentController) {
            if (c->m_presented) {
                presenter = c;
                target = c->m_presented;
                break;
            }
            if (c->m_presenting) {
                presenter = c->m_presenting;
                target = c;
                break;
            }
        }
    }
    if (!target || !presenter) {
        // With nothing to dismiss the completion still runs, at once.
        if (completion)
            completion();
        return;
    }
    // A dismissal already under way is left to finish; the completion of this second call does not
    // run.
    if (target->m_beingDismissed)
        return;
    // Whatever the dismissed controller presents itself goes first, at once.
    if (target->m_presented)
        target->dismissViewControllerAnimated(false);

    ViewController *root = presenter->topAncestor();
    // The style can be changed while the screen is shown, so the controller's setting alone does
    // not decide; the overlay must exist and report full screen too.
    const bool fullScreen = target->modalPresentationStyle() == ModalPresentationStyle::FullScreen
                            && target->m_overlay && target->m_overlay->style() == ModalPresentationStyle::FullScreen;
    ViewController *covered = fullScreen ? root : nullptr;
    // Judged by the target's own state, so a screen that was presented without appearance calls is
    // dismissed without them.
    const bool hooks = target->m_appearance == AppearanceState::Appeared
                       || target->m_appearance == AppearanceState::Appearing;
    target->m_beingDismissed = true;
    if (hooks) {
        target->beginAppearanceTransition(false, animated);
        if (covered)
            covered->beginAppearanceTransition(true, animated);
    }
    QPointer<ViewController> presenterRef(presenter), targetRef(target), coveredRef(covered);
    auto finish = [presenterRef, targetRef, coveredRef, hooks, completion] {
        // If the presenter was deleted meanwhile there are no links left to tidy on its side, and
        // only the completion runs.
        if (presenterRef)
            presenterRef->finishDismissal(targetRef, coveredRef, hooks, completion);
        else if (completion)
            completion();
    };
    if (target->m_overlay)
        target->m_overlay->hideAnimated(animated, finish);
    else
        finish();
}

void ViewController::finishDismissal(ViewController *presented, ViewController *covered, bool hooks, Completion completion)
{
    // The window the screen was shown in, for its keys once it has gone.
    QPointer<QWidget> shownIn = presented && presented->m_overlay ? presented->m_overlay->window() : nullptr;
    if (presented) {
        presented->m_beingDismissed = false;
        if (presented->m_view) {
            // The view is taken out of the overlay before the overlay is deleted, or it would be
            // deleted with it; a controller that someone keeps can then be shown again with the
            // same view.
            presented->m_view->hide();
            presented->m_view->setParent(nullptr);
        }
        delete presented->m_overlay.data();
        presented->m_presenting = nullptr;
    }
    // Noted before the link is cleared, for the signal further down. It stays false when the
    // presented controller has already been deleted.
    const bool ended = presented && m_presented == presented;
    if (m_presented == presented)
        m_presented = nullptr;
    // The links are cut by now, so viewDidDisappear or the completion may present another
    // controller without being refused.
    if (hooks) {
        if (presented)
            presented->endAppearanceTransition();
        if (covered)
            covered->endAppearanceTransition();
    }
    if (completion)
        completion();
    // A screen that goes with the keys (or one that closed what had them before it came) leaves
    // them nowhere, and what is typed next is lost: they go back to the screen it covered.
    // A screen no longer shown (the popover it lay in closed as the sheet came) leaves them to
    // the window it was shown in.
    if (presented && !QApplication::focusWidget() && m_view && m_view->isVisible())
        KeyTarget::give(m_view, Qt::OtherFocusReason);
    else if (presented && !QApplication::focusWidget() && shownIn && shownIn == QApplication::activeWindow())
        KeyTarget::give(shownIn, Qt::OtherFocusReason);
    if (ended)
        Q_EMIT presentationEnded();
    if (presented)
        presented->releaseWhenUnowned();
}

void ViewController::releaseWhenUnowned()
{
    // Deletion waits for the event loop because the caller may still be running inside this
    // controller. A controller popped and added to another container in the same turn has a parent
    // again when the check runs, and survives. The application object carries the call, and the
    // QPointer covers a deletion that came first.
    setParent(nullptr);
    QPointer<ViewController> self(this);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [self] {
        if (self && !self->parent() && !self->m_parentController && !self->m_presenting)
            delete self.data();
    }, Qt::QueuedConnection);
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    if (isAppearing) {
        // A repeated call in the same direction is ignored, but a reversal is taken. From
        // Appearing, a call with false moves to Disappearing, and the end call then gives
        // viewDidDisappear; viewDidAppear is skipped for that round.
        if (m_appearance == AppearanceState::Appeared || m_appearance == AppearanceState::Appearing)
            return;
        // Loads the view first, so viewWillAppear can rely on its widgets.
        view();
        m_appearance = AppearanceState::Appearing;
        m_appearanceAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (m_appearance == AppearanceState::Disappeared || m_appearance == AppearanceState::Disappearing)
            return;
        m_appearance = AppearanceState::Disappearing;
        m_appearanceAnimated = animated;
        viewWillDisappear(animated);
    }
    // The children taking part are fixed here, so the end call reaches the same ones even if the
    // container shows others by then.
    m_appearanceChildren.clear();
    for (ViewController *child : childViewControllersForAppearance())
        m_appearanceChildren << child;
    for (const auto &child : std::as_const(m_appearanceChildren)) {
        if (child)
            child->beginAppearanceTransition(isAppearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        // Without a transition under way an end call does nothing, so a surplus one is harmless.
        return;
    }
    // Moved into a local list, because a child's callback may begin a new transition here and
    // refill the member during the walk.
    const auto children = std::move(m_appearanceChildren);
    m_appearanceChildren.clear();
    for (const auto &child : children) {
        if (child)
            child->endAppearanceTransition();
    }
}

QList<ViewController *> ViewController::childViewControllersForAppearance() const
{
    QList<ViewController *> list;
    for (const auto &child : m_children) {
        // isHidden() rather than isVisible(): a child in a window not yet shown counts as
        // appearing, one hidden on purpose does not.
        if (child && child->isViewLoaded() && !child->m_view->isHidden())
            list << child;
    }
    return list;
}

QSize ViewController::preferredContentSize() const
{
    return m_preferredContentSize;
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    StatusBar::setStyle(preferredStatusBarStyle());
    StatusBar::setHidden(prefersStatusBarHidden());
}

InterfaceOrientation ViewController::preferredInterfaceOrientationForPresentation() const
{
    return interfaceOrientation();
}

InterfaceOrientation ViewController::interfaceOrientation() const
{
    // Does not load the view just to answer; until there is one, no window is passed.
    return StatusBar::orientation(m_view ? m_view->window() : nullptr);
}

void ViewController::viewWillTransitionToSize(const QSize &size, TransitionCoordinator *coordinator)
{
    // An override that leaves out the base call keeps the news from its children.
    for (ViewController *child : childViewControllers())
        child->viewWillTransitionToSize(size, coordinator);
}

void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation from)
{
    for (ViewController *child : childViewControllers())
        child->didRotateFromInterfaceOrientation(from);
}

void ViewController::transitionToSize(const QSize &size, InterfaceOrientation from)
{
    // This controller, then every controller presented from anywhere in its tree.
    QList<QPointer<ViewController>> chain{this};
    // Both lists grow while they are read, hence the indexes. If root R holds N, N presents P, and
    // a child of P presents S, the first pass collects R and N and adds P, the second adds S,
    // giving R, P, S. Contained children stay out of the chain because the base handlers forward
    // to them.
    for (qsizetype i = 0; i < chain.size(); ++i) {
        QList<ViewController *> tree{chain.at(i)};
        for (qsizetype j = 0; j < tree.size(); ++j) {
            tree << tree.at(j)->childViewControllers();
            if (tree.at(j)->m_presented)
                chain << tree.at(j)->m_presented.data();
        }
    }
    TransitionCoordinator coordinator;
    for (const auto &c : chain) {
        if (c)
            c->viewWillTransitionToSize(size, &coordinator);
    }
    // Finished after every screen has been told of the new size and before the first hears that
    // the rotation is done.
    coordinator.finish();
    for (const auto &c : chain) {
        if (c)
            c->didRotateFromInterfaceOrientation(from);
    }
}
