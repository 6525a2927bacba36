#include "screens/shell/ModalDismissal.h"

#include "platform/ViewController.h"

#include <QPointer>

void tellModalDismissal(ViewController *controller, const DelegateRef<BaseModalViewControllerDelegate> &delegate)
{
    // `delegate` lives in the screen: once the screen is gone, it is not read again.
    QPointer<ViewController> alive(controller);
    if (BaseModalViewControllerDelegate *d = delegate.get())
        d->willDissModalViewController(controller);
    if (!alive)
        return;
    if (BaseModalViewControllerDelegate *d = delegate.get())
        d->DidDissModalViewController(controller);
}
