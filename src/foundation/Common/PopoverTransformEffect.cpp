/*
 * Paints the source as a scaled, faded pixmap, or directly when scale and opacity are both 1; the
 * setters store a value and call update, so animating the properties repaints the widget.
 */
#include "foundation/Common/PopoverTransformEffect.h"

#include <QPainter>

PopoverTransformEffect::PopoverTransformEffect(QObject *parent) : QGraphicsEffect(parent)
{
}

void PopoverTransformEffect::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void PopoverTransformEffect::setOpacity(qreal opacity)
{
    m_opacity = opacity;
    update();
}

void PopoverTransformEffect::setAnchor(const QPointF &anchor)
{
    m_anchor = anchor;
    update();
}

void PopoverTransformEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0 || m_scale <= 0)
        return;
    if (qFuzzyCompare(m_scale, 1.0) && qFuzzyCompare(m_opacity, 1.0)) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QRectF bounds = boundingRect();
    const QPointF pivot(bounds.left() + bounds.width() * m_anchor.x(), bounds.top() + bounds.height() * m_anchor.y());
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the pivot to the origin, scaling and moving back leaves the pivot in place: for
    // bounds of 200 by 100 at 0, 0 and an anchor of 0.5, 0.5, the point 100, 50 stays put.
    painter->translate(pivot);
    painter->scale(m_scale, m_scale);
    painter->translate(-pivot);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}
