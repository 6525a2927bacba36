#pragma once

#include <QColor>

// Colours from components.
namespace UIColor_ColorC {

// Red, green, blue and alpha from 0.0 to 1.0.
QColor createRGBValue(double red, double green, double blue, double alpha);
// The colour with another alpha.
QColor createCopyWithAlpha(const QColor &color, double alpha);
// Red, green and blue from 0 to 255, alpha from 0.0 to 1.0.
QColor colorFromRGBIntegers(double red, double green, double blue, double alpha);

} // namespace UIColor_ColorC
