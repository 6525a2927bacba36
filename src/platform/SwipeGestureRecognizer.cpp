/*
 * Settles each press once, as a swipe or a failure: pressed() starts tracking, and the first move
 * that is too late or has gone far enough ends it.
 */
#include "platform/SwipeGestureRecognizer.h"

SwipeGestureRecognizer::SwipeGestureRecognizer(Action action, QObject *parent) : GestureRecognizer(std::move(action), parent) {}

void SwipeGestureRecognizer::pressed(const QPoint &globalPos)
{
    reset();
    m_start = globalPos;
    m_clock.start();
    m_tracking = true;
}

void SwipeGestureRecognizer::moved(const QPoint &globalPos)
{
    if (!m_tracking)
        return;
    if (m_clock.elapsed() > kMaxMs) {
        m_tracking = false;
        fail();
        return;
    }
    const QPoint d = globalPos - m_start;
    const bool horizontal = qAbs(d.x()) >= qAbs(d.y());
    const int along = horizontal ? qAbs(d.x()) : qAbs(d.y());
    const int across = horizontal ? qAbs(d.y()) : qAbs(d.x());
    if (along < kDistance)
        return;
    m_tracking = false;
    const int seen = horizontal ? (d.x() > 0 ? Right : Left) : (d.y() > 0 ? Down : Up);
    // Sideways travel may be at most half the length: 60 along with 30 across passes, 31 fails.
    if (!(m_direction & seen) || across * 2 > along) {
        fail();
        return;
    }
    // A swipe is where it started.
    recognise(State::Ended, m_start);
}

void SwipeGestureRecognizer::released(const QPoint &globalPos)
{
    // The release point counts as a last move, which may itself settle the stroke; one still
    // tracked was too short.
    if (m_tracking)
        moved(globalPos);
    if (m_tracking) {
        m_tracking = false;
        fail();
    }
}
