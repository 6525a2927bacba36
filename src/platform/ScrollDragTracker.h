#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class ScrollView;
class QWidget;

// Turns mouse drags that start anywhere inside a scroll view (on a cell, a label, a button) into
// drags of that scroll view, as touches do on a tablet. A press is left to the widget under it;
// once the mouse has moved past the drag distance, the innermost scroll view that can move along
// that direction takes the drag, and the pressed widget gets its press cancelled (a release far
// outside it, so no button clicks and no row is chosen).
class ScrollDragTracker : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScrollDragTracker() = default;
    void reset();

    bool m_pressed = false;
    ulong m_pressTimestamp = 0;
    QPoint m_pressGlobal;
    QPointer<QWidget> m_pressWidget;
    QPointer<ScrollView> m_dragging;
    bool m_synthetic = false;
};
