/*
 * Feeds mouse events to the tap counter and accepts them: single and triple taps are reported on
 * release, double taps at the second press.
 */
#include "screens/reader/TapView.h"

void TapView::mousePressEvent(QMouseEvent *event)
{
    m_taps.press(event);
    event->accept();
}

void TapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_taps.press(event) == 2)
        tapped(2, event->position().toPoint());
    event->accept();
}

void TapView::mouseReleaseEvent(QMouseEvent *event)
{
    if (const int count = m_taps.release(event))
        tapped(count, event->position().toPoint());
    event->accept();
}
