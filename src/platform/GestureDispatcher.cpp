/*
 * Watches the application's left-button mouse events and feeds them to the gesture recognizers
 * concerned. A press picks the recognizers whose view is or contains the touched widget into
 * m_tracking; moves and the release then go to those, wherever the pointer is by then.
 * m_recognised gathers what noteRecognised reports and is emptied at the next press. The filter
 * never consumes an event, so the widgets still get theirs.
 */
#include "platform/GestureDispatcher.h"

#include "platform/GestureRecognizer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

GestureDispatcher *GestureDispatcher::instance()
{
    static GestureDispatcher *dispatcher = nullptr;
    // Before the application object exists there is nothing to filter, so the answer is null and a
    // later call tries again.
    if (!dispatcher && QCoreApplication::instance()) {
        dispatcher = new GestureDispatcher;
        dispatcher->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(dispatcher);
    }
    return dispatcher;
}

void GestureDispatcher::add(GestureRecognizer *recognizer)
{
    if (!m_all.contains(recognizer))
        m_all << recognizer;
}

void GestureDispatcher::remove(GestureRecognizer *recognizer)
{
    // Taken out of all three lists, so that later events and recognisedInThisTouch no longer find
    // it.
    m_all.removeAll(recognizer);
    m_tracking.removeAll(recognizer);
    m_recognised.removeAll(recognizer);
}

QList<GestureRecognizer *> GestureDispatcher::recognisedInThisTouch() const
{
    QList<GestureRecognizer *> list;
    for (const auto &r : m_recognised) {
        if (r)
            list << r;
    }
    return list;
}

void GestureDispatcher::noteRecognised(GestureRecognizer *recognizer)
{
    m_recognised << recognizer;
}

bool GestureDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A move carries no button of its own, so only presses and releases are checked for the left
    // one here; moves are checked further down by the buttons held.
    if (!widget || (type != QEvent::MouseMove && mouse->button() != Qt::LeftButton))
        return false;
    // An event that travels up the parents reaches this filter once per parent: take it once.
    if (mouse->timestamp() == m_lastTimestamp && type == m_lastType && mouse->timestamp() != 0)
        return false;
    m_lastTimestamp = mouse->timestamp();
    m_lastType = type;
    const QPoint global = mouse->globalPosition().toPoint();

    if (type == QEvent::MouseButtonPress) {
        // A press starts a new touch, so whatever the last one left is dropped before the pick,
        // even if its release was never seen.
        m_tracking.clear();
        m_recognised.clear();
        for (const auto &r : std::as_const(m_all)) {
            if (!r || !r->isEnabled() || !r->view() || !r->view()->isVisible())
                continue;
            if (r->view() != widget && !r->view()->isAncestorOf(widget))
                continue;
            // Without a delegate the recognizer takes the touch; one whose delegate refuses it
            // here gets none of this touch's moves or its release either.
            if (GestureRecognizerDelegate *d = r->delegate(); d && !d->gestureRecognizerShouldReceiveTouch(r, global))
                continue;
            m_tracking << r;
        }
        // The loop runs over a copy, since a handler that leads to remove would change m_tracking
        // under it.
        const auto tracking = m_tracking;
        for (const auto &r : tracking) {
            if (r)
                r->handlePress(global);
        }
    } else if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton))
            return false;
        const auto tracking = m_tracking;
        for (const auto &r : tracking) {
            if (r)
                r->handleMove(global);
        }
    } else {
        const auto tracking = m_tracking;
        // Emptied before the handlers run, so events delivered while they run no longer reach this
        // touch's recognizers. m_recognised is kept, and can still be asked for during and after
        // the release.
        m_tracking.clear();
        for (const auto &r : tracking) {
            if (r)
                r->handleRelease(global);
        }
    }
    return false;
}
