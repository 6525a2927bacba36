#pragma once

#include "services/CaptchaPanel.h"
#include "screens/account/VLAscViewHandleDelegate.h"

#include <QPointer>

class CaptchaPanelDelegate;
class VLAscView;

// A shown VLAscView as a waiting login holds it: passes the login's calls to the view and the
// view's questions back to the login. Dropped while the view still stands, it takes the view away.
class VLAscCaptchaPanel : public CaptchaPanel, public VLAscViewHandleDelegate {
public:
    explicit VLAscCaptchaPanel(VLAscView *view);
    ~VLAscCaptchaPanel() override;

    VLAscView *view() const { return m_view; }
    // The view behind a panel made here; nullptr for any other panel or when the view is gone.
    static VLAscView *viewOf(const CaptchaPanel *panel);

    bool exists() const override;
    bool isShowing() const override;
    void start(const QString &referer, CaptchaPanelDelegate *delegate) override;
    bool isVeritySuccess() const override;
    bool isCancel() const override;
    QString userInputMessage() const override;
    void cancel() override;
    bool loadVerityImageData(const QByteArray &data) override;
    void remove() override;

    HttpRequest *VLAscViewStartHttpRequestEvent(VLAscView *view, int event) override;
    bool VLAscViewHandleGetVerityCodeRequest(VLAscView *view, HttpRequest *request) override;
    bool VLAscViewHandleSubmitVerityCodeRequest(VLAscView *view, HttpRequest *request) override;
    bool VLAscViewAutoGetCode(VLAscView *view) override;
    bool VLAscViewNeedSubmit(VLAscView *view) override;

private:
    QPointer<VLAscView> m_view;
    CaptchaPanelDelegate *m_delegate = nullptr;
};
