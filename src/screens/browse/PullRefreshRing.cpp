/*
 * Animates the shown part of a ring towards a target and repaints it at each step, leaving the
 * drawing and the timing to PullRingStroke.
 */
#include "screens/browse/PullRefreshRing.h"

#include "screens/shell/PullRingStroke.h"

#include <QVariantAnimation>

PullRefreshRing::PullRefreshRing(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(30, 30);
}

int PullRefreshRing::animationMs(qreal from, qreal to)
{
    return PullRingStroke::animationMs(from, to);
}

void PullRefreshRing::setDragProgress(qreal progress)
{
    if (progress < 0)
        return;
    // The table controller passes the pull in points divided by 60, so a pull of 90 arrives as 1.5
    // and is held at 1.
    progress = qMin<qreal>(progress, 1);
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    const qreal from = m_presented;
    m_target = progress;
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(from);
    animation->setEndValue(progress);
    animation->setDuration(animationMs(from, progress));
    animation->setEasingCurve(QEasingCurve::OutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_presented = value.toReal();
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PullRefreshRing::resetStrokeEnd(qreal end)
{
    // A running animation would overwrite the end set below at its next step, so it has to go
    // first.
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_presented = m_target = qBound<qreal>(0, end, 1);
    update();
}

void PullRefreshRing::paintEvent(QPaintEvent *)
{
    PullRingStroke::paint(this, m_presented);
}
