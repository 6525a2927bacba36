/*
 * Lays equally wide pages side by side and keeps on screen only those whose indexes intersect the
 * visible bounds. Scrolling and resizing both lead to loadPagesView, which works out the needed
 * range, moves pages outside it to the pool and fills the gaps from the pool or, when that is
 * empty, from the delegate. reloadData follows the same path but asks for the page count first and
 * has the pages that stay filled again. m_pageWidgets leads from a widget back to its page, so
 * that a destroyed widget's page can be dropped from both sets.
 */
#include "foundation/Common/VLCustomScrollView.h"

#include "foundation/Common/VLScrollPageViewProtocol.h"
#include "foundation/Common/VLScrollViewDelegate.h"

#include <cmath>
#include <limits>

namespace {

// The index a page gets while it waits in the pool.
constexpr quint64 kOffScreenIndex = quint64(std::numeric_limits<qint64>::max());

} // namespace

VLCustomScrollView::VLCustomScrollView(QWidget *parent)
    : ScrollView(parent)
{
    commom();
}

VLCustomScrollView::~VLCustomScrollView()
{
    m_delegate = nullptr;
    // The pages go with the content view after this object is gone: they must not call back.
    for (auto it = m_pageWidgets.cbegin(); it != m_pageWidgets.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
}

void VLCustomScrollView::commom()
{
    m_pageCounts = 0;
    m_currentPageIndex = 0;
    setPagingEnabled(true);
    setDelegate(this);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setContentSize(contentSizeForPagingScrollView());
}

// Pages stand edge to edge, so only x depends on the index: with a view 320 wide, page 2 starts at
// x = 640.
QRect VLCustomScrollView::frameForPageAtIndex(quint64 index) const
{
    const QRect visible = bounds();
    return QRect(int(index) * visible.width(), visible.y(), visible.width(), visible.height());
}

// The content is at least one page wide even without pages: at a width of 320, no pages give 320
// and three pages give 960.
QSize VLCustomScrollView::contentSizeForPagingScrollView() const
{
    const QRect visible = bounds();
    return QSize(visible.width() * int(std::max<qint64>(m_pageCounts, 1)), visible.height());
}

QPoint VLCustomScrollView::contentOffsetForPageAtIndex(quint64 index) const
{
    return QPoint(int(index) * bounds().width(), 0);
}

void VLCustomScrollView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    // Pages are as wide as the view: a new size moves and resizes the ones in view.
    setContentSize(contentSizeForPagingScrollView());
    // The pages keep their indexes and contents here; only their frames are worked out again,
    // without asking the delegate.
    for (VLScrollPageViewProtocol *page : std::as_const(m_visiblePages))
        page->setFrame(frameForPageAtIndex(page->index()));
    loadPagesView();
}

// Divides the left and right visible edges by the page width. With a width of 320 and a left edge
// of 400, the range is 1 to 2 (400 / 320 and 719 / 320, rounded down). The right edge is the last
// visible pixel: at exactly 320 it is 639, so page 2 is not loaded too early. A pull beyond either
// end is clamped to an existing page.
bool VLCustomScrollView::neededRange(qint64 *first, qint64 *last) const
{
    const QRect visible = bounds();
    const float width = float(visible.width());
    // Rules out a division by zero and a clamp to index -1; the output values are left as they
    // were.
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
    const bool noneWanted = last < first;
    for (VLScrollPageViewProtocol *page : std::as_const(m_visiblePages)) {
        // The empty range needs its own flag: a last index of -1 turns into the largest unsigned
        // number, and the comparisons alone would then keep every page.
        if (noneWanted || page->index() < quint64(first) || page->index() > quint64(last)) {
            m_recycledPages.insert(page);
            page->setIndex(kOffScreenIndex);
            page->removeFromSuperview();
        }
    }
    // Done in a second pass because the visible set must not change while the loop above walks
    // through it.
    for (VLScrollPageViewProtocol *page : std::as_const(m_recycledPages))
        m_visiblePages.remove(page);
}

void VLCustomScrollView::bringInPage(quint64 index)
{
    VLScrollPageViewProtocol *page = dequeueRecycledPage();
    if (!page)
        page = pageViewForVLScrollView();
    // Without a delegate, or when it gives no page, the index stays empty and is tried again on
    // the next load.
    if (!page)
        return;
    configurePage(page, index);
    m_visiblePages.insert(page);
    // Pages live in the content view, so their frames are content coordinates.
    QWidget *widget = page->pageWidget();
    if (widget->parentWidget() != contentView()) {
        widget->setParent(contentView());
        m_pageWidgets.insert(widget, page);
        connect(widget, &QObject::destroyed, this, &VLCustomScrollView::forgetPage);
    }
    // Qt hides a widget when its parent changes, so it has to be shown explicitly.
    widget->show();
}

void VLCustomScrollView::loadPagesView()
{
    qint64 first = 0, last = 0;
    if (!neededRange(&first, &last))
        return;
    // Recycling comes first so that a page just released can be used again at once: when the range
    // moves from 1–2 to 2–3, the page of index 1 can return as index 3.
    recyclePagesOutside(first, last);
    for (qint64 index = first; index <= last; ++index) {
        if (!isDisplayingPageForIndex(quint64(index)))
            bringInPage(quint64(index));
    }
}

void VLCustomScrollView::reloadData()
{
    VLScrollViewDelegate *delegate = m_delegate.get();
    m_pageCounts = delegate ? delegate->pageCountsAtVLScrollView(this) : 0;
    setContentSize(contentSizeForPagingScrollView());
    qint64 first = 0, last = 0;
    if (!neededRange(&first, &last)) {
        // No pages any more: nothing stale stays on screen.
        recyclePagesOutside(0, -1);
        return;
    }
    recyclePagesOutside(first, last);
    for (qint64 index = first; index <= last; ++index) {
        // A page already in view keeps its frame and index and is only filled again; a missing one
        // takes the usual way in.
        if (VLScrollPageViewProtocol *page = pageDisplayedAtIndex(quint64(index))) {
            if (VLScrollViewDelegate *delegate = m_delegate.get())
                delegate->VLScrollView(this, page, quint64(index));
        } else {
            bringInPage(quint64(index));
        }
    }
}

void VLCustomScrollView::didStartViewingPageAtIndex(quint64)
{
}

// The current page is the one under the middle of the view, so it changes halfway: at a width of
// 320, a left edge of 150 gives page 0 (middle 310) and 170 gives page 1 (middle 330).
void VLCustomScrollView::scrollViewDidScroll(ScrollView *)
{
    loadPagesView();
    const QRect visible = bounds();
    if (visible.width() <= 0 || m_pageCounts < 1)
        return;
    const float middle = float(visible.left()) + float(visible.width()) / 2.0f;
    qint64 page = qint64(std::floor(middle / float(visible.width())));
    page = std::min(std::max<qint64>(page, 0), m_pageCounts - 1);
    if (page != m_currentPageIndex) {
        // Stored before the hook runs, so an override that reads currentPageIndex() gets the new
        // page.
        m_currentPageIndex = page;
        didStartViewingPageAtIndex(quint64(page));
    }
    // Sits outside the test above: the delegate is told on every movement, even when the page is
    // the same.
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

// The set has no order, so it may hand out any waiting page. The page is then in neither set until
// the caller puts it in one.
VLScrollPageViewProtocol *VLCustomScrollView::dequeueRecycledPage()
{
    if (m_recycledPages.isEmpty())
        return nullptr;
    VLScrollPageViewProtocol *page = *m_recycledPages.begin();
    m_recycledPages.erase(m_recycledPages.begin());
    return page;
}

void VLCustomScrollView::configurePage(VLScrollPageViewProtocol *page, quint64 index)
{
    // Frame and index are set before the delegate is called, so it can rely on both while filling
    // the page.
    page->setFrame(frameForPageAtIndex(index));
    page->setIndex(index);
    if (VLScrollViewDelegate *delegate = m_delegate.get())
        delegate->VLScrollView(this, page, index);
}

VLScrollPageViewProtocol *VLCustomScrollView::pageViewForVLScrollView()
{
    VLScrollViewDelegate *delegate = m_delegate.get();
    return delegate ? delegate->pageViewForVLScrollView(this) : nullptr;
}

void VLCustomScrollView::displayingPageForIndex(quint64 index)
{
    if (VLScrollViewDelegate *delegate = m_delegate.get())
        delegate->VLScrollViewDidShowPageForIndex(this, index);
}

void VLCustomScrollView::forgetPage(QObject *widget)
{
    // A page its owner deleted is no longer ours to show or hand out. Only the stored pointer is
    // used: the page object itself is already half gone.
    VLScrollPageViewProtocol *page = m_pageWidgets.take(widget);
    // For a widget no longer in the table the pointer is null, and removing null from the sets
    // changes nothing.
    m_visiblePages.remove(page);
    m_recycledPages.remove(page);
}
