#pragma once

class VLKeyboardExView;

// Hears a tap on one of the keyboard bar's buttons: its index in the bar's item list.
class VLKeyboardExViewActionDelegate {
public:
    virtual ~VLKeyboardExViewActionDelegate() = default;
    virtual void VLKeyboardExViewActionIndex(VLKeyboardExView *view, int index) { (void)view; (void)index; }
};
