#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPointF>

// The soft drop shadow under a popover's box: the outline filled in black of the given alpha and
// blurred. The picture is cached and only made again when the outline or the values change.
class PopoverShadow {
public:
    // Draws the shadow of `outline`, moved by `offset`, under whatever is drawn next.
    void paint(QPainter *painter, const QPainterPath &outline, qreal alpha, qreal blur, const QPointF &offset);

private:
    static QImage render(const QPainterPath &outline, qreal alpha, int radius, QPoint *origin);
    static void boxBlur(QImage &image, int radius);

    QPainterPath m_path;
    qreal m_alpha = -1;
    qreal m_blur = -1;
    QImage m_image;
    QPoint m_origin;
};
