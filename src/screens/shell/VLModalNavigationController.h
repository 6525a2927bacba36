#pragma once

#include "platform/DelegateRef.h"
#include "platform/NavigationController.h"

#include "screens/shell/BaseModalViewControllerDelegate.h"

// A navigation container for presented screens: rotation follows the top screen, and asking it
// to dismiss tells its dismiss delegate, which does the dismissing.
class VLModalNavigationController : public NavigationController {
    Q_OBJECT
public:
    explicit VLModalNavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);
    VLModalNavigationController(NavigationBar *customBar, ViewController *rootViewController, QObject *parent = nullptr);

    BaseModalViewControllerDelegate *dissDelegate() const { return m_dissDelegate.get(); }
    void setDissDelegate(BaseModalViewControllerDelegate *delegate) { m_dissDelegate = delegate; }

    bool isLandscapeMode() const;

    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
    bool shouldAutorotate() const override;
    int supportedInterfaceOrientations() const override;
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;

    // Tells the dismiss delegate it will be and then has been dismissed; dismisses nothing itself.
    void ZCDismissModalViewControllerAnimated(bool animated);

private:
    DelegateRef<BaseModalViewControllerDelegate> m_dissDelegate;
};
