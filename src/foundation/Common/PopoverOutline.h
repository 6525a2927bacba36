#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The outline of an arrow popover's box: a rounded rectangle whose top edge (box below the tip)
// or bottom edge (box above the tip) carries a curved arrow reaching to the tip. Also the band
// under the title, which follows the same top edge.
struct PopoverOutline {
    QRectF box;
    QPointF arrowPoint;
    bool above = false;
    double radius = 4;
    double controlOffset = 1.8;
    double arrowHeight = 12;
    double arrowCurvature = 6;

    QPainterPath outline() const;
    // From the box's left edge at `bandHeight` below its top, up over the top edge (and its arrow)
    // and back down the right edge to the same height.
    QPainterPath titleBand(double bandHeight) const;

private:
    // The top-left corner, the top arrow when the box is below the tip, the top-right corner.
    void addTopEdge(QPainterPath &path) const;
};
