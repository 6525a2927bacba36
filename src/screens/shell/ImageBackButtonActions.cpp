/*
 * Passes the default pop to the shared helper, with null when this object is no ViewController.
 */
#include "screens/shell/ImageBackButtonActions.h"

#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/ViewController.h"

void ImageBackButtonActions::popCurrentViewController()
{
    UIViewController_ImageBackButton::popCurrentViewController(dynamic_cast<ViewController *>(this));
}
