/*
 * Recognises a long press with a single-shot timer: pressed starts it, its timeout reports Began,
 * and from then on moved and released report Changed and Ended.
 */
#include "platform/LongPressGestureRecognizer.h"

#include <QTimer>

namespace {
constexpr int kSlop = 10;
}

LongPressGestureRecognizer::LongPressGestureRecognizer(Action action, QObject *parent)
    : GestureRecognizer(std::move(action), parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_began = true;
        recognise(State::Began, m_start);
        // If recognise did not leave the state at Began, the later moves and the release must
        // report nothing.
        if (state() != State::Began)
            m_began = false;
    });
}

void LongPressGestureRecognizer::pressed(const QPoint &globalPos)
{
    reset();
    m_began = false;
    m_start = globalPos;
    m_timer->start(m_durationMs);
}

void LongPressGestureRecognizer::moved(const QPoint &globalPos)
{
    // Before the timeout, drift is the sum of both axes: 6 across and 5 down make 11, which
    // exceeds 10 and fails the press.
    if (m_began) {
        recognise(State::Changed, globalPos);
    } else if (m_timer->isActive() && (globalPos - m_start).manhattanLength() > kSlop) {
        m_timer->stop();
        fail();
    }
}

void LongPressGestureRecognizer::released(const QPoint &globalPos)
{
    if (m_timer->isActive()) {
        m_timer->stop();
        fail();
        return;
    }
    if (m_began) {
        m_began = false;
        recognise(State::Ended, globalPos);
    }
}
