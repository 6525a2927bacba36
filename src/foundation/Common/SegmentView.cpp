/*
 * Draws a filled, softly shadowed outline with a notch in its bottom edge. focusOn stores a path
 * made by outlinePath and asks for a repaint, and paintEvent draws that path in the current
 * theme's colours, or nothing before the first focusOn.
 */
#include "foundation/Common/SegmentView.h"

#include "foundation/Common/ThemeCenter.h"
#include "platform/UiClassRegistry.h"

#include <QPainter>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<SegmentView>(QStringLiteral("SegmentView"));
    return true;
}();

constexpr qreal NotchHalfWidth = 6;
constexpr qreal NotchHeight = 5;
constexpr qreal ShadowOpacity = 0.55;
} // namespace

SegmentView::SegmentView(QWidget *parent) : QWidget(parent)
{
    ThemeCenter::repaintOnChange(this);
}

// With x 50 and height 30 the notch runs (44,30), (50,25), (56,30).
QPainterPath SegmentView::outlinePath(const QSizeF &size, qreal x)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(0, h);
    path.lineTo(x - NotchHalfWidth, h);
    path.lineTo(x, h - NotchHeight);
    path.lineTo(x + NotchHalfWidth, h);
    path.lineTo(w, h);
    path.lineTo(w, 0);
    path.setFillRule(Qt::OddEvenFill);
    return path;
}

// The path is fixed to the size at this moment; a resize does not rebuild it.
void SegmentView::focusOn(qreal x)
{
    // One outline at a time: the previous one goes.
    m_outline = outlinePath(size(), x);
    update();
}

void SegmentView::paintEvent(QPaintEvent *)
{
    if (!m_outline)
        return;
    const Theme theme = ThemeCenter::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A shadow of radius 1 all round (no offset): the outline's edge, softly darker.
    QColor shadow = theme.night ? QColor(Qt::gray) : QColor(Qt::black);
    shadow.setAlphaF(ShadowOpacity / 2);
    QPen shadowPen(shadow, 2.0);
    shadowPen.setJoinStyle(Qt::MiterJoin);
    // The 2-wide pen is centred on the edge, so the fill drawn afterwards covers its inner half
    // and 1 remains outside.
    painter.strokePath(*m_outline, shadowPen);
    painter.setBrush(theme.backgroundColor2);
    painter.drawPath(*m_outline);
}
