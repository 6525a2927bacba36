#pragma once

#include <QScrollArea>

// A scroll view that also hands its presses and releases to the widget beneath it while it is
// not being dragged, so a tap on a scrolling strip still reaches the row that holds it.
class TouchScrollView : public QScrollArea {
    Q_OBJECT
public:
    explicit TouchScrollView(QWidget *parent = nullptr);

    // True while the user drags the content by a scroll bar.
    bool isDragging() const;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    void passToNextResponder(QMouseEvent *event);
};
