#pragma once

#include <QRect>
#include <QWidget>

// A page of a VLCustomScrollView: a widget that knows which page index it shows. The scroll
// view keeps every page it was given (as a child of its content) and reuses those off screen.
class VLScrollPageViewProtocol {
public:
    virtual ~VLScrollPageViewProtocol() = default;

    virtual quint64 index() const = 0;
    virtual void setIndex(quint64 index) = 0;
    // The widget that is the page.
    virtual QWidget *pageWidget() = 0;

    QRect frame() { return pageWidget()->geometry(); }
    void setFrame(const QRect &frame) { pageWidget()->setGeometry(frame); }
    // Off screen: hidden but kept, so the page can be handed out again.
    void removeFromSuperview() { pageWidget()->hide(); }
};
