#pragma once

#include "platform/TableViewCell.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>

class Line;
class QPainter;

// The base of the app's table rows: clear backgrounds of its own, a content view in the theme's
// background colour, and a dashed hairline separator 8 points in from each side that it draws
// itself, through a transparent Line lying behind all content. Subclasses move or redraw the
// separator through startPoint, endPoint or customDraw.
class VLTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit VLTableViewCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                             QWidget *parent = nullptr);
    ~VLTableViewCell() override;

    Line *line() const { return m_line; }

    // Where the separator starts and ends, in the cell's coordinates.
    virtual QPointF startPoint() const;
    virtual QPointF endPoint() const;
    // Draws the separator; nothing without a painter. The rectangle is not used.
    virtual void customDraw(QPainter *painter, const QRectF &rect);
    // Content and cell in the theme's background, the selection in its highlight; the separator
    // redraws. Subclasses call it when the theme changes.
    virtual void updateBackground();
    virtual void setNeedsDisplay();
    // Makes the line once and puts it behind everything in the content view (again, when it lost
    // its place).
    virtual void initCommon();

    // Strokes `from` → `to` in 2-on, 2-off dashes of `color`, unantialiased. The stroke lies on the
    // inner side of a point on the painter's bottom or right edge, where a hairline on the edge of
    // a view is seen.
    static void strokeDashedHairline(QPainter *painter, const QColor &color, QPointF from, QPointF to);

private:
    QPointer<Line> m_line;
};
