#pragma once

#include "platform/Coding.h"

#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <optional>

// The cookie container of a forum session: a login's cookies, a running login's cookies, the
// cookies of a verification-code exchange, the hidden page visit's cookies. The list is guarded by
// one lock (the login and check threads share it with the main thread); incoming cookies merge by
// domain, path and name with a rule on expiry dates, a "deleted" value removes, expired cookies
// are dropped. Archived as one property dictionary per cookie under "_mCookies".
//
// Domains follow the cookie store's form: a leading '.' makes a domain cookie, none a host-only
// cookie.
class BBSCookies : public Coding {
    MOLAN_CODING_CLASS(BBSCookies)
public:
    BBSCookies() = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // The property dictionaries of the list, in order ("Name", "Value", "Domain", "Path",
    // "Expires", "Secure", "HttpOnly").
    QVariantList getZPCookies() const;
    // Replaces the list by the cookies made from the dictionaries, skipping any that makes no
    // cookie or has expired; no merging.
    void loadZPCookies(const QVariantList &array);

    // A copy of the list, or nothing when it is empty (never an empty list).
    std::optional<QList<QNetworkCookie>> sessionCookies() const;
    // The list as it is; empty when empty.
    QList<QNetworkCookie> cookieList() const;
    int count() const;
    // The first cookie of that name in list order, whatever its domain and path.
    std::optional<QNetworkCookie> cookieForName(const QString &name) const;
    bool isContainCookieName(const QString &name) const;
    static bool cookieExpiresDate(const QNetworkCookie &cookie);
    // Names, domains, paths and dates of the cookies (never their values), for debugging.
    QString description() const;

    void addObject(const QNetworkCookie &cookie);
    void removeAllObjects();
    void clear() { removeAllObjects(); }
    void addSessionCookies(const QList<QNetworkCookie> &cookies);
    void addSessionCookie(const QNetworkCookie &cookie) { addSessionCookies({cookie}); }
    void removeSessionCookies(const QList<QNetworkCookie> &cookies);
    void removeSessionCookie(const QNetworkCookie &cookie) { removeSessionCookies({cookie}); }
    void clearExpiresCookie();
    void updateCookies(const BBSCookies &other);
    // Copies of the cookies with their domain replaced; the list is not touched.
    static QList<QNetworkCookie> modifyCookieDomain(const QList<QNetworkCookie> &cookies, const QString &domain);
    // A copy with the expiry set to the date, or made a session cookie for an invalid date.
    static QNetworkCookie cloneCookieFrom(const QNetworkCookie &cookie, const QDateTime &expiresDate);
    void modifyCookieExpiresDateTo(const QString &name, const QDateTime &date);

    // Whether the two are the same cookie (domain, path, name); *isOld: -1 not the same, 0 same
    // expiry (or the same cookie object), 1 the existing expires earlier or either is a session
    // cookie, 2 the existing expires later.
    static bool isEqualAndCookie(const QNetworkCookie &existing, const QNetworkCookie &incoming, int *isOld = nullptr);

    // The property dictionary of a cookie, and the cookie of one (nothing without a name, a value
    // or a domain).
    static QVariantMap cookieProperties(const QNetworkCookie &cookie);
    static std::optional<QNetworkCookie> cookieWithProperties(const QVariantMap &properties);

    // The app's shared cookie store, for an address.
    static QList<QNetworkCookie> persistenceCookieAtURL(const QString &url);
    static void clearPersistenceCookieAtUrl(const QString &url);
    void loadPersistenceCookieAtURL(const QString &url);

    bool cookiesChanged() const { return m_cookiesChanged; }

private:
    static bool sameCookie(const QNetworkCookie &a, const QNetworkCookie &b);

    mutable QMutex m_locker;
    QList<QNetworkCookie> m_cookies;
    std::atomic_bool m_cookiesChanged = false;
};
