#pragma once

class ViewController;

// Told when a screen asks to be dismissed; the delegate does the dismissing.
class BaseModalViewControllerDelegate {
public:
    virtual ~BaseModalViewControllerDelegate() = default;
    virtual void willDissModalViewController(ViewController *) {}
    virtual void DidDissModalViewController(ViewController *) {}
};
