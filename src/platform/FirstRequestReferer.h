#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

class QWebEnginePage;

// Chromium drops a Referer header that a load brings along: the header is put on the
// main-frame request of that load instead, once. The engine cancels a request whose Referer its
// referrer policy forbids, so another site is given the referring page's origin only.
class FirstRequestReferer : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // The page's interceptor, installed on first use; it lives as long as the page.
    static FirstRequestReferer *of(QWebEnginePage *page);

    // The next main-frame request of `url` goes with this Referer (none when empty).
    void expect(const QUrl &url, const QByteArray &referer);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    static bool sameOrigin(const QUrl &a, const QUrl &b);

    QUrl m_url;
    QByteArray m_referer;
};
