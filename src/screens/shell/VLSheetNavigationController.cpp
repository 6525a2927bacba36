/*
 * Pins the presentation style to form sheet: the constructor sets it, and the setter override
 * passes FormSheet on whatever it is given.
 */
#include "screens/shell/VLSheetNavigationController.h"

VLSheetNavigationController::VLSheetNavigationController(ViewController *rootViewController, QObject *parent)
    : VLNavigationController(rootViewController, parent)
{
    setModalPresentationStyle(ModalPresentationStyle::FormSheet);
}

void VLSheetNavigationController::setModalPresentationStyle(ModalPresentationStyle)
{
    VLNavigationController::setModalPresentationStyle(ModalPresentationStyle::FormSheet);
}
