#pragma once

class TabBarController;
class ViewController;

// Asked before a tab is chosen by the user, told after.
class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarControllerShouldSelectViewController(TabBarController *, ViewController *) { return true; }
    virtual void tabBarControllerDidSelectViewController(TabBarController *, ViewController *) {}
};
