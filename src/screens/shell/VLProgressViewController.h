#pragma once

#include "screens/shell/BaseModalViewController.h"

#include "platform/ProgressHud.h"

// A screen with a progress overlay and the network activity flag.
class VLProgressViewController : public BaseModalViewController {
    Q_OBJECT
public:
    using BaseModalViewController::BaseModalViewController;

    ProgressHud *mShowView() const { return m_showView; }
    bool isNetworkStatus() const { return m_isNetworkStatus; }

    // The overlay's frame; the base: the view's bounds.
    virtual QRect MBFrame();
    void showMBActive();
    void updateMBActive();
    void hideMBActive();
    void showApplicationNetworkStatus();
    // Only what this screen turned on is turned off.
    void hideApplicationNetworkStatus();

protected:
    void viewWillAppear(bool animated) override;

private:
    QPointer<ProgressHud> m_showView;
    bool m_isNetworkStatus = false;
};
