#include "platform/OutsidePressWatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

OutsidePressWatcher::OutsidePressWatcher(QWidget *view, Handler handler)
    : QObject(view), m_view(view), m_handler(std::move(handler))
{
    view->installEventFilter(this);
    setWatching(view->isVisible());
}

OutsidePressWatcher::~OutsidePressWatcher()
{
    setWatching(false);
}

void OutsidePressWatcher::setWatching(bool watching)
{
    if (watching == m_watching || !qApp)
        return;
    m_watching = watching;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool OutsidePressWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show)
            setWatching(true);
        else if (event->type() == QEvent::Hide)
            setWatching(false);
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || !m_view->isVisible() || target->window() != m_view->window())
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
    const bool onTheView = target == m_view || m_view->isAncestorOf(target);
    const QPoint inView = m_view->mapFromGlobal(mouse->globalPosition().toPoint());
    const QRegion area = m_view->mask().isEmpty() ? QRegion(m_view->rect()) : m_view->mask();
    if ((!onTheView || !area.contains(inView)) && m_handler)
        m_handler();
    return false;
}
