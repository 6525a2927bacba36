#pragma once

#include "screens/account/OwnerAndTopicCell.h"

// The forum composer's poster row: its board button carries no arrow (the board chooser opens as
// a screen of its own, not as a list under the button). Made from the interface file
// "bbsOwnerAndTopicCell".
class bbsOwnerAndTopicCell : public OwnerAndTopicCell {
    Q_OBJECT
public:
    using OwnerAndTopicCell::OwnerAndTopicCell;

    void loadFromNib() override;
};
