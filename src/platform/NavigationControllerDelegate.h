#pragma once

class NavigationController;
class ViewController;

// Told around each change of the navigation stack's top screen.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void navigationControllerWillShowViewControllerAnimated(NavigationController *, ViewController *, bool) {}
    virtual void navigationControllerDidShowViewControllerAnimated(NavigationController *, ViewController *, bool) {}
};
