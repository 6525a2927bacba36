#pragma once

#include "screens/browse/TopicCell.h"

// The board row of the board lists (interface file "BankCell"): its separator runs from 42
// points in on the left to 20 points before the right edge.
class BankCell : public TopicCell {
    Q_OBJECT
public:
    using TopicCell::TopicCell;

    static BankCell *loadFromNib();

    QPointF startPoint() const override { return QPointF(42, height()); }
    QPointF endPoint() const override { return QPointF(width() - 20, height()); }
};
