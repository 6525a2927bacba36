#pragma once

#include "platform/HttpTransfer.h"

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

#include <optional>

class HttpRequest;

// What an owner of a page fetch (a page screen or a request object) answers to shape its request
// and to hear the result. Every default is the base behaviour; owners override what they need.
class PageFetchHooks {
public:
    virtual ~PageFetchHooks() = default;

    // The request for a URL; the pipeline takes ownership. Null when none can be made.
    virtual HttpRequest *requestFrom(const QUrl &url) = 0;

    virtual QString customRequestUserAgent() { return QString(); }
    // Whether a User-Agent is sent at all.
    virtual bool userPCUserAgent() { return true; }
    virtual bool reqeustToLocalFileCache() { return false; }
    virtual bool isAutoAddHeaderContentType() { return true; }
    // Last chance to edit the headers (through the request).
    virtual void customConfig(HttpRequest *request, const HttpHeaderList &headers)
    {
        Q_UNUSED(request);
        Q_UNUSED(headers);
    }
    // Cookies of the request's own; any answer, even an empty list, turns the shared store off.
    // Screens that send the login cookies answer Settings::requestUseCustomCookies(), which is
    // no list at all when logged out, so the forum's other cookies still go with the request.
    virtual std::optional<QList<QNetworkCookie>> requestUseCustomCookies() { return std::nullopt; }
    // Ask for "sdch" and refuse compressed answers.
    virtual bool isSetRequestAcceptEncodingSDCH() { return false; }
    virtual double requestTimeout() { return 60.0; }
    virtual void setProgress(float progress) { Q_UNUSED(progress); }
    // Whether the text is the forum cache server's error page.
    virtual bool willRestartFilterResultError(const QString &text);

    virtual void requestFinished(HttpRequest *request) { Q_UNUSED(request); }
    virtual void requestFailed(HttpRequest *request) { Q_UNUSED(request); }
    virtual void requestStarted(HttpRequest *request) { Q_UNUSED(request); }
    // A running request was cancelled by a new one or by release.
    virtual void requestCancel(HttpRequest *request);
    virtual void responseRequestCookies(const QList<QNetworkCookie> &cookies) { Q_UNUSED(cookies); }

    bool userReflushEvent() const { return m_userReflushEvent; }
    void startUserReflushEvent() { m_userReflushEvent = true; }
    void endUserReflushEvent() { m_userReflushEvent = false; }

private:
    // The current load was started by the user (refresh, page buttons).
    bool m_userReflushEvent = false;
};
