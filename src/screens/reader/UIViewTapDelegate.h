#pragma once

#include <QPoint>

class QWidget;

// Hears the taps of a UIViewTap; the point is in that view's coordinates.
class UIViewTapDelegate {
public:
    virtual ~UIViewTapDelegate() = default;
    virtual void viewSingleTapDetected(QWidget *view, const QPoint &point) { (void)view; (void)point; }
    virtual void viewDoubleTapDetected(QWidget *view, const QPoint &point) { (void)view; (void)point; }
    virtual void viewTripleTapDetected(QWidget *view, const QPoint &point) { (void)view; (void)point; }
};
