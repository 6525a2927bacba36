#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class BBSCookies;
#include "services/BBSSimulatePage.h"
class QWebEngineProfile;

// The hidden page visit: the forum's root page loaded in a page that is never shown, so that the
// page's own scripts set the site's tracking cookies, which are then handed back. One visit at a
// time; a new start cancels the running one, whose result is then never delivered.
//
// Each visit runs on a fresh off-the-record profile of its own: the given cookies go into that
// private store before the load, the result holds only what the visit itself set, and the app's
// shared cookie store is left alone. Lives on the main thread.
class BBSSimulate : public QObject {
    Q_OBJECT
public:
    using FilterBlock = std::function<bool(const QUrl &)>;
    // The cookies the visit set that match the main document, or nothing after a failed load.
    using ResultBlock = std::function<void(const std::optional<QList<QNetworkCookie>> &)>;

    // The shared visit, made on the main thread on first call (waited for from another thread).
    static BBSSimulate *shareSimuate();
    ~BBSSimulate() override;

    // Starts a visit of the address. With `cookies`, exactly those go with the page (an empty
    // list: none); without, the page goes out with no cookies either, a private store being
    // empty. A null address does nothing; an address that makes no request answers nothing at
    // once. Called from another thread, the start is queued to the main thread.
    void simulateRequst(const QString &address, const std::optional<QList<QNetworkCookie>> &cookies,
                        const QString &userAgent, FilterBlock filter, ResultBlock block);
    // Stops loading and drops the blocks; nothing is delivered.
    void cancel();

    bool ready() const { return m_ready; }
    std::shared_ptr<BBSCookies> cookies() const { return m_cookies; }
    // The page of the running (or last) visit; null before the first.
    BBSSimulatePage *web() const { return m_page; }

    // The app's shared cookie store, for an address.
    static QList<QNetworkCookie> persistenceCookieAtURL(const QString &address);
    static void clearPersistenceCookieAtUrl(const QString &address);

private:
    BBSSimulate();
    void initSimulate();

    void dropPage();
    void loadWhenCookiesAreIn();
    void startLoad();
    void onCookieAdded(const QNetworkCookie &cookie);
    void onCookieRemoved(const QNetworkCookie &cookie);
    void onLoadFinished(bool ok);
    void deliver(const std::optional<QList<QNetworkCookie>> &result);
    static QString identity(const QNetworkCookie &cookie);

    QPointer<QWebEngineProfile> m_profile;
    QPointer<BBSSimulatePage> m_page;
    bool m_ready = true;
    FilterBlock m_filterRequestBlock;
    ResultBlock m_simblock;
    std::shared_ptr<BBSCookies> m_cookies;

    quint64 m_visit = 0;          // counts starts, so late signals of an older visit are ignored
    QUrl m_url;
    QList<QNetworkCookie> m_given; // the cookies sent along, not part of the result
    QSet<QString> m_pendingGiven;  // given cookies the private store has not confirmed yet
    bool m_loadStarted = false;
    QList<QNetworkCookie> m_set;   // cookies the page set during the visit
};
