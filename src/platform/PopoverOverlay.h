#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <functional>

class OutsidePressWatcher;

// The layer of a shown popover: it spans the window without darkening it and draws the box with
// its arrow (or a plain bordered box). Only the box takes presses: a press anywhere else is
// reported as a tap outside and still goes on to what it lands on, so a click never only closes
// a popover.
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
    // Presses on `widget` are not taps outside: it answers them itself.
    void setPassThrough(QWidget *widget);
    // Told when the overlay took the window's new size, so the box can be placed again.
    void setResizeHandler(std::function<void()> handler) { m_resized = std::move(handler); }

protected:
    // Tab and Shift+Tab go round the controls inside, as in a dialog: never to what lies below.
    bool focusNextPrevChild(bool next) override;
    // Keys stay inside, as in a dialog: never to what lies below.
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPainterPath path() const;
    void updateMask();
    void tappedOutside();

    QRect m_box;
    Edge m_edge = Edge::None;
    QPoint m_tip;
    QColor m_background = Qt::white;
    QColor m_border;
    bool m_arrow = true;
    std::function<void()> m_outside;
    std::function<void()> m_resized;
    OutsidePressWatcher *m_watcher = nullptr;
};
