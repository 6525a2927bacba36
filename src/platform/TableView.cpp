/*
 * Shows a data source's sections and rows as a scrolling list that keeps cells only for the rows
 * in view. computeLayout asks the data source and delegate for counts and heights and stores the
 * tops in m_sections; layoutRows then fetches, places and recycles cells from that stored layout,
 * and the geometry queries read it too. Cells in view sit in m_visible by path, and those that
 * leave wait in m_pool under their reuse identifier. Row and section changes are queued and
 * applied together, after the data source has changed its data. The selection is separate from
 * m_current, the row the keyboard acts on.
 */
#include "platform/TableView.h"

#include "platform/DialogLook.h"
#include "platform/KeyFocusFrame.h"
#include "platform/TableViewCell.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QSet>

#include <algorithm>

TableView::TableView(Style style, QWidget *parent) : ScrollView(parent), m_style(style)
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    setAutoFillBackground(true);
    setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
    // Clicks give the table the keyboard, so the Delete key reaches the row just chosen; Tab
    // reaches it too.
    setFocusPolicy(Qt::StrongFocus);
    if (style == Style::Grouped)
        m_sectionHeaderHeight = 35;
}

TableView::~TableView() = default;

// Clearing m_loaded makes layoutContent measure again from the new data source instead of using
// the tops stored for the old one.
void TableView::setDataSource(TableViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    m_loaded = false;
    layoutContent();
}

// The base class gets the same delegate for its scrolling calls. Heights come from the delegate
// first, so a table already measured is measured again.
void TableView::setDelegate(TableViewDelegate *delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    if (m_loaded)
        computeLayout();
}

// This is only the fallback for rows whose delegate gives no height of its own. A negative value
// becomes 0, and rows of height 0 get no cell, because rowsInRange leaves them out.
void TableView::setRowHeight(int height)
{
    m_rowHeight = qMax(0, height);
    if (m_loaded)
        computeLayout();
}

void TableView::setSectionHeaderHeight(int height)
{
    m_sectionHeaderHeight = qMax(0, height);
    if (m_loaded)
        computeLayout();
}

// Only cells in view are updated here. Pooled and new cells get the current style and colour in
// layoutRows, just before they are shown.
void TableView::setSeparatorStyle(SeparatorStyle style)
{
    m_separatorStyle = style;
    for (TableViewCell *cell : std::as_const(m_visible))
        cell->setSeparator(style == SeparatorStyle::SingleLine, m_separatorColor, 15);
}

void TableView::setSeparatorColor(const QColor &color)
{
    m_separatorColor = color;
    setSeparatorStyle(m_separatorStyle);
}

QColor TableView::backgroundColor() const
{
    return palette().color(QPalette::Window);
}

// An invalid colour means no background: the palette gets a transparent one and the automatic fill
// is switched off, as it is for a valid colour with alpha 0.
void TableView::setBackgroundColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color.isValid() ? color : QColor(Qt::transparent));
    setPalette(p);
    setAutoFillBackground(color.isValid() && color.alpha() > 0);
}

// The table takes the view over as its child. The earlier view is deleted only if it is still a
// child of the table; one that has been moved to another parent is left alone.
void TableView::setBackgroundView(QWidget *view)
{
    if (view == m_backgroundView)
        return;
    if (m_backgroundView && m_backgroundView->parentWidget() == this)
        m_backgroundView->deleteLater();
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->lower();
        view->show();
    }
}

// The view's own height() decides how much room it gets, because computeLayout starts the first
// section below it; layoutRows sets only its position and width. It therefore needs its height
// before this call, and a later change of height counts from the next computeLayout.
void TableView::setTableHeaderView(QWidget *view)
{
    if (view == m_tableHeader)
        return;
    if (m_tableHeader && m_tableHeader->parentWidget() == this)
        m_tableHeader->deleteLater();
    m_tableHeader = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    if (m_loaded)
        computeLayout();
}

// Ownership works as for the header view. The height is added after the last section, so it
// lengthens the content without moving any row.
void TableView::setTableFooterView(QWidget *view)
{
    if (view == m_tableFooter)
        return;
    if (m_tableFooter && m_tableFooter->parentWidget() == this)
        m_tableFooter->deleteLater();
    m_tableFooter = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    if (m_loaded)
        computeLayout();
}

// A delegate answer of 0 or more is final, so 0 removes the header even when there is a title. A
// negative answer falls through to the title test: with a title the section gets
// m_sectionHeaderHeight, without one 0.
int TableView::headerHeightFor(int section) const
{
    if (TableViewDelegate *d = m_delegate.get()) {
        const int height = d->tableViewHeightForHeaderInSection(const_cast<TableView *>(this), section);
        if (height >= 0)
            return height;
    }
    TableViewDataSource *source = m_dataSource.get();
    if (source && !source->tableViewTitleForHeaderInSection(const_cast<TableView *>(this), section).isEmpty())
        return m_sectionHeaderHeight;
    return 0;
}

// A negative answer from the delegate means it has no height for this row, and m_rowHeight is
// used; 0 is a real answer and hides the row.
int TableView::rowHeightFor(const IndexPath &path) const
{
    if (TableViewDelegate *d = m_delegate.get()) {
        const int height = d->tableViewHeightForRowAtIndexPath(const_cast<TableView *>(this), path);
        if (height >= 0)
            return height;
    }
    return m_rowHeight;
}

// Measures everything from scratch, calling the data source and delegate for all rows, not just
// those in view. It creates no cells, so the height callbacks cannot count on a cell for the row
// they are asked about.
void TableView::computeLayout()
{
    m_sections.clear();
    TableViewDataSource *source = m_dataSource.get();
    int y = m_tableHeader ? m_tableHeader->height() : 0;
    const int count = source ? qMax(0, source->numberOfSectionsInTableView(this)) : 0;
    m_sections.reserve(count);
    for (int s = 0; s < count; ++s) {
        SectionLayout section;
        section.top = y;
        section.headerHeight = headerHeightFor(s);
        y += section.headerHeight;
        section.rowsTop = y;
        const int rows = qMax(0, source->tableViewNumberOfRowsInSection(this, s));
        // One entry more than there are rows: entry r is the top of row r, counted from rowsTop,
        // and entry r + 1 is its bottom. Heights 44, 0 and 60 give 0, 44, 44, 104, so the last
        // entry is also the height of all the rows.
        section.rowTops.resize(rows + 1);
        int top = 0;
        for (int r = 0; r < rows; ++r) {
            section.rowTops[r] = top;
            top += qMax(0, rowHeightFor(IndexPath(s, r)));
        }
        section.rowTops[rows] = top;
        y += top;
        m_sections.push_back(std::move(section));
    }
    if (m_tableFooter)
        y += m_tableFooter->height();
    m_contentHeight = y;
    // Set before setContentSize, so that a layoutContent reached from there goes on to place the
    // rows instead of measuring again.
    m_loaded = true;
    setContentSize(QSize(width(), y));
}

// Answers from the stored layout, not from the data source: 0 before the first computeLayout, and
// the old count while changes are still queued. applyChanges relies on this layout staying old
// until it has compared the counts.
int TableView::numberOfRowsInSection(int section) const
{
    return section >= 0 && section < m_sections.size() ? m_sections.at(section).rows() : 0;
}

// Finds the first section that starts below y and steps back one. With tops 0, 100 and 250, y =
// 120 stops at index 2 and gives 1. A y above the first section gives 0, and so does an empty
// list, so callers must check for that first.
int TableView::sectionAtY(int y) const
{
    auto it = std::upper_bound(m_sections.cbegin(), m_sections.cend(), y,
                               [](int value, const SectionLayout &s) { return value < s.top; });
    return qMax(0, static_cast<int>(it - m_sections.cbegin()) - 1);
}

// The range is half open: top belongs to it, bottom does not. Rows that are only partly inside are
// included, and the result runs from top to bottom.
QList<IndexPath> TableView::rowsInRange(int top, int bottom) const
{
    QList<IndexPath> rows;
    if (m_sections.isEmpty() || bottom <= top)
        return rows;
    for (int s = sectionAtY(top); s < m_sections.size() && m_sections.at(s).top < bottom; ++s) {
        const SectionLayout &section = m_sections.at(s);
        const int count = section.rows();
        if (count == 0 || section.bottom() <= top)
            continue;
        // First row whose bottom lies below `top`.
        auto it = std::upper_bound(section.rowTops.cbegin() + 1, section.rowTops.cend(), top - section.rowsTop);
        // The search starts at entry 1 because that is the bottom of row 0, so the index found
        // minus 1 is the row. With rowsTop 100, entries 0, 44, 44, 104 and top 150, it looks for
        // the first entry above 50, finds index 3 and starts at row 2.
        for (int r = static_cast<int>(it - section.rowTops.cbegin()) - 1; r < count; ++r) {
            if (section.rowsTop + section.rowTops.at(r) >= bottom)
                break;
            if (section.rowTops.at(r + 1) > section.rowTops.at(r))
                rows << IndexPath(s, r);
        }
    }
    return rows;
}

// The rect is in content coordinates; layoutRows shifts it by the scroll offset. A row of height 0
// gives a rect for which isValid() is false, just like a path out of range, so callers that test
// isValid() refuse hidden rows as well.
QRect TableView::rectForRowAtIndexPath(const IndexPath &path) const
{
    if (path.section < 0 || path.section >= m_sections.size())
        return QRect();
    const SectionLayout &section = m_sections.at(path.section);
    if (path.row < 0 || path.row >= section.rows())
        return QRect();
    const int top = section.rowsTop + section.rowTops.at(path.row);
    return QRect(0, top, width(), section.rowTops.at(path.row + 1) - section.rowTops.at(path.row));
}

QRect TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRect();
    return QRect(0, m_sections.at(section).top, width(), m_sections.at(section).headerHeight);
}

QRect TableView::rectForSection(int section) const
{
    if (section < 0 || section >= m_sections.size())
        return QRect();
    const SectionLayout &s = m_sections.at(section);
    return QRect(0, s.top, width(), s.bottom() - s.top);
}

// Asks for a range one pixel high. As rows of height 0 are left out, at most one row can match; a
// point on a section header or below the last row gives an invalid path.
IndexPath TableView::indexPathForRowAtPoint(const QPoint &contentPoint) const
{
    if (m_sections.isEmpty() || contentPoint.y() < 0)
        return IndexPath();
    const QList<IndexPath> rows = rowsInRange(contentPoint.y(), contentPoint.y() + 1);
    return rows.isEmpty() ? IndexPath() : rows.first();
}

// Searches by pointer because a cell does not hold its path, which changes as rows come and go. A
// cell waiting in the pool is not found and gives an invalid path.
IndexPath TableView::indexPathForCell(const TableViewCell *cell) const
{
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return IndexPath();
}

// Climbs from the widget towards the table. Only a cell that is a direct child of this table
// counts, so the cell of another table nested inside a row is passed over and the outer row is
// found.
IndexPath TableView::indexPathForWidget(const QWidget *widget) const
{
    for (const QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        if (const auto *cell = qobject_cast<const TableViewCell *>(w); cell && cell->parentWidget() == this)
            return indexPathForCell(cell);
    }
    return IndexPath();
}

TableViewCell *TableView::cellForRowAtIndexPath(const IndexPath &path) const
{
    return m_visible.value(path, nullptr);
}

QList<TableViewCell *> TableView::visibleCells() const
{
    return m_visible.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visible.keys();
}

QWidget *TableView::headerViewForSection(int section) const
{
    return m_headers.value(section);
}

// Tries a waiting cell first, then the registered maker, and otherwise returns null, leaving the
// data source to build one. A cell taken from the pool belongs to the caller's row from then on
// and must be returned from the data source call to be shown.
TableViewCell *TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    QList<TableViewCell *> &waiting = m_pool[identifier];
    if (!waiting.isEmpty()) {
        TableViewCell *cell = waiting.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    if (const auto maker = m_makers.value(identifier)) {
        TableViewCell *cell = maker();
        // Without an identifier recycle would delete the cell when it scrolls out instead of
        // pooling it.
        if (cell && cell->reuseIdentifier().isEmpty())
            cell->setReuseIdentifier(identifier);
        return cell;
    }
    return nullptr;
}

void TableView::registerCellMaker(const QString &identifier, std::function<TableViewCell *()> maker)
{
    m_makers.insert(identifier, std::move(maker));
}

// The same cell passes through here again whenever it is reused. The unique connections keep one
// click from reaching cellClicked several times.
void TableView::adoptCell(TableViewCell *cell)
{
    if (cell->parentWidget() != this)
        cell->setParent(this);
    connect(cell, &TableViewCell::clicked, this, &TableView::cellClicked, Qt::UniqueConnection);
    connect(cell, &TableViewCell::accessoryButtonTapped, this, &TableView::cellAccessoryTapped, Qt::UniqueConnection);
}

// The cell leaves m_visible before the delegate is told, so a lookup made from that callback no
// longer finds it. Paths without a cell are ignored, which lets callers pass rows that are out of
// view.
void TableView::recycle(const IndexPath &path)
{
    TableViewCell *cell = m_visible.take(path);
    if (!cell)
        return;
    cell->hide();
    if (TableViewDelegate *d = m_delegate.get())
        d->tableViewDidEndDisplayingCellForRowAtIndexPath(this, cell, path);
    if (cell->reuseIdentifier().isEmpty())
        cell->deleteLater();
    else
        m_pool[cell->reuseIdentifier()] << cell;
}

void TableView::recycleAllCells()
{
    const auto paths = m_visible.keys();
    for (const IndexPath &path : paths)
        recycle(path);
}

// Hides headers at once because deleteLater acts only when the event loop runs again. Headers that
// the delegate has since moved to another parent are forgotten but not deleted.
void TableView::dropHeaders()
{
    for (const auto &header : std::as_const(m_headers)) {
        if (header && header->parentWidget() == this) {
            header->hide();
            header->deleteLater();
        }
    }
    m_headers.clear();
}

// A view from the delegate wins over the title. With neither, the result is null even if the
// delegate gave the section a header height, and that space stays empty. The table becomes the
// parent of whatever is returned.
QWidget *TableView::makeHeader(int section)
{
    QWidget *header = nullptr;
    if (TableViewDelegate *d = m_delegate.get())
        header = d->tableViewViewForHeaderInSection(this, section);
    if (!header) {
        TableViewDataSource *source = m_dataSource.get();
        const QString title = source ? source->tableViewTitleForHeaderInSection(this, section) : QString();
        if (title.isEmpty())
            return nullptr;
        auto *label = new QLabel(QStringLiteral("  ") + title);
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, m_style == Style::Plain ? QColor(247, 247, 247) : QColor(239, 239, 244));
        p.setColor(QPalette::WindowText, QColor(109, 109, 114));
        label->setPalette(p);
        QFont f = label->font();
        f.setPixelSize(14);
        f.setBold(m_style == Style::Plain);
        label->setFont(f);
        header = label;
    }
    header->setParent(this);
    header->show();
    return header;
}

void TableView::layoutContent()
{
    ScrollView::layoutContent();
    if (m_inLayout)
        return;
    if (!m_loaded) {
        if (m_dataSource)
            computeLayout();
        return;
    }
    // Rows come first: showKeyMark looks the current row up in m_visible, which layoutRows has
    // just filled.
    layoutRows();
    showKeyMark();
}

// Works from the stored layout only. m_inLayout is set for the whole run because the data source
// and delegate are called in the middle of it, and a layout started from those calls would change
// m_visible while it is being walked.
void TableView::layoutRows()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    const QRect visible = visibleContentRect();
    // QRect::bottom() is the last pixel inside, while rowsInRange wants the first one outside. A
    // view of height 400 at offset 0 has bottom() 399, so the range is 0 to 400.
    const QList<IndexPath> wanted = rowsInRange(visible.top(), visible.bottom() + 1);
    const QSet<IndexPath> wantedSet(wanted.cbegin(), wanted.cend());
    const auto shown = m_visible.keys();
    // Rows that left the view are recycled before new ones are fetched, so their cells are already
    // in the pool when the data source dequeues.
    for (const IndexPath &path : shown) {
        if (!wantedSet.contains(path))
            recycle(path);
    }
    TableViewDataSource *source = m_dataSource.get();
    for (const IndexPath &path : wanted) {
        if (m_visible.contains(path) || !source)
            continue;
        TableViewCell *cell = source->tableViewCellForRowAtIndexPath(this, path);
        if (!cell) {
            qWarning().noquote() << "TableView: the data source gave no cell for row" << path.row << "of section" << path.section;
            continue;
        }
        adoptCell(cell);
        m_visible.insert(path, cell);
        // A reused cell may still carry the look of its former row, so selection and separator are
        // set afresh. Size and position follow before the delegate call, which can then rely on
        // them.
        cell->setSelected(m_selection.contains(path));
        cell->setSeparator(m_separatorStyle == SeparatorStyle::SingleLine, m_separatorColor, 15);
        cell->setGeometry(rectForRowAtIndexPath(path).translated(-contentOffset()));
        cell->setNeedsLayout();
        if (TableViewDelegate *d = m_delegate.get())
            d->tableViewWillDisplayCellForRowAtIndexPath(this, cell, path);
        cell->show();
    }
    // Cells that stayed in view also have to move, since the offset or the rows above them may
    // have changed.
    for (auto it = m_visible.cbegin(); it != m_visible.cend(); ++it)
        it.value()->setGeometry(rectForRowAtIndexPath(it.key()).translated(-contentOffset()));

    // Section headers of the sections in view; in a plain table the top one stays pinned.
    QSet<int> headerSections;
    for (int s = m_sections.isEmpty() ? 0 : sectionAtY(visible.top()); s < m_sections.size() && m_sections.at(s).top <= visible.bottom(); ++s) {
        const SectionLayout &section = m_sections.at(s);
        if (section.headerHeight <= 0 || section.bottom() < visible.top())
            continue;
        QPointer<QWidget> &header = m_headers[s];
        if (!header)
            header = makeHeader(s);
        if (!header)
            continue;
        headerSections.insert(s);
        int y = section.top;
        // The header follows the top of the view until the end of its section pushes it out. For a
        // section from 100 to 500 with a header of 28, a view top of 300 puts it at 300, but a
        // view top of 480 puts it at 472, with 8 pixels cut off.
        if (m_style == Style::Plain && visible.top() > y)
            y = qMin(visible.top(), section.bottom() - section.headerHeight);
        header->setGeometry(0, y - contentOffset().y(), width(), section.headerHeight);
        header->show();
        header->raise();
    }
    // Null entries go too: the lookup above creates one for a section whose makeHeader returned
    // nothing, and removing it means the section is asked again at the next layout.
    for (auto it = m_headers.begin(); it != m_headers.end();) {
        if (!headerSections.contains(it.key()) || !it.value()) {
            if (it.value() && it.value()->parentWidget() == this) {
                it.value()->hide();
                it.value()->deleteLater();
            }
            it = m_headers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_tableHeader)
        m_tableHeader->setGeometry(0, -contentOffset().y(), width(), m_tableHeader->height());
    if (m_tableFooter) {
        // Without sections the footer follows directly under the table's header view, or starts at
        // 0 if there is none.
        const int top = m_sections.isEmpty() ? (m_tableHeader ? m_tableHeader->height() : 0) : m_sections.last().bottom();
        m_tableFooter->setGeometry(0, top - contentOffset().y(), width(), m_tableFooter->height());
    }
    if (m_backgroundView) {
        m_backgroundView->setGeometry(rect());
        m_backgroundView->lower();
    }
    // Comes last, because the section headers raised above would otherwise cover the indicators.
    raiseScrollIndicators();
    m_inLayout = false;
}

void TableView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    // Only a new width calls for measuring again, as the content width and perhaps the delegate's
    // heights depend on it. For a new height the stored tops still hold.
    if (m_loaded && event->oldSize().width() != width())
        computeLayout();
}

// Starts over: besides cells and headers, the selection, the current row and any queued changes
// are dropped, since their paths refer to the old numbering.
void TableView::reloadData()
{
    recycleAllCells();
    dropHeaders();
    m_selection.clear();
    m_current = IndexPath();
    m_changes.clear();
    if (m_dataSource)
        computeLayout();
    else
        m_sections.clear();
}

// Selected rows in these sections lose their selection, unlike in reloadRowsAtIndexPaths. All
// counts and heights are read again, including those of sections not named.
void TableView::reloadSections(const QList<int> &sections, RowAnimation)
{
    const auto shown = m_visible.keys();
    for (const IndexPath &path : shown) {
        if (sections.contains(path.section))
            recycle(path);
    }
    for (int s : sections) {
        if (QPointer<QWidget> header = m_headers.take(s); header && header->parentWidget() == this)
            header->deleteLater();
    }
    m_selection.erase(std::remove_if(m_selection.begin(), m_selection.end(),
                                     [&](const IndexPath &p) { return sections.contains(p.section); }),
                      m_selection.end());
    computeLayout();
}

// The selection is kept: layoutRows reads m_selection when it fetches the replacement cells. Rows
// out of view need no recycling and just get their new height.
void TableView::reloadRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation)
{
    for (const IndexPath &path : paths)
        recycle(path);
    computeLayout();
}

void TableView::beginUpdates()
{
    ++m_updateDepth;
}

// Calls can be nested, and only the outermost end applies the queue. An end without a matching
// begin does nothing.
void TableView::endUpdates()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        applyChanges();
}

// Outside a beginUpdates/endUpdates pair the change is applied at once, so the data source must
// already hold the new rows when this is called.
void TableView::insertRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation)
{
    for (const IndexPath &path : paths)
        m_changes << Change{Change::InsertRow, path};
    if (m_updateDepth == 0)
        applyChanges();
}

void TableView::deleteRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation)
{
    for (const IndexPath &path : paths)
        m_changes << Change{Change::DeleteRow, path};
    if (m_updateDepth == 0)
        applyChanges();
}

void TableView::insertSections(const QList<int> &sections, RowAnimation)
{
    // Only the section of the path is read for section changes; row 0 is a filler.
    for (int s : sections)
        m_changes << Change{Change::InsertSection, IndexPath(s, 0)};
    if (m_updateDepth == 0)
        applyChanges();
}

void TableView::deleteSections(const QList<int> &sections, RowAnimation)
{
    for (int s : sections)
        m_changes << Change{Change::DeleteSection, IndexPath(s, 0)};
    if (m_updateDepth == 0)
        applyChanges();
}

// Carries cells, selection and current row over to the new numbering, then measures again. Cells
// that are kept are not fetched anew, so a row whose content changed as well needs
// reloadRowsAtIndexPaths.
void TableView::applyChanges()
{
    const QList<Change> changes = std::move(m_changes);
    m_changes.clear();
    // An empty begin/end pair still measures again, which picks up changed heights without
    // replacing the cells in view.
    if (changes.isEmpty() || !m_loaded) {
        if (m_dataSource)
            computeLayout();
        return;
    }
    // Deletions count in the old numbering and come first; insertions count in the new one.
    QList<int> deletedSections, insertedSections;
    QList<IndexPath> deletedRows, insertedRows;
    for (const Change &c : changes) {
        switch (c.kind) {
        case Change::DeleteSection: deletedSections << c.path.section; break;
        case Change::InsertSection: insertedSections << c.path.section; break;
        case Change::DeleteRow: deletedRows << c.path; break;
        case Change::InsertRow: insertedRows << c.path; break;
        }
    }
    std::sort(deletedSections.begin(), deletedSections.end());
    std::sort(insertedSections.begin(), insertedSections.end());
    std::sort(deletedRows.begin(), deletedRows.end());
    std::sort(insertedRows.begin(), insertedRows.end());

    // Maps an old path to its new place, or to an invalid path if the row is gone. Deletions
    // compare with the old numbers, insertions with the running result. Row 4 with rows 1 and 2
    // deleted and rows inserted at 0 and 3 goes to 2, then 3, then 4.
    auto remap = [&](const IndexPath &old) -> IndexPath {
        if (deletedSections.contains(old.section) || deletedRows.contains(old))
            return IndexPath();
        int section = old.section, row = old.row;
        for (int s : deletedSections)
            section -= s < old.section ? 1 : 0;
        for (const IndexPath &d : deletedRows)
            row -= (d.section == old.section && d.row < old.row) ? 1 : 0;
        // Needs ascending order, which the sort above provides. In the example, testing 3 before 0
        // would compare 3 with 2, skip that insertion and end one row short. Sections go first
        // because inserted rows name their section by its new number.
        for (int s : insertedSections)
            section += s <= section ? 1 : 0;
        for (const IndexPath &i : insertedRows)
            row += (i.section == section && i.row <= row) ? 1 : 0;
        return IndexPath(section, row);
    };

    // The data source must agree with the changes; if it does not, the table shows what the data
    // source says (a full reload) instead of mixing the two.
    bool consistent = true;
    TableViewDataSource *source = m_dataSource.get();
    // Counts are compared only when no section was added or removed, so that section s means the
    // same before and after. A section that had 5 rows, with 2 deleted and 1 inserted, must now
    // report 4.
    if (source && deletedSections.isEmpty() && insertedSections.isEmpty()) {
        const int sectionCount = qMax(0, source->numberOfSectionsInTableView(this));
        consistent = sectionCount == m_sections.size();
        for (int s = 0; consistent && s < sectionCount; ++s) {
            int expected = m_sections.at(s).rows();
            for (const IndexPath &d : deletedRows)
                expected -= d.section == s ? 1 : 0;
            for (const IndexPath &i : insertedRows)
                expected += i.section == s ? 1 : 0;
            consistent = expected == source->tableViewNumberOfRowsInSection(this, s);
        }
    }
    if (!consistent) {
        qWarning().noquote() << "TableView: row changes do not match the data source; reloading";
        reloadData();
        return;
    }

    // The moved cells go into a separate map: writing them back into m_visible one by one would
    // let row 3, moving to 4, overwrite the cell still waiting to move from 4 to 5.
    QMap<IndexPath, TableViewCell *> kept;
    const auto shown = m_visible.keys();
    for (const IndexPath &path : shown) {
        const IndexPath moved = remap(path);
        if (moved.isValid())
            kept.insert(moved, m_visible.value(path));
        else
            recycle(path);
    }
    m_visible = kept;
    QList<IndexPath> selection;
    for (const IndexPath &path : std::as_const(m_selection)) {
        const IndexPath moved = remap(path);
        if (moved.isValid())
            selection << moved;
    }
    m_selection = selection;
    m_current = m_current.isValid() ? remap(m_current) : IndexPath();
    // Headers are stored by section number, so after a section change they could stand over the
    // wrong rows. They are made anew at the next layout.
    if (!deletedSections.isEmpty() || !insertedSections.isEmpty())
        dropHeaders();
    computeLayout();
}

IndexPath TableView::indexPathForSelectedRow() const
{
    return m_selection.isEmpty() ? IndexPath() : m_selection.first();
}

// Selection from code: unlike userSelect it tells the delegate nothing and leaves m_current alone.
// A row out of view is only noted in m_selection, and its cell gets the look when it is fetched.
void TableView::selectRowAtIndexPath(const IndexPath &path, bool animated, ScrollPosition position)
{
    if (!path.isValid() || !rectForRowAtIndexPath(path).isValid())
        return;
    if (!m_allowsMultiple) {
        const auto old = m_selection;
        for (const IndexPath &p : old) {
            if (p != path)
                deselectRowAtIndexPath(p, animated);
        }
    }
    if (!m_selection.contains(path))
        m_selection << path;
    if (TableViewCell *cell = m_visible.value(path, nullptr))
        cell->setSelected(true, animated);
    if (position != ScrollPosition::None)
        scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &path, bool animated)
{
    m_selection.removeAll(path);
    if (TableViewCell *cell = m_visible.value(path, nullptr))
        cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath &path, ScrollPosition position, bool animated)
{
    const QRect rect = rectForRowAtIndexPath(path);
    if (!rect.isValid())
        return;
    QPoint target = contentOffset();
    // Positions are worked out first and limited to the scroll range afterwards, so rows near
    // either end may not reach the place asked for. For Bottom, a row from 880 to 924 in a view of
    // height 400 gives 524, which puts its lower edge on the view's.
    switch (position) {
    case ScrollPosition::Top: target.setY(rect.top()); break;
    case ScrollPosition::Middle: target.setY(rect.center().y() - height() / 2); break;
    case ScrollPosition::Bottom: target.setY(rect.bottom() + 1 - height()); break;
    case ScrollPosition::None: scrollRectToVisible(rect, animated); return;
    }
    const QPoint min = minimumOffset(), max = maximumOffset();
    target.setY(qBound(min.y(), target.y(), max.y()));
    setContentOffset(target, animated);
}

// Selection by click or Return. The delegate may redirect it to another row or refuse it with an
// invalid path; in a multiple selection a second choice of the same row deselects it. The delegate
// is fetched again before each later call, because an earlier callback may have replaced it.
void TableView::userSelect(const IndexPath &path)
{
    if (!m_allowsSelection || !path.isValid())
        return;
    TableViewDelegate *d = m_delegate.get();
    const IndexPath target = d ? d->tableViewWillSelectRowAtIndexPath(this, path) : path;
    if (!target.isValid())
        return;
    if (m_allowsMultiple && m_selection.contains(target)) {
        deselectRowAtIndexPath(target, false);
        if (TableViewDelegate *dd = m_delegate.get())
            dd->tableViewDidDeselectRowAtIndexPath(this, target);
        return;
    }
    if (!m_allowsMultiple) {
        // Walks a copy, since deselectRowAtIndexPath removes entries from m_selection.
        const auto old = m_selection;
        for (const IndexPath &p : old) {
            if (p == target)
                continue;
            deselectRowAtIndexPath(p, false);
            if (TableViewDelegate *dd = m_delegate.get())
                dd->tableViewDidDeselectRowAtIndexPath(this, p);
        }
    }
    if (!m_selection.contains(target))
        m_selection << target;
    m_current = target;
    m_currentMarkedOnly = false;
    if (TableViewCell *cell = m_visible.value(target, nullptr))
        cell->setSelected(true);
    // Comes last because the delegate may reload the table here; nothing after it relies on the
    // old paths.
    if (TableViewDelegate *dd = m_delegate.get())
        dd->tableViewDidSelectRowAtIndexPath(this, target);
}

void TableView::setCurrentIndexPath(const IndexPath &path)
{
    m_current = rectForRowAtIndexPath(path).isValid() ? path : IndexPath();
    m_currentMarkedOnly = false;
}

// The table removes nothing itself: the data source is asked to delete its data and then report
// the change. True means that it was asked, not that the row is gone.
bool TableView::deleteRowByUser(const IndexPath &path)
{
    TableViewDataSource *source = m_dataSource.get();
    if (!source || !rectForRowAtIndexPath(path).isValid() || !source->tableViewCanEditRowAtIndexPath(this, path))
        return false;
    source->tableViewCommitEditingStyleForRowAtIndexPath(this, EditingStyleDelete, path);
    return true;
}

// Prefers a row whose top edge is in view: at offset 30 with rows of 44, row 0 is cut off and row
// 1 is returned. If one tall row fills the view, that row is returned although its top is hidden.
IndexPath TableView::firstRowInView() const
{
    const int top = contentOffset().y();
    const QList<IndexPath> shown = rowsInRange(top, top + qMax(1, height()));
    for (const IndexPath &path : shown) {
        if (rectForRowAtIndexPath(path).top() >= top)
            return path;
    }
    return shown.isEmpty() ? IndexPath() : shown.first();
}

void TableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Delete removes the current row; Backspace is left to go back one level, as everywhere.
    // A row the table marked by itself as it took the keys was not chosen: only one moved to or
    // clicked is removed.
    case Qt::Key_Delete:
        if (!m_currentMarkedOnly && deleteRowByUser(m_current))
            event->accept();
        else
            event->ignore();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Steps through the rows of all sections, skipping empty ones.
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        IndexPath path = m_current;
        if (!path.isValid()) {
            // Starts just outside the first row, so that ↓ lands on row 0 of the first section,
            // while ↑ runs off the top and changes nothing.
            path = IndexPath(0, step > 0 ? -1 : 0);
        }
        // From a section's header that has the keys (one that folds, say), ↓ goes on to the
        // section's first row and ↑ to the row above the header; the rows take the keys, so
        // that Return then acts on the marked row and not on the header.
        if (QWidget *focus = QApplication::focusWidget(); focus && focus != this && isAncestorOf(focus)) {
            for (int section = 0; section < m_sections.size(); ++section) {
                QWidget *header = headerViewForSection(section);
                if (header && (header == focus || header->isAncestorOf(focus))) {
                    path = IndexPath(section, step > 0 ? -1 : 0);
                    break;
                }
            }
            setFocus(Qt::OtherFocusReason);
        }
        int section = path.section, row = path.row + step;
        // Goes on past sections without rows. With 3, 0 and 5 rows, ↓ from the last row of section
        // 0 tries row 3, then section 1, and stops at row 0 of section 2. At either end of the
        // table the section leaves the range and the current row stays.
        while (section >= 0 && section < m_sections.size()) {
            if (row >= 0 && row < m_sections.at(section).rows())
                break;
            section += step;
            if (section >= 0 && section < m_sections.size())
                row = step > 0 ? 0 : m_sections.at(section).rows() - 1;
        }
        if (section >= 0 && section < m_sections.size()) {
            m_current = IndexPath(section, row);
            m_currentMarkedOnly = false;
            // The scroll goes before showKeyMark, which can only mark a row that has a cell in
            // view.
            scrollToRowAtIndexPath(m_current, ScrollPosition::None, false);
        }
        m_keyMarked = true;
        showKeyMark();
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_current.isValid() || !rectForRowAtIndexPath(m_current).isValid()) {
            event->ignore();
            return;
        }
        // The mark comes off before userSelect, whose delegate calls may reload the table and put
        // the marked cell to other use.
        m_keyMarked = false;
        showKeyMark();
        userSelect(m_current);
        event->accept();
        return;
    default:
        // Any other key shows where the keys are, when a click had hidden it.
        if (!m_keyMarked && KeyFocusFrame::keysInUse()) {
            m_keyMarked = true;
            showKeyMark();
        }
        ScrollView::keyPressEvent(event);
    }
}

void TableView::focusInEvent(QFocusEvent *event)
{
    ScrollView::focusInEvent(event);
    // The list that takes the keys shows where ↓ and Return act: a row is marked whatever gave
    // them (Tab, a popover or screen handing them on, the window coming to the front) while the
    // person works from the keyboard; not after a click, which chooses its own row. The window
    // coming back keeps the mark it had.
    const Qt::FocusReason reason = event->reason();
    const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    const bool kept = reason == Qt::ActiveWindowFocusReason && m_keyMarked;
    // Tabbing in while keysInUse() is false marks only a row that was already current, so it does
    // not pick one by itself. A click gives false whatever the other values are.
    m_keyMarked = kept || (reason != Qt::MouseFocusReason && (KeyFocusFrame::keysInUse() || (byTab && m_current.isValid())));
    showKeyMark();
}

void TableView::focusOutEvent(QFocusEvent *event)
{
    ScrollView::focusOutEvent(event);
    // Another window, or a row's menu (a real popup), takes the keys for a moment only.
    const Qt::FocusReason reason = event->reason();
    const bool forAMoment = reason == Qt::ActiveWindowFocusReason || (reason == Qt::PopupFocusReason && QApplication::activePopupWidget());
    if (!forAMoment)
        m_keyMarked = false;
    showKeyMark();
}

// The one place that puts the mark on a cell or takes it off, so it has to run after a change to
// m_keyMarked, m_current or the cells in view. If the current row scrolls out, the old cell is
// unmarked, and the mark returns when layoutRows brings the row back.
void TableView::showKeyMark()
{
    // With no row to act on yet (nothing chosen, or the rows have just come), the keys start on
    // the first row in view.
    if (m_keyMarked && hasFocus() && !rectForRowAtIndexPath(m_current).isValid()) {
        m_current = firstRowInView();
        // Notes that nobody chose this row, which keeps the Delete key from removing it; moving to
        // it, clicking it or opening its menu clears the flag.
        m_currentMarkedOnly = m_current.isValid();
    }
    TableViewCell *cell = m_keyMarked && hasFocus() ? m_visible.value(m_current, nullptr) : nullptr;
    if (m_markedCell && m_markedCell != cell) {
        m_markedCell->setHighlighted(false);
        KeyFocusFrame::setShownOver(m_markedCell, false);
    }
    m_markedCell = cell;
    // The row the keys act on is framed in the ink, as a button with the keys is: the pressed
    // look alone is too faint to follow from the keyboard.
    if (cell) {
        cell->setHighlighted(true);
        KeyFocusFrame::setShownOver(cell, true);
    }
}

void TableView::contextMenuEvent(QContextMenuEvent *event)
{
    const IndexPath path = indexPathForRowAtPoint(mapToContent(event->pos()));
    TableViewDataSource *source = m_dataSource.get();
    if (!path.isValid() || !source || !source->tableViewCanEditRowAtIndexPath(this, path)) {
        event->ignore();
        return;
    }
    m_current = path;
    m_currentMarkedOnly = false;
    QMenu menu(this);
    DialogLook::dress(&menu);
    QAction *remove = menu.addAction(QStringLiteral("删除"));
    bool chosen = false;
    connect(remove, &QAction::triggered, this, [&chosen] { chosen = true; });
    // exec runs its own event loop, during which the rows may change. deleteRowByUser therefore
    // checks again that the path exists and may be edited.
    if (menu.exec(event->globalPos()) == remove || chosen)
        deleteRowByUser(path);
    event->accept();
}

void TableView::cellClicked()
{
    // The click chose its row: the keys' mark gives way to the chosen row's own look.
    if (m_keyMarked) {
        m_keyMarked = false;
        showKeyMark();
    }
    // The path is looked up at the moment of the click, because earlier insertions and deletions
    // may have moved the cell to another row. If the cell is no longer in view the path is invalid
    // and userSelect ignores it.
    userSelect(indexPathForCell(qobject_cast<TableViewCell *>(sender())));
}

// Only tells the delegate: the row is not selected, and the call comes through even when selection
// is switched off.
void TableView::cellAccessoryTapped()
{
    const IndexPath path = indexPathForCell(qobject_cast<TableViewCell *>(sender()));
    if (!path.isValid())
        return;
    if (TableViewDelegate *d = m_delegate.get())
        d->tableViewAccessoryButtonTappedForRowWithIndexPath(this, path);
}
