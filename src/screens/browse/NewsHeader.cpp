/*
 * Paints a tab of fixed width at the left of an otherwise transparent widget; its right edge
 * slants from x = 120 at the top to 101 at the bottom.
 */
#include "screens/browse/NewsHeader.h"

#include "services/Settings.h"

#include <QPainter>
#include <QPainterPath>

NewsHeader::NewsHeader(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void NewsHeader::paintEvent(QPaintEvent *)
{
    const Settings *settings = Settings::defaultSetting();
    const double h = height();
    QPainter painter(this);
    QPainterPath shape;
    shape.moveTo(0, 1.5);
    shape.lineTo(120, 1.5);
    shape.lineTo(101, h - 1.5);
    shape.lineTo(0, h - 1.5);
    shape.closeSubpath();
    painter.fillPath(shape, settings->blockColor());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(settings->borderColor(), 0.6));
    // Three separate lines, because stroking the closed path would also outline the left side.
    painter.drawLine(QPointF(0, 1.5), QPointF(120, 1.5));
    painter.drawLine(QPointF(120, 1.5), QPointF(101, h - 1.5));
    painter.drawLine(QPointF(101, h - 1.5), QPointF(0, h - 1.5));
}
