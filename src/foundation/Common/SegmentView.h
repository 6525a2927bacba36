#pragma once

#include <QPainterPath>
#include <QWidget>

#include <optional>

// The outline under a row of segment buttons: the view's area in the theme's second background
// with a soft shadow, its bottom edge notched (12 wide, 5 high, pointing up) under the chosen
// segment. The outline lies behind every child; it repaints when the theme changes.
class SegmentView : public QWidget {
    Q_OBJECT
public:
    explicit SegmentView(QWidget *parent = nullptr);

    // Replaces the outline by one notched at `x` (the chosen segment's centre, in this view).
    void focusOn(qreal x);
    bool hasOutline() const { return m_outline.has_value(); }
    // The current outline; empty before the first focusOn.
    QPainterPath outline() const { return m_outline.value_or(QPainterPath()); }
    // The outline for a size and a notch position.
    static QPainterPath outlinePath(const QSizeF &size, qreal x);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QPainterPath> m_outline;
};
