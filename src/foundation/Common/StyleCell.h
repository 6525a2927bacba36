#pragma once

#include "platform/NibAwakable.h"
#include "platform/TableViewCell.h"

#include <QColor>
#include <QRectF>

class QPainter;

// A row that paints an inset block (in its highlight colour while highlighted) with an optional
// thin border.
class StyleCell : public TableViewCell, public NibAwakable {
    Q_OBJECT
public:
    explicit StyleCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                       QWidget *parent = nullptr);

    double xOffset() const { return m_xOffset; }
    void setXOffset(double offset) { m_xOffset = offset; }
    double yOffset() const { return m_yOffset; }
    void setYOffset(double offset) { m_yOffset = offset; }
    QColor blockColor() const { return m_blockColor; }
    void setBlockColor(const QColor &color) { m_blockColor = color; }
    QColor blockSelectColor() const { return m_blockSelectColor; }
    void setBlockSelectColor(const QColor &color) { m_blockSelectColor = color; }
    // An invalid colour: no border.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }

    // Insets of 8 and the theme's block, highlight and border colours.
    void awakeFromNib() override;
    // Redraws at once when highlighted, 0.2 s later when the highlight goes (a pending one is
    // replaced).
    void setHighlighted(bool highlighted, bool animated = false) override;
    // The block for a rectangle of the given size; nothing without a painter.
    void drawRectInContext(const QRectF &rect, QPainter *painter);
    // Where the block goes in a rectangle.
    QRectF blockRect(const QRectF &rect) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_xOffset = 0;
    double m_yOffset = 0;
    QColor m_blockColor;
    QColor m_blockSelectColor;
    QColor m_borderColor;
};
