#pragma once

// An observer of the fast-scroll bar's touches. It declares nothing yet: the bar tells it
// nothing, and nothing in the app sets one.
class VLWebScrollViewHitEvent {
public:
    virtual ~VLWebScrollViewHitEvent() = default;
};
