/*
 * Keeps the status bar's flags in one process-wide record and works out its frame and orientation
 * afresh from a window on each call. Setters only store their value; nothing is drawn or posted
 * here.
 */
#include "platform/StatusBar.h"

#include "platform/DeviceProfile.h"
#include "platform/Window.h"

namespace {
struct Flags {
    bool hidden = false;
    StatusBar::Style style = StatusBar::Style::Default;
    bool networkIndicator = false;
};
Flags &flags()
{
    static Flags f;
    return f;
}
} // namespace

namespace StatusBar {

bool isHidden() { return flags().hidden; }
void setHidden(bool hidden, Animation) { flags().hidden = hidden; }
Style style() { return flags().style; }
void setStyle(Style style, bool) { flags().style = style; }
bool isNetworkActivityIndicatorVisible() { return flags().networkIndicator; }
void setNetworkActivityIndicatorVisible(bool visible) { flags().networkIndicator = visible; }

QRect frame()
{
    // Without a key window the width is 0; a 1024-wide one gives 1024x20, or 1024x0 while hidden.
    const Window *window = Window::keyWindow();
    const int width = window ? window->width() : 0;
    return QRect(0, 0, width, flags().hidden ? 0 : kHeight);
}

InterfaceOrientation orientation(const QWidget *widget)
{
    // The key window may be null too, and is then passed on as null.
    if (!widget)
        widget = Window::keyWindow();
    // Landscape is always answered as LandscapeRight, whichever way round.
    return DeviceProfile::isLandscape(widget) ? InterfaceOrientation::LandscapeRight : InterfaceOrientation::Portrait;
}

QString deviceOrientationDidChangeNotification() { return QStringLiteral("UIDeviceOrientationDidChangeNotification"); }
QString willChangeStatusBarOrientationNotification()
{
    return QStringLiteral("UIApplicationWillChangeStatusBarOrientationNotification");
}
QString statusBarOrientationUserInfoKey() { return QStringLiteral("UIApplicationStatusBarOrientationUserInfoKey"); }

} // namespace StatusBar
