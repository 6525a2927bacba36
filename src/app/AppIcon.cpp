#include "app/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace AppIcon {

namespace {

QPixmap drawn(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1c, 0x2b, 0x45));
    painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);

    // The drop: a point at the top, a round belly below.
    QPainterPath drop;
    drop.moveTo(s * 0.5, s * 0.16);
    drop.cubicTo(s * 0.62, s * 0.36, s * 0.76, s * 0.48, s * 0.76, s * 0.6);
    drop.arcTo(QRectF(s * 0.24, s * 0.34, s * 0.52, s * 0.52), 0, -180);
    drop.cubicTo(s * 0.24, s * 0.48, s * 0.38, s * 0.36, s * 0.5, s * 0.16);
    painter.setBrush(QColor(0xf4, 0xf1, 0xea));
    painter.drawPath(drop);
    // A gleam on the drop.
    painter.setBrush(QColor(0x1c, 0x2b, 0x45, 90));
    painter.drawEllipse(QRectF(s * 0.34, s * 0.56, s * 0.09, s * 0.14));
    return pixmap;
}

} // namespace

QIcon icon()
{
    QIcon made;
    for (int side : {16, 24, 32, 48, 64, 128, 256})
        made.addPixmap(drawn(side));
    return made;
}

} // namespace AppIcon
