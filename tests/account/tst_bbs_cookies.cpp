/*
 * Checks the rules by which BBSCookies merges, looks up, archives and edits its cookie list, and
 * how it exchanges cookies with the shared CookieStore. Cookies enter a list in two ways:
 * addObject appends them as they are, while addSessionCookie and addSessionCookies merge them with
 * what is stored. The helpers build cookies with expiry dates relative to one fixed moment and
 * reduce a list to short texts, so that order and duplicates show in a comparison. The lists are
 * local to each test, but the bridge test also writes to the process-wide store and clears its
 * address again at the end.
 */
#include "services/BBSCookies.h"
#include "platform/CookieStore.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "MolanTest.h"
#include "platform/PropertyList.h"

#include <QDateTime>

namespace {

// The moment every expiry date of the fixtures counts from, in whole seconds, read once: two
// cookies made "an hour from now" expire at the same time however far apart they are made.
const QDateTime &fixtureNow()
{
    // The moment is fixed at the first call, not at the start of each test. A cookie made with 60
    // seconds is therefore unexpired only during the first minute after that call.
    static const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    return now;
}

QNetworkCookie cookie(const QByteArray &name, const QByteArray &value, const QString &domain = QStringLiteral(".molan.test"),
                      int expiresInSeconds = 0, const QString &path = QStringLiteral("/"))
{
    QNetworkCookie c(name, value);
    c.setDomain(domain);
    c.setPath(path);
    // Zero leaves the date unset, which makes a QNetworkCookie a session cookie. A negative number
    // gives a cookie that has already expired.
    if (expiresInSeconds != 0)
        c.setExpirationDate(fixtureNow().addSecs(expiresInSeconds));
    return c;
}

// "name=value" of each cookie, in list order.
QStringList pairs(const BBSCookies &cookies)
{
    QStringList out;
    for (const QNetworkCookie &c : cookies.cookieList())
        out << QString::fromUtf8(c.name() + '=' + c.value());
    return out;
}

// An archive of a BBSCookies whose "_mCookies" key holds `value` (nothing when invalid).
QByteArray archiveWithKey(const QVariant &value)
{
    // The class name and the envelope stay well formed, so the value under the one key is the only
    // thing a damaged-archive row changes.
    QVariantMap object{{QStringLiteral("$class"), QStringLiteral("BBSCookies")}};
    if (value.isValid())
        object.insert(QStringLiteral("_mCookies"), value);
    const QVariantMap root{{QStringLiteral("$archiver"), QStringLiteral("KeyedArchiver")},
                           {QStringLiteral("$version"), 1},
                           {QStringLiteral("$root"), object}};
    return PropertyList::toXml(root);
}

} // namespace

class TestBBSCookies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void merge_data()
    {
        // The stored list, what comes in, and the list afterwards.
        QTest::addColumn<QList<QNetworkCookie>>("stored");
        QTest::addColumn<QList<QNetworkCookie>>("incoming");
        QTest::addColumn<QStringList>("expected");

        const QNetworkCookie a1 = cookie("a", "1", QStringLiteral(".molan.test"), 3600);
        const QNetworkCookie b = cookie("b", "b");
        QTest::newRow("equal date keeps the stored one") << QList{a1, b} << QList{cookie("a", "2", QStringLiteral(".molan.test"), 3600)}
                                                         << QStringList{"a=1", "b=b"};
        QTest::newRow("earlier date keeps the stored one") << QList{a1, b} << QList{cookie("a", "2", QStringLiteral(".molan.test"), 60)}
                                                           << QStringList{"a=1", "b=b"};
        // A replacement is not made in place: the stored cookie is removed and the new one
        // appended, so a, b becomes b, a.
        QTest::newRow("later date replaces and moves last") << QList{a1, b} << QList{cookie("a", "2", QStringLiteral(".molan.test"), 7200)}
                                                            << QStringList{"b=b", "a=2"};
        // Dates are compared only when both cookies have one. A session cookie replaces a dated
        // one, and the next row shows a dated cookie replacing a session cookie.
        QTest::newRow("session cookie replaces") << QList{a1, b} << QList{cookie("a", "s")} << QStringList{"b=b", "a=s"};
        QTest::newRow("replaces a stored session cookie") << QList{b, a1} << QList{cookie("b", "2", QStringLiteral(".molan.test"), 60)}
                                                          << QStringList{"a=1", "b=2"};
        // Both stored copies of a must go, not just the first match; b, which has another name,
        // stays.
        QTest::newRow("deleted removes every same cookie") << QList{a1, b, cookie("a", "x", QStringLiteral(".molan.test"), 60)}
                                                           << QList{cookie("a", "deleted", QStringLiteral(".molan.test"), -60)}
                                                           << QStringList{"b=b"};
        // This cookie has no expiry date, so its value alone marks it as a deletion. It must not
        // be appended as a new cookie.
        QTest::newRow("deleted without match changes nothing") << QList{b} << QList{cookie("a", "deleted")} << QStringList{"b=b"};
        QTest::newRow("expired is ignored") << QList{a1} << QList{cookie("c", "1", QStringLiteral(".molan.test"), -60)}
                                            << QStringList{"a=1"};
        // Name, domain and path together decide whether two cookies are the same. This row and the
        // next two vary one of them each, and both cookies stay.
        QTest::newRow("one name on two domains both kept") << QList{a1} << QList{cookie("a", "other", QStringLiteral("passport.molan.test"))}
                                                           << QStringList{"a=1", "a=other"};
        QTest::newRow("another path is another cookie") << QList{a1} << QList{cookie("a", "p", QStringLiteral(".molan.test"), 0, QStringLiteral("/x"))}
                                                        << QStringList{"a=1", "a=p"};
        QTest::newRow("names compare by case") << QList{a1} << QList{cookie("A", "up")} << QStringList{"a=1", "A=up"};
    }
    void merge()
    {
        QFETCH(QList<QNetworkCookie>, stored);
        QFETCH(QList<QNetworkCookie>, incoming);
        QFETCH(QStringList, expected);
        BBSCookies cookies;
        // The stored list is filled without merging, since merging would alter the fixture: in the
        // deletion row the second a expires earlier (60 against 3600 seconds) and would be dropped
        // before the test began.
        for (const QNetworkCookie &c : stored)
            cookies.addObject(c);
        cookies.addSessionCookies(incoming);
        QCOMPARE(pairs(cookies), expected);
    }

    void changedFlag()
    {
        BBSCookies cookies;
        QVERIFY(!cookies.cookiesChanged());
        cookies.addSessionCookie(cookie("a", "1"));
        QVERIFY2(!cookies.cookiesChanged(), "appending a cookie that matches nothing is no change");
        // The second a matches the first and replaces it, both being session cookies; this
        // replacement is what sets the flag.
        cookies.addSessionCookie(cookie("a", "2"));
        QVERIFY(cookies.cookiesChanged());
    }

    void readingAnEmptyList()
    {
        BBSCookies cookies;
        QVERIFY(!cookies.sessionCookies().has_value());
        QCOMPARE(cookies.count(), 0);
        QVERIFY(cookies.getZPCookies().isEmpty());
        QVERIFY(!cookies.cookieForName(QStringLiteral("a")).has_value());
        cookies.addSessionCookie(cookie("a", "first", QStringLiteral(".molan.test")));
        cookies.addSessionCookie(cookie("a", "second", QStringLiteral("bbs.molan.test")));
        // Lookup by name ignores the domain and returns the first match in list order. A null name
        // finds nothing.
        QCOMPARE(cookies.cookieForName(QStringLiteral("a"))->value(), QByteArray("first"));
        QVERIFY(!cookies.cookieForName(QString()).has_value());
    }

    void archiveRoundTripDropsExpired()
    {
        // Written as stored: a duplicate stays, an expired cookie (put in without merging) goes.
        auto cookies = std::make_shared<BBSCookies>();
        cookies->addObject(cookie("keep", "1", QStringLiteral(".molan.test"), 3600));
        cookies->addObject(cookie("old", "1", QStringLiteral(".molan.test"), -3600));
        cookies->addObject(cookie("keep", "2", QStringLiteral(".molan.test"), 3600));
        // This cookie differs from the defaults in domain, path and both flags and has no date, so
        // a field lost in the archive shows up in the checks below.
        QNetworkCookie secure = cookie("s", "v", QStringLiteral("passport.molan.test"), 0, QStringLiteral("/login"));
        secure.setSecure(true);
        secure.setHttpOnly(true);
        cookies->addObject(secure);
        QString error;
        const QByteArray data = KeyedArchiver::archivedData(cookies, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const auto back = KeyedUnarchiver::unarchiveObject<BBSCookies>(data, &error);
        QVERIFY2(back, qPrintable(error));
        // Order survives along with the duplicate: three of the four cookies return, without the
        // expired one.
        QCOMPARE(pairs(*back), (QStringList{"keep=1", "keep=2", "s=v"}));
        const QNetworkCookie s = back->cookieList().last();
        QCOMPARE(s.domain(), QStringLiteral("passport.molan.test"));
        QCOMPARE(s.path(), QStringLiteral("/login"));
        QVERIFY(s.isSecure() && s.isHttpOnly() && s.isSessionCookie());
        QCOMPARE(back->cookieList().first().expirationDate(), cookies->cookieList().first().expirationDate());
    }

    void damagedArchivesLoadEmpty_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("no key") << QVariant();
        QTest::newRow("a text") << QVariant(QStringLiteral("cookies"));
        QTest::newRow("data that is no archive") << QVariant(QByteArray("not an archive"));
        // This value is a readable archive, but of the wrong type, so decoding succeeds and the
        // type check has to turn it down.
        QTest::newRow("an archive of a dictionary") << QVariant(KeyedArchiver::archivedData(QVariant(QVariantMap{{"a", 1}})));
    }
    void damagedArchivesLoadEmpty()
    {
        QFETCH(QVariant, value);
        QString error;
        const auto back = KeyedUnarchiver::unarchiveObject<BBSCookies>(archiveWithKey(value), &error);
        // Bad cookie data must not make the whole object fail to load: an object still comes back,
        // with an empty list.
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->count(), 0);
    }

    void descriptionHoldsNoValues()
    {
        BBSCookies cookies;
        cookies.addSessionCookie(cookie("sso", "secret-token-value", QStringLiteral(".molan.test"), 3600));
        // The description names the cookie and its domain but leaves out the value, so printing it
        // does not reveal a login.
        const QString text = cookies.description();
        QVERIFY(text.contains(QStringLiteral("sso")));
        QVERIFY(text.contains(QStringLiteral(".molan.test")));
        QVERIFY(!text.contains(QStringLiteral("secret-token-value")));
    }

    void expiryChangesAndDomainCopies()
    {
        BBSCookies cookies;
        cookies.addSessionCookie(cookie("a", "1", QStringLiteral(".molan.test"), 3600));
        cookies.addSessionCookie(cookie("b", "1"));
        // A changed date moves the cookie to the end of the list, as a merge does. A date in the
        // past, set further down, removes it.
        cookies.modifyCookieExpiresDateTo(QStringLiteral("a"), QDateTime::currentDateTimeUtc().addDays(2));
        QCOMPARE(pairs(cookies), (QStringList{"b=1", "a=1"}));
        QVERIFY(cookies.cookieForName(QStringLiteral("a"))->expirationDate() > QDateTime::currentDateTimeUtc().addDays(1));
        cookies.modifyCookieExpiresDateTo(QStringLiteral("a"), QDateTime::currentDateTimeUtc().addDays(-1));
        QCOMPARE(pairs(cookies), QStringList{"b=1"});

        // The function returns changed copies; the list passed in keeps its old domain, which the
        // last check confirms.
        const auto moved = BBSCookies::modifyCookieDomain(cookies.cookieList(), QStringLiteral(".other.test"));
        QCOMPARE(moved.first().domain(), QStringLiteral(".other.test"));
        QCOMPARE(cookies.cookieList().first().domain(), QStringLiteral(".molan.test"));
    }

    void bridgeToTheSharedStore()
    {
        const QUrl url(QStringLiteral("http://bridge.molan.test/"));
        // The shared store outlives this test, so the cookie gets a host of its own. A cookie left
        // there for .molan.test would, by the usual domain rules, match this host too and break
        // the exact comparison below.
        CookieStore::shared().setCookiesFromUrl({cookie("shared", "1", QStringLiteral("bridge.molan.test"))}, url);
        BBSCookies cookies;
        cookies.loadPersistenceCookieAtURL(url.toString());
        QCOMPARE(pairs(cookies), QStringList{"shared=1"});
        BBSCookies::clearPersistenceCookieAtUrl(url.toString());
        QVERIFY(BBSCookies::persistenceCookieAtURL(url.toString()).isEmpty());
    }
};

MOLAN_TEST_MAIN(TestBBSCookies)
#include "tst_bbs_cookies.moc"
