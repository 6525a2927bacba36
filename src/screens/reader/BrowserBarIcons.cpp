#include "screens/reader/BrowserBarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

constexpr int kSide = 44;  // drawn at twice the 22-point button picture

QPixmap picture(const QColor &colour, const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    return pixmap;
}

QIcon drawn(const QColor &colour, const std::function<void(QPainter &)> &draw)
{
    QIcon icon(picture(colour, draw));
    // Disabled: the same picture faded, whatever the theme (the style's own fading brightens a
    // light picture on a dark bar).
    QColor faded = colour;
    faded.setAlphaF(0.3);
    icon.addPixmap(picture(faded, draw), QIcon::Disabled);
    return icon;
}

} // namespace

namespace BrowserBarIcons {

QIcon back(const QColor &colour)
{
    return drawn(colour, [](QPainter &p) { p.drawPolyline(QPolygonF({{28, 8}, {14, 22}, {28, 36}})); });
}

QIcon forward(const QColor &colour)
{
    return drawn(colour, [](QPainter &p) { p.drawPolyline(QPolygonF({{16, 8}, {30, 22}, {16, 36}})); });
}

QIcon reload(const QColor &colour)
{
    return drawn(colour, [](QPainter &p) {
        // Three quarters of a circle, and the arrow head at its open end.
        p.drawArc(QRectF(9, 9, 26, 26), 90 * 16, -270 * 16);
        p.drawPolyline(QPolygonF({{16, 4}, {22, 9}, {16, 14}}));
    });
}

QIcon action(const QColor &colour)
{
    return drawn(colour, [](QPainter &p) {
        p.drawPolyline(QPolygonF({{16, 18}, {10, 18}, {10, 40}, {34, 40}, {34, 18}, {28, 18}}));
        p.drawLine(QPointF(22, 4), QPointF(22, 28));
        p.drawPolyline(QPolygonF({{15, 11}, {22, 4}, {29, 11}}));
    });
}

} // namespace BrowserBarIcons
