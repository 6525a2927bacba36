/*
 * Makes the rows of the search results, with the cell class name serving both as the reuse
 * identifier and as the name of the interface file to load.
 */
#include "SearchCategoryViewController.h"

#include "BBSItem.h"
#include "ItemCell.h"

TableViewCell *SearchCategoryViewController::tableViewContentCellForRowAtIndexPath(TableView *tableView,
                                                                                  const IndexPath &indexPath)
{
    const QString identifier = cellClass();
    tableView->registerCellMaker(identifier, [identifier] {
        ItemCell *cell = ItemCell::loadFromNib(identifier);
        if (cell)
            cell->setSelectionStyle(TableViewCell::SelectionStyle::Blue);
        return cell;
    });
    auto *cell = qobject_cast<ItemCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        return nullptr;
    // Rows 0, 2, 4 and so on get the flag, which makes the rows alternate.
    cell->setRevert(indexPath.row % 2 == 0);
    // value() gives a null item for a row outside the list, and setItem then clears the labels.
    cell->setItem(filteredListContent().value(indexPath.row));
    cell->updateBackground();
    return cell;
}
