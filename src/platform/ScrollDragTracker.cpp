/*
 * Watches the application's mouse events through one event filter and turns a press followed by
 * enough movement into a drag of a scroll view. A press only records where it began and passes on;
 * the first move past the drag distance picks the view and calls its beginDrag(). Later moves go
 * to dragTo() and the release to endDrag(), and neither reaches the widget under the mouse.
 * reset() returns to the state where moves and releases pass through untouched.
 */
#include "platform/ScrollDragTracker.h"

#include "platform/ScrollView.h"

#include <QApplication>
#include <QMouseEvent>

void ScrollDragTracker::install()
{
    // Each ScrollView constructor calls this, so repeated calls must not add a second filter.
    static ScrollDragTracker *tracker = nullptr;
    if (tracker || !QCoreApplication::instance())
        return;
    tracker = new ScrollDragTracker;
    tracker->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(tracker);
}

void ScrollDragTracker::reset()
{
    m_pressed = false;
    m_pressWidget = nullptr;
    m_dragging = nullptr;
}

bool ScrollDragTracker::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The release that cancels a press goes through this same filter; without the flag it would be
    // taken for the end of the press.
    if (m_synthetic || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease))
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();

    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        // A press travels up the parents that ignore it: take it once.
        if (m_pressed && m_pressTimestamp == mouse->timestamp() && !m_dragging)
            return false;
        reset();
        // The press counts only when the widget or a parent within its window is a scroll view.
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (qobject_cast<ScrollView *>(w)) {
                m_pressed = true;
                break;
            }
            if (w->isWindow())
                break;
        }
        m_pressTimestamp = mouse->timestamp();
        m_pressGlobal = global;
        m_pressWidget = widget;
        return false;
    }

    if (!m_pressed)
        return false;

    if (type == QEvent::MouseMove) {
        // The button is up although no release ended the press: forget it.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            reset();
            return false;
        }
        if (m_dragging) {
            m_dragging->dragTo(global);
            return true;
        }
        const QPoint delta = global - m_pressGlobal;
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return false;
        // An exact diagonal counts as vertical.
        const bool horizontal = qAbs(delta.x()) > qAbs(delta.y());
        ScrollView *chosen = nullptr;
        for (QWidget *w = m_pressWidget ? m_pressWidget.data() : widget; w; w = w->parentWidget()) {
            auto *scroll = qobject_cast<ScrollView *>(w);
            if (scroll && scroll->isScrollEnabled()
                && (horizontal ? scroll->canScrollHorizontally() : scroll->canScrollVertically())) {
                chosen = scroll;
                break;
            }
            if (w->isWindow())
                break;
        }
        // Giving the press up here means that a later turn in another direction starts no drag.
        if (!chosen) {
            reset();
            return false;
        }
        // Cancel the press of the widget that holds the mouse now.
        m_synthetic = true;
        const QPointF far(-100000, -100000);
        QMouseEvent cancel(QEvent::MouseButtonRelease, far, far, Qt::LeftButton, Qt::NoButton, mouse->modifiers());
        QCoreApplication::sendEvent(widget, &cancel);
        m_synthetic = false;
        m_dragging = chosen;
        // Starting from the press point keeps the distance already moved: the view catches up in
        // the dragTo() below.
        chosen->beginDrag(m_pressGlobal);
        chosen->dragTo(global);
        return true;
    }

    // Release.
    if (m_dragging) {
        // reset() clears m_dragging, so the view is kept aside for endDrag().
        QPointer<ScrollView> dragging = m_dragging;
        reset();
        dragging->endDrag(global);
        return true;
    }
    reset();
    return false;
}
