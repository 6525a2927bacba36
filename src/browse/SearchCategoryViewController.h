#pragma once

#include "SearchViewController.h"

// A forum search screen that makes its result rows through its own row hook.
class SearchCategoryViewController : public SearchViewController {
    Q_OBJECT
public:
    using SearchViewController::SearchViewController;

    TableViewCell *tableViewContentCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
};
