#include "foundation/Common/BarBackgroundPainter.h"

#include "foundation/Common/ThemeCenter.h"

#include <QPainter>
#include <QPen>

namespace BarBackgroundPainter {

void paint(QPainter &painter, const QRectF &area, const QLineF &line)
{
    const Theme theme = ThemeCenter::current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, theme.backgroundColor);
    // Half a point is one device pixel on the screens the bars were drawn for: a one-pixel line
    // at any pixel ratio (a 0.5 pen would come out half-blended on a plain screen).
    QPen pen(theme.navLine, 0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    QLineF drawn = line;
    const qreal lastRow = area.bottom() - 1;
    if (drawn.y1() > lastRow)
        drawn.setP1(QPointF(drawn.x1(), lastRow));
    if (drawn.y2() > lastRow)
        drawn.setP2(QPointF(drawn.x2(), lastRow));
    painter.drawLine(drawn);
    painter.restore();
}

} // namespace BarBackgroundPainter
