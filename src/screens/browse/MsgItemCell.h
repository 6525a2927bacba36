#pragma once

#include "screens/browse/ItemCell.h"

// A message of the user page: its text as the title, the other party as the writer and its time
// as the date. Made from the interface file "MsgItemCell".
class MsgItemCell : public ItemCell {
    Q_OBJECT
public:
    explicit MsgItemCell(QWidget *parent = nullptr) : ItemCell(CellStyle::Default, QString(), parent) {}

    void updateUI() override;
};
