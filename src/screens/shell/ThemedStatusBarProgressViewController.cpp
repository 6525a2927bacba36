#include "screens/shell/ThemedStatusBarProgressViewController.h"

#include "services/Settings.h"

#include <QLayout>
#include <QWidget>

namespace {
constexpr int kStatusBarHeight = 20;
}

bool ThemedStatusBarProgressViewController::lightStatusBar() const
{
    return Settings::defaultSetting()->night();
}

QColor ThemedStatusBarProgressViewController::statusBarBackgroundColor() const
{
    return Settings::defaultSetting()->backgroundColor();
}

void ThemedStatusBarProgressViewController::handleCustomTopViewAtViewDidLoad()
{
    // Room for the status bar above the screen's own top bar; the page gives up that much height.
    if (QLayout *layout = view()->layout()) {
        QMargins margins = layout->contentsMargins();
        margins.setTop(margins.top() + kStatusBarHeight);
        layout->setContentsMargins(margins);
    }
}

void ThemedStatusBarProgressViewController::updateStatusBarFinished()
{
    // Only a strip the screen already has; asking for it would make one.
    if (!view()->findChild<QWidget *>(QStringLiteral("statusBarBackgroundView")))
        return;
    if (isHideStatusBar())
        hideStatusBarBackgroundView();
    else
        showStatusBarBackgroundView();
}
