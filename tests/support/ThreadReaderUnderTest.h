#pragma once

#include "DelayedPerform.h"
#include "ThreadViewController.h"
#include "WebViewNavigation.h"

#include <QStringList>

// The reader as the forum's reader will drive it, reduced to what the reader itself defines: the
// forum's content parser, and a start that shows the cover and begins 0.1 s later. It notes every
// navigation its web view asked about.
class ThreadReaderUnderTest : public ThreadViewController {
public:
    using ThreadViewController::ThreadViewController;

    QString parserClass() const override { return QStringLiteral("morlanContentParser"); }
    void startParseBBS() override
    {
        DelayedPerform::perform(this, QStringLiteral("showActive"), 0, [this] { showActive(); });
        DelayedPerform::perform(this, QStringLiteral("starParse"), 100, [this] { starParse(); });
    }
    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override
    {
        const bool allowed = ThreadViewController::webViewShouldStartLoad(webView, navigation);
        (allowed ? allowedNavigations : refusedNavigations).append(navigation.urlText);
        return allowed;
    }

    QStringList allowedNavigations;
    QStringList refusedNavigations;
};
