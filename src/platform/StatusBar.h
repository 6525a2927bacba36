#pragma once

#include "platform/InterfaceOrientation.h"

#include <QRect>
#include <QString>

class QWidget;

// The device status bar. A desktop window has none: the calls keep their flags (screens read them
// back to place their views) and show nothing. Its height is what the app's layout reserves.
namespace StatusBar {

enum class Style { Default = 0, LightContent = 1, BlackOpaque = 2 };
enum class Animation { None = 0, Fade = 1, Slide = 2 };

constexpr int kHeight = 20;

bool isHidden();
void setHidden(bool hidden, Animation animation = Animation::None);
Style style();
void setStyle(Style style, bool animated = false);
bool isNetworkActivityIndicatorVisible();
void setNetworkActivityIndicatorVisible(bool visible);
// The bar's frame across the top of the key window (zero height while hidden).
QRect frame();
// Landscape when the key window (or `widget`'s window) is wider than tall.
InterfaceOrientation orientation(const QWidget *widget = nullptr);

// Notification names posted by the windows when their orientation flips.
QString deviceOrientationDidChangeNotification();
QString willChangeStatusBarOrientationNotification();
// User-info key of the will-change notification: the new orientation as an integer.
QString statusBarOrientationUserInfoKey();

} // namespace StatusBar
