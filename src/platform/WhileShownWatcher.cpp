/*
 * Moves one event filter between two places: on the view for good, and on the application only
 * from the view's Show to its Hide.
 */
#include "platform/WhileShownWatcher.h"

#include <QApplication>
#include <QWidget>

WhileShownWatcher::WhileShownWatcher(QWidget *view)
    : QObject(view), m_view(view)
{
    view->installEventFilter(this);
    // A view that is already visible sends no further Show, so the watching starts from its
    // present state.
    setWatching(view->isVisible());
}

WhileShownWatcher::~WhileShownWatcher()
{
    if (m_watching && qApp)
        qApp->removeEventFilter(this);
}

void WhileShownWatcher::setWatching(bool watching)
{
    if (watching == m_watching || !qApp)
        return;
    m_watching = watching;
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    watchingChanged(watching);
}

bool WhileShownWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show)
            setWatching(true);
        else if (event->type() == QEvent::Hide)
            setWatching(false);
    }
    return m_watching && watch(watched, event);
}
