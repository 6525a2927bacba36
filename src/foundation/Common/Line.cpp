#include "foundation/Common/Line.h"

#include "foundation/Common/VLTableViewCell.h"
#include "platform/ParentCover.h"

#include <QPaintEvent>
#include <QPainter>

Line::Line(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    // Flexible size: the line always covers the content view it lies in.
    new ParentCover(this);
}

void Line::paintEvent(QPaintEvent *event)
{
    if (!m_cell)
        return;
    QPainter painter(this);
    m_cell->customDraw(&painter, event->rect());
}
