#pragma once

class ViewController;

// Told around a screen's pop; the status forms carry a result (an editor's "saved") to the opener.
class NavigationPopedViewControllerDelegate {
public:
    virtual ~NavigationPopedViewControllerDelegate() = default;
    virtual void willPopNavViewController(ViewController *) {}
    virtual void DidPopNavViewController(ViewController *) {}
    virtual void willPopNavViewControllerPopStatus(ViewController *, bool status) { (void)status; }
    virtual void DidPopNavViewControllerPopStatus(ViewController *, bool status) { (void)status; }
};
