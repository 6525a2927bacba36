#include "screens/reader/UIViewTap.h"

#include <QPainter>

UIViewTap::UIViewTap(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void UIViewTap::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void UIViewTap::mousePressEvent(QMouseEvent *event)
{
    m_taps.press(event);
    event->accept();
}

void UIViewTap::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_taps.press(event) == 2)
        handleTaps(2, event->position().toPoint());
    event->accept();
}

void UIViewTap::mouseReleaseEvent(QMouseEvent *event)
{
    handleTaps(m_taps.release(event), event->position().toPoint());
    event->accept();
}

void UIViewTap::handleTaps(int count, const QPoint &point)
{
    UIViewTapDelegate *delegate = m_tapDelegate.get();
    if (!delegate)
        return;
    if (count == 1)
        delegate->viewSingleTapDetected(this, point);
    else if (count == 2)
        delegate->viewDoubleTapDetected(this, point);
    else if (count == 3)
        delegate->viewTripleTapDetected(this, point);
}
