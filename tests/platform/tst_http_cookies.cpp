// The shared cookie store: RFC 6265 domain and path matching (exact host or dot boundary, never
// "contains"), what a server may set, expiry and secure cookies, and the mirror that keeps a web
// engine's cookie store equal to it both ways.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "platform/CookieStore.h"
#include "platform/RunLoopWait.h"

#include <QDateTime>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// The domain's form decides its reach: ".molan.test" covers that host and those below it,
// "bbs.molan.test" is host-only. No expiry date is set, so these are session cookies. Name, domain
// and path together tell which cookie is meant, so a second call with the same three and another
// value replaces the first in a store.
QNetworkCookie cookie(const QByteArray &name, const QByteArray &value, const QString &domain,
                      const QString &path = QStringLiteral("/"))
{
    QNetworkCookie c(name, value);
    c.setDomain(domain);
    c.setPath(path);
    return c;
}

// Keeps the order in which the store would send the cookies, and the comparisons with whole lists
// below depend on that order.
QStringList namesFor(const CookieStore &store, const QString &url)
{
    QStringList names;
    for (const QNetworkCookie &c : store.cookiesForUrl(QUrl(url)))
        names.append(QString::fromLatin1(c.name()));
    return names;
}

} // namespace

// Each test makes its own CookieStore, so no cookie passes from one to another. The matching rules
// are first checked alone through the static functions, then through a store filled as a server
// would fill it, and last with a real web engine on the other side, where each change arrives
// asynchronously and has to be waited for.
class TestHttpCookies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void domainMatching_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("domain");
        QTest::addColumn<bool>("matches");
        // The leading dot does not ask for a subdomain: the bare domain matches too.
        QTest::newRow("domain itself") << "molan.test" << ".molan.test" << true;
        QTest::newRow("below on a dot") << "bbs.molan.test" << ".molan.test" << true;
        QTest::newRow("two levels below") << "a.bbs.molan.test" << ".molan.test" << true;
        QTest::newRow("case-blind") << "BBS.Molan.Test" << ".molan.test" << true;
        // The host ends in "molan.test", but the character before it is no dot. A plain test of
        // the ending would send the cookies to a foreign site.
        QTest::newRow("no dot boundary") << "evilmolan.test" << ".molan.test" << false;
        QTest::newRow("merely contains") << "molan.test.evil.test" << ".molan.test" << false;
        QTest::newRow("host-only exact") << "bbs.molan.test" << "bbs.molan.test" << true;
        QTest::newRow("host-only not below") << "a.bbs.molan.test" << "bbs.molan.test" << false;
        QTest::newRow("host-only not above") << "molan.test" << "bbs.molan.test" << false;
        // Without its dot this domain is empty, and every host ends in an empty string; it must
        // match none.
        QTest::newRow("lone dot") << "molan.test" << "." << false;
        QTest::newRow("empty host") << "" << ".molan.test" << false;
    }
    void domainMatching()
    {
        QFETCH(QString, host);
        QFETCH(QString, domain);
        QFETCH(bool, matches);
        QCOMPARE(CookieStore::domainMatches(host, domain), matches);
    }

    void pathMatching_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("cookiePath");
        QTest::addColumn<bool>("matches");
        QTest::newRow("root") << "/anything" << "/" << true;
        QTest::newRow("same") << "/m" << "/m" << true;
        QTest::newRow("below") << "/m/post" << "/m" << true;
        // A cookie path may or may not end in a slash; "/m/post" is below both forms.
        QTest::newRow("below, slash given") << "/m/post" << "/m/" << true;
        // "/mobile" begins with "/m", but the next character is not a slash, so it is another
        // directory.
        QTest::newRow("prefix only") << "/mobile" << "/m" << false;
        QTest::newRow("above") << "/" << "/m" << false;
        QTest::newRow("empty request path") << "" << "/" << true;
    }
    void pathMatching()
    {
        QFETCH(QString, path);
        QFETCH(QString, cookiePath);
        QFETCH(bool, matches);
        QCOMPARE(CookieStore::pathMatches(path, cookiePath), matches);
    }

    void whatAServerMaySet()
    {
        CookieStore store;
        const QUrl from(QStringLiteral("http://bbs.molan.test/m/post/1.shtml"));
        // One cookie to a line. From bbs.molan.test a server may set a cookie for its own host or
        // for molan.test above it. It may not set one for another site, for a sibling host, or for
        // the bare suffix "test", although its host does lie below that last one.
        QList<QNetworkCookie> offered = QNetworkCookie::parseCookies(
            "own=1; Domain=.molan.test; Path=/\n"
            "hostonly=2\n"
            "foreign=3; Domain=.other.test\n"
            "sibling=4; Domain=passport.molan.test\n"
            "suffix=5; Domain=.test\n");
        store.setCookiesFromUrl(offered, from);
        QStringList kept;
        for (const QNetworkCookie &c : store.cookies())
            kept.append(QString::fromLatin1(c.name()));
        // Sorted because the order in which the store lists its cookies is not what is tested
        // here.
        kept.sort();
        QCOMPARE(kept, (QStringList{QStringLiteral("hostonly"), QStringLiteral("own")}));

        // The host-only cookie took the request's directory as its path ("/m/post").
        QCOMPARE(namesFor(store, QStringLiteral("http://bbs.molan.test/m/post")),
                 (QStringList{QStringLiteral("hostonly"), QStringLiteral("own")}));
        // "/m/other" lies beside "/m/post", not below it, so the host-only cookie stays behind.
        QCOMPARE(namesFor(store, QStringLiteral("http://bbs.molan.test/m/other")), QStringList{QStringLiteral("own")});
        // This host is a sibling of bbs.molan.test, so it gets the cookie of the shared domain and
        // not the host-only one.
        QCOMPARE(namesFor(store, QStringLiteral("http://passport.molan.test/login")), QStringList{QStringLiteral("own")});
        QVERIFY(namesFor(store, QStringLiteral("http://evilmolan.test/")).isEmpty());
    }

    void expiryAndSecure()
    {
        CookieStore store;
        // The spies are connected before the first insertion, so the counts below cover everything
        // the store tells.
        QSignalSpy added(&store, &CookieStore::cookieAdded);
        QSignalSpy removed(&store, &CookieStore::cookieRemoved);
        QNetworkCookie secure = cookie("s", "1", QStringLiteral(".molan.test"));
        secure.setSecure(true);
        QNetworkCookie session = cookie("plain", "1", QStringLiteral(".molan.test"));
        QVERIFY(store.insertCookie(secure));
        QVERIFY(store.insertCookie(session));
        // The return value says whether the store changed. An equal cookie gives false and no
        // signal, hence two additions after three calls. This also keeps a mirrored store from
        // answering each echo with another one.
        QVERIFY(!store.insertCookie(session));  // unchanged: no news
        QCOMPARE(added.size(), 2);
        // The secure cookie is held back from plain http; over https both go out.
        QCOMPARE(namesFor(store, QStringLiteral("http://bbs.molan.test/")), QStringList{QStringLiteral("plain")});
        QCOMPARE(namesFor(store, QStringLiteral("https://bbs.molan.test/")).size(), 2);

        // A server expiring a cookie removes it.
        QNetworkCookie gone = cookie("plain", "", QStringLiteral(".molan.test"));
        // A date in the past is how a server deletes a cookie. The name, domain and path must
        // equal those of the stored one, while the value, empty here, plays no part.
        gone.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(-1));
        store.setCookiesFromUrl({gone}, QUrl(QStringLiteral("http://bbs.molan.test/")));
        QCOMPARE(removed.size(), 1);
        // The secure cookie is still stored, but this http address does not get to see it.
        QVERIFY(namesFor(store, QStringLiteral("http://bbs.molan.test/")).isEmpty());
    }

    void mirrorsAWebEngineStoreBothWays()
    {
        CookieStore store;
        // Put in before the mirror starts: cookies already in the store have to reach the engine
        // too, not just later changes.
        store.insertCookie(cookie("sso", "fromApp", QStringLiteral(".molan.test")));
        QWebEngineProfile profile;  // off the record
        QWebEngineCookieStore *web = profile.cookieStore();
        QMap<QString, QString> webSide;
        int webAdds = 0;
        // Connected before mirrorInto(), so that no addition goes uncounted. The key joins name
        // and domain, which keeps a host-only cookie apart from one of the same name for the whole
        // domain.
        connect(web, &QWebEngineCookieStore::cookieAdded, this, [&](const QNetworkCookie &c) {
            ++webAdds;
            webSide.insert(QString::fromLatin1(c.name()) + QLatin1Char('@') + c.domain(), QString::fromLatin1(c.value()));
        });
        connect(web, &QWebEngineCookieStore::cookieRemoved, this, [&](const QNetworkCookie &c) {
            webSide.remove(QString::fromLatin1(c.name()) + QLatin1Char('@') + c.domain());
        });
        // Mirrored before the engine has loaded anything, as the app does at launch.
        store.mirrorInto(web);
        // This one comes after the mirror began but before any page is loaded, so it must not be
        // lost while the engine is starting.
        store.insertCookie(cookie("host", "h", QStringLiteral("bbs.molan.test")));
        // Declared after the profile and so destroyed before it: a page must not outlive its
        // profile.
        QWebEnginePage page(&profile);
        bool loaded = false;
        connect(&page, &QWebEnginePage::loadFinished, this, [&] { loaded = true; });
        page.setHtml(QStringLiteral("<p>cookies</p>"));
        QVERIFY(RunLoopWait::waitUntil([&] { return loaded; }, 10000));
        QVERIFY(RunLoopWait::waitUntil([&] { return webSide.value(QStringLiteral("sso@.molan.test")) == QLatin1String("fromApp"); }, 5000));
        // The key has no leading dot: the cookie is host-only on the engine's side as well.
        QVERIFY(RunLoopWait::waitUntil([&] { return webSide.value(QStringLiteral("host@bbs.molan.test")) == QLatin1String("h"); }, 5000));

        // From the app to the web engine: a change and a removal.
        store.insertCookie(cookie("sso", "changed", QStringLiteral(".molan.test")));
        // Waits for the new value, not for the key, which is there from before.
        QVERIFY(RunLoopWait::waitUntil([&] { return webSide.value(QStringLiteral("sso@.molan.test")) == QLatin1String("changed"); }, 5000));

        // From the web engine to the app, host-only cookies staying host-only.
        web->setCookie(QNetworkCookie("web", "w1"), QUrl(QStringLiteral("http://bbs.molan.test/")));
        // This wait must come before the next check, which would pass for nothing if the cookie
        // had not yet arrived.
        QVERIFY(RunLoopWait::waitUntil([&] { return namesFor(store, QStringLiteral("http://bbs.molan.test/")).contains(QStringLiteral("web")); }, 5000));
        QVERIFY(!namesFor(store, QStringLiteral("http://passport.molan.test/")).contains(QStringLiteral("web")));

        store.deleteCookie(cookie("sso", "", QStringLiteral(".molan.test")));
        // The engine's own removal signal takes the entry out of webSide, so this shows that the
        // deletion reached the engine.
        QVERIFY(RunLoopWait::waitUntil([&] { return !webSide.contains(QStringLiteral("sso@.molan.test")); }, 5000));

        // Nothing bounces back and forth: a cookie the engine sets now comes through the mirror
        // after all the steps above could still send (the engine tells its changes in order).
        const int settled = webAdds;
        web->setCookie(QNetworkCookie("marker", "m"), QUrl(QStringLiteral("http://bbs.molan.test/")));
        QVERIFY(RunLoopWait::waitUntil([&] { return namesFor(store, QStringLiteral("http://bbs.molan.test/")).contains(QStringLiteral("marker")); }, 10000));
        // The store's own steps are waited for as well, so that an echo of the marker would be
        // counted before the comparison.
        QVERIFY(PendingSteps::settle(&store));
        // The one addition is the marker itself. Had the mirror written "web" or the marker back
        // as a change, the count would be higher.
        QCOMPARE(webAdds, settled + 1);
        // Left are "host", "web" and "marker"; "sso" was deleted and did not come back from the
        // engine.
        QCOMPARE(store.cookies().size(), 3);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included after it; without it the slots would not be found or linked.
MOLAN_TEST_MAIN(TestHttpCookies)
#include "tst_http_cookies.moc"
