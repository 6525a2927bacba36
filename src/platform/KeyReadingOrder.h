#pragma once

#include <QList>

class QWidget;

// Tab and Shift+Tab in a screen whose controls come and go (rows made as they scroll in, a bar
// laid over the screen, panels opened below it) go through them as they are read: row by row from
// the top, each row from the left, round from the last to the first. A screen laid out once keeps
// Qt's own order; this is for the forms whose order Qt takes from when each control was made.
// Only controls Tab may stop at count (see KeyTarget::reachable): nothing hidden or out of sight.
namespace KeyReadingOrder {

// From now on, Tab and Shift+Tab inside `root` go in reading order (unless a screen inside it
// asks for the same, which then answers for its own controls).
void apply(QWidget *root);

// The controls of `root` Tab stops at, in reading order.
QList<QWidget *> stops(QWidget *root);

} // namespace KeyReadingOrder
