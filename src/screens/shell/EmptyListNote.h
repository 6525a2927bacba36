#pragma once

#include <QString>

class TableView;

// One line at the head of a table that has no rows, saying why it is empty or what it would show.
// The line lives in the table's footer, so it sits where the first row would be and goes as soon as
// rows come.
namespace EmptyListNote {

// Shows `text` while the table has no rows; a null text (or any row) takes the line away.
void update(TableView *table, const QString &text);
// The line the table shows now, or a null text.
QString shown(const TableView *table);

} // namespace EmptyListNote
