/*
 * Shows and hides a progress overlay and remembers whether this screen turned on the network
 * indicator. showMBActive makes the overlay when there is none, updateMBActive refits it to the
 * view, and hideMBActive gives it up, so the next show builds a new one.
 */
#include "screens/shell/VLProgressViewController.h"

#include "platform/ProgressHud.h"

QRect VLProgressViewController::MBFrame()
{
    return view()->rect();
}

void VLProgressViewController::showMBActive()
{
    if (!m_showView) {
        m_showView = new ProgressHud;
        m_showView->setGeometry(MBFrame());
    }
    if (!m_showView->parentWidget()) {
        m_showView->setParent(view());
        m_showView->setGeometry(MBFrame());
    }
    m_showView->show(true);
}

void VLProgressViewController::updateMBActive()
{
    if (m_showView)
        m_showView->setGeometry(MBFrame());
}

void VLProgressViewController::hideMBActive()
{
    if (!m_showView)
        return;
    ProgressHud *hud = m_showView;
    // Cleared first, so a showMBActive call from here on makes a fresh overlay instead of reusing
    // the one about to be deleted.
    m_showView = nullptr;
    hud->hide(false);
    hud->setParent(nullptr);
    hud->deleteLater();
}

void VLProgressViewController::showApplicationNetworkStatus()
{
    m_isNetworkStatus = true;
    StatusBar::setNetworkActivityIndicatorVisible(true);
}

void VLProgressViewController::hideApplicationNetworkStatus()
{
    if (!m_isNetworkStatus)
        return;
    StatusBar::setNetworkActivityIndicatorVisible(false);
    m_isNetworkStatus = false;
}

void VLProgressViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    updateMBActive();
}
