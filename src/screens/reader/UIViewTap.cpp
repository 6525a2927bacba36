/*
 * Paints black and passes tap counts of one to three on to the delegate, if there is one.
 */
#include "screens/reader/UIViewTap.h"

#include <QPainter>

UIViewTap::UIViewTap(QWidget *parent) : TapView(parent)
{
    // Qt no longer erases the background first, so paintEvent() has to cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void UIViewTap::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void UIViewTap::tapped(int count, const QPoint &point)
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
