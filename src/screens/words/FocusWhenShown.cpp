/*
 * Acts as an event filter on the widget that is also its parent, so Qt deletes the two together.
 */
#include "screens/words/FocusWhenShown.h"

#include <QEvent>
#include <QWidget>

FocusWhenShown::FocusWhenShown(QWidget *widget) : QObject(widget)
{
    widget->installEventFilter(this);
}

void FocusWhenShown::install(QWidget *widget)
{
    if (widget)
        new FocusWhenShown(widget);
}

bool FocusWhenShown::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == parent())
        static_cast<QWidget *>(watched)->setFocus(Qt::OtherFocusReason);
    // False lets the event go on to the widget.
    return false;
}
