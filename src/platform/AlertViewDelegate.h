#pragma once

class AlertView;

// Hears an alert's answer: the pressed button, then the alert going away. An alert that goes away
// without a press (its window closed, the app quitting) sends alertViewCancel instead.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView *, int buttonIndex) { (void)buttonIndex; }
    virtual void alertViewWillDismissWithButtonIndex(AlertView *, int) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView *, int) {}
    virtual void alertViewCancel(AlertView *) {}
};
