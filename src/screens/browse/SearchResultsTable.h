#pragma once

class TableView;

// The search display's results table as the list screens show it.
namespace SearchResultsTable {

// A plain background behind the rows (clicks go through it), no separators, and the list's
// colour and row height when there is a list.
void dressLikeList(TableView *results, const TableView *list);

} // namespace SearchResultsTable
