#include "screens/reader/ReaderBarWatcher.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

ReaderBarWatcher::ReaderBarWatcher(QWidget *view, std::function<void(QPoint)> moved, std::function<void()> keyPressed)
    : QObject(view), m_view(view), m_moved(std::move(moved)), m_keyPressed(std::move(keyPressed))
{
    view->installEventFilter(this);
    setWatching(view->isVisible());
}

ReaderBarWatcher::~ReaderBarWatcher()
{
    setWatching(false);
}

void ReaderBarWatcher::setWatching(bool watching)
{
    if (watching == m_watching || !qApp)
        return;
    m_watching = watching;
    // The page's own parts take the pointer and the keys: only an application filter hears them
    // as they reach the window, before any part of it.
    if (watching)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    if (!watching)
        m_overReader = false;
}

bool ReaderBarWatcher::insideView(const QWidget *widget) const
{
    return widget && (widget == m_view || m_view->isAncestorOf(widget));
}

bool ReaderBarWatcher::pointerRestsOn(const QWidget *widget) const
{
    if (!m_watching || !m_overReader || !widget || !widget->isVisible())
        return false;
    return widget->rect().contains(widget->mapFromGlobal(m_lastGlobal));
}

bool ReaderBarWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show)
            setWatching(true);
        else if (event->type() == QEvent::Hide)
            setWatching(false);
    }
    if (!m_watching)
        return false;
    // The receivers are told apart by address alone: events also go to the web engine's own
    // objects, which no member call may reach (they are built without type information), and to
    // objects being torn down.
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // Every pointer event of the window comes to its platform window first, whatever widget
        // (or part of the page) it then goes to.
        QWidget *window = m_view->window();
        QWindow *handle = window->windowHandle();
        if (!handle || watched != handle)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint global = mouse->globalPosition().toPoint();
        m_lastGlobal = global;
        m_overReader = insideView(window->childAt(window->mapFromGlobal(global)));
        if (m_overReader && event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton && m_moved)
            m_moved(m_view->mapFromGlobal(global));
        break;
    }
    case QEvent::Leave: {
        // Out of the window: the pointer rests on nothing of the reader.
        QWindow *handle = m_view->window()->windowHandle();
        if (handle && watched == handle)
            m_overReader = false;
        break;
    }
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // A key goes to the platform window, then to the focused widget; a key taken by a
        // shortcut never comes as a press, but its override question comes first.
        QWidget *focus = QApplication::focusWidget();
        QWindow *handle = m_view->window()->windowHandle();
        const bool toWindow = handle && watched == handle;
        const bool toFocus = focus && watched == static_cast<QObject *>(focus);
        if (!toWindow && !toFocus)
            break;
        if (m_keyPressed && m_view->isVisible() && (focus ? insideView(focus) : toWindow))
            m_keyPressed();
        break;
    }
    default:
        break;
    }
    return false;
}
