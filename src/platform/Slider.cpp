/*
 * Maps a float range onto QSlider's whole positions.
 */
#include "platform/Slider.h"

#include <QtMath>

Slider::Slider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, kSteps);
    connect(this, &QSlider::valueChanged, this, [this] { Q_EMIT floatValueChanged(floatValue()); });
}

void Slider::setRange(float minimum, float maximum)
{
    // Read under the old range: position 500 of 0 to 1 is 0.5, which becomes position 250 of 0 to
    // 2.
    const float value = floatValue();
    m_minimum = qMin(minimum, maximum);
    m_maximum = qMax(minimum, maximum);
    setFloatValue(value);
}

float Slider::floatValue() const
{
    return m_minimum + (m_maximum - m_minimum) * float(value()) / float(kSteps);
}

void Slider::setFloatValue(float value)
{
    // An empty range would divide by zero.
    if (m_maximum <= m_minimum || qIsNaN(value)) {
        setValue(0);
        return;
    }
    const float clamped = qBound(m_minimum, value, m_maximum);
    setValue(qRound((clamped - m_minimum) / (m_maximum - m_minimum) * float(kSteps)));
}
