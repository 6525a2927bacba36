/*
 * Takes the status bar's look from Settings at each query, keeping no copy that could go stale,
 * and passes the top-bar call down to its child screens.
 */
#include "app/BBSSplitViewController.h"

#include "screens/shell/BaseModalViewController.h"
#include "services/Settings.h"

BBSSplitViewController::BBSSplitViewController(QObject *parent) : VLSplitViewController(parent)
{
}

bool BBSSplitViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor BBSSplitViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void BBSSplitViewController::handleCustomTopViewAtViewDidLoad()
{
    for (ViewController *child : childViewControllers()) {
        // Children of neither type are skipped; a nested split view receives the call itself.
        if (auto *screen = qobject_cast<BaseModalViewController *>(child))
            screen->handleCustomTopViewAtViewDidLoad();
        else if (auto *split = qobject_cast<VLSplitViewController *>(child))
            split->handleCustomTopViewAtViewDidLoad();
    }
}
