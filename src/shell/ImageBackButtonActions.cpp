/*
 * Pops the screen this object belongs to, found by cast to ViewController.
 */
#include "ImageBackButtonActions.h"

#include "UIViewController+ImageBackButton.h"
#include "ViewController.h"

void ImageBackButtonActions::popCurrentViewController()
{
    UIViewController_ImageBackButton::popCurrentViewController(dynamic_cast<ViewController *>(this));
}
