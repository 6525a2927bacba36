#pragma once

#include <QNetworkRequest>
#include <QString>

#include <functional>

// What the reader hands the forum's reply page shown in a web view (the screen registered as
// "ReplyWebViewController"): the request of the page, the style and script put into it, and the
// pattern of the addresses the page may go on to, and what to do once the post went through.
class ReplyWebScreen {
public:
    virtual ~ReplyWebScreen() = default;
    virtual void setReplyRequest(const QNetworkRequest &request) = 0;
    virtual void setCustomCss(const QString &css) = 0;
    virtual void setCustomJavascript(const QString &script) = 0;
    virtual void setUrlVerifyReg(const QString &pattern) = 0;
    // Called once, after the success message, when the page went on to an address of the pattern.
    virtual void setSentHandler(std::function<void()> sent) = 0;
};
