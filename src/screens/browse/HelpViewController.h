#pragma once

#include "screens/shell/BaseModalViewController.h"
#include "platform/WebViewDelegate.h"

#include <QPointer>

class VLWebView;

// The app's usage help: the resource page "Help.html" in the day or night colours, titled with
// the app's version. A link clicked in the page opens in the desktop's browser, not in the help.
class HelpViewController : public BaseModalViewController, public WebViewDelegate {
    Q_OBJECT
public:
    explicit HelpViewController(QObject *parent = nullptr);
    ~HelpViewController() override;

    VLWebView *webView() const { return m_webView; }

    // The help page's text with its two colour placeholders ("%@", background then text) filled.
    static QString filledHelpPage(const QString &page, bool night);
    // The page takes the theme's text colour, the view's background and the reading theme's class.
    void updateFromTheme();

    bool needAddImagBackButton() const { return true; }
    QSize popPreferredContentSize() const override { return QSize(700, 500); }

    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override;
    // The theme goes onto the page once it exists: a script run while the load starts would meet
    // the empty page before it.
    void webViewDidFinishLoad(WebView *webView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    QPointer<VLWebView> m_webView;
};
