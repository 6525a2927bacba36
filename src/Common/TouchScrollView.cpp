/*
 * Offers each mouse press and release to the parent widget before the scroll area handles it,
 * unless a scroll bar slider is held down. Other viewport events take the normal QScrollArea path.
 */
#include "TouchScrollView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

TouchScrollView::TouchScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

bool TouchScrollView::isDragging() const
{
    return horizontalScrollBar()->isSliderDown() || verticalScrollBar()->isSliderDown();
}

void TouchScrollView::passToNextResponder(QMouseEvent *event)
{
    QWidget *next = parentWidget();
    if (!next)
        return;
    // The parent expects positions in its own coordinates, so the local position is recomputed
    // from the global one and sent in a copy; the original event stays unchanged for QScrollArea.
    const QPointF local = next->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(next, &copy);
}

bool TouchScrollView::viewportEvent(QEvent *event)
{
    const bool pressOrRelease = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (!pressOrRelease)
        return QScrollArea::viewportEvent(event);
    if (!isDragging())
        passToNextResponder(static_cast<QMouseEvent *>(event));
    QScrollArea::viewportEvent(event);
    // Handed on above (or withheld during a drag): Qt's own propagation must not deliver it again.
    event->accept();
    return true;
}
