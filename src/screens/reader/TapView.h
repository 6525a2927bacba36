#pragma once

#include "screens/reader/TapCounter.h"

#include <QWidget>

// A view whose clicks become single, double and triple taps (see TapCounter) for its subclass to
// report. It takes its mouse events; a drag that starts on it still moves the scroll view behind
// (the app-wide drag tracker).
class TapView : public QWidget {
    Q_OBJECT
public:
    explicit TapView(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    // `count` taps (1 to 3) ended at `point`.
    virtual void tapped(int count, const QPoint &point) = 0;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TapCounter m_taps;
};
