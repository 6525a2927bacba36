#pragma once

#include <memory>

class BBSItem;
class DoubleItemCell;

// Hears a click on one half of a two-thread row.
class DoubleItemCellDelegate {
public:
    virtual ~DoubleItemCellDelegate() = default;
    virtual void onDoubleItemClick(const std::shared_ptr<BBSItem> &item, DoubleItemCell *cell) = 0;
};
