/*
 * Bridges a waiting login and the code view on screen: the login's calls go down to the view, and
 * the view's questions come back here and go on to the login's delegate. start() joins the two
 * sides; remove() or the destructor parts them. The view is held through a QPointer, so it may be
 * destroyed first, and from then on the panel reports itself absent and cancelled instead of
 * touching it.
 */
#include "screens/account/VLAscCaptchaPanel.h"

#include "services/CaptchaPanelDelegate.h"
#include "screens/account/VLAscView.h"

VLAscCaptchaPanel::VLAscCaptchaPanel(VLAscView *view) : m_view(view) {}

VLAscCaptchaPanel::~VLAscCaptchaPanel()
{
    // The owner may let go on any thread: the view only learns to ask nobody and goes on its own turn.
    if (m_view) {
        m_view->setDelegate(nullptr);
        m_view->deleteLater();
    }
}

VLAscView *VLAscCaptchaPanel::viewOf(const CaptchaPanel *panel)
{
    const auto *mine = dynamic_cast<const VLAscCaptchaPanel *>(panel);
    return mine ? mine->view() : nullptr;
}

bool VLAscCaptchaPanel::exists() const
{
    return m_view;
}

bool VLAscCaptchaPanel::isShowing() const
{
    return m_view && m_view->parentWidget();
}

void VLAscCaptchaPanel::start(const QString &referer, CaptchaPanelDelegate *delegate)
{
    if (!m_view)
        return;
    m_delegate = delegate;
    m_view->setRequestReferer(referer);
    // This adapter must be the view's delegate, and m_delegate must be set, before refrush(): it
    // asks for the picture request at once, and without an answer the view stays busy until it is
    // cancelled.
    m_view->setDelegate(this);
    m_view->refrush();
}

bool VLAscCaptchaPanel::isVeritySuccess() const
{
    return m_view && m_view->isVeritySuccess();
}

bool VLAscCaptchaPanel::isCancel() const
{
    // A view that is gone counts as cancelled, so a login polling for an end gets one.
    return !m_view || m_view->isCancel();
}

QString VLAscCaptchaPanel::userInputMessage() const
{
    return m_view ? m_view->userInputMessage() : QString();
}

void VLAscCaptchaPanel::cancel()
{
    if (m_view)
        m_view->cancel();
}

bool VLAscCaptchaPanel::loadVerityImageData(const QByteArray &data)
{
    return m_view && m_view->loadVerityImageData(data);
}

void VLAscCaptchaPanel::remove()
{
    // Both pointers are emptied first, so exists() turns false at once, although the view itself
    // is deleted only later by the event loop. A second remove(), or the destructor after it,
    // finds nothing left to do.
    VLAscView *view = m_view;
    m_view = nullptr;
    m_delegate = nullptr;
    if (!view)
        return;
    view->setDelegate(nullptr);
    view->setMInitCode(QString());
    view->hide();
    view->deleteLater();
}

// ---- the view's questions, answered by the login (or as any host would before it starts)

HttpRequest *VLAscCaptchaPanel::VLAscViewStartHttpRequestEvent(VLAscView *view, int event)
{
    // The login is handed this panel in place of the view. Before start() and after remove() there
    // is no login to ask, so the base class default answers.
    return m_delegate ? m_delegate->VLAscViewStartHttpRequestEvent(this, event)
                      : VLAscViewHandleDelegate::VLAscViewStartHttpRequestEvent(view, event);
}

bool VLAscCaptchaPanel::VLAscViewHandleGetVerityCodeRequest(VLAscView *view, HttpRequest *request)
{
    return m_delegate ? m_delegate->VLAscViewHandleGetVerityCodeRequest(this, request)
                      : VLAscViewHandleDelegate::VLAscViewHandleGetVerityCodeRequest(view, request);
}

bool VLAscCaptchaPanel::VLAscViewHandleSubmitVerityCodeRequest(VLAscView *view, HttpRequest *request)
{
    return m_delegate ? m_delegate->VLAscViewHandleSubmitVerityCodeRequest(this, request)
                      : VLAscViewHandleDelegate::VLAscViewHandleSubmitVerityCodeRequest(view, request);
}

bool VLAscCaptchaPanel::VLAscViewAutoGetCode(VLAscView *view)
{
    return m_delegate ? m_delegate->VLAscViewAutoGetCode(this) : VLAscViewHandleDelegate::VLAscViewAutoGetCode(view);
}

bool VLAscCaptchaPanel::VLAscViewNeedSubmit(VLAscView *view)
{
    return m_delegate ? m_delegate->VLAscViewNeedSubmit(this) : VLAscViewHandleDelegate::VLAscViewNeedSubmit(view);
}
