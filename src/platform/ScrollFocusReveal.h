#pragma once

#include <QObject>

// Brings a control that takes the keys into view: one that Tab, Shift+Tab or a shortcut reaches
// out of view inside a scroll view, wholly or in part, is scrolled to, in every scroll view around
// it, so the keys never act on something out of sight and its frame is seen whole. One larger
// than the scroll view's box moves it only when wholly out of view. A click, or keys a box hands
// on, need none of it.
class ScrollFocusReveal : public QObject {
    Q_OBJECT
public:
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ScrollFocusReveal() = default;
};
