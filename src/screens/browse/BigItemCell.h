#pragma once

#include "screens/browse/ItemCell.h"

// The thread row in the larger layout of headline threads (interface file "BigItemCell").
class BigItemCell : public ItemCell {
    Q_OBJECT
public:
    explicit BigItemCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                         QWidget *parent = nullptr);

    static BigItemCell *loadFromNib();
};
