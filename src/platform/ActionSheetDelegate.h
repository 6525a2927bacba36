#pragma once

class ActionSheet;

// Hears an action sheet's answer: the pressed button (the cancel index for a tap outside), then
// the sheet going away.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet *, int buttonIndex) { (void)buttonIndex; }
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet *, int) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet *, int) {}
    virtual void actionSheetCancel(ActionSheet *) {}
};
