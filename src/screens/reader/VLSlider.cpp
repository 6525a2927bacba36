/*
 * Paints the scroll thumb from the widget's current size, and keeps its exact frame beside the
 * rounded geometry that Qt needs.
 */
#include "screens/reader/VLSlider.h"

#include "services/Settings.h"

#include <QPainter>
#include <QPainterPath>

VLSlider::VLSlider(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);  // the bar handles every touch
}

void VLSlider::setDrawSlider(bool drawSlider)
{
    if (drawSlider == m_drawSlider)
        return;
    m_drawSlider = drawSlider;
    update();
}

void VLSlider::setFrame(const QRectF &frame)
{
    // The unrounded frame is the one that setCenter() starts from, so small drag steps add up: two
    // moves of 0.4 make 0.8, where rounding each would lose both.
    m_frame = frame;
    setGeometry(QRect(qRound(frame.x()), qRound(frame.y()), qRound(frame.width()), qRound(frame.height())));
}

void VLSlider::setCenter(const QPointF &center)
{
    QRectF frame = m_frame;
    frame.moveCenter(center);
    setFrame(frame);
}

// The theme is read at each call, so a repaint is enough to pick up a change between day and
// night.
QColor VLSlider::thumbColor()
{
    const bool night = Settings::defaultSetting()->night();
    return QColor::fromRgbF(night ? 0.8f : 0.1f, night ? 0.8f : 0.1f, night ? 0.8f : 0.1f, 0.5f);
}

void VLSlider::paintEvent(QPaintEvent *)
{
    if (!m_drawSlider)
        return;
    const QRectF r = rect();
    const qreal midX = r.center().x();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor());

    QPainterPath arrows;
    arrows.addPolygon(QPolygonF({{midX, r.top() + 1}, {midX + 5, r.top() + 5}, {midX - 5, r.top() + 5}}));
    arrows.closeSubpath();
    arrows.addPolygon(QPolygonF({{midX, r.bottom() - 1}, {midX + 5, r.bottom() - 5}, {midX - 5, r.bottom() - 5}}));
    arrows.closeSubpath();
    painter.drawPath(arrows);

    painter.save();
    // In a thumb 60 high the bar runs from 6 to 54, between arrowheads at 1 to 5 and 55 to 59.
    painter.drawRoundedRect(QRectF(midX - 3, r.top() + 6, 6, r.bottom() - 12), 3, 3);
    painter.restore();
}
