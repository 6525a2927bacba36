/*
 * Shows a master and a detail controller side by side, or the detail alone with the master
 * reachable through a bar button and a popover. The delegate, or a default one, decides in
 * updateMasterVisibility(), which runs on each layout of the root view and when the controllers or
 * the delegate change. It moves the master's view in or out of its pane and stores the outcome in
 * m_masterHidden, which layoutPanes() then reads. m_decided says whether an answer is already in
 * force; clearing it makes the next pass act even if the answer is the same.
 */
#include "platform/SplitViewController.h"

#include "platform/BarButtonItem.h"
#include "platform/LayoutView.h"
#include "platform/PopoverController.h"
#include "platform/SplitViewControllerDelegate.h"

namespace {
// The answers of a split view without a delegate.
SplitViewControllerDelegate &defaultRules()
{
    static SplitViewControllerDelegate rules;
    return rules;
}
} // namespace

SplitViewController::SplitViewController(QObject *parent) : ViewController(parent) {}

SplitViewController::~SplitViewController()
{
    // The popover is created in masterPopoverController() and belongs to this controller.
    delete m_popover;
}

QList<ViewController *> SplitViewController::viewControllers() const
{
    QList<ViewController *> list;
    if (m_master)
        list << m_master;
    if (m_detail)
        list << m_detail;
    return list;
}

// Takes the master first and the detail second; a shorter list leaves the rest null and further
// entries are ignored. A controller in both the old and the new list stays a child, so replacing
// only the detail does not detach the master.
void SplitViewController::setViewControllers(const QList<ViewController *> &controllers)
{
    ViewController *master = controllers.value(0);
    ViewController *detail = controllers.value(1);
    for (ViewController *old : viewControllers()) {
        if (old != master && old != detail) {
            // Asking first avoids loading a view only to take it away.
            if (old->isViewLoaded()) {
                old->view()->hide();
                old->view()->setParent(nullptr);
            }
            old->removeFromParentViewController();
        }
    }
    const QList<ViewController *> old = viewControllers();
    m_master = master;
    m_detail = detail;
    for (ViewController *c : viewControllers()) {
        if (old.contains(c))
            continue;
        addChildViewController(c);
        c->didMoveToParentViewController(this);
    }
    if (m_popover)
        m_popover->setContentViewController(m_master);
    if (isViewLoaded()) {
        if (m_detail) {
            m_detail->view()->setParent(m_detailPane);
            m_detail->view()->show();
        }
        // Forces a new pass, since a new master needs its view placed even when the answer stays
        // the same.
        m_decided = false;
        updateMasterVisibility();
        layoutPanes();
    }
}

void SplitViewController::setDelegate(SplitViewControllerDelegate *delegate)
{
    m_delegate = delegate;
    if (isViewLoaded()) {
        // A new delegate has to hear the current state, so the earlier decision does not count.
        m_decided = false;
        updateMasterVisibility();
    }
}

BarButtonItem *SplitViewController::masterBarButtonItem()
{
    if (!m_barItem) {
        m_barItem = new BarButtonItem(QStringLiteral("列表"), BarButtonItem::Style::Bordered, {}, this);
        m_barItem->setAction([this](BarButtonItem *item) {
            PopoverController *popover = masterPopoverController();
            // The same button opens and closes the popover.
            if (popover->isPopoverVisible())
                popover->dismissPopoverAnimated(true);
            else
                // The lists hang from their bar button, shortened to the room below the bar, never
                // beside the button over the bar.
                popover->presentPopoverFromBarButtonItem(item, PopoverController::ArrowUp | PopoverController::ArrowDown, true);
        });
    }
    return m_barItem;
}

PopoverController *SplitViewController::masterPopoverController()
{
    if (!m_popover) {
        // The master stays this controller's child; the popover only shows its view.
        m_popover = new PopoverController(nullptr);
        m_popover->setContentViewController(m_master);
        m_popover->setPopoverContentSize(QSize(kMasterWidth, 660));
    }
    return m_popover;
}

QWidget *SplitViewController::masterContainer()
{
    // Called for its effect: the panes are made in loadView(), so the view must be loaded before
    // they are returned.
    view();
    return m_masterPane;
}

QWidget *SplitViewController::detailContainer()
{
    view();
    return m_detailPane;
}

QWidget *SplitViewController::dividerView()
{
    view();
    return m_divider;
}

void SplitViewController::loadView()
{
    auto *root = new LayoutView;
    m_masterPane = new LayoutView(root);
    m_detailPane = new LayoutView(root);
    m_divider = new QWidget(root);
    m_divider->setObjectName(QStringLiteral("splitDivider"));
    // The line is only drawn; clicks on it go to what lies beneath.
    m_divider->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_divider->setAutoFillBackground(true);
    QPalette palette = m_divider->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 0, 80));
    m_divider->setPalette(palette);
    root->setLayoutFunction([this] {
        // Visibility comes first because a new size can mean another orientation, and
        // layoutPanes() needs the new decision.
        updateMasterVisibility();
        layoutPanes();
    });
    m_masterPane->setLayoutFunction([this] {
        // The master's view may be in the popover instead, and is then not sized by this pane.
        if (m_master && m_master->isViewLoaded() && m_master->view()->parentWidget() == m_masterPane)
            m_master->view()->setGeometry(m_masterPane->rect());
    });
    m_detailPane->setLayoutFunction([this] {
        if (m_detail && m_detail->isViewLoaded())
            m_detail->view()->setGeometry(m_detailPane->rect());
    });
    setView(root);
    // Only the detail is attached here. The master's view waits for updateMasterVisibility() to
    // decide where it goes.
    if (m_detail) {
        m_detail->view()->setParent(m_detailPane);
        m_detail->view()->show();
    }
}

void SplitViewController::layoutPanes()
{
    if (!isViewLoaded())
        return;
    const QRect area = view()->rect();
    if (m_masterHidden || !m_master) {
        m_masterPane->hide();
        m_divider->hide();
        m_detailPane->setGeometry(area);
    } else {
        // In an area narrower than kMasterWidth the master takes it all and the detail's width is
        // held at 0.
        const int masterWidth = qMin(kMasterWidth, area.width());
        m_masterPane->setGeometry(0, 0, masterWidth, area.height());
        m_masterPane->show();
        // A hairline between the panes, as the platform draws it.
        m_divider->setGeometry(masterWidth, 0, 1, area.height());
        m_divider->show();
        m_divider->raise();
        // The divider takes one pixel: with a master 300 wide in an area of 1000, the detail
        // starts at 301 and is 699 wide.
        m_detailPane->setGeometry(masterWidth + 1, 0, qMax(0, area.width() - masterWidth - 1), area.height());
    }
}

// Asks the rules and moves the master only when the answer differs from the one in force, so
// repeated layouts cost one question and no calls to the will-show or will-hide hooks.
void SplitViewController::updateMasterVisibility()
{
    if (!isViewLoaded() || !m_master)
        return;
    SplitViewControllerDelegate *d = m_delegate.get();
    SplitViewControllerDelegate &rules = d ? *d : defaultRules();
    const bool hide = rules.splitViewControllerShouldHideViewControllerInOrientation(this, m_master, StatusBar::orientation(view()));
    if (m_decided && hide == m_masterHidden)
        return;
    const bool first = !m_decided;
    m_decided = true;
    m_masterHidden = hide;
    // The master gets its own appearance calls only while this controller is fully on screen.
    const bool hooks = appearanceState() == AppearanceState::Appeared;
    if (hide) {
        // On a first decision the master has not been shown under it, so there is no disappearance
        // to announce.
        if (hooks && !first)
            m_master->beginAppearanceTransition(false, false);
        if (m_master->isViewLoaded() && m_master->view()->parentWidget() == m_masterPane) {
            m_master->view()->hide();
            m_master->view()->setParent(nullptr);
        }
        if (hooks && !first)
            m_master->endAppearanceTransition();
        // Laid out before the delegate is told, so it finds the detail already at full width.
        layoutPanes();
        rules.splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(
            this, m_master, masterBarButtonItem(), masterPopoverController());
    } else {
        // The popover has to let go before the master's view moves back into the pane.
        if (m_popover && m_popover->isPopoverVisible())
            m_popover->dismissPopoverAnimated(false);
        if (!first)
            rules.splitViewControllerWillShowViewControllerInvalidatingBarButtonItem(this, m_master, masterBarButtonItem());
        if (hooks)
            m_master->beginAppearanceTransition(true, false);
        QWidget *masterView = m_master->view();
        masterView->setParent(m_masterPane);
        // setParent() hides a widget, so it has to be shown again.
        masterView->show();
        layoutPanes();
        // Set directly, as a pane that kept its size may not lay out its content again.
        masterView->setGeometry(m_masterPane->rect());
        if (hooks)
            m_master->endAppearanceTransition();
    }
}

QList<ViewController *> SplitViewController::childViewControllersForAppearance() const
{
    QList<ViewController *> list;
    // A hidden master is left out, as it is not on screen with the container.
    if (m_master && !m_masterHidden)
        list << m_master;
    if (m_detail)
        list << m_detail;
    return list;
}
