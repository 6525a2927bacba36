#pragma once

class PopoverController;

// Asked before a tap outside closes the popover, told after it has closed that way (not when the
// code dismisses it).
class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual bool popoverControllerShouldDismissPopover(PopoverController *) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController *) {}
};
