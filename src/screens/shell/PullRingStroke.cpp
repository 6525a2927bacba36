/*
 * Times and paints one arc whose length is a fraction of a full turn, keeping no state between
 * calls.
 */
#include "screens/shell/PullRingStroke.h"

#include <QPainter>
#include <QWidget>

namespace PullRingStroke {

int animationMs(qreal from, qreal to)
{
    // The absolute difference gives both directions the same time: 0.2 to 1, or back, takes (0.8 ×
    // 0.25 + 0.35) × 1000 = 550 ms.
    return qRound((qAbs(from - to) * 0.25 + 0.35) * 1000);
}

void paint(QWidget *widget, qreal fill)
{
    if (fill <= 0)
        return;
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::red, 0.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = QRectF(widget->rect()).center();
    const QRectF circle(centre.x() - Radius, centre.y() - Radius, 2 * Radius, 2 * Radius);
    // From the top (90°), anticlockwise on screen; Qt counts sixteenths of a degree.
    painter.drawArc(circle, 90 * 16, qRound(360 * 16 * qMin<qreal>(fill, 1)));
}

} // namespace PullRingStroke
