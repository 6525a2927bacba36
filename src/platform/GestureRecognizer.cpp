/*
 * Sits between the mouse and a gesture subclass. Positions enter through handlePress(),
 * handleMove() and handleRelease(), which pass them to the subclass's hooks, and the subclass
 * reports back with recognise() or fail(). A first recognition goes through the delegate's veto,
 * the pairing rule and the waiting rule in that order, and ends in deliver(), in fail(), or parked
 * until otherFinished() settles it.
 */
#include "platform/GestureRecognizer.h"

#include "platform/GestureDispatcher.h"

GestureRecognizer::GestureRecognizer(Action action, QObject *parent) : QObject(parent)
{
    if (action)
        m_actions << std::move(action);
    if (GestureDispatcher *dispatcher = GestureDispatcher::instance())
        dispatcher->add(this);
}

GestureRecognizer::~GestureRecognizer()
{
    if (GestureDispatcher *dispatcher = GestureDispatcher::instance())
        dispatcher->remove(this);
}

void GestureRecognizer::attachTo(QWidget *view)
{
    m_view = view;
    if (view && !parent())
        setParent(view);
}

void GestureRecognizer::addAction(Action action)
{
    if (action)
        m_actions << std::move(action);
}

void GestureRecognizer::requireGestureRecognizerToFail(GestureRecognizer *other)
{
    // A second connection to the same gesture would call otherFinished() twice for one change, so
    // repeats are refused.
    if (!other || other == this || m_mustFail.contains(other))
        return;
    m_mustFail << other;
    connect(other, &GestureRecognizer::stateChanged, this, [this](State state) {
        if (state == State::Failed)
            otherFinished(false);
        else if (state == State::Began || state == State::Ended)
            otherFinished(true);
    });
}

QPoint GestureRecognizer::locationInView(const QWidget *view) const
{
    return view ? view->mapFromGlobal(m_location) : m_location;
}

void GestureRecognizer::handlePress(const QPoint &globalPos)
{
    // Ended, Cancelled and Failed last until the next press. Without this step a failed gesture
    // would stay dead, since recognise() returns at once on Failed.
    if (m_state != State::Possible && m_state != State::Began && m_state != State::Changed)
        m_state = State::Possible;
    if (!m_pendingOnOther)
        m_location = globalPos;
    pressed(globalPos);
}

void GestureRecognizer::handleMove(const QPoint &globalPos)
{
    moved(globalPos);
}

void GestureRecognizer::handleRelease(const QPoint &globalPos)
{
    released(globalPos);
}

void GestureRecognizer::setAwaiting(bool awaiting)
{
    m_awaiting = awaiting;
}

void GestureRecognizer::reset()
{
    m_awaiting = false;
    m_state = State::Possible;
}

void GestureRecognizer::recognise(State state, const QPoint &globalPos)
{
    if (!m_enabled || m_state == State::Failed)
        return;
    // Only the step out of Possible is checked; a Changed or Ended after Began goes straight to
    // delivery.
    const bool first = m_state == State::Possible;
    if (first) {
        if (GestureRecognizerDelegate *d = m_delegate.get(); d && !d->gestureRecognizerShouldBegin(this)) {
            fail();
            return;
        }
        GestureDispatcher *dispatcher = GestureDispatcher::instance();
        // With no delegate on either side, the gesture noted first wins and this one fails.
        for (GestureRecognizer *other : dispatcher->recognisedInThisTouch()) {
            if (other == this)
                continue;
            GestureRecognizerDelegate *mine = m_delegate.get();
            GestureRecognizerDelegate *theirs = other->delegate();
            const bool allowed = (mine && mine->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(this, other))
                                 || (theirs && theirs->gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(other, this));
            if (!allowed) {
                fail();
                return;
            }
        }
        for (const auto &other : std::as_const(m_mustFail)) {
            if (other && other->isAwaiting()) {
                // The state stays Possible while parked, and no action runs yet.
                m_pendingOnOther = true;
                m_pendingPos = globalPos;
                return;
            }
        }
        dispatcher->noteRecognised(this);
    }
    m_location = globalPos;
    deliver(state);
}

void GestureRecognizer::otherFinished(bool recognised)
{
    if (!m_pendingOnOther)
        return;
    // Cleared before fail() or deliver(), because both emit signals. A parked gesture is delivered
    // as Ended at the position it was parked with.
    m_pendingOnOther = false;
    if (recognised) {
        fail();
        return;
    }
    m_location = m_pendingPos;
    deliver(State::Ended);
}

void GestureRecognizer::deliver(State state)
{
    m_state = state;
    m_awaiting = false;
    QPointer<GestureRecognizer> self(this);
    Q_EMIT stateChanged(state);
    // The copy lets an action add another without disturbing the loop, and the guard ends the loop
    // when an action deletes the gesture.
    const QList<Action> actions = m_actions;
    for (const Action &action : actions) {
        if (!self)
            return;
        action(this);
    }
}

void GestureRecognizer::fail()
{
    // The flags are cleared before the signal, since gestures waiting on this one react to it.
    m_awaiting = false;
    m_pendingOnOther = false;
    m_state = State::Failed;
    Q_EMIT stateChanged(State::Failed);
}
