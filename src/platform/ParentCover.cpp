/*
 * Fits a widget to its parent by filtering the parent's resize events.
 */
#include "platform/ParentCover.h"

#include <QEvent>
#include <QWidget>

ParentCover::ParentCover(QWidget *widget)
    : QObject(widget), m_widget(widget)
{
    // Without a parent at construction, nothing is placed or watched later.
    if (QWidget *parent = widget->parentWidget()) {
        widget->setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
}

bool ParentCover::eventFilter(QObject *watched, QEvent *event)
{
    // After reparenting, the old parent's resizes are ignored.
    if (event->type() == QEvent::Resize && watched == m_widget->parentWidget())
        m_widget->setGeometry(m_widget->parentWidget()->rect());
    return false;
}
