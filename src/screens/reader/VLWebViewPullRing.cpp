#include "screens/reader/VLWebViewPullRing.h"

#include <QPainter>
#include <QPropertyAnimation>

#include <cmath>

VLWebViewPullRing::VLWebViewPullRing(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_animation = new QPropertyAnimation(this, "strokeEnd", this);
    m_animation->setEasingCurve(QEasingCurve::OutQuad);
}

void VLWebViewPullRing::setStrokeEnd(qreal strokeEnd)
{
    m_strokeEnd = strokeEnd;
    update();
}

int VLWebViewPullRing::durationTo(qreal target) const
{
    return int(std::lround((std::fabs(m_strokeEnd - target) * 0.25 + 0.35) * 1000));
}

void VLWebViewPullRing::animateTo(qreal target)
{
    m_animation->stop();
    m_target = target;
    m_animation->setDuration(durationTo(target));
    m_animation->setStartValue(m_strokeEnd);
    m_animation->setEndValue(target);
    m_animation->start();
}

void VLWebViewPullRing::paintEvent(QPaintEvent *)
{
    if (m_strokeEnd <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::red, 0.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF centre = QRectF(rect()).center();
    const QRectF circle(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius);
    // From the top (90°), anticlockwise on screen; Qt counts sixteenths of a degree.
    painter.drawArc(circle, 90 * 16, int(std::lround(360 * 16 * qMin<qreal>(m_strokeEnd, 1))));
}
