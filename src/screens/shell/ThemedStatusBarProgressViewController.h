#pragma once

#include "screens/shell/VLProgressViewController.h"

// A progress screen that draws its own top bar under the status bar: the status bar follows the
// night setting, the screen's layout leaves the status bar's height free at the top, and the strip
// behind the status bar, once the screen has one, follows the screen's hidden flag.
class ThemedStatusBarProgressViewController : public VLProgressViewController {
    Q_OBJECT
public:
    using VLProgressViewController::VLProgressViewController;

    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;
    void updateStatusBarFinished() override;
};
