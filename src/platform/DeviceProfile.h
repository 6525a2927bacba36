#pragma once

#include <QSize>
#include <QString>

class QWidget;

// What the app's code asks of the device. The desktop answers as a tablet on a recent system, so
// the tablet branches are the ones that run; "landscape" is a window wider than tall.
namespace DeviceProfile {

bool isiPad();
bool isiPhone();
// The system version the app sees ("8.0").
QString systemVersion();
// Whether the system version is at least `version` (compared numerically, part by part).
bool systemVersionAtLeast(const QString &version);
// The main screen's size in device pixels.
QSize screenPixelSize();
// Landscape when the widget's window (or the primary screen without one) is wider than tall.
bool isLandscape(const QWidget *widget = nullptr);

} // namespace DeviceProfile
