#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPoint>

// Turns a widget's mouse events into taps: a click is a single tap, a double click a double tap
// (its own release is no further tap), a third quick click a triple tap. A press that became a
// drag is no tap.
class TapCounter {
public:
    // The tap count the event ends, or 0 for none.
    int press(QMouseEvent *event)
    {
        m_pressPos = event->globalPosition().toPoint();
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_count = 2;
            return 2;
        }
        if (m_count == 2 && m_sinceDouble.isValid() && m_sinceDouble.elapsed() < QApplication::doubleClickInterval()) {
            m_count = 3;
            return 0;
        }
        m_count = 1;
        return 0;
    }
    int release(QMouseEvent *event)
    {
        if (event->button() != Qt::LeftButton)
            return 0;
        if ((event->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            return 0;
        if (m_count == 2) {
            m_sinceDouble.start();
            return 0;  // reported at the double click itself
        }
        return m_count == 3 ? 3 : 1;
    }

private:
    QPoint m_pressPos;
    int m_count = 0;
    QElapsedTimer m_sinceDouble;
};
