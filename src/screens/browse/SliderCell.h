#pragma once

#include "platform/Slider.h"
#include "screens/browse/ControlCardCell.h"

// A settings card with a title and a slider. Made from the interface file "SliderCell".
// The mouse wheel scrolls the list the card lies in: the slider takes the wheel only once it has
// the keyboard (clicked or tabbed to), never as it passes under the pointer.
class SliderCell : public ControlCardCell {
    Q_OBJECT
public:
    explicit SliderCell(QWidget *parent = nullptr) : ControlCardCell(QStringLiteral("valueSlider"), parent) {}

    static SliderCell *loadFromNib();

    Slider *valueSlider() const { return qobject_cast<Slider *>(control()); }
    void awakeFromNib() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
