#pragma once

#include "services/CaptchaPanel.h"

#include <QString>

#include <memory>

// Puts up the verification-code panel for a login that waits for a typed code. The session knows
// only this; the screens supply the real panel and the app registers it at start. Without one
// registered no panel can show, and a code wait ends as cancelled.
class CaptchaPresenter {
public:
    virtual ~CaptchaPresenter() = default;

    static CaptchaPresenter *shared();
    // Not owned; it must outlive every login that may ask for a code.
    static void setShared(CaptchaPresenter *presenter);

    // A panel over the app's window, its field preset to initCode and holding the focus; nullptr
    // when none can be made. Called on the main thread.
    virtual std::unique_ptr<CaptchaPanel> present(const QString &initCode) = 0;
};
