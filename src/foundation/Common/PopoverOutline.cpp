/*
 * Builds the closed paths for a popover's box and its title band. Both begin on the left edge and
 * run clockwise through addTopEdge(), so the band matches the outline's corners and top arrow
 * exactly. The flag above decides which edge carries the arrow, and just one of them does.
 */
#include "foundation/Common/PopoverOutline.h"

namespace {

// The corners are worked out in single precision, as the drawing always was.
struct Corners {
    float left, top, right, bottom, radius, offset;
};

Corners cornersOf(const PopoverOutline &o)
{
    return {float(o.box.left()), float(o.box.top()), float(o.box.right()), float(o.box.bottom()),
            float(o.radius), float(o.controlOffset)};
}

} // namespace

// The path must already stand at (left, top + radius), where the first curve starts; it ends at
// (right, top + radius).
void PopoverOutline::addTopEdge(QPainterPath &path) const
{
    const Corners c = cornersOf(*this);
    const double ax = arrowPoint.x(), ay = arrowPoint.y();
    const double h = arrowHeight, k = arrowCurvature;
    path.cubicTo(c.left, c.top + c.radius - c.offset, c.left + c.radius - c.offset, c.top, c.left + c.radius, c.top);
    if (!above) {
        path.lineTo(ax - h, c.top);
        // The second control point lies on the tip itself, which keeps the tip sharp. With the tip
        // at x 100, height 12 and curvature 6, the curve leaves the edge at 88, is guided by 94,
        // and its mirror image lands at 112.
        path.cubicTo(ax - h + k, c.top, ax, ay, ax, ay);
        path.cubicTo(ax, ay, ax + h - k, c.top, ax + h, c.top);
    }
    path.lineTo(c.right - c.radius, c.top);
    path.cubicTo(c.right - c.radius + c.offset, c.top, c.right, c.top + c.radius - c.offset, c.right, c.top + c.radius);
}

QPainterPath PopoverOutline::outline() const
{
    const Corners c = cornersOf(*this);
    const double ax = arrowPoint.x(), ay = arrowPoint.y();
    const double h = arrowHeight, k = arrowCurvature;
    QPainterPath path;
    path.moveTo(c.left, c.top + c.radius);
    addTopEdge(path);
    path.lineTo(c.right, c.bottom - c.radius);
    path.cubicTo(c.right, c.bottom - c.radius + c.offset, c.right - c.radius + c.offset, c.bottom, c.right - c.radius, c.bottom);
    // The bottom edge is drawn from right to left, so the arrow starts at its right foot.
    if (above) {
        path.lineTo(ax + h, c.bottom);
        path.cubicTo(ax + h - k, c.bottom, ax, ay, ax, ay);
        path.cubicTo(ax, ay, ax - h + k, c.bottom, ax - h, c.bottom);
    }
    path.lineTo(c.left + c.radius, c.bottom);
    path.cubicTo(c.left + c.radius - c.offset, c.bottom, c.left, c.bottom - c.radius + c.offset, c.left, c.bottom - c.radius);
    path.closeSubpath();
    return path;
}

QPainterPath PopoverOutline::titleBand(double bandHeight) const
{
    const Corners c = cornersOf(*this);
    QPainterPath path;
    path.moveTo(c.left, c.top + bandHeight);
    path.lineTo(c.left, c.top + c.radius);
    addTopEdge(path);
    path.lineTo(c.right, c.top + bandHeight);
    path.lineTo(c.left, c.top + bandHeight);
    path.closeSubpath();
    return path;
}
