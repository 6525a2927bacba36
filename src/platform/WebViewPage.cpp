#include "platform/WebViewPage.h"

WebViewPage::WebViewPage(QObject *parent)
    : QWebEnginePage(parent)
{
}

bool WebViewPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    return m_hook ? m_hook(url, type, isMainFrame) : true;
}

QWebEnginePage *WebViewPage::createWindow(WebWindowType type)
{
    // window.open never gets here (the page script hands it to the view); links and forms that
    // target a new window are refused rather than opened behind the app's back.
    Q_UNUSED(type);
    return nullptr;
}
