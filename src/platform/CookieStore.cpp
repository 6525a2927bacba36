/*
 * Holds cookies in one mutex-guarded list and decides which of them a URL may see. Cookies from a
 * response pass through setCookiesFromUrl, which completes path and domain, validates against the
 * URL, and then inserts or deletes; insertCookie called directly skips that validation. The
 * matching functions are static and take no lock, so cookiesForUrl holds it around them. Changes
 * are announced by signals after the lock is released, and the web mirror follows those signals.
 */
#include "platform/CookieStore.h"

#include "platform/CookieStoreWebMirror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>

#include <algorithm>

CookieStore &CookieStore::shared()
{
    static QPointer<CookieStore> store;
    static QMutex creation;
    QMutexLocker lock(&creation);
    // The QPointer turns null when the application object deletes the store, so a later call makes
    // a new one. The move to the application's thread comes before setParent because an object
    // with a parent cannot change threads, and parent and child must share one.
    if (!store) {
        store = new CookieStore;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            store->moveToThread(app->thread());
            store->setParent(app);
        }
    }
    return *store;
}

CookieStore::CookieStore(QObject *parent)
    : QNetworkCookieJar(parent)
{
}

bool CookieStore::isAddressHost(const QString &host)
{
    QString bare = host;
    if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
        bare = bare.mid(1, bare.size() - 2);
    return !bare.isEmpty() && QHostAddress().setAddress(bare);
}

bool CookieStore::domainMatches(const QString &host, const QString &cookieDomain)
{
    const QString h = host.toLower();
    QString d = cookieDomain.toLower();
    if (h.isEmpty() || d.isEmpty())
        return false;
    // An address has no domains above it: "10.2.3.4" is no host below "2.3.4".
    if (isAddressHost(h))
        return h == (d.startsWith(QLatin1Char('.')) ? d.mid(1) : d);
    if (!d.startsWith(QLatin1Char('.')))
        return h == d;
    d.remove(0, 1);
    if (d.isEmpty())
        return false;
    // The dot in front of the suffix keeps the match on a label boundary: for ".a.test",
    // "b.a.test" matches but "ba.test" does not.
    return h == d || h.endsWith(QLatin1Char('.') + d);
}

bool CookieStore::pathMatches(const QString &requestPath, const QString &cookiePath)
{
    const QString path = requestPath.isEmpty() ? QStringLiteral("/") : requestPath;
    const QString cp = cookiePath.isEmpty() ? QStringLiteral("/") : cookiePath;
    if (path == cp)
        return true;
    if (!path.startsWith(cp))
        return false;
    // Here the request path is longer than the cookie path, since it starts with it and differs,
    // so the index is in range. With "/a", the path "/a/b" matches and "/ab" does not.
    return cp.endsWith(QLatin1Char('/')) || path.at(cp.size()) == QLatin1Char('/');
}

bool CookieStore::isExpired(const QNetworkCookie &cookie)
{
    // A session cookie has no expiration date to compare. A cookie whose date is exactly now
    // counts as expired.
    return !cookie.isSessionCookie() && cookie.expirationDate() <= QDateTime::currentDateTimeUtc();
}

bool CookieStore::matches(const QNetworkCookie &cookie, const QUrl &url)
{
    if (!url.isValid() || isExpired(cookie))
        return false;
    if (cookie.isSecure() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return false;
    return domainMatches(url.host(), cookie.domain()) && pathMatches(url.path(), cookie.path());
}

QList<QNetworkCookie> CookieStore::matching(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QList<QNetworkCookie> found;
    for (const QNetworkCookie &c : cookies) {
        if (matches(c, url))
            found.append(c);
    }
    // Longer paths first, as browsers send them.
    std::stable_sort(found.begin(), found.end(), [](const QNetworkCookie &a, const QNetworkCookie &b) {
        // The sort is stable, so cookies with equally long paths keep their order in the list.
        return a.path().size() > b.path().size();
    });
    return found;
}

QByteArray CookieStore::headerValue(const QList<QNetworkCookie> &cookies)
{
    QByteArray value;
    for (const QNetworkCookie &c : cookies) {
        if (!value.isEmpty())
            value += "; ";
        value += c.toRawForm(QNetworkCookie::NameAndValueOnly);
    }
    return value;
}

QList<QNetworkCookie> CookieStore::cookiesForUrl(const QUrl &url) const
{
    QMutexLocker lock(&m_mutex);
    return matching(m_cookies, url);
}

bool CookieStore::validateCookie(const QNetworkCookie &cookie, const QUrl &url) const
{
    // A server may set cookies for its own host or for a domain above it, never for another
    // host; the base class also refuses public suffixes such as ".com".
    if (!domainMatches(url.host(), cookie.domain()))
        return false;
    // A domain cookie for a bare top-level name (".test") would reach every host under it.
    if (cookie.domain().startsWith(QLatin1Char('.')) && !cookie.domain().mid(1).contains(QLatin1Char('.')))
        return false;
    return QNetworkCookieJar::validateCookie(cookie, url);
}

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    bool added = false;
    for (QNetworkCookie cookie : cookieList) {
        // RFC 6265's default path is the request path up to, not including, its last '/'
        // ("/a/b" gives "/a"); Qt's own default would keep the slash and miss "/a" itself.
        if (cookie.path().isEmpty()) {
            const QString path = url.path();
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            // Covers both a path without a slash (-1) and one whose only slash is the first
            // character (0): "/a" gives "/".
            cookie.setPath(slash <= 0 ? QStringLiteral("/") : path.left(slash));
        }
        // A cookie from an address is host-only whatever Domain it names.
        if (isAddressHost(url.host()))
            cookie.setDomain(QString());
        // Fills an empty domain with the URL's host, which makes the cookie host-only. It must run
        // before validateCookie, where domainMatches refuses an empty domain.
        cookie.normalize(url);
        if (!validateCookie(cookie, url))
            continue;
        // An expired cookie is how a server asks for removal, and it does not count towards the
        // result. In the other branch insertCookie stands before the || so that it still runs once
        // an earlier cookie has been added.
        if (isExpired(cookie))
            deleteCookie(cookie);
        else
            added = insertCookie(cookie) || added;
    }
    return added;
}

qsizetype CookieStore::indexOf(const QNetworkCookie &cookie) const
{
    // Takes no lock itself: callers hold m_mutex, and the index is good only while they do.
    for (qsizetype i = 0; i < m_cookies.size(); ++i) {
        if (m_cookies[i].hasSameIdentifier(cookie))
            return i;
    }
    return -1;
}

bool CookieStore::insertCookie(const QNetworkCookie &cookie)
{
    if (cookie.domain().isEmpty() || isExpired(cookie))
        return false;
    {
        QMutexLocker lock(&m_mutex);
        const qsizetype i = indexOf(cookie);
        if (i >= 0) {
            const QNetworkCookie &old = m_cookies[i];
            // An identical cookie ends here without a signal, so setting the same cookie again
            // causes no work for listeners.
            if (old.value() == cookie.value() && old.expirationDate() == cookie.expirationDate()
                && old.isSecure() == cookie.isSecure() && old.isHttpOnly() == cookie.isHttpOnly())
                return false;
            m_cookies[i] = cookie;
        } else {
            m_cookies.append(cookie);
        }
    }
    // Emitted outside the lock, because a directly connected slot may call back into the store and
    // the mutex is not recursive.
    Q_EMIT cookieAdded(cookie);
    return true;
}

bool CookieStore::updateCookie(const QNetworkCookie &cookie)
{
    return insertCookie(cookie);
}

bool CookieStore::deleteCookie(const QNetworkCookie &cookie)
{
    QNetworkCookie removed;
    {
        QMutexLocker lock(&m_mutex);
        const qsizetype i = indexOf(cookie);
        if (i < 0)
            return false;
        // The stored cookie is announced rather than the argument, which need only share its name,
        // domain and path and may carry another value or date.
        removed = m_cookies.takeAt(i);
    }
    Q_EMIT cookieRemoved(removed);
    return true;
}

QList<QNetworkCookie> CookieStore::cookies() const
{
    QMutexLocker lock(&m_mutex);
    return m_cookies;
}

void CookieStore::clear()
{
    QList<QNetworkCookie> removed;
    {
        QMutexLocker lock(&m_mutex);
        // Swapping empties the list in one step under the lock; the signals then run from the
        // private copy.
        removed.swap(m_cookies);
    }
    for (const QNetworkCookie &c : removed)
        Q_EMIT cookieRemoved(c);
}

void CookieStore::mirrorInto(QWebEngineCookieStore *webStore)
{
    // The mirror makes the web store its parent, so it is deleted along with it.
    if (webStore)
        new CookieStoreWebMirror(this, webStore);
}
