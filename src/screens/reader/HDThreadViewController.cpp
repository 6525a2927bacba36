/*
 * Builds the reader's top bar, holds the popover with the thread lists and starts the reading of a
 * thread. The split view's callback hands over the list button and the popover; the button goes
 * onto the bar, and the popover is queued to open by itself. startParseBBS closes open popovers,
 * queues the activity display and the parse through DelayedPerform, and notes that a page was
 * opened. When the lists close, the keyboard focus can pass to the web page. The bar is null until
 * viewDidLoad, so the methods that use it later test it first.
 */
#include "screens/reader/HDThreadViewController.h"

#include "screens/Ad/AdCenter.h"
#include "screens/shell/AppContext.h"
#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "foundation/Common/CPopoverManager.h"
#include "foundation/Common/ClearPopView.h"
#include "platform/DelayedPerform.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "services/Settings.h"
#include "screens/shell/VLSheetNavigationController.h"

#include "screens/reader/VLWebView.h"
#include <QApplication>
#include <QBoxLayout>
#include <QIcon>

namespace {

// Names the queued opening of the list, so that a later call can cancel it.
const QString PresentListKey = QStringLiteral("presentList");
// The list popover opens by itself once per process.
bool listShownOnce = false;

} // namespace

HDThreadViewController::HDThreadViewController(QObject *parent)
    : ThreadViewController(parent)
{
}

HDThreadViewController::~HDThreadViewController()
{
    // The queued calls capture `this`; they must not run once the reader is gone.
    DelayedPerform::cancelAll(this);
}

void HDThreadViewController::resetListShownOnce()
{
    listShownOnce = false;
}

QString HDThreadViewController::commonCss() const
{
    return QStringLiteral("div.header{   font-size: 150%;   border:0px;}body.night div.header{border:0px;}"
                          "div.info {padding-top:5px;}body { padding:10px;}");
}

NavigationController *HDThreadViewController::customNavigationController() const
{
    return new VLSheetNavigationController;
}

void HDThreadViewController::viewDidLoad()
{
    // The top bar sits above the web view, in the reader's own column.
    m_topToolbar = new NavigationBar(view());
    m_topToolbar->setObjectName(QStringLiteral("topToolbar"));
    m_topToolbar->setItems({new NavigationItem(this)});
    // Index 0 puts the bar above what the column already holds.
    if (auto *column = qobject_cast<QBoxLayout *>(view()->layout()))
        column->insertWidget(0, m_topToolbar);
    auto *settingsButton = new BarButtonItem(QIcon(AppPaths::resourceFile(QStringLiteral("tab_bbs_setting_s.png"))),
                                             BarButtonItem::Style::Plain,
                                             [this](BarButtonItem *) { gotoSettingViewController(); }, this);
    settingsButton->setBackgroundImage(QIcon());
    settingsButton->setObjectName(QStringLiteral("settingsButton"));
    m_topToolbar->topItem()->setRightBarButtonItem(settingsButton);
    // Called last, so overrides of this class that the base may call while loading already find
    // the bar.
    ThreadViewController::viewDidLoad();
}

void HDThreadViewController::setTitle(const QString &title)
{
    ThreadViewController::setTitle(title);
    // Before viewDidLoad there is no bar, and the title goes to the base class alone.
    if (m_topToolbar && m_topToolbar->topItem())
        m_topToolbar->topItem()->setTitle(title);
}

void HDThreadViewController::handleCustomTopViewAtViewDidLoad()
{
    // The bar and the page stay in their column: the status bar strip of the split view is above.
}

void HDThreadViewController::startParseBBS()
{
    // A thread chosen in the lists takes their keys to its page, as a person goes on reading there
    // (closing the lists alone gives the keys back to the button that opened them).
    QWidget *keys = QApplication::focusWidget();
    ViewController *lists = m_pop && m_pop->isPopoverVisible() ? m_pop->contentViewController() : nullptr;
    // Must be worked out before the popover is closed below, since closing takes the focus away
    // from the lists. isViewLoaded comes first so that the question itself does not create their
    // view.
    const bool listsHadKeys = keys && lists && lists->isViewLoaded() && lists->view()->isAncestorOf(keys);
    // Opening a thread closes whatever popover is open, the list included.
    if (CPopoverManager::instance()->currentPopoverController())
        CPopoverManager::instance()->setCurrentPopoverController(nullptr);
    // Zero delay against 100 ms: the activity display gets its turn of the event loop before the
    // parse begins.
    DelayedPerform::perform(this, QStringLiteral("showActive"), 0, [this] { showActive(); });
    DelayedPerform::perform(this, QStringLiteral("starParse"), 100, [this] { starParse(); });
    if (m_pop && m_pop->isPopoverVisible())
        m_pop->dismissPopoverAnimated(true);
    // Only after the popover is dismissed, and only if the lists had the keys, so focus held
    // elsewhere is left alone.
    if (VLWebView *page = webView(); listsHadKeys && page && page->isVisible())
        page->setFocus(Qt::PopupFocusReason);
    AdCenter *ads = AdCenter::defaultCenter();
    if (!ads->isLoadAd())
        ads->startAdRequest();
    if (AppContext *app = AppContext::current()) {
        app->setBbsObject(mBBSItem());
        if (!trackName().isEmpty())
            app->trackCategory(trackName());
    }
    // From now on shuldShowAd allows the banner.
    m_pageLoad = true;
}

void HDThreadViewController::splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(
    SplitViewController *split, ViewController *master, BarButtonItem *item, PopoverController *popover)
{
    Q_UNUSED(split);
    Q_UNUSED(master);
    // A guarded pointer: it turns null if the popover is destroyed, which is why each use tests
    // it.
    m_pop = popover;
    if (item) {
        item->setBackgroundImage(QIcon());
        item->setImage(QIcon(AppPaths::resourceFile(QStringLiteral("tab_site_topic_s.png"))));
        item->setObjectName(QStringLiteral("listButton"));
        // Asking for the view loads it and runs viewDidLoad, without which there would be no bar
        // to take the button.
        if (!isViewLoaded())
            view();
        if (m_topToolbar && m_topToolbar->topItem())
            m_topToolbar->topItem()->setLeftBarButtonItem(item);
    }
    if (popover) {
        ClearPopView::applyTo(popover);
        // The split view may hand over the same popover again; the unique connection keeps
        // takeKeysAfterLists from running twice for one closing.
        connect(popover, &PopoverController::popoverClosed, this, &HDThreadViewController::takeKeysAfterLists, Qt::UniqueConnection);
    }
    // Cancelled first, so repeated calls leave one pending opening, 300 ms after the last of them.
    DelayedPerform::cancel(this, PresentListKey);
    DelayedPerform::perform(this, PresentListKey, PresentListDelayMs, [this] { presentList(); });
}

void HDThreadViewController::presentList()
{
    // Without a popover or a list button the flag stays unset, so a later call can still do the
    // one automatic opening.
    if (!m_pop || listShownOnce || !listBarButton())
        return;
    showThreadLists();
    listShownOnce = true;
}

void HDThreadViewController::showThreadLists()
{
    BarButtonItem *item = listBarButton();
    // Below the bar button (or above it), as its own click opens it.
    if (m_pop && item && !m_pop->isPopoverVisible())
        m_pop->presentPopoverFromBarButtonItem(item, PopoverController::ArrowUp | PopoverController::ArrowDown, true);
}

void HDThreadViewController::takeKeysAfterLists()
{
    VLWebView *page = webView();
    // A widget that already has the focus keeps it, and a page that is hidden or covered by a
    // presented screen does not take it.
    if (QApplication::focusWidget() || !page || !page->isVisible() || presentedViewController())
        return;
    page->setFocus(Qt::PopupFocusReason);
}

BarButtonItem *HDThreadViewController::listBarButton() const
{
    return m_topToolbar && m_topToolbar->topItem() ? m_topToolbar->topItem()->leftBarButtonItem() : nullptr;
}

// Sizes the author button in the page's script to match the font setting: type 1 passes 20, 22 and
// 12 pixels. Another value than 0, 1 or 2 leaves the page as it is.
void HDThreadViewController::updateAuthorButton()
{
    switch (Settings::defaultSetting()->fontType()) {
    case 0:
        evaluate(QStringLiteral("configureAuthorButton('18px','20px','12px');"));
        break;
    case 1:
        evaluate(QStringLiteral("configureAuthorButton('20px','22px','12px');"));
        break;
    case 2:
        evaluate(QStringLiteral("configureAuthorButton('22px','24px','13px');"));
        break;
    default:
        break;
    }
}

void HDThreadViewController::updateFromNightChanged()
{
    ThreadViewController::updateFromNightChanged();
    // The night setting may change before the view is loaded; the base has then done its part and
    // there is no bar to colour.
    if (!m_topToolbar)
        return;
    Settings *settings = Settings::defaultSetting();
    m_topToolbar->setTranslucent(false);
    m_topToolbar->setBarTintColor(settings->backgroundColor());
    // A copy of the bar's font, so family and weight stay and only the size is fixed.
    QFont font = m_topToolbar->titleFont();
    font.setPixelSize(17);
    m_topToolbar->setTitleTextAttributes(settings->frontColor(), font);
}

void HDThreadViewController::dismissCurrentModalViewController()
{
    vlDismissModalViewControllerAnimated(true);
}
