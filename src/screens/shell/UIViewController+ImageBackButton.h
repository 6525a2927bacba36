#pragma once

#include <QString>

class QObject;
class ViewController;

// Bar buttons every screen can put up: an image back button, an empty back area, or a text
// button on the right. Taps go to the screen's own ImageBackButtonActions when it has them,
// else to the defaults here.
namespace UIViewController_ImageBackButton {

// A 32 × 32 back button ("nav_btn_back.png", at night "nav_btn_back_nt.png") as the left item;
// the system back button is hidden.
void setUpImageBackButton(ViewController *controller);
// No title, no left item, no system back button.
void setUpEmptyBackButton(ViewController *controller);
// A 64 × 32 button with `title` in the theme's text colour, system font 15, as the right item.
void setUpImageRightButton(ViewController *controller, const QString &title);
// The default right-button action: nothing.
void rightBtnAction(ViewController *controller, QObject *sender);
// Goes back: a screen without a navigation container dismisses itself; the only screen of a
// container dismisses the container; otherwise the container pops.
void popCurrentViewController(ViewController *controller);

} // namespace UIViewController_ImageBackButton
