#include "foundation/Common/TouchScrollView.h"

#include <QApplication>
#include <QMouseEvent>

TouchScrollView::TouchScrollView(QWidget *parent)
    : ScrollView(parent)
{
}

void TouchScrollView::passToNextResponder(QMouseEvent *event)
{
    QWidget *next = parentWidget();
    if (!next || isDragging())
        return;
    const QPointF local = next->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    QApplication::sendEvent(next, &copy);
}

void TouchScrollView::mousePressEvent(QMouseEvent *event)
{
    passToNextResponder(event);
    // The scroll view keeps the press (a drag may follow); Qt must not hand it up a second time.
    ScrollView::mousePressEvent(event);
    event->accept();
}

void TouchScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    passToNextResponder(event);
    ScrollView::mouseReleaseEvent(event);
    event->accept();
}
