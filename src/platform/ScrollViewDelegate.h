#pragma once

class ScrollView;

// Hears a scroll view move: every offset change, the start and end of a user drag (a mouse drag
// or a run of wheel steps), and the end of the movement that follows a drag.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView *) {}
    virtual void scrollViewWillBeginDragging(ScrollView *) {}
    virtual void scrollViewDidEndDraggingWillDecelerate(ScrollView *, bool decelerate) { (void)decelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *) {}
};
