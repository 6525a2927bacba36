/*
 * Paints a picture over black and passes tap counts of one to three on to the delegate, if there
 * is one.
 */
#include "screens/reader/UIImageViewTap.h"

#include <QPainter>

UIImageViewTap::UIImageViewTap(QWidget *parent) : TapView(parent) {}

UIImageViewTap::UIImageViewTap(const QImage &image, QWidget *parent) : TapView(parent), m_image(image)
{
    // The view takes its size from this first picture; setImage() leaves the size alone.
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
    // The picture is stretched to the view's rectangle, whatever its own proportions.
    painter.drawImage(rect(), m_image);
}

void UIImageViewTap::tapped(int count, const QPoint &point)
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
