#pragma once

#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class CookieStore;
class QWebEngineCookieStore;

// Keeps a web engine's cookie store equal to the app's CookieStore, both ways. Changes that the
// mirror makes itself come back from the web engine as echoes; those are recognised and dropped,
// so a cookie never bounces between the two stores. Lives as long as the web engine's store.
class CookieStoreWebMirror : public QObject {
    Q_OBJECT
public:
    CookieStoreWebMirror(CookieStore *store, QWebEngineCookieStore *webStore);

    // The mirror of a web engine's store, or nullptr when it has none.
    static CookieStoreWebMirror *of(QWebEngineCookieStore *webStore);
    // Whether the cookie has been handed to the web engine and the engine has not yet taken it:
    // a load started now might go without it.
    bool isOnItsWay(const QNetworkCookie &cookie) const { return m_expectedAdds.contains(identity(cookie)); }

private:
    static QString identity(const QNetworkCookie &cookie);

    void pushToWeb(const QNetworkCookie &cookie);
    void removeFromWeb(const QNetworkCookie &cookie);
    void takeFromWeb(const QNetworkCookie &cookie);
    void forgetFromWeb(const QNetworkCookie &cookie);

    QPointer<CookieStore> m_store;
    QPointer<QWebEngineCookieStore> m_webStore;
    QSet<QString> m_expectedAdds;     // identities we pushed, until the web engine echoes them
    QSet<QString> m_expectedRemovals; // identities we removed or overwrote, until echoed
    bool m_applyingFromWeb = false;
};
