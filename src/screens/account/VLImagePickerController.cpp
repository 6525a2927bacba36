/*
 * Adapts the system-style image picker for the account screens: it sets a size for showing in a
 * popover, puts a Cancel button in the bar and picks the allowed orientations by device. Choosing
 * an image is left to the base class, while cancelling and dismissal are passed on to delegates.
 */
#include "screens/account/VLImagePickerController.h"

#include "platform/BarButtonItem.h"
#include "platform/DeviceProfile.h"
#include "platform/NavigationItem.h"
#include "platform/StatusBar.h"
#include "screens/shell/ModalDismissal.h"

VLImagePickerController::VLImagePickerController(QObject *parent)
    : ImagePickerController(parent)
{
    setPreferredContentSize(popPreferredContentSize());
}

void VLImagePickerController::viewDidLoad()
{
    ImagePickerController::viewDidLoad();
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(BarButtonItem::SystemItem::Cancel, [this](BarButtonItem *) { cancel(); }, this));
}

void VLImagePickerController::cancel()
{
    // Only reports the cancel; closing the picker is up to the delegate, and without one the
    // button does nothing.
    if (ImagePickerControllerDelegate *d = delegate())
        d->imagePickerControllerDidCancel(this);
}

void VLImagePickerController::ZCDismissModalViewAnimated(bool)
{
    // The animation flag is ignored; the call just passes the dismissal on to m_dissDelegate.
    tellModalDismissal(this, m_dissDelegate);
}

bool VLImagePickerController::isLandscapeMode() const
{
    // The cast is needed because view() cannot be called on a const controller.
    return isLandscapeOrientation(StatusBar::orientation(const_cast<VLImagePickerController *>(this)->view()));
}

// A tablet turns freely; elsewhere the picker stays upright.
bool VLImagePickerController::shouldAutorotate() const
{
    return DeviceProfile::isiPad();
}

int VLImagePickerController::supportedInterfaceOrientations() const
{
    return DeviceProfile::isiPad() ? InterfaceOrientationMask::All : InterfaceOrientationMask::Portrait;
}

bool VLImagePickerController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
{
    return DeviceProfile::isiPad() || orientation == InterfaceOrientation::Portrait
        || orientation == InterfaceOrientation::PortraitUpsideDown;
}

InterfaceOrientation VLImagePickerController::preferredInterfaceOrientationForPresentation() const
{
    return DeviceProfile::isiPad() ? ImagePickerController::preferredInterfaceOrientationForPresentation()
                                   : InterfaceOrientation::Portrait;
}
