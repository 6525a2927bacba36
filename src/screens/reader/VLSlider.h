#pragma once

#include <QRectF>
#include <QWidget>

// The thumb of the reader's fast-scroll bar: a 16-point wide view with an arrowhead at each end
// and a rounded bar between them, light grey at night and dark grey by day, half transparent.
// Its frame is kept in fractional points, as the bar computes it; the widget shows it rounded.
class VLSlider : public QWidget {
    Q_OBJECT
public:
    explicit VLSlider(QWidget *parent = nullptr);

    bool drawSlider() const { return m_drawSlider; }
    // Whether the thumb paints anything; a change repaints it.
    void setDrawSlider(bool drawSlider);

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center);

    // The thumb's colour for the current theme.
    static QColor thumbColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_drawSlider = false;
    QRectF m_frame;
};
