#include "screens/browse/PullRefreshRing.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

PullRefreshRing::PullRefreshRing(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(30, 30);
}

int PullRefreshRing::animationMs(qreal from, qreal to)
{
    return qRound((qAbs(from - to) * 0.25 + 0.35) * 1000);
}

void PullRefreshRing::setDragProgress(qreal progress)
{
    if (progress < 0)
        return;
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
    if (m_animation) {
        m_animation->stop();
        delete m_animation;
    }
    m_presented = m_target = qBound<qreal>(0, end, 1);
    update();
}

void PullRefreshRing::paintEvent(QPaintEvent *)
{
    if (m_presented <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::red, 0.6);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF circle(width() / 2.0 - Radius, height() / 2.0 - Radius, 2 * Radius, 2 * Radius);
    // From the top, anticlockwise on the screen (Qt's positive angles turn anticlockwise).
    painter.drawArc(circle, 90 * 16, qRound(360 * 16 * m_presented));
}
