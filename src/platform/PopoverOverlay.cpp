#include "platform/PopoverOverlay.h"

#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/OutsidePressWatcher.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
// How far the soft shadow of a box with an arrow reaches beyond its outline.
constexpr int kShadowReach = 8;
} // namespace

PopoverOverlay::PopoverOverlay(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoMousePropagation);
    m_watcher = new OutsidePressWatcher(this, [this] { tappedOutside(); });
}

void PopoverOverlay::setPassThrough(QWidget *widget)
{
    m_watcher->setPassThrough(widget);
}

void PopoverOverlay::tappedOutside()
{
    if (m_outside)
        m_outside();
}

void PopoverOverlay::setBox(const QRect &box, Edge edge, const QPoint &tip)
{
    m_box = box;
    m_edge = m_arrow ? edge : Edge::None;
    m_tip = tip;
    updateMask();
    update();
}

QRect PopoverOverlay::contentRect() const
{
    const int inset = m_arrow ? 6 : 1;
    return m_box.adjusted(inset, inset + (m_arrow ? 2 : 0), -inset, -inset - (m_arrow ? 2 : 0));
}

void PopoverOverlay::setColors(const QColor &background, const QColor &border)
{
    m_background = background;
    m_border = border;
    update();
}

void PopoverOverlay::setArrowVisible(bool visible)
{
    m_arrow = visible;
    if (!visible)
        m_edge = Edge::None;
    updateMask();
    update();
}

// The overlay is hit only where it draws; presses elsewhere reach the widgets below it.
void PopoverOverlay::updateMask()
{
    if (m_box.isEmpty()) {
        clearMask();
        return;
    }
    QRegion area(path().toFillPolygon().toPolygon(), Qt::WindingFill);
    // The soft shadow around a box with an arrow.
    const int reach = m_arrow ? kShadowReach : 1;
    area += m_box.adjusted(-reach, -reach, reach, reach + (m_arrow ? 2 : 0));
    setMask(area);
}

QPainterPath PopoverOverlay::path() const
{
    QPainterPath body;
    const int radius = m_arrow ? kRadius : 0;
    body.addRoundedRect(QRectF(m_box), radius, radius);
    if (m_edge == Edge::None)
        return body;
    QPolygonF arrow;
    const qreal half = kArrow;
    switch (m_edge) {
    case Edge::Top:
        arrow << QPointF(m_tip.x() - half, m_box.top() + 1) << QPointF(m_tip) << QPointF(m_tip.x() + half, m_box.top() + 1);
        break;
    case Edge::Bottom:
        arrow << QPointF(m_tip.x() - half, m_box.bottom() - 1) << QPointF(m_tip) << QPointF(m_tip.x() + half, m_box.bottom() - 1);
        break;
    case Edge::Left:
        arrow << QPointF(m_box.left() + 1, m_tip.y() - half) << QPointF(m_tip) << QPointF(m_box.left() + 1, m_tip.y() + half);
        break;
    case Edge::Right:
        arrow << QPointF(m_box.right() - 1, m_tip.y() - half) << QPointF(m_tip) << QPointF(m_box.right() - 1, m_tip.y() + half);
        break;
    case Edge::None:
        break;
    }
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    return body.united(tip);
}

void PopoverOverlay::paintEvent(QPaintEvent *)
{
    if (m_box.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = path();
    if (m_arrow) {
        // A soft shadow: a few widening translucent outlines.
        for (int i = 1; i <= 6; ++i) {
            painter.setPen(QPen(QColor(0, 0, 0, 14), i * 2));
            painter.drawPath(shape.translated(0, 2));
        }
    }
    painter.setPen(m_border.isValid() ? QPen(m_border, 0.6) : Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawPath(shape);
}

void PopoverOverlay::mousePressEvent(QMouseEvent *event)
{
    // Only the rim of the shadow around the box lands here without landing in the box.
    event->accept();
    if (!path().contains(event->position()))
        tappedOutside();
}

void PopoverOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_resized)
        m_resized();
}

bool PopoverOverlay::focusNextPrevChild(bool next)
{
    KeyTarget::cycleWithin(this, next);
    return true;
}

void PopoverOverlay::keyPressEvent(QKeyEvent *event)
{
    // A key the popover's controls leave stays with the popover: the screen it covers neither
    // scrolls nor pages. The window's key commands still answer, from what lies on top.
    if (const std::optional<KeyCommand> command = KeyCommands::commandFor(event))
        KeyCommands::dispatch(window(), *command);
    event->accept();
}
