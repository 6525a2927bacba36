#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <functional>

// The layer of a shown popover: it covers the window without darkening it, draws the box with its
// arrow (or a plain bordered box) and reports taps outside the box.
class PopoverOverlay : public QWidget {
    Q_OBJECT
public:
    enum class Edge { None, Top, Bottom, Left, Right };
    static constexpr int kArrow = 13;
    static constexpr int kRadius = 10;

    explicit PopoverOverlay(QWidget *parent = nullptr);

    // The box (content plus its frame) in overlay coordinates; the arrow sits on `edge`, its tip at
    // `tip` (overlay coordinates).
    void setBox(const QRect &box, Edge edge, const QPoint &tip);
    QRect box() const { return m_box; }
    QRect contentRect() const;
    void setColors(const QColor &background, const QColor &border);
    void setArrowVisible(bool visible);
    void setOutsideTapHandler(std::function<void()> handler) { m_outside = std::move(handler); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QPainterPath path() const;

    QRect m_box;
    Edge m_edge = Edge::None;
    QPoint m_tip;
    QColor m_background = Qt::white;
    QColor m_border;
    bool m_arrow = true;
    std::function<void()> m_outside;
};
