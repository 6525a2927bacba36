/*
 * Holds a list of cookies behind one mutex and turns it into property dictionaries and back for
 * archiving. Readers work on a copy taken by sessionCookies(), so their loops run without the
 * lock. Cookies from a server or the shared store pass through the merge in addSessionCookies(),
 * while addObject() and loadZPCookies() append without comparing. The mutex is not recursive, so
 * code that holds it calls just the static helpers, never another locking method.
 */
#include "services/BBSCookies.h"

#include "platform/CookieStore.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/EXLib/UIKit-EX/NSCoder+array.h"

#include <QDateTime>
#include <QMutexLocker>
#include <QUrl>

namespace {
// Encoding and decoding share this key, so archives already written are found only while it stays
// the same.
const QString kArchiveKey = QStringLiteral("_mCookies");
}

void BBSCookies::encodeWithCoder(KeyedArchiver &coder) const
{
    NSCoder_array::encodeArray(coder, getZPCookies(), kArchiveKey);
}

void BBSCookies::initWithCoder(KeyedUnarchiver &coder)
{
    // With no decoded list, an empty one is still passed on, so the cookies held before are
    // cleared in either case.
    loadZPCookies(NSCoder_array::decodeArrayForKey(coder, kArchiveKey).value_or(QVariantList()));
}

QVariantList BBSCookies::getZPCookies() const
{
    QVariantList array;
    for (const QNetworkCookie &cookie : cookieList()) {
        const QVariantMap properties = cookieProperties(cookie);
        // A cookie without a name yields an empty dictionary and is left out of the result.
        if (!properties.isEmpty())
            array.append(properties);
    }
    return array;
}

void BBSCookies::loadZPCookies(const QVariantList &array)
{
    removeAllObjects();
    for (const QVariant &entry : array) {
        // Only real maps are accepted, so a stray string or number in the array is skipped without
        // ending the load.
        if (entry.metaType().id() != QMetaType::QVariantMap)
            continue;
        const auto cookie = cookieWithProperties(entry.toMap());
        if (cookie && !cookieExpiresDate(*cookie))
            addObject(*cookie);
    }
}

std::optional<QList<QNetworkCookie>> BBSCookies::sessionCookies() const
{
    QMutexLocker locker(&m_locker);
    // The lock covers both the check and the copy, which is made before the locker is released.
    if (m_cookies.isEmpty())
        return std::nullopt;
    return m_cookies;
}

QList<QNetworkCookie> BBSCookies::cookieList() const
{
    return sessionCookies().value_or(QList<QNetworkCookie>());
}

int BBSCookies::count() const
{
    return int(cookieList().size());
}

std::optional<QNetworkCookie> BBSCookies::cookieForName(const QString &name) const
{
    // A null name matches nothing, while an empty but non-null name is still compared with the
    // list.
    if (name.isNull())
        return std::nullopt;
    QMutexLocker locker(&m_locker);
    for (const QNetworkCookie &cookie : m_cookies) {
        if (QString::fromUtf8(cookie.name()) == name)
            return cookie;
    }
    return std::nullopt;
}

bool BBSCookies::isContainCookieName(const QString &name) const
{
    return cookieForName(name).has_value();
}

// Session cookies and cookies without a valid date never count as expired. The comparison is
// strict: with an expiry of 12:00:00.000 the cookie is still live at that instant and expired one
// millisecond later.
bool BBSCookies::cookieExpiresDate(const QNetworkCookie &cookie)
{
    return !cookie.isSessionCookie() && cookie.expirationDate().isValid()
        && QDateTime::currentDateTimeUtc() > cookie.expirationDate();
}

QString BBSCookies::description() const
{
    // Values stay out: a description ends up in logs, and a login cookie is as good as a password.
    QString text;
    for (const QNetworkCookie &cookie : cookieList()) {
        text += QStringLiteral("\n[NSHTTPCookie]");
        text += QStringLiteral("\n    name = %1").arg(QUrl::fromPercentEncoding(cookie.name()));
        text += QStringLiteral("\n    domain = %1").arg(cookie.domain());
        text += QStringLiteral("\n    path = %1").arg(cookie.path());
        text += QStringLiteral("\n    expiresDate = %1")
                    .arg(cookie.isSessionCookie() ? QString() : cookie.expirationDate().toString(Qt::ISODate));
        text += QStringLiteral("\n    sessionOnly = %1").arg(cookie.isSessionCookie() ? 1 : 0);
        text += QStringLiteral("\n    secure = %1").arg(cookie.isSecure() ? 1 : 0);
    }
    return text;
}

// Appends without looking for an equal cookie, so the list can hold two with the same identity;
// cookieForName() then finds the earlier one.
void BBSCookies::addObject(const QNetworkCookie &cookie)
{
    QMutexLocker locker(&m_locker);
    m_cookies.append(cookie);
    m_cookiesChanged = true;
}

void BBSCookies::removeAllObjects()
{
    QMutexLocker locker(&m_locker);
    m_cookies.clear();
    m_cookiesChanged = true;
}

// Merges each incoming cookie into the list under a single lock. A cookie that matches nothing is
// appended, one that outlasts its stored copy replaces it, and one that expires sooner is ignored.
void BBSCookies::addSessionCookies(const QList<QNetworkCookie> &cookies)
{
    if (cookies.isEmpty())
        return;
    QMutexLocker locker(&m_locker);
    for (const QNetworkCookie &incoming : cookies) {
        // Tested ahead of the expiry check, because a removal marker often carries a past date and
        // would otherwise be skipped without removing anything.
        const bool deleted = incoming.value() == "deleted";
        if (!deleted && cookieExpiresDate(incoming))
            continue;
        bool found = false;
        // The index advances only on a mismatch: removeAt() moves the next cookie into position i,
        // and stepping on would miss it.
        for (qsizetype i = 0; i < m_cookies.size();) {
            int isOld = -1;
            if (!isEqualAndCookie(m_cookies.at(i), incoming, &isOld)) {
                ++i;
                continue;
            }
            // Set on a match even when the stored copy is kept, so that a shorter-lived incoming
            // cookie is not appended as a second copy.
            found = true;
            if (deleted) {
                // The server's way of removing: every stored copy goes, the marker is not kept.
                m_cookies.removeAt(i);
                m_cookiesChanged = true;
                continue;
            }
            // Stored expiry 10:00 and incoming 12:00 give 1, so the new cookie goes in at the end
            // of the list. Stored 12:00 and incoming 10:00 give 2, and the stored one stays where
            // it is.
            if (isOld == 1) {
                m_cookies.removeAt(i);
                m_cookies.append(incoming);
                m_cookiesChanged = true;
            }
            break;
        }
        if (!found && !deleted)
            m_cookies.append(incoming);
    }
}

// Matches by domain, path and name only, so a cookie is removed even if its value or date differs
// from the one given. Each given cookie takes out at most one stored copy, the first.
void BBSCookies::removeSessionCookies(const QList<QNetworkCookie> &cookies)
{
    if (cookies.isEmpty())
        return;
    QMutexLocker locker(&m_locker);
    if (m_cookies.isEmpty())
        return;
    for (const QNetworkCookie &gone : cookies) {
        for (qsizetype i = 0; i < m_cookies.size(); ++i) {
            if (sameCookie(m_cookies.at(i), gone)) {
                m_cookies.removeAt(i);
                break;
            }
        }
        m_cookiesChanged = true;
    }
}

void BBSCookies::clearExpiresCookie()
{
    // Collected from a copy first, since removeSessionCookies() takes the lock itself.
    QList<QNetworkCookie> expired;
    for (const QNetworkCookie &cookie : cookieList()) {
        if (cookieExpiresDate(cookie))
            expired.append(cookie);
    }
    removeSessionCookies(expired);
}

void BBSCookies::updateCookies(const BBSCookies &other)
{
    // The copy is taken before clearing, so passing this same object works. The other container's
    // lock is released before this one's is taken, so the two are never held together.
    const QList<QNetworkCookie> list = other.cookieList();
    clear();
    addSessionCookies(list);
}

QList<QNetworkCookie> BBSCookies::modifyCookieDomain(const QList<QNetworkCookie> &cookies, const QString &domain)
{
    QList<QNetworkCookie> moved;
    // A null domain gives an empty list, not the cookies unchanged.
    if (domain.isNull())
        return moved;
    for (QNetworkCookie cookie : cookies) {
        cookie.setDomain(domain);
        moved.append(cookie);
    }
    return moved;
}

QNetworkCookie BBSCookies::cloneCookieFrom(const QNetworkCookie &cookie, const QDateTime &expiresDate)
{
    QNetworkCookie clone = cookie;
    // Setting a null date is what turns a QNetworkCookie into a session cookie.
    clone.setExpirationDate(expiresDate.isValid() ? expiresDate : QDateTime());
    return clone;
}

// Changes the first cookie of that name and leaves others with the same name on different domains
// or paths alone. The changed cookie moves to the end of the list.
void BBSCookies::modifyCookieExpiresDateTo(const QString &name, const QDateTime &date)
{
    if (name.isNull() || !date.isValid())
        return;
    const auto cookie = cookieForName(name);
    if (!cookie)
        return;
    // The stored copy must go first: with 12:00 stored and 10:00 asked for, the merge would keep
    // the later date and ignore the clone.
    removeSessionCookie(*cookie);
    // A date in the past makes the merge drop the clone: the cookie is gone.
    addSessionCookie(cloneCookieFrom(*cookie, date));
}

// Value and expiry play no part. Domains are compared as exact text, so a leading dot makes two
// cookies different.
bool BBSCookies::sameCookie(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.domain() == b.domain() && a.path() == b.path() && a.name() == b.name();
}

bool BBSCookies::isEqualAndCookie(const QNetworkCookie &existing, const QNetworkCookie &incoming, int *isOld)
{
    int result = -1;
    bool same = sameCookie(existing, incoming);
    if (same) {
        // Dates are compared only when both cookies have one. If either is a session cookie the
        // result is 1, so the merge lets the incoming cookie win.
        if (!existing.isSessionCookie() && !incoming.isSessionCookie()) {
            const QDateTime e = existing.expirationDate();
            const QDateTime n = incoming.expirationDate();
            result = e > n ? 2 : (e == n ? 0 : 1);
        } else {
            result = 1;
        }
    }
    if (isOld)
        *isOld = result;
    return same;
}

QVariantMap BBSCookies::cookieProperties(const QNetworkCookie &cookie)
{
    QVariantMap properties;
    if (cookie.name().isEmpty())
        return properties;
    properties.insert(QStringLiteral("Name"), QString::fromUtf8(cookie.name()));
    properties.insert(QStringLiteral("Value"), QString::fromUtf8(cookie.value()));
    properties.insert(QStringLiteral("Domain"), cookie.domain());
    // An empty path is written as "/", the same default that cookieWithProperties() applies when
    // reading.
    properties.insert(QStringLiteral("Path"), cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path());
    // No "Expires" entry means a session cookie; reading back relies on its absence.
    if (!cookie.isSessionCookie())
        properties.insert(QStringLiteral("Expires"), cookie.expirationDate().toUTC());
    if (cookie.isSecure())
        properties.insert(QStringLiteral("Secure"), true);
    if (cookie.isHttpOnly())
        properties.insert(QStringLiteral("HttpOnly"), true);
    return properties;
}

std::optional<QNetworkCookie> BBSCookies::cookieWithProperties(const QVariantMap &properties)
{
    const QString name = properties.value(QStringLiteral("Name")).toString();
    const QVariant value = properties.value(QStringLiteral("Value"));
    const QString domain = properties.value(QStringLiteral("Domain")).toString();
    // A missing value refuses the cookie, but a value that is present and empty is accepted.
    if (name.isEmpty() || !value.isValid() || domain.isEmpty())
        return std::nullopt;
    QNetworkCookie cookie(name.toUtf8(), value.toString().toUtf8());
    cookie.setDomain(domain);
    const QString path = properties.value(QStringLiteral("Path")).toString();
    cookie.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    const QDateTime expires = properties.value(QStringLiteral("Expires")).toDateTime();
    if (expires.isValid())
        cookie.setExpirationDate(expires);
    // A missing flag reads as false, which fits cookieProperties() writing these two only when
    // they are set.
    cookie.setSecure(properties.value(QStringLiteral("Secure")).toBool());
    cookie.setHttpOnly(properties.value(QStringLiteral("HttpOnly")).toBool());
    return cookie;
}

QList<QNetworkCookie> BBSCookies::persistenceCookieAtURL(const QString &url)
{
    if (url.isNull())
        return {};
    return CookieStore::shared().cookiesForUrl(QUrl(url));
}

void BBSCookies::clearPersistenceCookieAtUrl(const QString &url)
{
    for (const QNetworkCookie &cookie : persistenceCookieAtURL(url))
        CookieStore::shared().deleteCookie(cookie);
}

void BBSCookies::loadPersistenceCookieAtURL(const QString &url)
{
    // Goes through the merge, so expired cookies are dropped and a longer-lived cookie already
    // held is kept.
    addSessionCookies(persistenceCookieAtURL(url));
}
