#pragma once

#include "platform/Slider.h"
#include "screens/browse/ControlCardCell.h"

// A settings card with a title and a slider. Made from the interface file "SliderCell".
class SliderCell : public ControlCardCell {
    Q_OBJECT
public:
    explicit SliderCell(QWidget *parent = nullptr) : ControlCardCell(QStringLiteral("valueSlider"), parent) {}

    static SliderCell *loadFromNib();

    Slider *valueSlider() const { return qobject_cast<Slider *>(control()); }
};
