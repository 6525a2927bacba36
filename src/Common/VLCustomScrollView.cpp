/*
 * Shows a horizontal row of pages, each as wide as the viewport, while keeping page objects only
 * for the indexes in view. Scrolling and resizing lead to loadPagesView, which moves pages that
 * left the view into m_recycledPages and fills gaps from that pool before asking the delegate for
 * a new page. reloadData does the same after fetching the page count again, and also refreshes
 * pages that stay. The scroll bars are hidden but still hold the offset from which everything is
 * computed.
 */
#include "VLCustomScrollView.h"

#include "VLScrollPageViewProtocol.h"
#include "VLScrollViewDelegate.h"

#include <QScrollBar>
#include <QScroller>

#include <cmath>
#include <limits>

namespace {

// The index a page gets while it waits in the pool.
constexpr quint64 kOffScreenIndex = quint64(std::numeric_limits<qint64>::max());

} // namespace

VLCustomScrollView::VLCustomScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    commom();
}

VLCustomScrollView::~VLCustomScrollView()
{
    m_delegate = nullptr;
}

void VLCustomScrollView::commom()
{
    m_pageCounts = 0;
    m_currentPageIndex = 0;
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_content = new QWidget;
    setWidget(m_content);
    // Dragging with the mouse snaps to whole pages.
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollViewDidScroll(); });
    updateContentSize();
}

QRect VLCustomScrollView::bounds() const
{
    return QRect(contentOffset(), viewport()->size());
}

// Page 2 in a 320-wide view starts at x = 640. The y position follows the vertical offset, so a
// page covers the visible height.
QRect VLCustomScrollView::frameForPageAtIndex(quint64 index) const
{
    const QRect visible = bounds();
    return QRect(int(index) * visible.width(), visible.y(), visible.width(), visible.height());
}

QSize VLCustomScrollView::contentSizeForPagingScrollView() const
{
    const QRect visible = bounds();
    // At least one page wide, even with no pages; three pages of 320 give 960.
    return QSize(visible.width() * int(std::max<qint64>(m_pageCounts, 1)), visible.height());
}

QPoint VLCustomScrollView::contentOffsetForPageAtIndex(quint64 index) const
{
    return QPoint(int(index) * bounds().width(), 0);
}

QPoint VLCustomScrollView::contentOffset() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void VLCustomScrollView::setContentOffset(const QPoint &offset)
{
    // Vertical goes first: changing the horizontal value runs scrollViewDidScroll, which places
    // pages using the current vertical offset.
    verticalScrollBar()->setValue(offset.y());
    horizontalScrollBar()->setValue(offset.x());
}

void VLCustomScrollView::updateContentSize()
{
    m_content->resize(contentSizeForPagingScrollView());
    const int width = viewport()->width();
    if (width > 0)
        QScroller::scroller(viewport())->setSnapPositionsX(0, width);
}

void VLCustomScrollView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Pages are as wide as the view: a new size moves and resizes the ones in view.
    updateContentSize();
    // Pages keep their index through a resize, so their new frames follow from it; only then can
    // loadPagesView judge which indexes the new width needs.
    for (VLScrollPageViewProtocol *page : std::as_const(m_visiblePages))
        page->setFrame(frameForPageAtIndex(page->index()));
    loadPagesView();
}

// Gives the inclusive range of page indexes touching the view, or false with the outputs untouched
// when there is no width or no page. With width 320, offset 160 gives 0 to 1 (479 / 320 rounds
// down to 1), while offset 320 gives just page 1, because the right edge counts as 639. Clamping
// keeps overscroll within the existing pages.
bool VLCustomScrollView::neededRange(qint64 *first, qint64 *last) const
{
    const QRect visible = bounds();
    const float width = float(visible.width());
    if (width <= 0 || m_pageCounts < 1)
        return false;
    *first = qint64(std::floor(float(visible.left()) / width));
    *last = qint64(std::floor(float(visible.left() + visible.width() - 1) / width));
    *first = std::min(std::max<qint64>(*first, 0), m_pageCounts - 1);
    *last = std::min(std::max<qint64>(*last, 0), m_pageCounts - 1);
    return true;
}

void VLCustomScrollView::recyclePagesOutside(qint64 first, qint64 last)
{
    // An empty range such as (0, -1) needs its own flag: cast to quint64, -1 becomes the largest
    // value and no index would lie above it.
    const bool noneWanted = last < first;
    for (VLScrollPageViewProtocol *page : std::as_const(m_visiblePages)) {
        if (noneWanted || page->index() < quint64(first) || page->index() > quint64(last)) {
            m_recycledPages.insert(page);
            page->setIndex(kOffScreenIndex);
            page->removeFromSuperview();
        }
    }
    // Removed in a second pass, because the first one is still iterating over m_visiblePages.
    // Afterwards no page is in both sets.
    for (VLScrollPageViewProtocol *page : std::as_const(m_recycledPages))
        m_visiblePages.remove(page);
}

void VLCustomScrollView::bringInPage(quint64 index)
{
    VLScrollPageViewProtocol *page = dequeueRecycledPage();
    if (!page)
        page = pageViewForVLScrollView();
    if (!page)
        return;
    configurePage(page, index);
    m_visiblePages.insert(page);
    QWidget *widget = page->pageWidget();
    if (widget->parentWidget() != m_content)
        widget->setParent(m_content);
    // Needed even for a new page, since QWidget::setParent leaves a widget hidden.
    widget->show();
}

void VLCustomScrollView::loadPagesView()
{
    qint64 first = 0, last = 0;
    if (!neededRange(&first, &last))
        return;
    recyclePagesOutside(first, last);
    for (qint64 index = first; index <= last; ++index) {
        if (!isDisplayingPageForIndex(quint64(index)))
            bringInPage(quint64(index));
    }
}

void VLCustomScrollView::reloadData()
{
    m_pageCounts = m_delegate ? m_delegate->pageCountsAtVLScrollView(this) : 0;
    updateContentSize();
    qint64 first = 0, last = 0;
    if (!neededRange(&first, &last)) {
        // No pages any more: nothing stale stays on screen.
        recyclePagesOutside(0, -1);
        return;
    }
    recyclePagesOutside(first, last);
    for (qint64 index = first; index <= last; ++index) {
        // A page that stays in view is handed to the delegate again, so its content can change;
        // loadPagesView leaves such pages alone.
        if (VLScrollPageViewProtocol *page = pageDisplayedAtIndex(quint64(index))) {
            if (m_delegate)
                m_delegate->VLScrollView(this, page, quint64(index));
        } else {
            bringInPage(quint64(index));
        }
    }
}

void VLCustomScrollView::didStartViewingPageAtIndex(quint64)
{
}

void VLCustomScrollView::scrollViewDidScroll()
{
    loadPagesView();
    const QRect visible = bounds();
    if (visible.width() <= 0 || m_pageCounts < 1)
        return;
    // The current page is the one under the middle of the view. With width 320, offset 150 gives
    // 310 and page 0, while offset 200 gives 360 and page 1.
    const float middle = float(visible.left()) + float(visible.width()) / 2.0f;
    qint64 page = qint64(std::floor(middle / float(visible.width())));
    page = std::min(std::max<qint64>(page, 0), m_pageCounts - 1);
    // didStartViewingPageAtIndex runs just when the page changes, whereas the delegate call below
    // is repeated on every scroll step.
    if (page != m_currentPageIndex) {
        m_currentPageIndex = page;
        didStartViewingPageAtIndex(quint64(page));
    }
    displayingPageForIndex(quint64(page));
}

bool VLCustomScrollView::isDisplayingPageForIndex(quint64 index) const
{
    return pageDisplayedAtIndex(index) != nullptr;
}

VLScrollPageViewProtocol *VLCustomScrollView::pageDisplayedAtIndex(quint64 index) const
{
    for (VLScrollPageViewProtocol *page : m_visiblePages) {
        if (page->index() == index)
            return page;
    }
    return nullptr;
}

VLScrollPageViewProtocol *VLCustomScrollView::dequeueRecycledPage()
{
    if (m_recycledPages.isEmpty())
        return nullptr;
    VLScrollPageViewProtocol *page = *m_recycledPages.begin();
    // Taken out of the pool at once, so the same page cannot be handed out for two indexes.
    m_recycledPages.erase(m_recycledPages.begin());
    return page;
}

void VLCustomScrollView::configurePage(VLScrollPageViewProtocol *page, quint64 index)
{
    page->setFrame(frameForPageAtIndex(index));
    // Frame and index are set before the delegate is called, so it receives a page already in its
    // new place.
    page->setIndex(index);
    if (m_delegate)
        m_delegate->VLScrollView(this, page, index);
}

VLScrollPageViewProtocol *VLCustomScrollView::pageViewForVLScrollView()
{
    return m_delegate ? m_delegate->pageViewForVLScrollView(this) : nullptr;
}

void VLCustomScrollView::displayingPageForIndex(quint64 index)
{
    if (m_delegate)
        m_delegate->VLScrollViewDidShowPageForIndex(this, index);
}
