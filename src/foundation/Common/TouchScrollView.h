#pragma once

#include "platform/ScrollView.h"

// A scroll view that also hands its presses and releases to the widget beneath it while it is
// not being dragged, so a tap on a scrolling strip still reaches the row that holds it.
class TouchScrollView : public ScrollView {
    Q_OBJECT
public:
    explicit TouchScrollView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void passToNextResponder(QMouseEvent *event);
};
