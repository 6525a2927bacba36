#pragma once

#include "platform/InterfaceOrientation.h"

class BarButtonItem;
class PopoverController;
class SplitViewController;
class ViewController;

// Decides whether the master pane hides in an orientation, and hears when it hides (it then lives
// in a popover, opened from the bar item handed over) or shows again.
class SplitViewControllerDelegate {
public:
    virtual ~SplitViewControllerDelegate() = default;
    // Base answer: hidden in portrait.
    virtual bool splitViewControllerShouldHideViewControllerInOrientation(SplitViewController *, ViewController *,
                                                                           InterfaceOrientation orientation)
    {
        return !isLandscapeOrientation(orientation);
    }
    virtual void splitViewControllerWillHideViewControllerWithBarButtonItemForPopoverController(
        SplitViewController *, ViewController *, BarButtonItem *, PopoverController *) {}
    virtual void splitViewControllerWillShowViewControllerInvalidatingBarButtonItem(SplitViewController *,
                                                                                    ViewController *, BarButtonItem *) {}
};
