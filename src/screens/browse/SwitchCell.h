#pragma once

#include "platform/Switch.h"
#include "screens/browse/ControlCardCell.h"

// A settings card with a title and an on/off switch. Made from the interface file "SwitchCell".
class SwitchCell : public ControlCardCell {
    Q_OBJECT
public:
    explicit SwitchCell(QWidget *parent = nullptr) : ControlCardCell(QStringLiteral("switchBtn"), parent) {}

    static SwitchCell *loadFromNib();

    Switch *switchBtn() const { return qobject_cast<Switch *>(control()); }
};
