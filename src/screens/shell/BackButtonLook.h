#pragma once

#include <QColor>

class QAbstractButton;

// The back arrow of a screen's own top bar, readable on that bar and while pressed: the arrow in
// an ink of the theme, and a pressed ground of the bar's own kind (a style's light panel would
// turn a night button into a white patch under its light arrow).
namespace BackButtonLook {

// The arrow's ink and the pressed ground on the theme's top bars.
QColor arrowInk(bool night);
QColor pressedGround(bool night);

// Dresses the button for the theme's top bars.
void dress(QAbstractButton *button, bool night);
// Dresses the button for a bar of another colour: the arrow in `ink`, pressed on `pressed`.
void dress(QAbstractButton *button, const QColor &ink, const QColor &pressed);

} // namespace BackButtonLook
