#pragma once

#include "platform/DelegateRef.h"
#include "platform/IndexPath.h"
#include "platform/ScrollView.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVector>

#include <functional>

class TableViewCell;
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"

// A list of rows in sections, with section headers and per-row heights. Only the rows in view have
// cell widgets: cells that scroll out wait under their reuse identifier until the data source asks
// for one again, so a table of 10 000 rows costs what one of 10 does, apart from the row heights,
// which are asked for every row when the table (re)loads.
class TableView : public ScrollView {
    Q_OBJECT
public:
    enum class Style { Plain, Grouped };
    enum class RowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
    enum class ScrollPosition { None, Top, Middle, Bottom };
    enum class SeparatorStyle { None, SingleLine };
    // What commitEditingStyle asks of the data source.
    enum EditingStyle { EditingStyleNone = 0, EditingStyleDelete = 1, EditingStyleInsert = 2 };

    explicit TableView(Style style = Style::Plain, QWidget *parent = nullptr);
    explicit TableView(QWidget *parent) : TableView(Style::Plain, parent) {}
    ~TableView() override;

    Style style() const { return m_style; }
    void setDataSource(TableViewDataSource *dataSource);
    TableViewDataSource *dataSource() const { return m_dataSource.get(); }
    // Also the scroll delegate.
    void setDelegate(TableViewDelegate *delegate);
    TableViewDelegate *delegate() const { return m_delegate.get(); }

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);
    int sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(int height);
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style);
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QWidget *backgroundView() const { return m_backgroundView; }
    void setBackgroundView(QWidget *view);
    QWidget *tableHeaderView() const { return m_tableHeader; }
    // Shown above the first section at its own height; the table owns it.
    void setTableHeaderView(QWidget *view);
    QWidget *tableFooterView() const { return m_tableFooter; }
    void setTableFooterView(QWidget *view);

    void reloadData();
    void reloadSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    void reloadRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation = RowAnimation::None);
    // Changes between beginUpdates() and endUpdates() are applied together; outside, at once.
    void beginUpdates();
    void endUpdates();
    void insertRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation = RowAnimation::None);
    void deleteRowsAtIndexPaths(const QList<IndexPath> &paths, RowAnimation animation = RowAnimation::None);
    void insertSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);
    void deleteSections(const QList<int> &sections, RowAnimation animation = RowAnimation::None);

    // A waiting cell of that identifier (cleared for its new row), a new one when a maker is
    // registered for it, else nullptr.
    TableViewCell *dequeueReusableCellWithIdentifier(const QString &identifier);
    void registerCellMaker(const QString &identifier, std::function<TableViewCell *()> maker);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // The cell of a row in view, or nullptr.
    TableViewCell *cellForRowAtIndexPath(const IndexPath &path) const;
    QList<TableViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    IndexPath indexPathForCell(const TableViewCell *cell) const;
    // The row under a point in content coordinates, or an invalid path (headers are no rows).
    IndexPath indexPathForRowAtPoint(const QPoint &contentPoint) const;
    // The row under a widget inside the table (a button in a cell), or an invalid path.
    IndexPath indexPathForWidget(const QWidget *widget) const;
    QRect rectForRowAtIndexPath(const IndexPath &path) const;
    QRect rectForHeaderInSection(int section) const;
    QRect rectForSection(int section) const;
    QWidget *headerViewForSection(int section) const;

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultiple; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultiple = allows; }
    IndexPath indexPathForSelectedRow() const;
    QList<IndexPath> indexPathsForSelectedRows() const { return m_selection; }
    void selectRowAtIndexPath(const IndexPath &path, bool animated, ScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &path, bool animated);
    void scrollToRowAtIndexPath(const IndexPath &path, ScrollPosition position, bool animated);

    // The row the keyboard acts on: the last one chosen by a click or moved to with the arrow
    // keys (kept when the selection is cleared again), or an invalid path. ↓ and ↑ move it (the
    // first ↓ to the first row), marked as pressed while the table has the keys; Return and Enter
    // choose it as a click does. While the person works from the keyboard (KeyFocusFrame), the
    // table that takes the keys marks a row at once: the current one, else the first in view
    // (which Delete does not remove until it is moved to or clicked).
    IndexPath currentIndexPath() const { return m_current; }
    void setCurrentIndexPath(const IndexPath &path);
    // Asks the data source whether the row may be deleted and, when it may, to delete it. Answers
    // whether it asked. The Delete key and the row's context menu come here.
    bool deleteRowByUser(const IndexPath &path);

protected:
    void layoutContent() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Marks the current row's cell (and only it) while the keys move through the table.
    void showKeyMark();
    // The first row wholly in view from its top (else the first partly in view), or an invalid path.
    IndexPath firstRowInView() const;
    struct SectionLayout {
        int top = 0;            // content y of the section (its header)
        int headerHeight = 0;
        int rowsTop = 0;        // content y of its first row
        QVector<int> rowTops;   // row i spans [rowsTop + rowTops[i], rowsTop + rowTops[i + 1])
        int bottom() const { return rowsTop + (rowTops.isEmpty() ? 0 : rowTops.last()); }
        int rows() const { return rowTops.isEmpty() ? 0 : static_cast<int>(rowTops.size()) - 1; }
    };
    struct Change {
        enum Kind { InsertRow, DeleteRow, InsertSection, DeleteSection } kind;
        IndexPath path;
    };

    void computeLayout();
    void layoutRows();
    void recycleAllCells();
    void recycle(const IndexPath &path);
    void dropHeaders();
    void adoptCell(TableViewCell *cell);
    void cellClicked();
    void cellAccessoryTapped();
    void userSelect(const IndexPath &path);
    void applyChanges();
    QList<IndexPath> rowsInRange(int top, int bottom) const;
    int sectionAtY(int y) const;
    int headerHeightFor(int section) const;
    int rowHeightFor(const IndexPath &path) const;
    QWidget *makeHeader(int section);

    Style m_style;
    DelegateRef<TableViewDataSource> m_dataSource;
    DelegateRef<TableViewDelegate> m_delegate;
    int m_rowHeight = 44;
    int m_sectionHeaderHeight = 22;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    QColor m_separatorColor = QColor(200, 199, 204);
    QPointer<QWidget> m_backgroundView;
    QPointer<QWidget> m_tableHeader;
    QPointer<QWidget> m_tableFooter;
    QVector<SectionLayout> m_sections;
    int m_contentHeight = 0;
    QMap<IndexPath, TableViewCell *> m_visible;
    QHash<int, QPointer<QWidget>> m_headers;
    QHash<QString, QList<TableViewCell *>> m_pool;
    QHash<QString, std::function<TableViewCell *()>> m_makers;
    QList<IndexPath> m_selection;
    IndexPath m_current;
    // The current row is shown as the keys' place: moved to by the keys, or found by Tab.
    bool m_keyMarked = false;
    QPointer<TableViewCell> m_markedCell;
    // The current row was picked by the table as it took the keys, not chosen by the person.
    bool m_currentMarkedOnly = false;
    bool m_allowsSelection = true;
    bool m_allowsMultiple = false;
    bool m_loaded = false;
    bool m_inLayout = false;
    int m_updateDepth = 0;
    QList<Change> m_changes;
    bool m_reloadPending = false;
};
