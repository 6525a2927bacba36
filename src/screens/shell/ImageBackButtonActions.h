#pragma once

#include <QObject>

// What a screen may do instead of the image back button's and right text button's defaults
// (UIViewController_ImageBackButton): a screen that implements this is asked first.
class ImageBackButtonActions {
public:
    virtual ~ImageBackButtonActions() = default;
    virtual void rightBtnAction(QObject *sender) { Q_UNUSED(sender); }
    virtual void popCurrentViewController();
};
