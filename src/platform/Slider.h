#pragma once

#include <QSlider>

// A horizontal slider over real values from minimumValue() to maximumValue(). It moves in whole
// steps of an integer scale underneath (a thousand across the range), so a value written and read
// back lands on the nearest step. The tag tells a screen with several sliders which one moved.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    float minimumValue() const { return m_minimum; }
    float maximumValue() const { return m_maximum; }
    // A range whose ends are given the wrong way round is put right.
    void setRange(float minimum, float maximum);
    void setMinimumValue(float minimum) { setRange(minimum, m_maximum); }
    void setMaximumValue(float maximum) { setRange(m_minimum, maximum); }

    // The value is held inside the range.
    float floatValue() const;
    void setFloatValue(float value);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

Q_SIGNALS:
    // The value moved, by the user or by setFloatValue().
    void floatValueChanged(float value);

private:
    static constexpr int kSteps = 1000;
    float m_minimum = 0.0f;
    float m_maximum = 1.0f;
    int m_tag = 0;
};
