#pragma once

#include "platform/Error.h"
#include "platform/WebViewNavigation.h"

class WebView;

// The owner's say over a web view: every navigation the page or the owner starts is put to it
// first, and it hears when loads start, finish or fail (WebViewError). All operations are optional.
class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;

    // Answers whether the web view may load the target. Links and window.open targets that the
    // web view cannot load itself come here too; the page stays as it is when the answer is no.
    virtual bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation)
    {
        Q_UNUSED(webView);
        Q_UNUSED(navigation);
        return true;
    }
    virtual void webViewDidStartLoad(WebView *webView) { Q_UNUSED(webView); }
    virtual void webViewDidFinishLoad(WebView *webView) { Q_UNUSED(webView); }
    virtual void webViewDidFailLoad(WebView *webView, const Error &error)
    {
        Q_UNUSED(webView);
        Q_UNUSED(error);
    }
};
