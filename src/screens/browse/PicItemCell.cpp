/*
 * Shows a list of pictures as a strip that scrolls sideways, one page per picture, with page dots
 * and a caption. setBbsItemArray stores the items, initCell builds the views once, and updateCell
 * fills them; it does nothing until the other two have run. Scrolling leads through
 * scrollViewDidScroll to tilePages, which moves pages out of view into a pool for reuse. Items
 * fetch their own images and report to the row as their delegate, so the row must detach itself
 * from items it drops.
 */
#include "screens/browse/PicItemCell.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSPicItem.h"
#include "foundation/Common/NLPageControl.h"
#include "screens/browse/PicPanel.h"
#include "services/Settings.h"
#include "foundation/Common/TouchScrollView.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace {
// Exists for the side effect of its initialiser, which makes the class known by name during static
// initialisation.
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("PicItemCell"), [](QWidget *parent) -> QWidget * {
        return new PicItemCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
} // namespace

PicItemCell::PicItemCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    resize(320, RowHeight);
}

PicItemCell::~PicItemCell()
{
    // Items can outlive the row and would keep a dangling delegate. The scroll view is detached
    // too, since as a child widget it is destroyed only after this body has ended.
    letGo(m_items);
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    // The pages waiting for reuse have no parent.
    qDeleteAll(m_recycledPages);
}

PicItemCell *PicItemCell::loadFromNib()
{
    // The cast gives null when the loaded object is missing or of another class.
    return qobject_cast<PicItemCell *>(Utility::loadNib(QStringLiteral("PicItemCell")));
}

void PicItemCell::awakeFromNib()
{
    setSelectionStyle(SelectionStyle::None);
}

void PicItemCell::letGo(const QList<std::shared_ptr<BBSPicItem>> &items)
{
    for (const auto &item : items) {
        // An item may already report to another row; only a link to this one is cut.
        if (item && item->delegate() == this)
            item->setDelegate(nullptr);
    }
}

// Changes only the data: the pages keep their old pictures until updateCell runs.
void PicItemCell::setBbsItemArray(const QList<std::shared_ptr<BBSPicItem>> &items)
{
    // Items that leave the row no longer report to it.
    QList<std::shared_ptr<BBSPicItem>> leaving;
    for (const auto &old : std::as_const(m_items)) {
        if (!items.contains(old))
            leaving << old;
    }
    letGo(leaving);
    m_items = items;
    // A shorter list than the page shown: back to its first page.
    if (m_currentPageIndex >= m_items.size()) {
        // The index is reset before the strip moves, so a scroll report raised by the move already
        // finds the new value. An empty list ends up here as well.
        m_currentPageIndex = 0;
        if (m_scrollView)
            m_scrollView->setContentOffset(QPoint(0, 0));
    }
}

void PicItemCell::initCell()
{
    // A second call keeps the existing views, and with them the page shown.
    if (m_scrollView)
        return;
    const int W = width(), H = height();
    QWidget *content = contentView();
    content->resize(size());
    auto *strip = new TouchScrollView(content);
    strip->setObjectName(QStringLiteral("scrollView"));
    strip->setGeometry(content->rect());
    strip->setPagingEnabled(true);
    strip->setDelegate(this);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setAlwaysBounceHorizontal(false);
    strip->setAlwaysBounceVertical(false);
    m_scrollView = strip;

    auto *dots = new NLPageControl(content);
    dots->setObjectName(QStringLiteral("pageControl"));
    dots->setGeometry(0, 0, W, 30);
    // Dots and caption lie over the strip, so they let the mouse through for drags to reach it.
    dots->setAttribute(Qt::WA_TransparentForMouseEvents);
    dots->setRoundColor(QColor(255, 255, 255, 120));
    dots->setMCurrentRoundColor(Qt::white);
    // Hidden until photoDidFinishLoading reports the first finished picture.
    dots->hide();
    m_pageControl = dots;

    auto *caption = new QLabel(content);
    caption->setObjectName(QStringLiteral("titleLable"));
    // Two wider than the row on each side, which pushes the left and right borders out of sight.
    caption->setGeometry(-2, H - 30, W + 4, 30);
    caption->setStyleSheet(QStringLiteral("QLabel { background: rgba(64, 64, 64, 128); border: 1px solid rgba(89, 89, 89, 128);"
                                          " color: white; padding-left: 8px; }"));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLable = caption;

    m_pageControl->setCurrentPage(0);
    m_currentPageIndex = 0;
    updateBackground();
}

void PicItemCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    if (!m_scrollView)
        return;
    m_scrollView->setGeometry(contentView()->rect());
    m_pageControl->setGeometry(0, 0, width(), 30);
    m_titleLable->setGeometry(-2, height() - 30, width() + 4, 30);
    if (!m_items.isEmpty()) {
        // Everything here depends on the strip's new width, and the offset is set last to keep the
        // same page in view: for page 2, a change from 320 to 480 moves it from 640 to 960.
        m_scrollView->setContentSize(contentSizeForPagingScrollView());
        for (PicPanel *page : std::as_const(m_visiblePages))
            m_scrollView->setContentSubviewFrame(page, frameForPageAtIndex(page->index()));
        m_scrollView->setContentOffset(contentOffsetForPageAtIndex(m_currentPageIndex));
    }
}

void PicItemCell::updateBackground()
{
    const bool night = Settings::defaultSetting()->night();
    const QPixmap pattern(AppPaths::resourceFile(night ? QStringLiteral("bbs_piccellbk_night.png")
                                                       : QStringLiteral("bbs_piccellbk.png")));
    QPalette palette = contentView()->palette();
    // A pattern file that cannot be loaded leaves a null pixmap, and a plain grey takes its place.
    palette.setBrush(QPalette::Window, pattern.isNull() ? QBrush(night ? QColor(30, 30, 30) : QColor(230, 230, 230))
                                                        : QBrush(pattern));
    contentView()->setPalette(palette);
    // Without this the palette's Window brush would not be painted on the content view.
    contentView()->setAutoFillBackground(true);
}

QRect PicItemCell::frameForPagingScrollView() const
{
    return rect();
}

QRect PicItemCell::frameForPageAtIndex(int index) const
{
    const QRect bounds = m_scrollView ? QRect(QPoint(0, 0), m_scrollView->size()) : rect();
    // Pages stand side by side without gaps: in a strip 320 wide, page 2 starts at x = 640.
    return bounds.translated(index * bounds.width(), 0);
}

QSize PicItemCell::contentSizeForPagingScrollView() const
{
    const QSize size = m_scrollView ? m_scrollView->size() : this->size();
    return QSize(size.width() * static_cast<int>(m_items.size()), size.height());
}

QPoint PicItemCell::contentOffsetForPageAtIndex(int index) const
{
    const int width = m_scrollView ? m_scrollView->width() : this->width();
    return QPoint(index * width, 0);
}

void PicItemCell::updateCell()
{
    if (m_items.isEmpty() || !m_scrollView)
        return;
    // All links are cut first; configurePage then restores them just for items that get a page.
    letGo(m_items);
    m_pageControl->setNumberOfPages(static_cast<int>(m_items.size()));
    m_scrollView->setContentSize(contentSizeForPagingScrollView());
    if (m_visiblePages.isEmpty()) {
        // The first fill makes page 0 only. It is configured before it joins m_visiblePages, so
        // its place in the strip comes from addContentSubview.
        auto *page = new PicPanel;
        configurePage(page, 0);
        m_visiblePages.insert(page);
        m_scrollView->addContentSubview(page, frameForPageAtIndex(0));
        return;
    }
    // Iterates over a copy, because recycle removes pages from m_visiblePages.
    const auto pages = m_visiblePages;
    for (PicPanel *page : pages) {
        if (page->index() < m_items.size())
            configurePage(page, page->index());
        else
            recycle(page);   // no item left for that page
    }
    tilePages();
}

void PicItemCell::configurePage(PicPanel *page, int index)
{
    if (!page || index < 0 || index >= m_items.size())
        return;
    page->setGeometry(frameForPageAtIndex(index));
    if (m_scrollView && m_visiblePages.contains(page))
        m_scrollView->setContentSubviewFrame(page, frameForPageAtIndex(index));
    page->setIndex(index);
    const std::shared_ptr<BBSPicItem> &item = m_items.at(index);
    if (!item)
        return;
    // The delegate must be set before the fetch, or a picture that finishes at once would go
    // unreported.
    item->setDelegate(this);
    if (!item->isImageAvailable())
        item->obtainImage();
    // The image may still be null here; photoDidFinishLoading then supplies it later.
    page->displayImage(item->image());
    if (index == m_currentPageIndex)
        setCaption(index);
}

void PicItemCell::recycle(PicPanel *page)
{
    m_visiblePages.remove(page);
    page->setIndex(PicPanel::RecycledIndex);
    if (m_scrollView)
        m_scrollView->removeContentSubview(page);
    page->hide();
    // Without a parent the page belongs to the pool, which the destructor deletes.
    page->setParent(nullptr);
    m_recycledPages.insert(page);
}

void PicItemCell::tilePages()
{
    const int n = static_cast<int>(m_items.size());
    if (n == 0 || !m_scrollView || m_scrollView->width() <= 0)
        return;
    const QRect visible = m_scrollView->visibleContentRect();
    const int width = m_scrollView->width();
    // With a width of 320 and an offset of 400, first is 1 and last is floor(719 / 320) = 2. At
    // rest on 320, the - 1 gives floor(639 / 320) = 1 and keeps page 2 out. The bounds absorb a
    // pull beyond either end, where the offset may be negative.
    const int first = qBound(0, static_cast<int>(std::floor(visible.left() / double(width))), n - 1);
    const int last = qBound(0, static_cast<int>(std::floor((visible.left() + visible.width() - 1) / double(width))), n - 1);
    const auto pages = m_visiblePages;
    for (PicPanel *page : pages) {
        if (page->index() < first || page->index() > last)
            recycle(page);
    }
    for (int index = first; index <= last; ++index) {
        if (isDisplayingPageForIndex(index))
            continue;
        PicPanel *page = dequeueRecycledPage();
        if (!page)
            page = new PicPanel;
        configurePage(page, index);
        m_visiblePages.insert(page);
        m_scrollView->addContentSubview(page, frameForPageAtIndex(index));
    }
}

PicPanel *PicItemCell::dequeueRecycledPage()
{
    if (m_recycledPages.isEmpty())
        return nullptr;
    // Any page will do, since configurePage sets it up anew. It leaves the pool here, so the
    // caller has to give it a new owner.
    PicPanel *page = *m_recycledPages.begin();
    m_recycledPages.remove(page);
    return page;
}

bool PicItemCell::isDisplayingPageForIndex(int index) const
{
    return pageDisplayedAtIndex(index) != nullptr || index == m_currentPageIndex;
}

PicPanel *PicItemCell::pageDisplayedAtIndex(int index) const
{
    for (PicPanel *page : m_visiblePages) {
        if (page->index() == index)
            return page;
    }
    return nullptr;
}

void PicItemCell::scrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView != m_scrollView)
        return;
    // Must run before the index changes: isDisplayingPageForIndex counts the current index as
    // shown, so afterwards no page would be made for the new one.
    tilePages();
    const int n = static_cast<int>(m_items.size());
    if (n == 0 || m_scrollView->width() <= 0)
        return;
    const QRect visible = m_scrollView->visibleContentRect();
    // The page under the middle of the view is current: at a width of 320, offset 159 gives 319
    // and page 0, offset 160 gives 320 and page 1.
    const double middle = visible.left() + visible.width() / 2.0;
    const int index = qBound(0, static_cast<int>(std::floor(middle / m_scrollView->width())), n - 1);
    if (index != m_currentPageIndex) {
        m_currentPageIndex = index;
        didStartViewingPageAtIndex(index);
        setCaption(index);
    }
    m_pageControl->setCurrentPage(m_currentPageIndex);
}

// Keeps pictures in memory only around the current page: at index 3 of 8, items 0, 1, 5, 6 and 7
// are released while 2 and 4 are fetched ahead. The current item is left to configurePage.
void PicItemCell::didStartViewingPageAtIndex(int index)
{
    const int n = static_cast<int>(m_items.size());
    if (index < 0 || index >= n)
        return;
    if (index > 0) {
        for (int i = 0; i <= index - 2; ++i)
            m_items.at(i)->releasePhoto();
        m_items.at(index - 1)->obtainImage();
    }
    if (index < n - 1) {
        for (int i = index + 2; i < n; ++i)
            m_items.at(i)->releasePhoto();
        m_items.at(index + 1)->obtainImage();
    }
}

int PicItemCell::indexOfItem(const BBSPicItem *item) const
{
    // Compares addresses; -1 tells the callers that the item is no longer in the row.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).get() == item)
            return i;
    }
    return -1;
}

QString PicItemCell::captionForIndex(int index) const
{
    if (index < 0 || index >= m_items.size() || !m_items.at(index))
        return QString();
    // Counts from one: index 0 of 5 titled "Sea" gives "［1/5］Sea". The title is inserted last, so
    // a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("［%1/%2］%3").arg(index + 1).arg(m_items.size()).arg(m_items.at(index)->title());
}

void PicItemCell::setCaption(int index)
{
    if (m_titleLable)
        m_titleLable->setText(captionForIndex(index));
}

void PicItemCell::photoDidFinishLoading(BBSPicItem *item)
{
    if (!m_loadReady) {
        m_loadReady = true;
        if (m_pageControl)
            m_pageControl->show();
    }
    // Prefetched neighbours and items that have left the list end here without touching a page.
    const int index = indexOfItem(item);
    if (index < 0 || !isDisplayingPageForIndex(index))
        return;
    if (PicPanel *page = pageDisplayedAtIndex(index))
        page->displayImage(item->image());
    if (index == m_currentPageIndex)
        setCaption(index);
}

void PicItemCell::photoDidFailToLoad(BBSPicItem *item)
{
    // For an unknown item the index is -1, which no visible page carries, so nothing happens;
    // otherwise the page receives a null image.
    if (PicPanel *page = pageDisplayedAtIndex(indexOfItem(item)))
        page->displayImage(QImage());
}
