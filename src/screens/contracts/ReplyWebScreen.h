#pragma once

#include <QNetworkRequest>
#include <QString>

// What the reader hands the forum's reply page shown in a web view (the screen registered as
// "ReplyWebViewController"): the request of the page, the style and script put into it, and the
// pattern of the addresses the page may go on to.
class ReplyWebScreen {
public:
    virtual ~ReplyWebScreen() = default;
    virtual void setReplyRequest(const QNetworkRequest &request) = 0;
    virtual void setCustomCss(const QString &css) = 0;
    virtual void setCustomJavascript(const QString &script) = 0;
    virtual void setUrlVerifyReg(const QString &pattern) = 0;
};
