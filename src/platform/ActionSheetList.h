#pragma once

#include <QWidget>

// The column of an action sheet's buttons, answering the keys as a desktop menu does: ↓ and ↑
// move the keys to the next and previous button (round from the last to the first), Return and
// Enter press the button that has the keys. Tab and Space work as on any button.
class ActionSheetList : public QWidget {
    Q_OBJECT
public:
    explicit ActionSheetList(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
