/*
 * Hosts a stack of presented screens and lets the screen on top answer the rotation questions.
 * Each rotation override asks topViewController() anew, so the answers change with the top screen,
 * and the base class answers while there is none. Closing goes through the delegate:
 * ZCDismissModalViewControllerAnimated hands this container and the delegate set with
 * setDissDelegate to tellModalDismissal.
 */
#include "screens/shell/VLModalNavigationController.h"

#include "screens/shell/ModalDismissal.h"

VLModalNavigationController::VLModalNavigationController(ViewController *rootViewController, QObject *parent)
    : NavigationController(rootViewController, parent)
{
}

VLModalNavigationController::VLModalNavigationController(NavigationBar *customBar, ViewController *rootViewController,
                                                         QObject *parent)
    : NavigationController(customBar, rootViewController, parent)
{
}

bool VLModalNavigationController::isLandscapeMode() const
{
    return isLandscapeOrientation(interfaceOrientation());
}

bool VLModalNavigationController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    // Null here means there is no screen to ask, hence the fallback to the base class.
    ViewController *top = topViewController();
    return top ? top->shouldAutorotateToInterfaceOrientation(orientation)
               : NavigationController::shouldAutorotateToInterfaceOrientation(orientation);
}

bool VLModalNavigationController::shouldAutorotate() const
{
    ViewController *top = topViewController();
    return top ? top->shouldAutorotate() : NavigationController::shouldAutorotate();
}

int VLModalNavigationController::supportedInterfaceOrientations() const
{
    ViewController *top = topViewController();
    return top ? top->supportedInterfaceOrientations() : NavigationController::supportedInterfaceOrientations();
}

InterfaceOrientation VLModalNavigationController::preferredInterfaceOrientationForPresentation() const
{
    ViewController *top = topViewController();
    return top ? top->preferredInterfaceOrientationForPresentation()
               : NavigationController::preferredInterfaceOrientationForPresentation();
}

void VLModalNavigationController::ZCDismissModalViewControllerAnimated(bool)
{
    // The animated flag is dropped, so both values take the same path.
    tellModalDismissal(this, m_dissDelegate);
}
