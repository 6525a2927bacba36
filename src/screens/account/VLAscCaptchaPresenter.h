#pragma once

#include "services/CaptchaPresenter.h"

// Shows the verification-code panel (VLAscView) as an alert over the app's window.
class VLAscCaptchaPresenter : public CaptchaPresenter {
public:
    // The one the app registers; it holds nothing, so it may serve any number of logins.
    static VLAscCaptchaPresenter &shared();

    std::unique_ptr<CaptchaPanel> present(const QString &initCode) override;
};
