/*
 * Shows the view of one child controller at a time above a tab bar. m_selected is an index into
 * m_controllers; setViewControllers(), setSelectedIndex() and a pressed tab all change it and
 * leave the swap of views to showSelected(), which also pairs the appearance calls and moves the
 * keyboard focus. Until the view is loaded these changes are only recorded, and loadView() then
 * shows the current selection.
 */
#include "platform/TabBarController.h"

#include "platform/KeyTarget.h"
#include "platform/LayoutView.h"
#include "platform/TabBar.h"
#include "platform/TabBarControllerDelegate.h"
#include "platform/TabBarItem.h"

#include <QApplication>
#include <QToolButton>

// The bar is made here without a parent, so it can take items before the view exists; loadView()
// puts it into the root view.
TabBarController::TabBarController(QObject *parent) : ViewController(parent), m_tabBar(new TabBar)
{
    connect(m_tabBar.data(), &TabBar::visibilityChanged, this, &TabBarController::layoutContent);
    connect(m_tabBar.data(), &TabBar::itemPressed, this, &TabBarController::userPressed);
}

TabBarController::~TabBarController()
{
    // Once the bar has a parent widget, that widget deletes it. The pointer is null if this has
    // already happened.
    if (m_tabBar && !m_tabBar->parentWidget())
        delete m_tabBar.data();
}

QList<ViewController *> TabBarController::viewControllers() const
{
    QList<ViewController *> list;
    for (const auto &c : m_controllers) {
        if (c)
            list << c;
    }
    return list;
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected >= 0 && m_selected < m_controllers.size() ? m_controllers.at(m_selected).data() : nullptr;
}

TabBar *TabBarController::tabBar()
{
    return m_tabBar;
}

QWidget *TabBarController::contentView()
{
    // Called for its effect: loading the view is what creates m_content.
    view();
    return m_content;
}

void TabBarController::loadView()
{
    auto *root = new LayoutView;
    m_content = new LayoutView(root);
    m_tabBar->setParent(root);
    m_tabBar->show();
    root->setLayoutFunction([this] { layoutContent(); });
    // Only the selected view follows a resize; the others get their size when showSelected()
    // brings them up.
    m_content->setLayoutFunction([this] {
        if (ViewController *selected = selectedViewController(); selected && selected->isViewLoaded())
            selected->view()->setGeometry(m_content->rect());
    });
    setView(root);
    // Has to follow setView(), as showSelected() does nothing while the view is not loaded.
    showSelected(nullptr);
}

void TabBarController::layoutContent()
{
    if (!isViewLoaded())
        return;
    const QRect area = view()->rect();
    m_tabBar->setGeometry(0, area.height() - TabBar::kHeight, area.width(), TabBar::kHeight);
    // isHidden() is true only for a bar hidden on purpose, so one in a window not yet shown still
    // takes its space. An area 600 high leaves 551 for the content, or all 600 without the bar.
    const int contentHeight = m_tabBar->isHidden() ? area.height() : qMax(0, area.height() - TabBar::kHeight);
    m_content->setGeometry(0, 0, area.width(), contentHeight);
}

QList<ViewController *> TabBarController::childViewControllersForAppearance() const
{
    ViewController *selected = selectedViewController();
    return selected ? QList<ViewController *>{selected} : QList<ViewController *>{};
}

void TabBarController::syncItems()
{
    QList<TabBarItem *> items;
    for (ViewController *c : viewControllers())
        items << c->tabBarItem();
    // The items go first, because the bar refuses an index outside the items it has.
    m_tabBar->setItems(items);
    m_tabBar->setSelectedIndex(m_selected);
}

void TabBarController::setViewControllers(const QList<ViewController *> &controllers, bool)
{
    ViewController *previous = selectedViewController();
    const QList<ViewController *> old = viewControllers();
    QList<ViewController *> next;
    // Nulls and repeats are dropped, so each controller has one tab.
    for (ViewController *c : controllers) {
        if (c && !next.contains(c))
            next << c;
    }
    for (ViewController *c : next) {
        if (!old.contains(c))
            addChildViewController(c);
    }
    m_controllers.clear();
    for (ViewController *c : next)
        m_controllers << c;
    // The selection stays on the same screen when it is still there, else goes to the first.
    const qsizetype kept = previous ? next.indexOf(previous) : -1;
    m_selected = kept >= 0 ? static_cast<int>(kept) : (next.isEmpty() ? -1 : 0);
    syncItems();
    // Told only after the list, the selection and the bar are up to date, so a child that asks its
    // parent from here sees the new state.
    for (ViewController *c : next) {
        if (!old.contains(c))
            c->didMoveToParentViewController(this);
    }
    // If Home, Search and Mail become Mail and News while Mail is selected, the index goes from 2
    // to 0 but the screen is the same, and nothing is swapped.
    if (selectedViewController() != previous || !previous)
        showSelected(previous);
    // Removed screens go last, so that the one just replaced ends its disappearance while it is
    // still a child.
    for (ViewController *c : old) {
        if (!next.contains(c)) {
            if (c->isViewLoaded()) {
                c->view()->hide();
                c->view()->setParent(nullptr);
            }
            c->removeFromParentViewController();
        }
    }
}

// Choosing the selected tab again does nothing. The delegate is not asked here, only in
// userPressed().
void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_controllers.size() || index == m_selected)
        return;
    ViewController *previous = selectedViewController();
    m_selected = index;
    m_tabBar->setSelectedIndex(index);
    showSelected(previous);
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    const qsizetype index = viewControllers().indexOf(controller);
    if (index >= 0)
        setSelectedIndex(static_cast<int>(index));
}

void TabBarController::userPressed(int index)
{
    ViewController *target = m_controllers.value(index);
    if (!target)
        return;
    TabBarControllerDelegate *d = m_delegate.get();
    if (d && !d->tabBarControllerShouldSelectViewController(this, target))
        return;
    // A tab clicked while the keys are on another tab's button: they go with the click to the
    // screen it shows (Space or Return on a tab leaves them on its button, to go on by Tab).
    QWidget *focus = QApplication::focusWidget();
    // Worked out before the selection changes, since showSelected() may move the keys. The tab
    // buttons take no focus from a click, so focus on the pressed button itself means it was
    // pressed by key.
    const bool keysOnAnotherTab = focus && m_tabBar->isAncestorOf(focus) && focus != m_tabBar->buttonAt(index);
    setSelectedIndex(index);
    if (keysOnAnotherTab && target->isViewLoaded() && target->view()->isVisible())
        KeyTarget::give(target->view(), Qt::OtherFocusReason);
    // Told for a press on the tab already selected too, though setSelectedIndex() then changes
    // nothing.
    if (d)
        d->tabBarControllerDidSelectViewController(this, target);
}

void TabBarController::showSelected(ViewController *previous)
{
    if (!isViewLoaded())
        return;
    ViewController *next = selectedViewController();
    // The parent is compared as well, so a view that was moved elsewhere is put back into the
    // content area.
    if (next == previous && next && next->isViewLoaded() && next->view()->parentWidget() == m_content)
        return;
    // Loads the view before any appearance call is made.
    if (next)
        next->view();
    // Appearance calls are made only while this controller is itself on screen; otherwise the
    // views are swapped without them.
    const bool hooks = appearanceState() == AppearanceState::Appeared;
    if (hooks) {
        if (previous && previous != next)
            previous->beginAppearanceTransition(false, false);
        if (next)
            next->beginAppearanceTransition(true, false);
    }
    // Keys in the screen that goes go to the one that comes, not on to whatever control follows
    // it (a tab button, a bar button) as Qt hands on the keys of a widget that hides.
    const bool keysLeave = previous && previous != next && previous->isViewLoaded() && KeyTarget::takeOutOf(previous->view());
    if (previous && previous != next && previous->isViewLoaded())
        previous->view()->hide();
    if (next) {
        QWidget *v = next->view();
        // Changing the parent hides a widget in Qt, so show() has to come after it.
        v->setParent(m_content);
        v->setGeometry(m_content->rect());
        v->show();
    }
    // Each begin above gets its end under the same conditions, once the views have been swapped.
    if (hooks) {
        if (previous && previous != next)
            previous->endAppearanceTransition();
        if (next)
            next->endAppearanceTransition();
    }
    if (keysLeave && next && next->view()->isVisible())
        KeyTarget::give(next->view(), Qt::OtherFocusReason);
}
