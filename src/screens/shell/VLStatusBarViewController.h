#pragma once

#include "platform/ViewController.h"

// The root controller of the status-bar tip window: a clear view and the theme's status-bar style.
class VLStatusBarViewController : public ViewController {
    Q_OBJECT
public:
    using ViewController::ViewController;
    StatusBar::Style preferredStatusBarStyle() const override;
    bool prefersStatusBarHidden() const override { return false; }

protected:
    void viewDidLoad() override;
};
