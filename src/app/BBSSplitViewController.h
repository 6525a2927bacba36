#pragma once

#include "screens/shell/VLSplitViewController.h"

// The app's root split view: a light status bar at night, the strip in the theme's companion
// background, and its screens told to place their own top bars once it has loaded.
class BBSSplitViewController : public VLSplitViewController {
    Q_OBJECT
public:
    explicit BBSSplitViewController(QObject *parent = nullptr);

    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;
};
