// The hidden page visit against the sample forum's root page.
#include "services/BBSSimulate.h"
#include "platform/CookieStore.h"
#include "MolanTest.h"
#include "PendingSteps.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"

namespace {

// What one visit handed back, filled in by recorder(). calls counts the deliveries, so a second
// one would show, and cookies keeps "no value" (a failed load) apart from a list that is merely
// empty.
struct Outcome {
    int calls = 0;
    std::optional<QList<QNetworkCookie>> cookies;
};

// The leading dot lets the cookie apply to every host under molan.test. No expiry date is set, so
// it is a session cookie.
QNetworkCookie cookie(const QByteArray &name, const QByteArray &value)
{
    QNetworkCookie c(name, value);
    c.setDomain(QStringLiteral(".molan.test"));
    c.setPath(QStringLiteral("/"));
    return c;
}

// Sorted, so a comparison does not depend on the order the cookies arrived in. A missing list and
// an empty one both give no names; a test that must tell them apart asks has_value() first.
QStringList names(const std::optional<QList<QNetworkCookie>> &cookies)
{
    QStringList out;
    for (const QNetworkCookie &c : cookies.value_or(QList<QNetworkCookie>()))
        out << QString::fromUtf8(c.name());
    out.sort();
    return out;
}

// The block keeps a reference to outcome, so outcome has to stay alive until the visit has
// delivered, been replaced or been cancelled.
BBSSimulate::ResultBlock recorder(Outcome &outcome)
{
    return [&outcome](const std::optional<QList<QNetworkCookie>> &cookies) {
        ++outcome.calls;
        outcome.cookies = cookies;
    };
}

// Answers true for an address that may load. The address is noted before the decision, so a test
// can tell a refused address from one that never came up. The match is case-sensitive: "top.GIF"
// is refused, "top.gif" would load.
bool refuseLikeTheForum(const QUrl &url, QStringList *asked)
{
    asked->append(url.toString());
    const QString text = url.toString();
    return !text.endsWith(QStringLiteral(".GIF")) && !text.contains(QStringLiteral("com/logo/"));
}

} // namespace

class TestBBSSimulate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // The request counts below rely on each test starting with an empty log.
    void init() { TestEnvironment::forum().clearLog(); }

    void headerAndScriptCookiesComeBackOnce()
    {
        SampleForum &forum = TestEnvironment::forum();
        Outcome outcome;
        QStringList asked;
        // Already in the app's store: neither sent along nor handed back, and left where it is.
        CookieStore::shared().setCookiesFromUrl({cookie("app_only", "1")}, QUrl(QStringLiteral("http://bbs.molan.test/")));

        BBSSimulate::shareSimuate()->simulateRequst(
            QStringLiteral("http://bbs.molan.test/?mark=first"), QList<QNetworkCookie>{cookie("sso", "login"), cookie("user", "w=a&id=7")},
            QStringLiteral("MolanTestAgent/1.0"), [&asked](const QUrl &url) { return refuseLikeTheForum(url, &asked); },
            recorder(outcome));
        // The start returns while the visit is still under way; ready() turns true again by the
        // time the cookies are delivered.
        QVERIFY(!BBSSimulate::shareSimuate()->ready());
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 30000);
        QVERIFY(BBSSimulate::shareSimuate()->ready());
        QVERIFY(outcome.cookies.has_value());
        // Besides app_only, the two cookies sent along (sso and user) are missing here: only what
        // the visit gained comes back. The vk_ name ends in the address's mark, so "mark=first"
        // gives vk_first, and the later tests use this to tell visits apart.
        QCOMPARE(names(outcome.cookies), (QStringList{"_guid_bbs", "_visit_frame", "ml_msg", "vk_first", "wl_user"}));

        const auto pages = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QCOMPARE(pages.size(), 1);
        // The given cookies go out in list order, and the "=" and "&" inside a value are sent
        // unescaped.
        QCOMPARE(pages.first().header("Cookie"), QByteArray("sso=login; user=w=a&id=7"));
        QCOMPARE(pages.first().header("User-Agent"), QByteArray("MolanTestAgent/1.0"));
        // Refused frames were asked about and never requested; the page's own frame loaded.
        QVERIFY(asked.contains(QStringLiteral("http://img.molan.test/pic/top.GIF")));
        QVERIFY(forum.requestsTo(QStringLiteral("img.molan.test")).isEmpty());
        QVERIFY(forum.requestsTo(QStringLiteral("www.molan.test")).isEmpty());
        QCOMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/frame_ad.html")).size(), 1);

        // Every step the visit put off (the cookies' own while among them) has run.
        QVERIFY(PendingSteps::settle(BBSSimulate::shareSimuate()));
        QCOMPARE(outcome.calls, 1);
        // The one cookie is app_only: the five the visit gained did not spill into the app's
        // store.
        QCOMPARE(CookieStore::shared().cookiesForUrl(QUrl(QStringLiteral("http://bbs.molan.test/"))).size(), 1);
    }

    void aLaterVisitStartsClean()
    {
        SampleForum &forum = TestEnvironment::forum();
        Outcome first;
        Outcome second;
        BBSSimulate::shareSimuate()->simulateRequst(QStringLiteral("http://bbs.molan.test/?mark=one"), QList<QNetworkCookie>{cookie("sso", "x")},
                                                    QString(), nullptr, recorder(first));
        QTRY_COMPARE_WITH_TIMEOUT(first.calls, 1, 30000);
        QVERIFY(names(first.cookies).contains(QStringLiteral("vk_one")));

        // Drops the first visit's page request, so the count below covers the second visit alone.
        forum.clearLog();
        BBSSimulate::shareSimuate()->simulateRequst(QStringLiteral("http://bbs.molan.test/?mark=two"), QList<QNetworkCookie>(), QString(), nullptr,
                                                    recorder(second));
        QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, 30000);
        QVERIFY(names(second.cookies).contains(QStringLiteral("vk_two")));
        QVERIFY(!names(second.cookies).contains(QStringLiteral("vk_one")));
        const auto pages = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QCOMPARE(pages.size(), 1);
        // Neither the sso cookie given to the first visit nor the ones its page set may travel
        // with the second, which was given none.
        QVERIFY2(!pages.first().hasHeader("Cookie"), pages.first().header("Cookie").constData());
    }

    void aSecondStartCancelsTheFirst()
    {
        SampleForum &forum = TestEnvironment::forum();
        // The stalled page keeps the first visit unanswered while the second one starts.
        forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/"), SampleForum::Fault::Stall, 1);
        Outcome first;
        Outcome second;
        BBSSimulate::shareSimuate()->simulateRequst(QStringLiteral("http://bbs.molan.test/?mark=slow"), std::nullopt, QString(), nullptr,
                                                    recorder(first));
        // Waiting for the request to arrive makes sure the second start interrupts a load in
        // progress, not one that has yet to begin.
        QTRY_VERIFY_WITH_TIMEOUT(!forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/")).isEmpty(), 30000);
        BBSSimulate::shareSimuate()->simulateRequst(QStringLiteral("http://bbs.molan.test/?mark=fast"), std::nullopt, QString(), nullptr,
                                                    recorder(second));
        QTRY_COMPARE_WITH_TIMEOUT(second.calls, 1, 30000);
        QVERIFY(names(second.cookies).contains(QStringLiteral("vk_fast")));
        QVERIFY(PendingSteps::settle(BBSSimulate::shareSimuate()));
        // The replaced visit is not told at all, not even with an empty optional as a failed load
        // is.
        QCOMPARE(first.calls, 0);
        forum.clearFaults();
    }

    void aFailedLoadAnswersNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("connection dropped") << QStringLiteral("http://bbs.molan.test/?mark=drop") << true;
        // Here the address itself is unusable, so nothing reaches the forum; the caller must still
        // get its one answer.
        QTest::newRow("no request can be made") << QStringLiteral("not an address") << false;
    }
    void aFailedLoadAnswersNothing()
    {
        QFETCH(QString, address);
        QFETCH(bool, dropped);
        SampleForum &forum = TestEnvironment::forum();
        if (dropped)
            forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/"), SampleForum::Fault::Drop);
        Outcome outcome;
        BBSSimulate::shareSimuate()->simulateRequst(address, std::nullopt, QString(), nullptr, recorder(outcome));
        QTRY_COMPARE_WITH_TIMEOUT(outcome.calls, 1, 30000);
        QVERIFY(!outcome.cookies.has_value());
        QVERIFY(BBSSimulate::shareSimuate()->ready());
        forum.clearFaults();
    }

    void cancelDeliversNothing()
    {
        Outcome outcome;
        BBSSimulate::shareSimuate()->simulateRequst(QStringLiteral("http://bbs.molan.test/?mark=cancelled"), std::nullopt, QString(), nullptr,
                                                    recorder(outcome));
        // Comes straight after the start, before the event loop has had a turn.
        BBSSimulate::shareSimuate()->cancel();
        // A count of zero proves something only once the steps the visit put off have had their
        // chance to run.
        QVERIFY(PendingSteps::settle(BBSSimulate::shareSimuate()));
        QCOMPARE(outcome.calls, 0);
    }
};

MOLAN_TEST_MAIN(TestBBSSimulate)
#include "tst_bbs_simulate.moc"
