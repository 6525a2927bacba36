#include "services/BBSSimulatePage.h"

BBSSimulatePage::BBSSimulatePage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
}

bool BBSSimulatePage::acceptNavigationRequest(const QUrl &url, NavigationType, bool)
{
    return !m_filter || m_filter(url);
}

QWebEnginePage *BBSSimulatePage::createWindow(WebWindowType)
{
    return nullptr;
}

void BBSSimulatePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &)
{
    // The forum's own scripts talk to their console; nobody reads it here.
}
