// The ad layer's tracking hits (impressions, clicks) may point anywhere an ad feed says: they go
// without the app's cookies, neither sending the forum's login nor keeping what a tracker sets,
// and only to web addresses. The sample forum's request log shows what arrived.
#include "MolanTest.h"

#include "platform/AdFeed.h"
#include "platform/CookieStore.h"
#include "SampleForum.h"

#include <QUrlQuery>

namespace {

const QString kHttpHost = QStringLiteral("http.molan.test");

QNetworkCookie cookie(const QByteArray &name, const QString &domain)
{
    QNetworkCookie made(name, "app-value");
    made.setDomain(domain);
    made.setPath(QStringLiteral("/"));
    return made;
}

QUrl httpHostUrl(const QString &path)
{
    return QUrl(QStringLiteral("http://") + kHttpHost + path);
}

} // namespace

class TestAdTrackingHits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        // What a logged-in app holds for the tracker's host: the forum's domain cookies and one
        // of that host's own.
        QVERIFY(CookieStore::shared().insertCookie(cookie("sso", QStringLiteral(".molan.test"))));
        QVERIFY(CookieStore::shared().insertCookie(cookie("user", QStringLiteral(".molan.test"))));
        QVERIFY(CookieStore::shared().insertCookie(cookie("seen", kHttpHost)));
    }

    // The tracker answers with a redirect that sets a cookie: both hops show whether the store's
    // cookies went along, and the store afterwards whether the tracker's cookie was kept.
    void hitsGoWithoutTheAppsCookies()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.clearLog();
        const QUrl landing = httpHostUrl(QStringLiteral("/ok/tracked"));
        QUrl tracker = httpHostUrl(QStringLiteral("/redirect"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("to"), QString::fromUtf8(QUrl::toPercentEncoding(landing.toString())));
        query.addQueryItem(QStringLiteral("c"),
                           QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("tracker=t1; Domain=.molan.test; Path=/"))));
        tracker.setQuery(query);

        AdFeed::hit(tracker);
        QTRY_COMPARE_WITH_TIMEOUT(forum.requestsTo(kHttpHost, QStringLiteral("/ok/tracked")).size(), 1, 20000);
        const QList<SampleRequest> hops = forum.requestsTo(kHttpHost);
        QCOMPARE(hops.size(), 2);
        QVERIFY2(!hops.first().hasHeader("Cookie"), hops.first().header("Cookie").constData());
        // Along its own redirect chain the hit may carry what the tracker set, as a browser would,
        // but nothing of the app's.
        for (const char *name : {"sso", "user", "seen"})
            QVERIFY2(!hops.last().cookies.contains(QLatin1String(name)), hops.last().header("Cookie").constData());
        for (const QNetworkCookie &kept : CookieStore::shared().cookies())
            QVERIFY2(kept.name() != "tracker", "the tracker's cookie was kept");
        // The app's own cookies are still there for the app's own requests.
        QCOMPARE(CookieStore::shared().cookiesForUrl(landing).size(), 3);
    }

    // Only http(s) addresses with a host are requested. Each address names the sample forum's
    // host; a web hit sent after it shows when the bad one would have arrived.
    void onlyWebAddressesAreHit_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("ftp") << QStringLiteral("ftp://%1/ok/refused-ftp").arg(kHttpHost);
        QTest::newRow("file") << QStringLiteral("file:///ok/refused-file");
        QTest::newRow("data") << QStringLiteral("data:text/plain,refused-data");
        QTest::newRow("javascript") << QStringLiteral("javascript:void(0)");
        QTest::newRow("no host") << QStringLiteral("http:///ok/refused-no-host");
        QTest::newRow("relative") << QStringLiteral("/ok/refused-relative");
    }
    void onlyWebAddressesAreHit()
    {
        QFETCH(QString, address);
        SampleForum &forum = TestEnvironment::forum();
        forum.clearLog();
        AdFeed::hit(QUrl(address));
        AdFeed::hit(httpHostUrl(QStringLiteral("/ok/after")));
        QTRY_COMPARE_WITH_TIMEOUT(forum.requestsTo(kHttpHost, QStringLiteral("/ok/after")).size(), 1, 20000);
        for (const SampleRequest &request : forum.requestLog())
            QVERIFY2(!request.path.contains(QLatin1String("refused")), qPrintable(request.host + request.path));
    }
};

MOLAN_TEST_MAIN(TestAdTrackingHits)
#include "tst_ad_tracking_hits.moc"
