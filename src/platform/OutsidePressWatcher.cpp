#include "platform/OutsidePressWatcher.h"

#include <QMouseEvent>
#include <QWidget>

OutsidePressWatcher::OutsidePressWatcher(QWidget *view, Handler handler)
    : WhileShownWatcher(view), m_handler(std::move(handler))
{
}

bool OutsidePressWatcher::watch(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || !view()->isVisible() || target->window() != view()->window())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    // The same press heard again (through the view's own filter as well as the application's) or
    // handed on to a parent widget is the same touch.
    if (mouse->timestamp() == m_lastTimestamp && m_lastReceiver
        && (watched == m_lastReceiver || target->isAncestorOf(qobject_cast<QWidget *>(m_lastReceiver.data()))))
        return false;
    m_lastReceiver = watched;
    m_lastTimestamp = mouse->timestamp();
    if (m_passThrough && (target == m_passThrough || m_passThrough->isAncestorOf(target)))
        return false;
    // A press on a widget lying over the view (a bar the view slides out beneath) is outside it,
    // wherever the view is.
    const bool onTheView = target == view() || view()->isAncestorOf(target);
    const QPoint inView = view()->mapFromGlobal(mouse->globalPosition().toPoint());
    const QRegion area = view()->mask().isEmpty() ? QRegion(view()->rect()) : view()->mask();
    if ((!onTheView || !area.contains(inView)) && m_handler)
        m_handler();
    return false;
}
