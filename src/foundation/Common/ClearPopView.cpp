/*
 * Paints a border on an otherwise transparent widget. The view takes its colour from the theme
 * once, when made, while applyTo reads the theme at each call.
 */
#include "foundation/Common/ClearPopView.h"

#include "platform/PopoverController.h"
#include "foundation/Common/ThemeCenter.h"
#include "platform/ViewController.h"

#include <QPainter>

ClearPopView::ClearPopView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_borderColor = ThemeCenter::current().borderColor;
}

void ClearPopView::applyTo(PopoverController *popover)
{
    if (!popover)
        return;
    popover->setArrowVisible(false);
    popover->setBorderColor(ThemeCenter::current().borderColor);
}

void ClearPopView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_borderColor, BorderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so an inset of 0.3 keeps the whole 0.6 stroke inside the
    // widget.
    const qreal half = BorderWidth / 2;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
}
