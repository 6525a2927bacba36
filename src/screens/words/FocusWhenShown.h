#pragma once

#include <QObject>

class QWidget;

// Gives a widget the keyboard each time it is shown: a screen sliding in takes the keys at once,
// so a key pressed before its slide ends never reaches the screen sliding away.
class FocusWhenShown : public QObject {
public:
    // Goes with `widget`.
    static void install(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusWhenShown(QWidget *widget);
};
