/*
 * Shows the smiley catalogue as side-by-side pages in a paging scroll view, turned by scrolling,
 * arrow keys, wheel or page control. awakeFromNib wires the widgets and defers initUI, which
 * starts the manager's downloads; configureSmilesPage then sets up the pages, and arriving icons
 * refresh those in view. tilePages keeps panels just for the pages in sight and moves the others
 * from m_visiblePages to m_recycledPages. m_currentPageIndex follows the offset through
 * scrollViewDidScroll, and taps, keys and resizing go by it. m_performingLayout mutes that
 * tracking during a resize.
 */
#include "screens/account/SmiliesView.h"

#include "platform/ActivityIndicatorView.h"
#include "foundation/Common/NLPageControl.h"
#include "platform/ScrollView.h"
#include "services/Settings.h"
#include "screens/account/Smile.h"
#include "screens/account/SmilesPanel.h"
#include "screens/account/SmiliesManager.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QTimer>

#include <cmath>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<SmiliesView>(QStringLiteral("SmiliesView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("ActivityIndicatorView")))
        UiClassRegistry::registerWidget(QStringLiteral("ActivityIndicatorView"), [](QWidget *parent) -> QWidget * {
            return new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, parent);
        });
    return true;
}();

constexpr int kPageControlHeight = 20;
} // namespace

SmiliesView::SmiliesView(QWidget *parent)
    : QWidget(parent)
{
    // Arrow keys turn the pages once the picker has been clicked; the composer's text keeps the
    // focus otherwise.
    setFocusPolicy(Qt::ClickFocus);
}

SmiliesView::~SmiliesView()
{
    // The scroll view and the manager both hold this view as delegate, so they let go of it before
    // it is gone.
    if (m_scollView)
        m_scollView->setDelegate(nullptr);
    if (m_smilesManager)
        m_smilesManager->setDelegate(nullptr);
}

SmiliesView *SmiliesView::loadFromNib()
{
    Q_UNUSED(registered)
    return qobject_cast<SmiliesView *>(Utility::loadNib(QStringLiteral("SmiliesView")));
}

void SmiliesView::awakeFromNib()
{
    m_scollView = findChild<ScrollView *>(QStringLiteral("scollView"));
    m_pageController = findChild<NLPageControl *>(QStringLiteral("pageController"));
    m_activeView = findChild<ActivityIndicatorView *>(QStringLiteral("activeView"));
    if (m_scollView)
        m_scollView->installEventFilter(this);
    if (m_pageController) {
        m_pageController->hide();
        connect(m_pageController, &NLPageControl::valueChanged, this,
                [this] { scrollToPage(m_pageController->currentPage(), true); });
    }
    if (m_activeView)
        m_activeView->startAnimating();
    layoutSubviews();
    QPointer<SmiliesView> self(this);
    // initUI runs from the event loop, so a manager passed to setSmilesManager before then is the
    // one used; otherwise initUI makes its own.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->initUI();
    });
}

// Takes ownership. The replaced manager loses its delegate first, since the assignment destroys it
// and thereby ends its downloads.
void SmiliesView::setSmilesManager(std::unique_ptr<SmiliesManager> manager)
{
    if (m_smilesManager)
        m_smilesManager->setDelegate(nullptr);
    m_smilesManager = std::move(manager);
    if (m_smilesManager)
        m_smilesManager->setDelegate(this);
}

// With all icons on disk, startDownloadIcons calls smilesDownloadFinish before it returns, and
// that has configured the pages already; the m_configured test keeps them from being built twice.
void SmiliesView::initUI()
{
    if (!m_smilesManager)
        setSmilesManager(std::make_unique<SmiliesManager>());
    if (m_smilesManager->isReady()) {
        configureSmilesPage();
        return;
    }
    // The pages show at once with the icons already present; the missing ones fill in as they
    // arrive (and all at once when every icon was present).
    if (!m_smilesManager->startDownloadIcons() && !m_configured)
        configureSmilesPage();
}

int SmiliesView::pageCount() const
{
    return m_smilesManager ? int(m_smilesManager->smilePages().size()) : 0;
}

void SmiliesView::configureSmilesPage()
{
    if (m_activeView)
        m_activeView->stopAnimating();
    const int pages = pageCount();
    if (m_pageController) {
        m_pageController->setVisible(pages > 1);
        if (pages > 1) {
            m_pageController->setNumberOfPages(pages);
            m_pageController->setCurrentPage(0);
            m_pageController->setRoundColor(Qt::gray);
            m_pageController->setMCurrentRoundColor(Qt::red);
            setFilledBackground(m_pageController, Qt::transparent);
        }
    }
    // Matches the offset (0, 0) set below; a stale index would make didSmileTap look in the wrong
    // page.
    m_currentPageIndex = 0;
    m_performingLayout = false;
    m_rotating = false;
    if (m_scollView) {
        m_scollView->setPagingEnabled(true);
        m_scollView->setDelegate(this);
        m_scollView->setShowsHorizontalScrollIndicator(false);
        m_scollView->setShowsVerticalScrollIndicator(false);
        m_scollView->setContentSize(contentSizeForPagingScrollView());
        m_scollView->setContentOffset(QPoint(0, 0));
    }
    setFilledBackground(this, Settings::defaultSetting()->backgroundColor());
    // A repeated call drops the panels of the earlier setup. Both sets are emptied before
    // tilePages, which would otherwise take panels awaiting deletion for pages on show.
    for (const QSet<SmilesPanel *> &pages : {m_visiblePages, m_recycledPages}) {
        for (SmilesPanel *panel : pages) {
            if (m_scollView)
                m_scollView->removeContentSubview(panel);
            panel->hide();
            panel->deleteLater();
        }
    }
    m_visiblePages.clear();
    m_recycledPages.clear();
    // Set before layoutSubviews, which places pages only once this is true.
    m_configured = true;
    tilePages();
    layoutSubviews();
}

QSize SmiliesView::contentSizeForPagingScrollView() const
{
    if (!m_scollView)
        return QSize();
    return QSize(m_scollView->width() * pageCount(), m_scollView->height());
}

QPoint SmiliesView::contentOffsetForPageAtIndex(int index) const
{
    return QPoint(index * (m_scollView ? m_scollView->width() : 0), 0);
}

QRect SmiliesView::frameForPageAtIndex(int index) const
{
    if (!m_scollView)
        return QRect();
    return QRect(index * m_scollView->width(), 0, m_scollView->width(), m_scollView->height());
}

bool SmiliesView::isDisplayingPageForIndex(int index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

SmilesPanel *SmiliesView::pageDisplayedAtIndex(int index) const
{
    for (SmilesPanel *panel : m_visiblePages)
        if (panel->index() == index)
            return panel;
    return nullptr;
}

SmilesPanel *SmiliesView::dequeueRecycledPage()
{
    if (m_recycledPages.isEmpty())
        return nullptr;
    SmilesPanel *panel = *m_recycledPages.begin();
    m_recycledPages.remove(panel);
    return panel;
}

void SmiliesView::tilePages()
{
    const int pages = pageCount();
    if (!m_scollView || pages == 0 || m_scollView->width() <= 0)
        return;
    const int width = m_scollView->width();
    const int minX = m_scollView->contentOffset().x();
    const int maxX = minX + width;
    // With a width of 320 and an offset of 480 the view spans 480 to 799, so pages 1 and 2 are
    // needed. At offset 320 the - 1 keeps last at 639 / 320 = 1; without it page 2 would count as
    // visible.
    const int first = qBound(0, int(std::floor(qreal(minX) / width)), pages - 1);
    const int last = qBound(0, int(std::floor(qreal(maxX - 1) / width)), pages - 1);

    // Loops over a copy because panels leave m_visiblePages on the way. Panels out of sight are
    // recycled before new pages are placed, so a page coming into view can reuse one at once.
    for (SmilesPanel *panel : QSet<SmilesPanel *>(m_visiblePages)) {
        if (panel->index() < first || panel->index() > last) {
            m_visiblePages.remove(panel);
            m_recycledPages.insert(panel);
            panel->setIndex(SmilesPanel::Unused);
            m_scollView->removeContentSubview(panel);
            panel->hide();
        }
    }
    for (int index = first; index <= last; ++index) {
        if (isDisplayingPageForIndex(index))
            continue;
        SmilesPanel *panel = dequeueRecycledPage();
        if (!panel) {
            panel = new SmilesPanel;
            setFilledBackground(panel, Qt::transparent);
            panel->setIsAnimation(m_isAnimation);
        }
        configurePage(panel, index);
        m_visiblePages.insert(panel);
        m_scollView->addContentSubview(panel, frameForPageAtIndex(index));
        panel->show();
    }
}

void SmiliesView::configurePage(SmilesPanel *page, int index)
{
    // The size must come first: layoutButtonWithAction wraps its rows at the panel's width and
    // reads the smilies set below.
    page->setGeometry(frameForPageAtIndex(index));
    page->setIndex(index);
    const auto pages = m_smilesManager ? m_smilesManager->smilePages() : QList<SmiliesManager::Page>();
    page->setSmilesArray(index >= 0 && index < pages.size() ? pages.at(index) : SmiliesManager::Page());
    QPointer<SmiliesView> self(this);
    page->layoutButtonWithAction([self](QAbstractButton *button) {
        if (self)
            self->didSmileTap(button);
    });
}

// Reads the icon files again and rebuilds the buttons. Panels in m_visiblePages have a real page
// index, while recycled ones carry Unused and must stay out of this loop.
void SmiliesView::relayoutVisiblePages()
{
    for (SmilesPanel *panel : std::as_const(m_visiblePages))
        configurePage(panel, int(panel->index()));
}

void SmiliesView::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_performingLayout || m_rotating || !scrollView)
        return;
    tilePages();
    const int pages = pageCount();
    const int width = scrollView->width();
    if (pages == 0 || width <= 0)
        return;
    // The page under the middle of the view is the current one: at a width of 320, offset 150
    // gives 310 and page 0, offset 170 gives 330 and page 1.
    const int mid = scrollView->contentOffset().x() + width / 2;
    const int page = qBound(0, int(std::floor(qreal(mid) / width)), pages - 1);
    if (page != m_currentPageIndex) {
        m_currentPageIndex = page;
        didStartViewingPageAtIndex(page);
    }
    if (m_pageController)
        m_pageController->setCurrentPage(m_currentPageIndex);
}

// The tag indexes the page that m_currentPageIndex names, so both are checked against the
// catalogue before the smiley's text goes to the delegate; a null entry sends nothing.
void SmiliesView::didSmileTap(QAbstractButton *button)
{
    const int tag = SmilesPanel::tagOf(button);
    const auto pages = m_smilesManager ? m_smilesManager->smilePages() : QList<SmiliesManager::Page>();
    if (m_currentPageIndex < 0 || m_currentPageIndex >= pages.size())
        return;
    const SmiliesManager::Page &page = pages.at(m_currentPageIndex);
    if (tag < 0 || tag >= page.size() || !page.at(tag))
        return;
    if (SmiliesViewInputDelegate *d = m_delegate.get())
        d->SmiliesViewInputText(this, page.at(tag)->text());
}

// May come from inside startDownloadIcons, before the pages are set up; then this builds them.
void SmiliesView::smilesDownloadFinish(SmiliesManager *)
{
    if (m_configured)
        relayoutVisiblePages();
    else
        configureSmilesPage();
}

void SmiliesView::smilesIconArrived(SmiliesManager *)
{
    if (m_configured)
        relayoutVisiblePages();
}

// Out-of-range pages are clamped, so the key and wheel handlers may ask for one before the first
// or past the last.
void SmiliesView::scrollToPage(int index, bool animated)
{
    const int pages = pageCount();
    if (!m_scollView || pages == 0)
        return;
    m_scollView->setContentOffset(contentOffsetForPageAtIndex(qBound(0, index, pages - 1)), animated);
}

void SmiliesView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        scrollToPage(m_currentPageIndex + (event->key() == Qt::Key_Right ? 1 : -1), true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SmiliesView::eventFilter(QObject *watched, QEvent *event)
{
    // The pages lie side by side: an upright wheel turns them here instead of pulling the scroll
    // view up or down.
    if (watched == m_scollView && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->angleDelta().x() == 0 && wheel->pixelDelta().x() == 0 && wheel->angleDelta().y() != 0) {
            // With pages to turn, wheelEvent accepts the event and the true returned here keeps it
            // from the scroll view; without pages the base class ignores it and the scroll view
            // gets it.
            wheelEvent(wheel);
            return wheel->isAccepted();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SmiliesView::wheelEvent(QWheelEvent *event)
{
    const int dy = event->angleDelta().y();
    if (dy == 0 || pageCount() == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    // Small deltas add up to a full notch of 120: two of -60 reach -120, step becomes 1 and the
    // rest returns to 0, so the view goes one page on. What falls short of a notch stays for the
    // next event.
    m_wheelRest += dy;
    while (qAbs(m_wheelRest) >= 120) {
        const int step = m_wheelRest > 0 ? -1 : 1;  // turning the wheel down goes on to the next page
        m_wheelRest += step * 120;
        const int target = qBound(0, m_scollView ? m_scollView->contentOffset().x() / qMax(1, m_scollView->width()) : 0,
                                  pageCount() - 1);
        scrollToPage(target + step, true);
    }
}

void SmiliesView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void SmiliesView::layoutSubviews()
{
    if (m_scollView && m_scollView->geometry() != frameForPagingScrollView()) {
        // A new size: the pages are laid out again and the current one stays in sight.
        m_performingLayout = true;
        // Resizing may scroll the view, and the page must not be worked out from an offset that
        // belongs to the old width: page 3 at width 300 lies at 900, which at width 400 reads as
        // (900 + 200) / 400, page 2.
        m_scollView->setGeometry(frameForPagingScrollView());
        if (m_configured) {
            m_scollView->setContentSize(contentSizeForPagingScrollView());
            for (SmilesPanel *panel : std::as_const(m_visiblePages))
                m_scollView->setContentSubviewFrame(panel, frameForPageAtIndex(int(panel->index())));
            // Content size and panel frames already follow the new width here, so the offset for
            // m_currentPageIndex lands on the same page as before.
            m_scollView->setContentOffset(contentOffsetForPageAtIndex(m_currentPageIndex));
            relayoutVisiblePages();
        }
        m_performingLayout = false;
        if (m_configured)
            tilePages();
    }
    if (m_pageController) {
        m_pageController->setGeometry(0, height() - kPageControlHeight, width(), kPageControlHeight);
        m_pageController->raise();
    }
    if (m_activeView) {
        m_activeView->move((width() - m_activeView->width()) / 2, (height() - m_activeView->height()) / 2);
        m_activeView->raise();
    }
    setFilledBackground(this, Settings::defaultSetting()->backgroundColor2());
}
