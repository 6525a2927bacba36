/*
 * Builds colours from floating-point components, narrowing each double to the float that QColor
 * takes.
 */
#include "foundation/EXLib/UIKit-EX/UIColor+ColorC.h"

namespace UIColor_ColorC {

QColor createRGBValue(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue),
                            static_cast<float>(alpha));
}

QColor createCopyWithAlpha(const QColor &color, double alpha)
{
    QColor copy = color;
    copy.setAlphaF(static_cast<float>(alpha));
    return copy;
}

QColor colorFromRGBIntegers(double red, double green, double blue, double alpha)
{
    // Brings bytes to the 0.0 to 1.0 scale, so 51 becomes 0.2; alpha is already on it.
    return createRGBValue(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

} // namespace UIColor_ColorC
