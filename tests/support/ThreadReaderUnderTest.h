#pragma once

#include "screens/reader/DetailViewController.h"
#include "platform/WebViewNavigation.h"

#include <QStringList>

// The app's reader (the forum's DetailViewController) with probes: it notes every navigation its
// web view asked about, the message links it was handed and the pictures it was asked to browse
// (the message screen comes with its own screen; the picture browser opens only when a test asks
// for it with `opensPhotoBrowser`).
class ThreadReaderUnderTest : public DetailViewController {
public:
    using DetailViewController::DetailViewController;

    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override
    {
        const bool allowed = DetailViewController::webViewShouldStartLoad(webView, navigation);
        (allowed ? allowedNavigations : refusedNavigations).append(navigation.urlText);
        return allowed;
    }
    void doCustomInsideSendMessage(const QString &link) override { messageLinks.append(link); }
    void presentPhotoBrowserWithCurrentImage(const QString &url) override
    {
        browsedPictures.append(url);
        if (opensPhotoBrowser)
            DetailViewController::presentPhotoBrowserWithCurrentImage(url);
    }

    QStringList allowedNavigations;
    QStringList refusedNavigations;
    QStringList messageLinks;
    QStringList browsedPictures;
    bool opensPhotoBrowser = false;
};
