/*
 * Paints the background of an ad row with plain QPainter calls. Each setter stores its value and
 * asks for a repaint, and the paint event passes the widget's rectangle to the drawing method.
 */
#include "screens/Ad/AdNCView.h"

#include "services/Settings.h"
#include "foundation/Common/Line.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QPainter>
#include <QPen>

AdNCView::AdNCView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void AdNCView::setHideLine(bool hide)
{
    m_hideLine = hide;
    update();
}

void AdNCView::setShowWorking(bool show)
{
    m_showWorking = show;
    update();
}

void AdNCView::setSelectColor(const QColor &color)
{
    m_selectColor = color;
    update();
}

void AdNCView::drawRect(QPainter *painter, const QRectF &rect) const
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // The colour is invalid until setSelectColor is called, so switching the marker on without one
    // draws nothing.
    if (m_showWorking && m_selectColor.isValid()) {
        QPen bar(m_selectColor, 6);
        bar.setCapStyle(Qt::FlatCap);
        painter->setPen(bar);
        // The 6-wide pen is centred on x = 0, so half of it falls outside the widget and a 3-wide
        // bar shows.
        painter->drawLine(QPointF(0, 0), QPointF(0, h));
    }
    // A half-point line shows as the one-pixel dashed hairline the other rows draw.
    if (!m_hideLine)
        VLTableViewCell::strokeDashedHairline(painter, Settings::defaultSetting()->seperateColor(), QPointF(10, h), QPointF(w, h));
    painter->restore();
}

void AdNCView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawRect(&painter, rect());
}
