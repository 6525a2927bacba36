#pragma once

#include <QPointF>

class VLWebView;

// What the reading web view reports to its owner: taps with their place in the web view, swipes,
// and a page let go after it was pulled past its top or end. All reports are optional.
class VLWebDelegate {
public:
    virtual ~VLWebDelegate() = default;

    virtual void singleTapOnWeb(VLWebView *webView, const QPointF &location) { Q_UNUSED(webView); Q_UNUSED(location); }
    virtual void doubleTapOnWeb(VLWebView *webView, const QPointF &location) { Q_UNUSED(webView); Q_UNUSED(location); }
    virtual void singleTapAndHoldOnWeb(VLWebView *webView, const QPointF &location) { Q_UNUSED(webView); Q_UNUSED(location); }
    virtual void leftSwipeOnWeb(VLWebView *webView) { Q_UNUSED(webView); }
    virtual void rightSwipeOnWeb(VLWebView *webView) { Q_UNUSED(webView); }
    // The left arrow where no swipe goes back (the tablet's layout): back a page as the bar does.
    virtual void previousPageKeyOnWeb(VLWebView *webView) { Q_UNUSED(webView); }
    // The page was let go pulled down at least 80 points past its top.
    virtual void pullFromTop(VLWebView *webView) { Q_UNUSED(webView); }
    // The page was let go pulled up more than 80 points past its end.
    virtual void pullFromBottom(VLWebView *webView) { Q_UNUSED(webView); }
};
