#pragma once

#include "IndexPath.h"

#include <QString>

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
};
