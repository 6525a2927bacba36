#pragma once

#include "forum/Model/BBSPicItemDelegate.h"
#include "platform/NibAwakable.h"
#include "platform/ScrollViewDelegate.h"
#include "platform/TableViewCell.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSet>

#include <memory>

class BBSPicItem;
#include "foundation/Common/NLPageControl.h"
class PicPanel;
#include <QLabel>
#include "foundation/Common/TouchScrollView.h"

// The picture row at the top of a thread list: a paged strip of framed pictures, one page per
// picture item, with a caption bar "［page/count］title" and page dots. Only the pages in view
// exist (others wait for reuse), and only the pictures of the current page and its two
// neighbours stay loaded. The row is the items' delegate while it shows them and lets them go when
// it gets other items or goes away.
class PicItemCell : public TableViewCell, public NibAwakable, public ScrollViewDelegate, public BBSPicItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 180;

    explicit PicItemCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                         QWidget *parent = nullptr);
    ~PicItemCell() override;

    static PicItemCell *loadFromNib();

    QList<std::shared_ptr<BBSPicItem>> bbsItemArray() const { return m_items; }
    void setBbsItemArray(const QList<std::shared_ptr<BBSPicItem>> &items);
    int currentPageIndex() const { return m_currentPageIndex; }
    void setCurrentPageIndex(int index) { m_currentPageIndex = index; }
    QLabel *titleLable() const { return m_titleLable; }
    TouchScrollView *scrollView() const { return m_scrollView; }
    NLPageControl *pageControl() const { return m_pageControl; }
    QSet<PicPanel *> visiblePages() const { return m_visiblePages; }
    QSet<PicPanel *> recycledPages() const { return m_recycledPages; }
    bool loadReady() const { return m_loadReady; }

    void initCell();
    void updateCell();
    void updateBackground();

    QRect frameForPagingScrollView() const;
    QRect frameForPageAtIndex(int index) const;
    QSize contentSizeForPagingScrollView() const;
    QPoint contentOffsetForPageAtIndex(int index) const;

    void tilePages();
    PicPanel *dequeueRecycledPage();
    void configurePage(PicPanel *page, int index);
    bool isDisplayingPageForIndex(int index) const;
    PicPanel *pageDisplayedAtIndex(int index) const;
    void didStartViewingPageAtIndex(int index);
    // "［page/count］title" for the item at the index; null when there is none.
    QString captionForIndex(int index) const;

    void scrollViewDidScroll(ScrollView *scrollView) override;
    void photoDidFinishLoading(BBSPicItem *item) override;
    void photoDidFailToLoad(BBSPicItem *item) override;

    void awakeFromNib() override;

protected:
    void layoutSubviews() override;

private:
    int indexOfItem(const BBSPicItem *item) const;
    void setCaption(int index);
    void letGo(const QList<std::shared_ptr<BBSPicItem>> &items);
    void recycle(PicPanel *page);

    QList<std::shared_ptr<BBSPicItem>> m_items;
    QPointer<QLabel> m_titleLable;
    QPointer<TouchScrollView> m_scrollView;
    QPointer<NLPageControl> m_pageControl;
    QSet<PicPanel *> m_visiblePages;
    QSet<PicPanel *> m_recycledPages;
    int m_currentPageIndex = 0;
    bool m_loadReady = false;
};
