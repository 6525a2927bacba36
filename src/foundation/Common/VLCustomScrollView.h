#pragma once

#include "platform/DelegateRef.h"
#include "platform/ScrollView.h"
#include "platform/ScrollViewDelegate.h"
#include "foundation/Common/VLScrollViewDelegate.h"

#include <QHash>
#include <QSet>

class VLScrollPageViewProtocol;

// A horizontally paging view whose pages come from a delegate. Only the pages that intersect the
// visible bounds are shown; pages that scroll out wait in a pool and are filled again for the next
// index that comes into view, so a long strip costs no more widgets than fit on screen. It hears
// its own movements (it is its own scroll delegate).
class VLCustomScrollView : public ScrollView, private ScrollViewDelegate {
    Q_OBJECT
public:
    explicit VLCustomScrollView(QWidget *parent = nullptr);
    ~VLCustomScrollView() override;

    // Not owned; a delegate that is a QObject is forgotten when it goes, a plain one must be
    // cleared by its owner.
    VLScrollViewDelegate *mDelegate() const { return m_delegate.get(); }
    void setMDelegate(VLScrollViewDelegate *delegate) { m_delegate = delegate; }
    qint64 mPageCounts() const { return m_pageCounts; }
    qint64 currentPageIndex() const { return m_currentPageIndex; }

    // The visible part of the content, in content coordinates.
    QRect bounds() const { return visibleContentRect(); }
    QRect frameForPagingScrollView() const { return bounds(); }
    QRect frameForPageAtIndex(quint64 index) const;
    QSize contentSizeForPagingScrollView() const;
    QPoint contentOffsetForPageAtIndex(quint64 index) const;

    // Asks the count again, sizes the content and fills every page in view afresh.
    void reloadData();
    bool isDisplayingPageForIndex(quint64 index) const;
    VLScrollPageViewProtocol *pageDisplayedAtIndex(quint64 index) const;
    // A page from the pool (taken out of it), or null.
    VLScrollPageViewProtocol *dequeueRecycledPage();
    // Recycles the pages out of view and brings in the missing ones.
    void loadPagesView();
    QList<VLScrollPageViewProtocol *> visiblePages() const { return m_visiblePages.values(); }

protected:
    // Called when the page under the middle changes.
    virtual void didStartViewingPageAtIndex(quint64 index);
    void resizeEvent(QResizeEvent *event) override;

private:
    void commom();
    void scrollViewDidScroll(ScrollView *scrollView) override;
    // The indexes that intersect the bounds; false when there are no pages.
    bool neededRange(qint64 *first, qint64 *last) const;
    void recyclePagesOutside(qint64 first, qint64 last);
    void bringInPage(quint64 index);
    void configurePage(VLScrollPageViewProtocol *page, quint64 index);
    VLScrollPageViewProtocol *pageViewForVLScrollView();
    void displayingPageForIndex(quint64 index);
    void forgetPage(QObject *widget);

    DelegateRef<VLScrollViewDelegate> m_delegate;
    QSet<VLScrollPageViewProtocol *> m_visiblePages;
    QSet<VLScrollPageViewProtocol *> m_recycledPages;
    qint64 m_currentPageIndex = 0;
    qint64 m_pageCounts = 0;
    QHash<QObject *, VLScrollPageViewProtocol *> m_pageWidgets;
};
