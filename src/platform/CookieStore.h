#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

class QWebEngineCookieStore;

// The app's one cookie store. Requests read and fill it from any thread (it locks), and the web
// views share it through mirrorInto(). Cookies go only where they match (RFC 6265): a host-only
// cookie to its exact host, a domain cookie to that domain and the hosts below it on a dot
// boundary, a path cookie to that path and below, a secure cookie over https only, and nothing
// once it has expired. A cookie that an address (an IP host) sets is host-only.
class CookieStore : public QNetworkCookieJar {
    Q_OBJECT
public:
    // The process-wide store; lives on the main thread until the application object goes.
    static CookieStore &shared();

    explicit CookieStore(QObject *parent = nullptr);

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;
    // Adds or replaces a cookie of the same name, domain and path. Answers false when the cookie
    // was already there unchanged (no change is announced then).
    bool insertCookie(const QNetworkCookie &cookie) override;
    bool updateCookie(const QNetworkCookie &cookie) override;
    bool deleteCookie(const QNetworkCookie &cookie) override;

    QList<QNetworkCookie> cookies() const;
    void clear();

    // Keeps a web engine's cookie store and this one equal from now on, both ways.
    void mirrorInto(QWebEngineCookieStore *webStore);

    // RFC 6265 matching, usable on any list (a request's own cookies go through it too).
    // A domain starting with '.' is a domain cookie; without it the cookie is host-only.
    // A host that is an IP address matches only itself (no suffix matching for addresses).
    static bool domainMatches(const QString &host, const QString &cookieDomain);
    // An IPv4 or IPv6 address (bracketed or not) rather than a name.
    static bool isAddressHost(const QString &host);
    static bool pathMatches(const QString &requestPath, const QString &cookiePath);
    static bool matches(const QNetworkCookie &cookie, const QUrl &url);
    static QList<QNetworkCookie> matching(const QList<QNetworkCookie> &cookies, const QUrl &url);
    // The value of a "Cookie" header for these cookies, in order.
    static QByteArray headerValue(const QList<QNetworkCookie> &cookies);

Q_SIGNALS:
    // A cookie was added or its value changed; a cookie went away. Emitted on the changing thread.
    void cookieAdded(const QNetworkCookie &cookie);
    void cookieRemoved(const QNetworkCookie &cookie);

protected:
    bool validateCookie(const QNetworkCookie &cookie, const QUrl &url) const override;

private:
    static bool isExpired(const QNetworkCookie &cookie);
    qsizetype indexOf(const QNetworkCookie &cookie) const;

    mutable QMutex m_mutex;
    QList<QNetworkCookie> m_cookies;
};
