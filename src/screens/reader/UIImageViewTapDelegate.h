#pragma once

#include <QPoint>

class QWidget;

// Hears the taps of a UIImageViewTap; the point is in that view's coordinates.
class UIImageViewTapDelegate {
public:
    virtual ~UIImageViewTapDelegate() = default;
    virtual void imageViewSingleTapDetected(QWidget *view, const QPoint &point) { (void)view; (void)point; }
    virtual void imageViewDoubleTapDetected(QWidget *view, const QPoint &point) { (void)view; (void)point; }
    virtual void imageViewTripleTapDetected(QWidget *view, const QPoint &point) { (void)view; (void)point; }
};
