/*
 * Holds the ring's visible fill in one number, which a property animation moves by calling
 * setStrokeEnd; each new value schedules a repaint, and PullRingStroke draws it.
 */
#include "screens/reader/VLWebViewPullRing.h"

#include "screens/shell/PullRingStroke.h"

#include <QPropertyAnimation>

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
    return PullRingStroke::animationMs(m_strokeEnd, target);
}

void VLWebViewPullRing::animateTo(qreal target)
{
    // Stopping leaves m_strokeEnd where the last frame put it, so a new target in mid-run
    // continues from there, with its duration measured from that fill.
    m_animation->stop();
    m_target = target;
    m_animation->setDuration(durationTo(target));
    m_animation->setStartValue(m_strokeEnd);
    m_animation->setEndValue(target);
    m_animation->start();
}

void VLWebViewPullRing::paintEvent(QPaintEvent *)
{
    PullRingStroke::paint(this, m_strokeEnd);
}
