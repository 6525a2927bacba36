#pragma once

#include "platform/IndexPath.h"
#include "platform/ScrollViewDelegate.h"

class QWidget;
class TableView;
class TableViewCell;

// Sizes, header views and the answers to the user's taps on a table. A height of -1 means
// "not given": the table's default is used.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual int tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) { return -1; }
    virtual int tableViewHeightForHeaderInSection(TableView *, int) { return -1; }
    // A header view for a section; the table takes it and drops it when the header leaves the view.
    virtual QWidget *tableViewViewForHeaderInSection(TableView *, int) { return nullptr; }
    // Answers the row to choose instead, or an invalid path to choose none.
    virtual IndexPath tableViewWillSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) { return indexPath; }
    virtual void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView *, const IndexPath &) {}
    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void tableViewDidEndDisplayingCellForRowAtIndexPath(TableView *, TableViewCell *, const IndexPath &) {}
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView *, const IndexPath &) {}
};
