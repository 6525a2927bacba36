#pragma once

#include <QtGlobal>

class VLCustomScrollView;
class VLScrollPageViewProtocol;

// The page source of a VLCustomScrollView. Every operation has a neutral default, so a source
// answers only what it cares about (no count means no pages).
class VLScrollViewDelegate {
public:
    virtual ~VLScrollViewDelegate() = default;

    virtual qint64 pageCountsAtVLScrollView(VLCustomScrollView *scrollView);
    // A new page when none waits for reuse; the scroll view takes it as its child.
    virtual VLScrollPageViewProtocol *pageViewForVLScrollView(VLCustomScrollView *scrollView);
    // Fill the page for the index it is about to show.
    virtual void VLScrollView(VLCustomScrollView *scrollView, VLScrollPageViewProtocol *page, quint64 index);
    // The page under the middle of the view, told on every scroll movement.
    virtual void VLScrollViewDidShowPageForIndex(VLCustomScrollView *scrollView, quint64 index);
};
