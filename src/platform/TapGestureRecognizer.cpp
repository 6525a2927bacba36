/*
 * Counts clicks that stay near the first press and recognises the tap once enough have come; a
 * timer between clicks fails an unfinished series.
 */
#include "platform/TapGestureRecognizer.h"

#include <QApplication>
#include <QTimer>

namespace {
constexpr int kSlop = 10;
}

TapGestureRecognizer::TapGestureRecognizer(Action action, QObject *parent) : GestureRecognizer(std::move(action), parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_taps = 0;
        fail();
    });
}

void TapGestureRecognizer::pressed(const QPoint &globalPos)
{
    // Stopped while the button is down, or it could fail the series mid-click.
    m_timer->stop();
    if (m_taps > 0 && (globalPos - m_start).manhattanLength() > 2 * kSlop)
        m_taps = 0;
    // Later clicks keep the first press as m_start, so movement is measured from there.
    if (m_taps == 0) {
        reset();
        m_start = globalPos;
    }
    setAwaiting(true);
}

void TapGestureRecognizer::moved(const QPoint &globalPos)
{
    if (isAwaiting() && (globalPos - m_start).manhattanLength() > kSlop) {
        m_taps = 0;
        fail();
    }
}

void TapGestureRecognizer::released(const QPoint &globalPos)
{
    if (!isAwaiting())
        return;
    if ((globalPos - m_start).manhattanLength() > kSlop) {
        m_taps = 0;
        fail();
        return;
    }
    // With two required, the first release counts 1 and starts the timer; the second recognises.
    if (++m_taps >= m_required) {
        m_taps = 0;
        recognise(State::Ended, globalPos);
        return;
    }
    m_timer->start(QApplication::doubleClickInterval());
}
