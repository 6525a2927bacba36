/*
 * Gives a search results table the look of the list it stands in for, while leaving alone a
 * background view it already has.
 */
#include "screens/browse/SearchResultsTable.h"

#include "platform/TableView.h"

#include <QWidget>

namespace SearchResultsTable {

void dressLikeList(TableView *results, const TableView *list)
{
    if (!results->backgroundView()) {
        auto *plain = new QWidget;
        plain->setAttribute(Qt::WA_TransparentForMouseEvents);
        results->setBackgroundView(plain);
    }
    // With no list, the results table keeps its own colour and row height.
    if (list) {
        results->setBackgroundColor(list->backgroundColor());
        results->setRowHeight(list->rowHeight());
    }
    results->setSeparatorStyle(TableView::SeparatorStyle::None);
}

} // namespace SearchResultsTable
