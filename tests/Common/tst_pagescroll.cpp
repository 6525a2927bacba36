// The recycling page view: tiling, reuse while scrolling, reloads; and the pass-through scroll view.
#include "MolanTest.h"

#include "foundation/Common/TouchScrollView.h"
#include "foundation/Common/VLCustomScrollView.h"
#include "foundation/Common/VLScrollPageViewProtocol.h"
#include "foundation/Common/VLScrollViewDelegate.h"

#include <QMouseEvent>

namespace {

class Page : public QWidget, public VLScrollPageViewProtocol {
public:
    quint64 index() const override { return m_index; }
    void setIndex(quint64 index) override { m_index = index; }
    QWidget *pageWidget() override { return this; }
    quint64 m_index = 0;
    quint64 filledFor = 0;
};

class Source : public VLScrollViewDelegate {
public:
    qint64 pageCountsAtVLScrollView(VLCustomScrollView *) override { return count; }
    VLScrollPageViewProtocol *pageViewForVLScrollView(VLCustomScrollView *) override
    {
        ++made;
        return makesPages ? new Page : nullptr;
    }
    void VLScrollView(VLCustomScrollView *, VLScrollPageViewProtocol *page, quint64 index) override
    {
        ++fills;
        static_cast<Page *>(page)->filledFor = index;
    }
    void VLScrollViewDidShowPageForIndex(VLCustomScrollView *, quint64 index) override { shown.append(index); }

    qint64 count = 0;
    bool makesPages = true;
    int made = 0;
    int fills = 0;
    QList<quint64> shown;
};

QList<quint64> shownIndexes(const VLCustomScrollView &view)
{
    QList<quint64> indexes;
    for (VLScrollPageViewProtocol *page : view.visiblePages()) {
        indexes.append(page->index());
        // What is in view is filled for its own index, at its own place, and showing.
        if (static_cast<Page *>(page)->filledFor != page->index() || !page->pageWidget()->isVisible()
            || page->frame() != view.frameForPageAtIndex(page->index()))
            indexes.append(quint64(-1));
    }
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

// A page source that is an object of its own, which may go before the view does.
class ObjectSource : public QObject, public Source {
};

} // namespace

class TestPageScroll : public QObject {
    Q_OBJECT
private:
    static constexpr int W = 200;
    static constexpr int H = 100;

    void showView(VLCustomScrollView &view, Source &source)
    {
        view.resize(W, H);
        view.setMDelegate(&source);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.bounds().size(), QSize(W, H));
    }

private Q_SLOTS:
    void noPagesWithoutCount()
    {
        VLCustomScrollView view;
        Source source;
        showView(view, source);
        view.reloadData();
        QCOMPARE(view.mPageCounts(), 0);
        QCOMPARE(view.contentSizeForPagingScrollView(), QSize(W, H));
        QVERIFY(view.visiblePages().isEmpty());
        QCOMPARE(source.made, 0);

        VLCustomScrollView orphan;
        orphan.reloadData();
        QCOMPARE(orphan.mPageCounts(), 0);
    }

    void twoPagesTileAsTheyComeIntoView()
    {
        VLCustomScrollView view;
        Source source;
        source.count = 2;
        showView(view, source);
        view.reloadData();
        QCOMPARE(view.contentSizeForPagingScrollView(), QSize(2 * W, H));
        QCOMPARE(view.contentOffsetForPageAtIndex(1), QPoint(W, 0));
        QCOMPARE(shownIndexes(view), QList<quint64>({0}));

        view.setContentOffset(QPoint(W / 2, 0));
        QCOMPARE(shownIndexes(view), QList<quint64>({0, 1}));
        QCOMPARE(view.currentPageIndex(), 1); // the middle stands exactly on page 1's edge
        view.setContentOffset(QPoint(W / 2 - 1, 0));
        QCOMPARE(view.currentPageIndex(), 0);
        QCOMPARE(source.shown.last(), 0u);

        // A reload fills the pages in view again without making new ones.
        const int made = source.made;
        source.fills = 0;
        view.reloadData();
        QCOMPARE(source.made, made);
        QCOMPARE(source.fills, 2);
        QCOMPARE(shownIndexes(view), QList<quint64>({0, 1}));
    }

    // Back and forth over many pages in uneven steps: never more page widgets than fit at once.
    void scrollingRecyclesPages()
    {
        VLCustomScrollView view;
        Source source;
        source.count = 25;
        showView(view, source);
        view.reloadData();
        const int end = W * 24;
        for (int pass = 0; pass < 3; ++pass) {
            for (int x = 0; x <= end; x += 70)
                view.setContentOffset(QPoint(x, 0));
            view.setContentOffset(QPoint(end, 0));
            QCOMPARE(shownIndexes(view), QList<quint64>({24}));
            for (int x = end; x >= 0; x -= 130)
                view.setContentOffset(QPoint(x, 0));
            view.setContentOffset(QPoint(0, 0));
            QCOMPARE(shownIndexes(view), QList<quint64>({0}));
        }
        QCOMPARE(source.made, 2);
        QVERIFY(view.dequeueRecycledPage() != nullptr);
    }

    void missingPagesAndShrinkingCount()
    {
        VLCustomScrollView view;
        Source source;
        source.count = 3;
        source.makesPages = false;
        showView(view, source);
        view.reloadData();
        QVERIFY(view.visiblePages().isEmpty());
        QVERIFY(!view.isDisplayingPageForIndex(0));

        source.makesPages = true;
        view.reloadData();
        QCOMPARE(shownIndexes(view), QList<quint64>({0}));
        // The data went away: no stale page stays in view.
        source.count = 0;
        view.reloadData();
        QVERIFY(view.visiblePages().isEmpty());
        QVERIFY(view.pageDisplayedAtIndex(0) == nullptr);
    }

    // A drag past half a page settles on the next page; the page under the middle follows.
    void dragSettlesOnWholePages()
    {
        VLCustomScrollView view;
        Source source;
        source.count = 5;
        showView(view, source);
        view.reloadData();
        const QPoint start = view.mapToGlobal(QPoint(150, 50));
        view.beginDrag(start);
        view.dragTo(start - QPoint(60, 0));
        view.dragTo(start - QPoint(120, 0));
        QTest::qWait(200); // let go slowly: no fling
        view.endDrag(start - QPoint(120, 0));
        QTRY_COMPARE(view.contentOffset(), QPoint(W, 0));
        QCOMPARE(view.currentPageIndex(), 1);
        QCOMPARE(shownIndexes(view), QList<quint64>({1}));
        QCOMPARE(source.made, 2);
    }

    // A page its owner deletes is dropped from the view's books, and its place filled anew.
    void deletedPageIsForgotten()
    {
        VLCustomScrollView view;
        Source source;
        source.count = 3;
        showView(view, source);
        view.reloadData();
        QCOMPARE(view.visiblePages().size(), 1);
        delete view.visiblePages().first()->pageWidget();
        QVERIFY(view.visiblePages().isEmpty());
        view.reloadData();
        QCOMPARE(shownIndexes(view), QList<quint64>({0}));
        QCOMPARE(source.made, 2);
    }

    // A source that goes away is not called again: the view behaves as one without a source.
    void aDeletedSourceIsForgotten()
    {
        VLCustomScrollView view;
        auto *source = new ObjectSource;
        source->count = 3;
        view.resize(W, H);
        view.setMDelegate(source);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.reloadData();
        QCOMPARE(shownIndexes(view), QList<quint64>({0}));
        delete source;
        QVERIFY(!view.mDelegate());
        view.setContentOffset(QPoint(W / 2, 0));
        QCOMPARE(view.visiblePages().size(), 1);  // page 1 has no one to make it
        view.reloadData();
        QCOMPARE(view.mPageCounts(), 0);
        QVERIFY(view.visiblePages().isEmpty());
    }

    void touchesPassOnUnlessDragging()
    {
        struct Row : QWidget {
            int presses = 0;
            int releases = 0;
            void mousePressEvent(QMouseEvent *) override { ++presses; }
            void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
        } row;
        row.resize(300, 100);
        auto *strip = new TouchScrollView(&row);
        strip->setGeometry(0, 0, 300, 100);
        strip->setContentSize(QSize(900, 100));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));

        QVERIFY(!strip->isDragging());
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(row.presses, 1);
        QCOMPARE(row.releases, 1);
        // A press on the strip's content goes the same way.
        QTest::mouseClick(strip->contentView(), Qt::LeftButton, {}, QPoint(250, 50), 300);
        QCOMPARE(row.presses, 2);
        QCOMPARE(row.releases, 2);

        // While the content is being dragged, neither press nor release reaches the row.
        const QPoint start = strip->mapToGlobal(QPoint(200, 50));
        strip->beginDrag(start);
        strip->dragTo(start - QPoint(80, 0));
        QVERIFY(strip->isDragging());
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(60, 50), 300);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(60, 50));
        QCOMPARE(row.presses, 2);
        QCOMPARE(row.releases, 2);
        strip->endDrag(start - QPoint(80, 0));
        QVERIFY(!strip->isDragging());
        QVERIFY(strip->contentOffset().x() > 0);
        // The next tap is a tap again.
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(50, 50), 300);
        QCOMPARE(row.presses, 3);
        QCOMPARE(row.releases, 3);
    }
};

MOLAN_TEST_MAIN(TestPageScroll)
#include "tst_pagescroll.moc"
