/*
 * Visits a page in a hidden browser with a given set of cookies and hands back the cookies the
 * page set. A visit runs on the main thread: the given cookies go into a private profile, the page
 * loads once they are confirmed or a time limit passes, and the cookies added after that are
 * collected and delivered. Each visit has a number, and queued callbacks compare it with m_visit
 * so that an older visit cannot affect a newer one. Starting a visit cancels the one before it.
 */
#include "services/BBSSimulate.h"

#include "services/BBSCookies.h"
#include "services/BBSSimulatePage.h"
#include "platform/CookieOrigin.h"
#include "platform/CookieStore.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace {

// How long a visit waits for the private store to confirm the cookies it was given before the
// page loads anyway.
constexpr int kCookieSetLimitMs = 2000;

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool sameCookie(const QNetworkCookie &a, const QNetworkCookie &b)
{
    return a.name() == b.name() && a.domain() == b.domain() && a.path() == b.path();
}

} // namespace

BBSSimulate::BBSSimulate() = default;

BBSSimulate::~BBSSimulate()
{
    // Pages go before the profiles they use (older visits' may still wait for their deletion).
    qDeleteAll(findChildren<BBSSimulatePage *>(Qt::FindDirectChildrenOnly));
}

BBSSimulate *BBSSimulate::shareSimuate()
{
    static BBSSimulate *shared = nullptr;
    static QMutex mutex;
    QMutexLocker locker(&mutex);
    if (!shared) {
        if (onMainThread()) {
            shared = new BBSSimulate;
            shared->initSimulate();
        } else {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    shared = new BBSSimulate;
                    shared->initSimulate();
                },
                Qt::BlockingQueuedConnection);
        }
    }
    return shared;
}

void BBSSimulate::initSimulate()
{
    // The move comes before setParent() because Qt refuses to move an object that has a parent,
    // and parent and child must live in the same thread.
    moveToThread(QCoreApplication::instance()->thread());
    setParent(QCoreApplication::instance());
    m_cookies = std::make_shared<BBSCookies>();
}

// A null address returns without calling the block, while an invalid or relative one calls it with
// no result. A visit still running is dropped and its block is never called.
void BBSSimulate::simulateRequst(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies,
                                 const QString &userAgent, FilterBlock filter, ResultBlock block)
{
    if (address.isNull())
        return;
    if (!onMainThread()) {
        // Web engine objects belong to the main thread, so the call is queued there with copies of
        // its arguments and returns at once.
        QMetaObject::invokeMethod(this, [=, this] { simulateRequst(address, cookies, userAgent, filter, block); },
                                  Qt::QueuedConnection);
        return;
    }
    // Must run before the new state is set, as it clears both blocks and drops the page.
    cancel();
    m_ready = false;
    m_filterRequestBlock = std::move(filter);
    if (!m_cookies)
        m_cookies = std::make_shared<BBSCookies>();
    m_cookies->removeAllObjects();
    ++m_visit;

    const QUrl url(address);
    if (!url.isValid() || url.isRelative()) {
        m_ready = true;
        if (block)
            block(std::nullopt);
        return;
    }
    m_simblock = std::move(block);
    m_url = url;
    m_given = cookies.value_or(QList<QNetworkCookie>());
    m_pendingGiven.clear();
    m_set.clear();
    m_loadStarted = false;

    // A private profile per visit: nothing of an earlier visit or of the app's store goes along.
    m_profile = new QWebEngineProfile(this);
    if (!userAgent.isEmpty())
        m_profile->setHttpUserAgent(userAgent);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_page = new BBSSimulatePage(m_profile, this);
    // For a navigation of an outdated visit, or when no filter was given, the answer is true.
    m_page->setFilter([this, visit = m_visit](const QUrl &target) {
        if (visit != m_visit || !m_filterRequestBlock)
            return true;
        return m_filterRequestBlock(target);
    });
    const quint64 visit = m_visit;
    connect(m_page, &QWebEnginePage::loadFinished, this, [this, visit](bool ok) {
        if (visit == m_visit)
            onLoadFinished(ok);
    });
    QWebEngineCookieStore *store = m_profile->cookieStore();
    connect(store, &QWebEngineCookieStore::cookieAdded, this, [this, visit](const QNetworkCookie &cookie) {
        if (visit == m_visit)
            onCookieAdded(cookie);
    });
    connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this, visit](const QNetworkCookie &cookie) {
        if (visit == m_visit)
            onCookieRemoved(cookie);
    });
    // Last, so that the signal handlers are connected before any cookie is set or page loaded.
    loadWhenCookiesAreIn();
}

void BBSSimulate::loadWhenCookiesAreIn()
{
    if (m_given.isEmpty()) {
        startLoad();
        return;
    }
    QWebEngineCookieStore *store = m_profile->cookieStore();
    for (const QNetworkCookie &cookie : std::as_const(m_given)) {
        // The load waits until this set is empty; two identical cookies count as one entry.
        m_pendingGiven.insert(identity(cookie));
        store->setCookie(cookie, cookieOrigin(cookie, cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path()));
    }
    // Covers a cookie the store rejects or reports in another form, which would never be
    // confirmed. m_loadStarted prevents a second load when the confirmations came in time.
    QTimer::singleShot(kCookieSetLimitMs, this, [this, visit = m_visit] {
        if (visit == m_visit && !m_loadStarted && m_page)
            startLoad();
    });
}

void BBSSimulate::startLoad()
{
    m_loadStarted = true;
    m_page->load(m_url);
}

// Includes the value, so a page that sets one of the given cookies to a new value is not mistaken
// for the store's confirmation.
QString BBSSimulate::identity(const QNetworkCookie &cookie)
{
    return QString::fromUtf8(cookie.name()) + QLatin1Char('\n') + QString::fromUtf8(cookie.value()) + QLatin1Char('\n')
        + cookie.domain() + QLatin1Char('\n') + cookie.path();
}

void BBSSimulate::onCookieAdded(const QNetworkCookie &cookie)
{
    const QString id = identity(cookie);
    // Before the load, additions only count down the confirmations and are not collected as the
    // page's cookies.
    if (!m_loadStarted) {
        m_pendingGiven.remove(id);
        if (m_pendingGiven.isEmpty())
            startLoad();
        return;
    }
    // Each confirmation is swallowed once. If the page then sets the identical cookie again, it is
    // collected.
    if (m_pendingGiven.remove(id))
        return; // a late confirmation of a cookie we gave
    // Drops the earlier version first, so m_set holds one entry per name, domain and path, with
    // the latest value.
    m_set.removeIf([&cookie](const QNetworkCookie &held) { return sameCookie(held, cookie); });
    m_set.append(cookie);
}

void BBSSimulate::onCookieRemoved(const QNetworkCookie &cookie)
{
    m_set.removeIf([&cookie](const QNetworkCookie &held) { return sameCookie(held, cookie); });
}

// A failed load delivers no list at all, which differs from the empty list of a page that loaded
// but set no matching cookies.
void BBSSimulate::onLoadFinished(bool ok)
{
    if (!ok) {
        m_filterRequestBlock = nullptr;
        deliver(std::nullopt);
        return;
    }
    // The store reports cookies a moment after the page set them: one more turn of the loop.
    QTimer::singleShot(0, this, [this, visit = m_visit] {
        if (visit != m_visit || !m_page)
            return;
        // Matches against the page's current address, which after a redirect is not the one asked
        // for.
        deliver(CookieStore::matching(m_set, m_page->url()));
    });
}

void BBSSimulate::deliver(const std::optional<QList<QNetworkCookie>> &result)
{
    m_ready = true;
    // Merged into m_cookies before the block runs, so the block already sees the new cookies
    // there.
    if (result)
        m_cookies->addSessionCookies(*result);
    // The block is taken out of the member before it is called: it runs at most once, and it may
    // start a new visit that stores its own block.
    ResultBlock block = std::move(m_simblock);
    m_simblock = nullptr;
    if (block)
        block(result);
}

void BBSSimulate::cancel()
{
    // Raising the number invalidates the callbacks and timers still queued for the current visit.
    ++m_visit;
    m_filterRequestBlock = nullptr;
    m_simblock = nullptr;
    dropPage();
}

// Safe to call without a page or profile. The members are cleared at once, while the objects
// themselves are deleted later from the event loop.
void BBSSimulate::dropPage()
{
    // The page goes before its profile: a profile must outlive every page that uses it.
    QPointer<QWebEngineProfile> profile = m_profile;
    if (m_page) {
        m_page->disconnect(this);
        m_page->setFilter(nullptr);
        m_page->triggerAction(QWebEnginePage::Stop);
        if (profile) {
            profile->cookieStore()->disconnect(this);
            // The destroyed signal comes from the QObject base destructor, when the page part is
            // already gone, so the profile is scheduled for deletion only after that.
            connect(m_page, &QObject::destroyed, profile, &QObject::deleteLater);
        }
        m_page->deleteLater();
    } else if (profile) {
        profile->deleteLater();
    }
    m_page = nullptr;
    m_profile = nullptr;
}

QList<QNetworkCookie> BBSSimulate::persistenceCookieAtURL(const QString &address)
{
    return BBSCookies::persistenceCookieAtURL(address);
}

void BBSSimulate::clearPersistenceCookieAtUrl(const QString &address)
{
    BBSCookies::clearPersistenceCookieAtUrl(address);
}
