#include "screens/reader/UIImageViewTap.h"

#include <QPainter>

UIImageViewTap::UIImageViewTap(QWidget *parent) : QWidget(parent) {}

UIImageViewTap::UIImageViewTap(const QImage &image, QWidget *parent) : QWidget(parent), m_image(image)
{
    resize(image.size());
}

void UIImageViewTap::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void UIImageViewTap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_image.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

void UIImageViewTap::mousePressEvent(QMouseEvent *event)
{
    m_taps.press(event);
    event->accept();
}

void UIImageViewTap::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_taps.press(event) == 2)
        handleTaps(2, event->position().toPoint());
    event->accept();
}

void UIImageViewTap::mouseReleaseEvent(QMouseEvent *event)
{
    handleTaps(m_taps.release(event), event->position().toPoint());
    event->accept();
}

void UIImageViewTap::handleTaps(int count, const QPoint &point)
{
    UIImageViewTapDelegate *delegate = m_tapDelegate.get();
    if (!delegate)
        return;
    if (count == 1)
        delegate->imageViewSingleTapDetected(this, point);
    else if (count == 2)
        delegate->imageViewDoubleTapDetected(this, point);
    else if (count == 3)
        delegate->imageViewTripleTapDetected(this, point);
}
