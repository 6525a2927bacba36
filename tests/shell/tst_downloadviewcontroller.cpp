/*
 * Loads pages from the sample forum through a page screen and a request object, then checks both
 * the requests the forum logged and what the screen was told. A test sets the hook answers on its
 * RecordingScreen, and any fault on the forum, before it calls startURLRequest. It then waits
 * until reports() reaches one and reads the recorded lists and the forum's log. Cancel and release
 * tests first wait for the stalled request to appear in that log, so that they act on a load that
 * is really running. The forum and the cookie store are shared between tests, so what one leaves
 * there can reach the next.
 */
#include "platform/CookieStore.h"
#include "services/DownloadObject.h"
#include "screens/shell/DownloadViewController.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "SampleForum.h"
#include "services/Settings.h"

#include <QNetworkCookie>

#include <algorithm>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");

// The path is appended to the host as it stands, so it must begin with a slash.
QUrl forumUrl(const QString &path)
{
    return QUrl(QStringLiteral("http://bbs.molan.test") + path);
}

// A page screen that records what reaches it and answers hooks as a test sets them.
class RecordingScreen : public DownloadViewController {
public:
    bool sdch = false;
    bool post = false;
    bool loginCookies = false;
    // No value means that the screen has no cookie list of its own, which differs from an empty
    // list. It is used only while loginCookies is false.
    std::optional<QList<QNetworkCookie>> cookies;

    QStringList finishedTexts;
    QList<int> failedStatuses;
    QList<Error> failedErrors;
    // One entry for each report, taken inside the callback. The flag is already down once the load
    // is over, so a look after the wait could not tell whether it had lasted until the report.
    QList<bool> refreshFlagAtReport;
    int cancels = 0;
    QList<float> progress;

    bool isSetRequestAcceptEncodingSDCH() override { return sdch; }
    void setProgress(float value) override { progress.append(value); }
    bool isPOSTRequest() override { return post; }
    std::optional<QList<QNetworkCookie>> requestUseCustomCookies() override
    {
        // The login centre's answer is passed on unchanged, including "no value", and wins over
        // the cookies field.
        if (loginCookies)
            return Settings::defaultSetting()->requestUseCustomCookies();
        return cookies;
    }
    void requestFinished(HttpRequest *) override
    {
        finishedTexts.append(needResponseString());
        refreshFlagAtReport.append(userReflushEvent());
    }
    void requestFailed(HttpRequest *request) override
    {
        failedStatuses.append(request->responseStatusCode());
        failedErrors.append(request->error());
        refreshFlagAtReport.append(userReflushEvent());
    }
    void requestCancel(HttpRequest *request) override
    {
        ++cancels;
        // The cancel is counted and then handed on, so the base class still does its own part of
        // it.
        DownloadViewController::requestCancel(request);
    }
    // Successes and failures together, without cancels. Waiting for 1 therefore ends on either
    // outcome, and a cancelled load has to leave it at 0.
    int reports() const { return int(finishedTexts.size() + failedStatuses.size()); }
};

// Only success is recorded here: after a failure the list stays empty, and a test waiting on it
// runs into its time-out.
class RecordingObject : public DownloadObject {
public:
    QStringList finishedTexts;
    void requestFinished(HttpRequest *) override { finishedTexts.append(needResponseString()); }
};

// The leading dot makes the cookie valid for every host under molan.test, so bbs.molan.test gets
// it while apps.velmora.test does not match.
QNetworkCookie forumCookie()
{
    QNetworkCookie cookie("molan_auth", "s3cret");
    cookie.setDomain(QStringLiteral(".molan.test"));
    cookie.setPath(QStringLiteral("/"));
    return cookie;
}

} // namespace

class TestDownloadViewController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so the request counts below
    // start from zero and no fault is left over from the row before.
    void init()
    {
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
    }

    void pageFetchHeadersAndCookiesOnlyOnForumHosts()
    {
        RecordingScreen screen;
        screen.sdch = true;
        screen.cookies = QList<QNetworkCookie>{forumCookie()};
        QVERIFY(screen.startURLRequest(screen.requestURLFormat(QStringLiteral("http://bbs.molan.test/fetch/away"))));
        // The request carries the address first asked for in its user info. This is read before
        // the event loop turns, so the redirect has not been followed yet.
        QCOMPARE(screen.mURLRequest()->userInfo().value(QStringLiteral("name")).toUrl(), forumUrl("/fetch/away"));
        QCOMPARE(screen.mURLRequest()->timeoutSeconds(), 60.0);
        QVERIFY(!screen.mURLRequest()->allowCompressedResponse());
        QTRY_COMPARE(screen.reports(), 1);
        QCOMPARE(screen.finishedTexts.size(), 1);

        const auto sent = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/away"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("GET"));
        QCOMPARE(QString::fromUtf8(sent.first().header("User-Agent")), screen.currentRequestUserAgentString());
        QVERIFY(sent.first().header("User-Agent").contains("Mozilla"));
        QCOMPARE(sent.first().header("Accept-Encoding"), QByteArray("sdch"));
        QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(sent.first().cookies.value(QStringLiteral("molan_auth")), QStringLiteral("s3cret"));
        // The redirect left the forum's hosts: no login cookie there.
        const auto away = TestEnvironment::forum().requestsTo(QStringLiteral("apps.velmora.test"));
        // Exactly one request shows that the redirect was followed. Without it the missing Cookie
        // header below would prove nothing.
        QCOMPARE(away.size(), 1);
        QVERIFY(!away.first().hasHeader("Cookie"));
    }

    void loginCookiesComeFromTheLoginCentre()
    {
        // Logged out, the login centre has no cookies: the screen has no list of its own, and the
        // forum's cookies in the shared store go with the request.
        QNetworkCookie visitor("molan_visitor", "v42");
        visitor.setDomain(QStringLiteral(".molan.test"));
        visitor.setPath(QStringLiteral("/"));
        CookieStore::shared().insertCookie(visitor);
        RecordingScreen screen;
        screen.loginCookies = true;
        // A precondition of the test: with a login present the hook would return a list, and the
        // shared store would not be what is tested.
        QVERIFY(!Settings::defaultSetting()->requestUseCustomCookies());
        QVERIFY(screen.startURLRequest(forumUrl(QStringLiteral("/fetch/page"))));
        // With no list from the hook, the request is left to the shared store and carries no
        // cookies of its own.
        QVERIFY(screen.mURLRequest()->useCookieStore());
        QVERIFY(screen.mURLRequest()->requestCookies().isEmpty());
        QTRY_COMPARE(screen.reports(), 1);
        const auto sent = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/page"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().cookies.value(QStringLiteral("molan_visitor")), QStringLiteral("v42"));
        // The store outlives this test, so the visitor cookie is taken out again before other
        // loads to the forum could send it.
        CookieStore::shared().deleteCookie(visitor);
    }

    void formPostRequest()
    {
        RecordingScreen screen;
        screen.post = true;
        QVERIFY(screen.startURLRequest(forumUrl(QStringLiteral("/fetch/page-form"))));
        // The sdch field is still false here, yet the form post refuses compressed answers and, as
        // checked below, sends the sdch header too.
        QVERIFY(!screen.mURLRequest()->allowCompressedResponse());
        QTRY_COMPARE(screen.reports(), 1);
        const auto sent = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/page-form"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().method, QByteArray("POST"));
        QCOMPARE(sent.first().header("X-Requested-With"), QByteArray("XMLHttpRequest"));
        QCOMPARE(sent.first().header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(sent.first().header("Referer"), QByteArray("http://bbs.molan.test/"));
        QCOMPARE(sent.first().header("Accept-Encoding"), QByteArray("sdch"));
    }

    void forumErrorPagesAreFetchedAgainWithinLimits_data()
    {
        QTest::addColumn<int>("fault");
        // How many answers in a row the forum spoils before it serves the real page.
        QTest::addColumn<int>("times");
        QTest::addColumn<int>("expectedRequests");
        QTest::addColumn<QString>("expectedText");  // null: a failure

        const int script = int(SampleForum::Fault::ScriptPage);
        const int cache = int(SampleForum::Fault::CacheServerPage);
        const QString realPage = QStringLiteral("页面 bbs.molan.test");
        // A script page is fetched again once. The second answer is a script page too and is
        // delivered as it is: 2 requests, and a finish with the script's text.
        QTest::newRow("script page twice") << script << 2 << 2 << QStringLiteral("window.setInterval");
        // A cache page is fetched again up to three times: three spoiled answers and then the real
        // page make 4 requests.
        QTest::newRow("cache page three times") << cache << 3 << 4 << realPage;
        // The fourth answer is spoiled as well and no refetch is left, so the load fails after the
        // same 4 requests. The null string marks that outcome.
        QTest::newRow("cache page four times") << cache << 4 << 4 << QString();
    }
    void forumErrorPagesAreFetchedAgainWithinLimits()
    {
        QFETCH(int, fault);
        QFETCH(int, times);
        QFETCH(int, expectedRequests);
        QFETCH(QString, expectedText);
        const QString path = QStringLiteral("/fetch/page-screen");
        TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault(fault), times);
        RecordingScreen screen;
        screen.startUserReflushEvent();
        QVERIFY(screen.startURLRequest(forumUrl(path)));
        // One report can take up to four round trips here, hence a longer wait than the macro's
        // default.
        QTRY_COMPARE_WITH_TIMEOUT(screen.reports(), 1, 10000);
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), expectedRequests);
        // The test is for null, not for empty: only the default-made QString in the data marks a
        // failure.
        if (expectedText.isNull()) {
            QCOMPARE(screen.failedStatuses.size(), 1);
            // The failure says why, so a screen never shows an empty error.
            QCOMPARE(screen.failedErrors.first().domain, HttpError::domain());
            QCOMPARE(screen.failedErrors.first().code, qint64(HttpError::UnusableAnswer));
        } else {
            QCOMPARE(screen.finishedTexts.size(), 1);
            QVERIFY2(screen.finishedTexts.first().contains(expectedText), qPrintable(screen.finishedTexts.first()));
        }
        // The user's refresh lasts through the refetches and ends with the report.
        QCOMPARE(screen.refreshFlagAtReport, QList<bool>{true});
        QVERIFY(!screen.userReflushEvent());
        // Refetches are kept apart from restarts and cancels: even after 4 requests both counts
        // stay at zero.
        QCOMPARE(screen.restartCount(), 0);
        QCOMPARE(screen.cancels, 0);
    }

    void progressReachesTheScreen()
    {
        RecordingScreen screen;
        QVERIFY(screen.startURLRequest(forumUrl(QStringLiteral("/fetch/page-progress"))));
        QTRY_COMPARE(screen.reports(), 1);
        QVERIFY(!screen.progress.isEmpty());
        QCOMPARE(screen.progress.last(), 1.0f);
        // Equal neighbours pass, so a repeated value is allowed; only a step backwards fails.
        QVERIFY(std::is_sorted(screen.progress.cbegin(), screen.progress.cend()));
    }

    void statusOutsideSuccessIsAFailure()
    {
        RecordingScreen screen;
        QVERIFY(screen.startURLRequest(forumUrl(QStringLiteral("/fetch/gone"))));
        QTRY_COMPARE(screen.reports(), 1);
        // The whole list is compared, so a second failure report would fail here as well as a
        // wrong status.
        QCOMPARE(screen.failedStatuses, QList<int>{404});
    }

    void screenAndRequestObjectCountTheirOwnRefetches()
    {
        const QString path = QStringLiteral("/fetch/page-both");
        // Two spoiled answers for two loads, expected to fall one to each. Each load then fetches
        // again once, 2 + 2 = 4 requests. With a shared refetch count, one of them would have none
        // left.
        TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault::ScriptPage, 2);
        RecordingScreen screen;
        RecordingObject object;
        QVERIFY(screen.startURLRequest(forumUrl(path)));
        QVERIFY(object.startURLRequest(forumUrl(path)));
        QTRY_COMPARE(screen.reports() + int(object.finishedTexts.size()), 2);
        // value(0) gives an empty string when the list is empty, so a load that failed shows up as
        // a failed check and not as an access out of range.
        QVERIFY(screen.finishedTexts.value(0).contains(QStringLiteral("页面")));
        QVERIFY(object.finishedTexts.value(0).contains(QStringLiteral("页面")));
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), 4);
    }

    void emptyUrlCancelsTheRunningLoad()
    {
        const QString path = QStringLiteral("/fetch/page-stalled");
        TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault::Stall, 1);
        RecordingScreen screen;
        screen.startUserReflushEvent();
        QVERIFY(screen.startURLRequest(forumUrl(path)));
        // The request has to reach the forum first; otherwise the empty address would meet a load
        // that is not under way yet.
        QTRY_COMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), 1);
        QVERIFY(screen.isDownloading());
        // An empty address starts nothing, hence false, but it still ends the running load. The
        // checks below follow without a turn of the event loop, so the cancel, the flag and the
        // request must all be settled inside this call.
        QVERIFY(!screen.startURLRequest(QUrl()));
        QCOMPARE(screen.cancels, 1);
        QVERIFY(!screen.userReflushEvent());
        QVERIFY(!screen.isDownloading());
        QVERIFY(!screen.mURLRequest());
        QVERIFY(AppNetwork::settle(&screen));
        // Counted only after settling, so that a report arriving late from the cancelled load
        // would be noticed.
        QCOMPARE(screen.reports(), 0);
    }

    void aReplacedLoadIsNeverReported()
    {
        TestEnvironment::forum().setFault(Forum, QStringLiteral("/fetch/page-slow"), SampleForum::Fault::Stall, 1);
        RecordingScreen screen;
        QVERIFY(screen.startURLRequest(forumUrl(QStringLiteral("/fetch/page-slow"))));
        QTRY_COMPARE(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/fetch/page-slow")).size(), 1);
        QVERIFY(screen.startURLRequest(forumUrl(QStringLiteral("/fetch/page-next"))));
        // Read straight after the second start: the old load is cancelled inside that call, not at
        // some later turn.
        QCOMPARE(screen.cancels, 1);
        QTRY_COMPARE(screen.reports(), 1);
        QVERIFY(AppNetwork::settle(&screen));
        // Counted again after settling: the first wait ends at the first report and would miss a
        // late one from the replaced load.
        QCOMPARE(screen.reports(), 1);
        QVERIFY(screen.finishedTexts.first().contains(QStringLiteral("/fetch/page-next")));
    }

    void aReleasedScreenHearsNothing()
    {
        const QString path = QStringLiteral("/fetch/page-released");
        TestEnvironment::forum().setFault(Forum, path, SampleForum::Fault::Stall, 1);
        auto *screen = new RecordingScreen;
        QVERIFY(screen->startURLRequest(forumUrl(path)));
        QTRY_COMPARE(TestEnvironment::forum().requestsTo(Forum, path).size(), 1);
        // QPointer turns null when the request is destroyed, so it can be watched after the screen
        // is gone. The wait below allows the destruction to come at a later turn.
        QPointer<HttpRequest> request = screen->mURLRequest();
        delete screen;
        QTRY_VERIFY(!request);
    }
};

MOLAN_TEST_MAIN(TestDownloadViewController)
#include "tst_downloadviewcontroller.moc"
