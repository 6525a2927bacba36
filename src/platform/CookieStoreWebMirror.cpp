/*
 * Relays changes between the two stores through four signal connections. A change pushed to the
 * engine is noted by identity first, and the matching signal from the engine uses up that note
 * instead of being applied. In the other direction, m_applyingFromWeb silences the app store's own
 * signals while an engine change is written into it.
 */
#include "platform/CookieStoreWebMirror.h"

#include "platform/CookieOrigin.h"
#include "platform/CookieStore.h"

#include <QWebEngineCookieStore>

CookieStoreWebMirror::CookieStoreWebMirror(CookieStore *store, QWebEngineCookieStore *webStore)
    : QObject(webStore)
    , m_store(store)
    , m_webStore(webStore)
{
    // Connected before the first push, so that the engine's answers to it are heard.
    // loadAllCookies then makes the engine report the cookies it already holds through
    // cookieAdded.
    connect(store, &CookieStore::cookieAdded, this, &CookieStoreWebMirror::pushToWeb);
    connect(store, &CookieStore::cookieRemoved, this, &CookieStoreWebMirror::removeFromWeb);
    connect(webStore, &QWebEngineCookieStore::cookieAdded, this, &CookieStoreWebMirror::takeFromWeb);
    connect(webStore, &QWebEngineCookieStore::cookieRemoved, this, &CookieStoreWebMirror::forgetFromWeb);
    for (const QNetworkCookie &cookie : store->cookies())
        pushToWeb(cookie);
    webStore->loadAllCookies();
}

CookieStoreWebMirror *CookieStoreWebMirror::of(QWebEngineCookieStore *webStore)
{
    return webStore ? webStore->findChild<CookieStoreWebMirror *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString CookieStoreWebMirror::identity(const QNetworkCookie &cookie)
{
    // The leading dot stays in the key, so a host-only "a.test" and a domain ".a.test" remain
    // separate cookies.
    return QString::fromUtf8(cookie.name()) + QLatin1Char('\n') + cookie.domain().toLower() + QLatin1Char('\n')
        + cookie.path();
}

void CookieStoreWebMirror::pushToWeb(const QNetworkCookie &cookie)
{
    if (m_applyingFromWeb || !m_webStore)
        return;
    m_expectedAdds.insert(identity(cookie));
    // Setting over an existing cookie makes the engine report the old one as removed first.
    m_expectedRemovals.insert(identity(cookie));
    // The engine takes any domain it is given as a domain cookie; a host-only cookie goes with
    // no domain at all and its host as the origin.
    QNetworkCookie copy = cookie;
    if (!cookie.domain().startsWith(QLatin1Char('.')))
        copy.setDomain(QString());
    m_webStore->setCookie(copy, cookieOrigin(cookie, QStringLiteral("/")));
}

void CookieStoreWebMirror::removeFromWeb(const QNetworkCookie &cookie)
{
    if (m_applyingFromWeb || !m_webStore)
        return;
    // Noted before the call, so the engine's report finds it.
    m_expectedRemovals.insert(identity(cookie));
    m_webStore->deleteCookie(cookie, cookieOrigin(cookie, QStringLiteral("/")));
}

void CookieStoreWebMirror::takeFromWeb(const QNetworkCookie &cookie)
{
    const QString id = identity(cookie);
    // If the engine had no old cookie to overwrite, the removal noted by pushToWeb never comes;
    // left in place, it would swallow a later real one.
    m_expectedRemovals.remove(id);
    if (m_expectedAdds.remove(id) || !m_store)
        return;
    // insertCookie emits cookieAdded before it returns, and pushToWeb sees the flag and stops.
    m_applyingFromWeb = true;
    m_store->insertCookie(cookie);
    m_applyingFromWeb = false;
}

void CookieStoreWebMirror::forgetFromWeb(const QNetworkCookie &cookie)
{
    if (m_expectedRemovals.remove(identity(cookie)) || !m_store)
        return;
    m_applyingFromWeb = true;
    m_store->deleteCookie(cookie);
    m_applyingFromWeb = false;
}
