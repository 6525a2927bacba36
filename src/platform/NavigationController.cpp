/*
 * Keeps a stack of screens as child controllers and shows the top one's view under a navigation
 * bar. Push and pop only work out a new list and pass it to setViewControllers, which compares it
 * with the old stack and calls transition. That swaps the views at once or with a slide, and
 * leaves the closing work in m_finish, which runFinish runs once. A stack change during a slide
 * first completes that slide, so two never overlap. Before the view is loaded only the stack and
 * bar change, and loadView puts the top screen in place later.
 */
#include "platform/NavigationController.h"

#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/LayoutView.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationControllerDelegate.h"
#include "platform/NavigationItem.h"

#include <QApplication>
#include <QDebug>
#include <QVariantAnimation>

namespace {

// Where the keys were in a screen that a push covered, kept with that screen's view.
class KeysLeftHere : public QObject {
public:
    // Notes what has the keys inside `view`, if anything does.
    static void note(QWidget *view)
    {
        QWidget *focus = QApplication::focusWidget();
        KeysLeftHere *kept = in(view);
        // isAncestorOf is false for null and for the view itself, so in both cases an older note
        // is dropped instead of later giving back a stale place.
        if (!view->isAncestorOf(focus)) {
            delete kept;
            return;
        }
        if (!kept)
            kept = new KeysLeftHere(view);
        kept->m_widget = focus;
    }
    // What had the keys inside `view` when it was covered (nullptr when it went), once.
    static QWidget *take(QWidget *view)
    {
        KeysLeftHere *kept = in(view);
        if (!kept)
            return nullptr;
        // Copied out before the note is deleted; the guarded pointer turns null if the widget has
        // been destroyed since.
        QPointer<QWidget> widget = kept->m_widget;
        delete kept;
        return widget;
    }

private:
    // As a child of the view the note is destroyed with it, and the object name is what in() finds
    // it by.
    explicit KeysLeftHere(QWidget *view) : QObject(view) { setObjectName(QLatin1String(kName)); }
    static KeysLeftHere *in(QWidget *view)
    {
        // The class has no Q_OBJECT, so the lookup goes by name and dynamic_cast confirms the
        // type. Only direct children are searched, so a note kept on a view nested deeper is not
        // taken for this one's.
        return dynamic_cast<KeysLeftHere *>(view->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    }
    static constexpr const char *kName = "molan.keysLeftHere";
    QPointer<QWidget> m_widget;
};

} // namespace

NavigationController::NavigationController(ViewController *rootViewController, QObject *parent)
    : NavigationController(nullptr, rootViewController, parent)
{
}

NavigationController::NavigationController(NavigationBar *customBar, ViewController *rootViewController, QObject *parent)
    : ViewController(parent), m_bar(customBar ? customBar : new NavigationBar)
{
    connect(m_bar.data(), &NavigationBar::backButtonClicked, this, [this] { popViewControllerAnimated(true); });
    // During construction the virtual call reaches this class's own version, even if a subclass
    // overrides it.
    if (rootViewController)
        setViewControllers({rootViewController}, false);
}

NavigationController::~NavigationController()
{
    if (m_running)
        m_running->stop();
    // The pending closing step is dropped without being run, so no appearance calls or delegate
    // messages come from a controller being destroyed.
    m_finish = nullptr;
    // Once loadView has given the bar a parent, that widget deletes it. Only a bar still without
    // one is deleted here.
    if (m_bar && !m_bar->parentWidget())
        delete m_bar.data();
}

QList<ViewController *> NavigationController::viewControllers() const
{
    QList<ViewController *> list;
    // Entries are guarded pointers, so a screen destroyed elsewhere leaves a null that is skipped.
    // The list can therefore be shorter than m_stack.
    for (const auto &c : m_stack) {
        if (c)
            list << c;
    }
    return list;
}

ViewController *NavigationController::topViewController() const
{
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        if (m_stack.at(i))
            return m_stack.at(i);
    }
    return nullptr;
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *top = topViewController();
    if (!top)
        return nullptr;
    ViewController *shown = top;
    while (shown->presentedViewController())
        shown = shown->presentedViewController();
    return shown;
}

NavigationBar *NavigationController::navigationBar()
{
    return m_bar;
}

QWidget *NavigationController::contentView()
{
    // m_content is set only in loadView, so the view is asked for first.
    view();
    return m_content;
}

void NavigationController::loadView()
{
    auto *root = new LayoutView;
    m_bar->setParent(root);
    m_content = new LayoutView(root);
    root->setLayoutFunction([this] { layoutContent(); });
    m_content->setLayoutFunction([this] {
        // During a slide the animation positions the top view, and a layout here would snap it to
        // its end place. The closing step sets its geometry instead.
        if (ViewController *top = topViewController(); top && top->isViewLoaded() && !m_running)
            top->view()->setGeometry(m_content->rect());
    });
    setView(root);
    // Alt+Left and Backspace go back one level, as the top screen's own back does; at the root
    // they are left alone.
    KeyCommands::setHandler(root, KeyCommand::Back, [this] {
        ViewController *top = topViewController();
        if (viewControllers().size() < 2 || !top)
            return false;
        top->escapeAction();
        return true;
    });
    m_bar->show();
    // Screens set before the view was loaded, as by the constructor, were not placed by
    // transition, so the top one is put in here.
    if (ViewController *top = topViewController()) {
        QWidget *topView = top->view();
        topView->setParent(m_content);
        topView->show();
    }
    syncBar();
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    const QRect area = view()->rect();
    const int barHeight = m_barHidden ? 0 : NavigationBar::kHeight;
    m_bar->setGeometry(0, 0, area.width(), NavigationBar::kHeight);
    m_bar->setVisible(!m_barHidden);
    // With a 320 by 480 view the content starts at y 44 and is 436 high, or fills all 480 when the
    // bar is hidden. A view lower than the bar gives height 0, not a negative one.
    m_content->setGeometry(0, barHeight, area.width(), qMax(0, area.height() - barHeight));
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    layoutContent();
}

void NavigationController::syncBar()
{
    QList<NavigationItem *> items;
    for (ViewController *c : viewControllers())
        items << c->navigationItem();
    m_bar->setItems(items);
}

QList<ViewController *> NavigationController::childViewControllersForAppearance() const
{
    ViewController *top = topViewController();
    return top ? QList<ViewController *>{top} : QList<ViewController *>{};
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    // Must come before the old stack is read: it releases the screens the previous change removed
    // and brings its views to their final places.
    finishRunningTransition();
    QList<ViewController *> next;
    for (ViewController *c : controllers) {
        // Nulls are skipped and a repeated screen keeps its first place, so A, null, B, A becomes
        // A, B.
        if (!c || next.contains(c))
            continue;
        if (qobject_cast<NavigationController *>(c)) {
            qWarning().noquote() << "NavigationController: a navigation controller cannot be pushed";
            continue;
        }
        next << c;
    }
    const QList<ViewController *> old = viewControllers();
    ViewController *from = topViewController();
    QList<ViewController *> removed, added;
    for (ViewController *c : old) {
        if (!next.contains(c))
            removed << c;
    }
    for (ViewController *c : next) {
        if (!old.contains(c)) {
            added << c;
            addChildViewController(c);
        }
    }
    m_stack.clear();
    for (ViewController *c : next)
        m_stack << c;
    ViewController *to = topViewController();
    // A new top that was not in the old stack counts as a push: A, B to A, C slides C in and
    // removes B. One that was there counts as a pop, as from A, B, C to A, B.
    transition(from, to, !old.contains(to), animated && from != to, removed);
    for (ViewController *c : added)
        c->didMoveToParentViewController(this);
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    if (!controller || viewControllers().contains(controller))
        return;
    QList<ViewController *> next = viewControllers();
    next << controller;
    setViewControllers(next, animated);
}

ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    ViewController *popped = stack.takeLast();
    setViewControllers(stack, animated);
    return popped;
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    QList<ViewController *> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    // An unknown screen gives index -1, and the top one has nothing above it; neither changes the
    // stack. With A, B, C, D and B as the target, the index is 1, so C and D are popped and A, B
    // stay.
    if (index < 0 || index == stack.size() - 1)
        return {};
    const QList<ViewController *> popped = stack.mid(index + 1);
    setViewControllers(stack.mid(0, index + 1), animated);
    return popped;
}

QList<ViewController *> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    const QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

void NavigationController::transition(ViewController *from, ViewController *to, bool push, bool animated,
                                      const QList<ViewController *> &removed)
{
    syncBar();
    // Noted only on a push, since that covers a screen that may come back, and before its view is
    // hidden, as hiding moves the focus away.
    if (push && from && from->isViewLoaded())
        KeysLeftHere::note(from->view());
    // The closing step may run only when the slide ends, and either screen can be destroyed by
    // then, hence guarded pointers.
    QPointer<ViewController> fromRef(from), toRef(to);
    QList<QPointer<ViewController>> removedRefs;
    for (ViewController *c : removed)
        removedRefs << c;
    auto releaseRemoved = [removedRefs] {
        for (const auto &c : removedRefs) {
            if (!c)
                continue;
            if (c->isViewLoaded()) {
                c->view()->hide();
                c->view()->setParent(nullptr);
            }
            c->removeFromParentViewController();
        }
    };
    // Without a loaded view, or when only screens below the top changed, there is nothing to
    // slide. The removed screens are released at once, with no appearance calls and no word to the
    // delegate.
    if (!isViewLoaded() || from == to) {
        if (from != to && from && from->isViewLoaded())
            from->view()->hide();
        releaseRemoved();
        return;
    }
    // Read once and captured by the closing step, so the begin and end calls stay paired even if
    // the state changes during the slide.
    const bool hooks = appearanceState() == AppearanceState::Appeared;
    if (NavigationControllerDelegate *d = m_delegate.get(); d && to)
        d->navigationControllerWillShowViewControllerAnimated(this, to, animated);
    QWidget *toView = to ? to->view() : nullptr;
    if (hooks) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    const QRect area = m_content->rect();
    if (toView) {
        // Changing a widget's parent hides it, so show() has to follow.
        toView->setParent(m_content);
        toView->setGeometry(area);
        toView->show();
        toView->raise();
    }
    QWidget *fromView = from && from->isViewLoaded() ? from->view() : nullptr;
    // On a pop the leaving view has to lie above the one it uncovers, which was just raised.
    if (!push && fromView)
        fromView->raise();

    m_finish = [this, fromRef, toRef, hooks, animated, releaseRemoved] {
        const QRect rect = m_content->rect();
        // Keys in the screen that goes go to the one that comes, not to whatever follows it.
        const bool keysLeave = fromRef && fromRef->isViewLoaded() && fromRef->view()->isAncestorOf(QApplication::focusWidget());
        // The test for the keys above has to come first, because hiding a view takes the focus out
        // of it.
        if (fromRef && fromRef->isViewLoaded() && fromRef != topViewController())
            fromRef->view()->hide();
        // Brings the view to its exact place, also when the slide was cut short or the content was
        // resized meanwhile.
        if (toRef && toRef->isViewLoaded())
            toRef->view()->setGeometry(rect);
        if (hooks) {
            if (fromRef)
                fromRef->endAppearanceTransition();
            if (toRef)
                toRef->endAppearanceTransition();
        }
        // Keys left nowhere (the screen that goes let them go, as a login does once it is done)
        // go to the one that comes too, in the window the person is working in: else what is
        // typed next is lost, and Tab starts from the screen below.
        const bool keysNowhere = !QApplication::focusWidget() && toRef && toRef->isViewLoaded() && toRef->view()->isVisible()
            && toRef->view()->window() == QApplication::activeWindow();
        // They come back to where they were in it (the row that opened the screen that went),
        // when that still shows.
        QWidget *before = toRef && toRef->isViewLoaded() ? KeysLeftHere::take(toRef->view()) : nullptr;
        // The note was taken whether or not it is used, so it cannot serve twice. The stack is
        // checked again in case a call above changed it.
        if ((keysLeave || keysNowhere) && toRef && toRef->isViewLoaded() && toRef == topViewController()) {
            if (KeyTarget::reachable(before) && toRef->view()->isAncestorOf(before))
                before->setFocus(Qt::OtherFocusReason);
            else
                KeyTarget::give(toRef->view(), Qt::OtherFocusReason);
        }
        if (NavigationControllerDelegate *d = m_delegate.get(); d && toRef)
            d->navigationControllerDidShowViewControllerAnimated(this, toRef, animated);
        // Comes last, so the steps above still find the leaving screen as a child with its view in
        // the content.
        releaseRemoved();
    };
    if (!animated || !fromView || !toView || area.width() <= 0) {
        runFinish();
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    const int w = area.width();
    QPointer<QWidget> fromWidget(fromView), toWidget(toView);
    // The covered screen moves 0.3 of the width while the upper one moves all of it. With a width
    // of 400 and an eased value of 0.5, a push has the new view at 200 and the old at -60; a pop
    // has the returning view at -60 and the leaving one at 200.
    connect(animation, &QVariantAnimation::valueChanged, this, [push, w, fromWidget, toWidget](const QVariant &v) {
        const qreal t = v.toReal();
        if (push) {
            if (toWidget)
                toWidget->move(qRound(w * (1 - t)), 0);
            if (fromWidget)
                fromWidget->move(qRound(-w * 0.3 * t), 0);
        } else {
            if (toWidget)
                toWidget->move(qRound(-w * 0.3 * (1 - t)), 0);
            if (fromWidget)
                fromWidget->move(qRound(w * t), 0);
        }
    });
    connect(animation, &QVariantAnimation::finished, this, &NavigationController::runFinish);
    m_running = animation;
    // The view was placed at x 0 above, so it is moved past the right edge before the animation
    // starts.
    if (push)
        toView->move(w, 0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void NavigationController::runFinish()
{
    m_running = nullptr;
    // Both members are emptied before the call, because the closing step can lead to another stack
    // change that sets them anew. The local copy keeps the running function alive meanwhile.
    const std::function<void()> finish = std::move(m_finish);
    m_finish = nullptr;
    if (finish)
        finish();
}

void NavigationController::finishRunningTransition()
{
    if (!m_running)
        return;
    QVariantAnimation *running = m_running;
    // Disconnected before stopping, so the closing step is run by the direct call below and not by
    // the signal.
    disconnect(running, &QVariantAnimation::finished, this, &NavigationController::runFinish);
    running->stop();
    running->deleteLater();
    runFinish();
}

void NavigationController::escapeAction()
{
    if (ViewController *top = topViewController())
        top->escapeAction();
    else
        ViewController::escapeAction();
}
