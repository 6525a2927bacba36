#pragma once

#include <QLineF>
#include <QRectF>

class QPainter;

// The look shared by the bar backgrounds: the theme's background with one hairline in the theme's
// bar-line colour.
namespace BarBackgroundPainter {

// Fills `area` and strokes `line` (a hairline of one device pixel, unantialiased); a line on the bottom edge of the
// area is drawn on its last row, where it is seen.
void paint(QPainter &painter, const QRectF &area, const QLineF &line);

} // namespace BarBackgroundPainter
