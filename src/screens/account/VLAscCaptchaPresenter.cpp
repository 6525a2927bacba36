/*
 * Loads the code view, lays it over the host window and hands back the panel through which the
 * login drives it; no picture is requested until the login calls start() on that panel.
 */
#include "screens/account/VLAscCaptchaPresenter.h"

#include "platform/OverlayStack.h"
#include "screens/account/VLAscCaptchaPanel.h"
#include "screens/account/VLAscView.h"

#include <QLineEdit>

VLAscCaptchaPresenter &VLAscCaptchaPresenter::shared()
{
    static VLAscCaptchaPresenter presenter;
    return presenter;
}

std::unique_ptr<CaptchaPanel> VLAscCaptchaPresenter::present(const QString &initCode)
{
    VLAscView *view = VLAscView::loadFromNib();
    if (!view)
        return nullptr;
    // Set before the panel is handed out, so mInitCode() is already there when start() asks for
    // the first request.
    view->setMInitCode(initCode);
    QWidget *host = OverlayStack::hostFor(nullptr);
    OverlayStack::add(host, view, OverlayStack::Level::Alert, true);
    auto panel = std::make_unique<VLAscCaptchaPanel>(view);
    if (QLineEdit *field = view->mTextField())
        field->setFocus();
    return panel;
}
