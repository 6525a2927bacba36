#pragma once

#include "platform/IndexPath.h"

#include <QString>
#include <QtGlobal>

class TableView;
class TableViewCell;

// Where a table's rows come from.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView *) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView *tableView, int section) = 0;
    // The cell for a row, usually from dequeueReusableCellWithIdentifier() and filled anew.
    virtual TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) = 0;
    // A section's header text (shown when no header view is given); a null text gives none.
    virtual QString tableViewTitleForHeaderInSection(TableView *, int) { return QString(); }

    // Row editing: whether the user may delete the row (the Delete key on the table's current row,
    // or "删除" in the row's context menu); none can by default.
    virtual bool tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &) { return false; }
    // The user asked to delete the row: the data source removes it from its data and tells the
    // table (deleteRowsAtIndexPaths or reloadData).
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView *, int editingStyle, const IndexPath &)
    {
        Q_UNUSED(editingStyle);
    }
};
