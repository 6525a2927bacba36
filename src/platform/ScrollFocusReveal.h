#pragma once

#include <QObject>

// Brings a control that takes the keys into view: one that Tab, a shortcut or a box handing on
// the keys reaches inside a scroll view is scrolled to, in every scroll view around it, so the
// keys never act on something out of sight. A click needs none of it (what is clicked is seen).
class ScrollFocusReveal : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScrollFocusReveal() = default;
};
