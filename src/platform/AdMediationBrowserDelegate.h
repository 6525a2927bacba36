#pragma once

#include <QUrl>

// Hears the mediation's landing browser around an ad's click. On the desktop the landing page
// opens in the system browser, so the four steps come one after the other around that.
class AdMediationBrowserDelegate {
public:
    virtual ~AdMediationBrowserDelegate() = default;
    virtual void browserWillPresent() {}
    virtual void browserDidPresent() {}
    virtual void browserWillClose() {}
    virtual void browserDidClose() {}
    virtual void browserShare() {}

    // Opens a landing address with the browser steps around it. Only web addresses (http, https)
    // are opened; anything else is refused without a step. Answers whether it was opened.
    static bool openLanding(const QUrl &address, AdMediationBrowserDelegate *delegate);
};
