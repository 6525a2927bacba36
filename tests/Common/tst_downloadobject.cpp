/*
 * Drives DownloadObject against the sample forum and checks both sides of a load: what the object
 * reports through its hooks and which requests the forum logged. A test may first set a fault on a
 * path, then starts a load, runs the event loop until a finish or failure is reported, and
 * compares the request count with the refetch rules. Cancelling tests also let the network settle
 * before they check that nothing more was reported. The forum's faults and log are shared by the
 * tests, so they are cleared before each one.
 */
#include "services/DownloadObject.h"
#include "platform/HttpRequest.h"
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"
#include "SampleForum.h"

#include <QNetworkCookie>

namespace {

// The forum's log and faults are looked up by this host name, so it has to match the host that
// forumUrl puts in its addresses.
const QString Forum = QStringLiteral("bbs.molan.test");

// A request object that records what reaches it and answers hooks as a test sets them.
class RecordingDownloadObject : public DownloadObject {
public:
    bool sdch = false;
    // No value leaves the request on the shared cookie store. A list, even an empty one, replaces
    // the store.
    std::optional<QList<QNetworkCookie>> cookies;
    HttpHeaderList presetHeaders;
    int customConfigCalls = 0;

    QStringList finishedTexts;
    QList<int> failedStatuses;
    int cancels = 0;
    int started = 0;

    bool isSetRequestAcceptEncodingSDCH() override { return sdch; }
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override { return cookies; }
    // The base class builds the request and the preset headers are added before it is handed back,
    // so they are already in place when the rest of the start code fills in its own.
    HttpRequest *requestFrom(const QUrl &url) override
    {
        HttpRequest *request = DownloadObject::requestFrom(url);
        for (const auto &header : std::as_const(presetHeaders))
            request->setRequestHeader(header.first, header.second);
        return request;
    }
    void customConfig(HttpRequest *, const HttpHeaderList &) override { ++customConfigCalls; }
    void requestStarted(HttpRequest *) override { ++started; }
    // The text is read through the object's own accessor while the finish is being reported, so
    // this also checks that the response is available at that moment.
    void requestFinished(HttpRequest *) override { finishedTexts.append(needResponseString()); }
    void requestFailed(HttpRequest *request) override { failedStatuses.append(request->responseStatusCode()); }
    // The call is counted and then passed on, because the base class still has its own work to do
    // on a cancel.
    void requestCancel(HttpRequest *request) override
    {
        ++cancels;
        DownloadObject::requestCancel(request);
    }
    // Finishes and failures both count as the end of a load, but cancels do not. Waiting for 1
    // therefore works for either outcome, and 0 means that the object stayed silent.
    int reports() const { return int(finishedTexts.size() + failedStatuses.size()); }
};

QUrl forumUrl(const QString &path)
{
    return QUrl(QStringLiteral("http://bbs.molan.test") + path);
}

// The leading dot makes the cookie valid for subdomains such as bbs.molan.test, but not for
// apps.velmora.test, where the redirect test ends up.
QNetworkCookie loginCookie()
{
    QNetworkCookie cookie("molan_auth", "s3cret");
    cookie.setDomain(QStringLiteral(".molan.test"));
    cookie.setPath(QStringLiteral("/"));
    return cookie;
}

} // namespace

class TestDownloadObject : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test function and each data row. A log entry or unused fault left from an
    // earlier one would upset the exact request counts below.
    void init()
    {
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
    }

    void pageFetchSendsAgentEncodingFormTypeAndCookiesOnlyToForumHosts()
    {
        RecordingDownloadObject object;
        object.sdch = true;
        object.cookies = QList<QNetworkCookie>{loginCookie()};
        // Without this check, an empty agent string on both sides would let the header comparison
        // below pass.
        QVERIFY(!object.currentRequestUserAgentString().isEmpty());
        // A redirect that leaves the forum's hosts must not carry the login cookie along.
        QVERIFY(object.startURLRequest(forumUrl(QStringLiteral("/fetch/away"))));
        QTRY_COMPARE(object.reports(), 1);
        QCOMPARE(object.finishedTexts.size(), 1);
        QVERIFY(object.finishedTexts.first().contains(QStringLiteral("apps.velmora.test/fetch/page")));
        // Following the redirect does not count as a second start.
        QCOMPARE(object.started, 1);

        const auto forumRequests = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/away"));
        QCOMPARE(forumRequests.size(), 1);
        const SampleRequest &sent = forumRequests.first();
        QCOMPARE(QString::fromUtf8(sent.header("User-Agent")), object.currentRequestUserAgentString());
        QCOMPARE(sent.header("Accept-Encoding"), QByteArray("sdch"));
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(sent.cookies.value(QStringLiteral("molan_auth")), QStringLiteral("s3cret"));

        const auto elsewhere = TestEnvironment::forum().requestsTo(QStringLiteral("apps.velmora.test"), QStringLiteral("/fetch/page"));
        QCOMPARE(elsewhere.size(), 1);
        // The parsed cookies and the raw header are both checked, so a Cookie header that was sent
        // but held nothing would fail as well.
        QVERIFY(elsewhere.first().cookies.isEmpty());
        QVERIFY(!elsewhere.first().hasHeader("Cookie"));
    }

    void presetHeadersStay_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("content type") << QByteArray("Content-Type") << QByteArray("text/plain");
        QTest::newRow("accept encoding") << QByteArray("Accept-Encoding") << QByteArray("gzip");
    }
    void presetHeadersStay()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        RecordingDownloadObject object;
        // With this on, the default encoding would be sdch, so the Accept-Encoding row has a real
        // conflict: the preset gzip has to win.
        object.sdch = true;
        object.presetHeaders = {{name, value}};
        QVERIFY(object.startURLRequest(forumUrl(QStringLiteral("/fetch/page"))));
        // The event loop has not run yet, so the hook must have been called during startURLRequest
        // itself, and once.
        QCOMPARE(object.customConfigCalls, 1);
        if (name == "Accept-Encoding")
            QVERIFY(object.mURLRequest()->allowCompressedResponse());
        QTRY_COMPARE(object.reports(), 1);
        const auto sent = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/page"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header(name), value);
    }

    void emptyCookieListStillKeepsTheSharedStoreOff()
    {
        // The comparison case: with no cookie answer from the hook, the request uses the shared
        // store.
        RecordingDownloadObject withStore;
        QVERIFY(withStore.startURLRequest(forumUrl(QStringLiteral("/fetch/page"))));
        QTRY_COMPARE(withStore.reports(), 1);
        QVERIFY(withStore.mURLRequest()->useCookieStore());

        RecordingDownloadObject object;
        object.cookies = QList<QNetworkCookie>();
        QVERIFY(object.startURLRequest(forumUrl(QStringLiteral("/fetch/page"))));
        QVERIFY(!object.mURLRequest()->useCookieStore());
        QTRY_COMPARE(object.reports(), 1);
    }

    // Script page: fetched again once, then handed over as it came. Cache server page: fetched
    // again at most three times in a row, then the request fails.
    void forumErrorPagesAreFetchedAgainWithinLimits_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("expectedRequests");
        QTest::addColumn<bool>("expectFinished");
        QTest::addColumn<QString>("expectedText");

        // Faults travel through the table as int and are cast back to the enum when they are set.
        const int script = int(SampleForum::Fault::ScriptPage);
        const int cache = int(SampleForum::Fault::CacheServerPage);
        const QString page = QStringLiteral("/fetch/page");
        const QString realPage = QStringLiteral("页面 bbs.molan.test/fetch/page");
        const QString scriptMark = QStringLiteral("window.setInterval");
        // The first request gets the script page and the second the real one, so two requests end
        // in a finish.
        QTest::newRow("script page once") << page << script << 1 << 2 << true << realPage;
        // The single refetch is used up by the second script page, so that page is handed over as
        // a finish and no third request is sent.
        QTest::newRow("script page twice") << page << script << 2 << 2 << true << scriptMark;
        // One request plus three refetches makes four, and the fourth gets the real page.
        QTest::newRow("cache page three times") << page << cache << 3 << 4 << true << realPage;
        // The fourth request fails the same way with no refetch left. The count is again four, but
        // the load now ends as a failure.
        QTest::newRow("cache page four times") << page << cache << 4 << 4 << false << QString();
        // A page with some of the marker texts is an ordinary page: it is fetched once and
        // delivered unchanged.
        QTest::newRow("three of the four cache texts")
            << QStringLiteral("/fetch/almost-cache-page") << int(SampleForum::Fault::None) << 0 << 1 << true
            << QStringLiteral("Morlan cache server");
        // An error status fails at once, without a refetch.
        QTest::newRow("status 404") << QStringLiteral("/fetch/gone") << int(SampleForum::Fault::None) << 0 << 1
                                    << false << QString();
    }
    void forumErrorPagesAreFetchedAgainWithinLimits()
    {
        QFETCH(QString, path);
        QFETCH(int, fault);
        QFETCH(int, times);
        QFETCH(int, expectedRequests);
        QFETCH(bool, expectFinished);
        QFETCH(QString, expectedText);

        if (times > 0)
            TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault(fault), times);
        RecordingDownloadObject object;
        QVERIFY(object.startURLRequest(forumUrl(path)));
        // Refetches after a cache server page wait for a pause first, so the row with three of
        // them gets more time than the default.
        QTRY_COMPARE_WITH_TIMEOUT(object.reports(), 1, 10000);
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), expectedRequests);
        if (expectFinished) {
            QCOMPARE(object.finishedTexts.size(), 1);
            QVERIFY2(object.finishedTexts.first().contains(expectedText), qPrintable(object.finishedTexts.first()));
        } else {
            QCOMPARE(object.failedStatuses.size(), 1);
            // The cache server page arrives with status 200, so that failure comes from the
            // content of the page, not from its status.
            QCOMPARE(object.failedStatuses.first(), path.endsWith(QStringLiteral("gone")) ? 404 : 200);
        }
        // The count is back to zero after either outcome, so a later load on the same object
        // starts with its full allowance.
        QCOMPARE(object.restartCount(), 0);
        QVERIFY(!object.isDownloading());
    }

    void refetchCountsBelongToEachRequestObject()
    {
        const QString path = QStringLiteral("/fetch/page-shared");
        // Two faults are enough for one script page per object, as both loads start before the
        // event loop runs. With a shared count, the first refetch would use up the allowance and
        // the other object would be handed the script page.
        TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault::ScriptPage, 2);
        RecordingDownloadObject first;
        RecordingDownloadObject second;
        QVERIFY(first.startURLRequest(forumUrl(path)));
        QVERIFY(second.startURLRequest(forumUrl(path)));
        QTRY_COMPARE(first.reports() + second.reports(), 2);
        QCOMPARE(first.finishedTexts.size(), 1);
        QCOMPARE(second.finishedTexts.size(), 1);
        // Each got the script page once and fetched again: both end with the real page.
        QVERIFY(first.finishedTexts.first().contains(QStringLiteral("页面")));
        QVERIFY(second.finishedTexts.first().contains(QStringLiteral("页面")));
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), 4);
    }

    void emptyUrlCancelsTheRunningRequest()
    {
        TestEnvironment::forum().setFault(Forum, QStringLiteral("/fetch/page-stalled"), SampleForum::Fault::Stall, 1);
        RecordingDownloadObject object;
        object.startUserReflushEvent();
        QVERIFY(object.startURLRequest(forumUrl(QStringLiteral("/fetch/page-stalled"))));
        // Waits until the forum has received the request, so that the cancel below hits a load
        // that is really under way and not one still queued.
        QTRY_COMPARE(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/page-stalled")).size(), 1);
        QVERIFY(object.isDownloading());

        // An empty address starts nothing and returns false, but it still cancels the running
        // load, clears the user refresh flag and drops the request, all before the call returns.
        QVERIFY(!object.startURLRequest(QUrl()));
        QCOMPARE(object.cancels, 1);
        QVERIFY(!object.userReflushEvent());
        QVERIFY(!object.isDownloading());
        QVERIFY(!object.mURLRequest());
        QVERIFY(AppNetwork::settle(&object));
        QCOMPARE(object.reports(), 0);
    }

    void replacedRequestIsNeverReported()
    {
        TestEnvironment::forum().setFault(Forum, QStringLiteral("/fetch/page-old"), SampleForum::Fault::Stall, 1);
        RecordingDownloadObject object;
        QVERIFY(object.startURLRequest(forumUrl(QStringLiteral("/fetch/page-old"))));
        QTRY_COMPARE(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/page-old")).size(), 1);
        // Starting a second load on the same object cancels the first within the call, which the
        // cancel count confirms before any reply can arrive.
        QVERIFY(object.startURLRequest(forumUrl(QStringLiteral("/fetch/page-new"))));
        QCOMPARE(object.cancels, 1);
        QTRY_COMPARE(object.reports(), 1);
        QVERIFY(AppNetwork::settle(&object));
        // Checked again after settling, because a late report from the old request would raise the
        // count to 2 only after the first check had passed.
        QCOMPARE(object.reports(), 1);
        QVERIFY(object.finishedTexts.first().contains(QStringLiteral("/fetch/page-new")));
    }

    void cacheServerRefetchPauseIsCancelledByANewLoad()
    {
        const QString path = QStringLiteral("/fetch/page-outage");
        TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault::CacheServerPage, -1);
        RecordingDownloadObject object;
        QVERIFY(object.startURLRequest(forumUrl(path)));
        QTRY_COMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), 1);
        // A restart count of 1 means that the cache page has been recognised and a refetch is due.
        // The object still counts as downloading during the pause, although the forum has seen
        // just one request.
        QTRY_VERIFY(object.restartCount() == 1);
        QVERIFY(object.isDownloading());
        // Releasing during the pause has to drop the waiting refetch as well. Otherwise the forum
        // would log a second request once the pause had passed.
        object.releaseRequest();
        QCOMPARE(object.cancels, 1);
        // Past the pause before a refetch, and whatever it could have sent has come.
        QVERIFY(PendingSteps::outlast(PageFetchPipeline::CacheServerRestartPauseMs));
        QVERIFY(AppNetwork::settle(&object));
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), 1);
        QCOMPARE(object.reports(), 0);
    }
};

MOLAN_TEST_MAIN(TestDownloadObject)
#include "tst_downloadobject.moc"
