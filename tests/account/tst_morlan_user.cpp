// The forum's user class against the sample forum's passport.
#include "services/BBSCookies.h"
#include "services/BBSSimulate.h"
#include "services/BBSUserRunThreads.h"
#include "services/CaptchaPresenter.h"
#include "platform/CookieStore.h"
#include "MolanTest.h"
#include "platform/RunLoopWait.h"
#include "SampleCaptcha.h"
#include "SampleForum.h"
#include "screens/account/VLAscCaptchaPanel.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "screens/account/VLAscView.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "services/morlanBBSUser.h"
#include "platform/IcuRegex.h"

#include <QThread>

namespace {

// Collects what a login reports through its callback. The calls member is a counter rather than a
// flag, so a login that has reported twice by the time it is polled gives 2 and fails the
// comparison with 1.
struct Finished {
    QObject caller;  // what the login reports to
    int calls = 0;
    QString message;
    Error error;
};

// The returned block keeps a reference to the given Finished, which must therefore outlive the
// login. The tests meet this by waiting for calls to reach 1 before they go on. The user argument
// is ignored because each test holds its own pointer.
BBSUser::LoginFinishedBlock into(Finished &finished)
{
    return [&finished](const std::shared_ptr<BBSUser> &, const QString &message, const Error &error) {
        ++finished.calls;
        finished.message = message;
        finished.error = error;
    };
}

// Cuts a Cookie header such as "b=2; a=1" into its names and sorts them, here to a, b, so
// comparisons don't depend on the order in which the cookies were sent.
QStringList cookieNames(const QByteArray &header)
{
    QStringList names;
    for (const QByteArray &pair : header.split(';')) {
        const QByteArray name = pair.trimmed().split('=').first();
        // An absent header still splits into one empty piece. Without this check it would give a
        // list with one empty name instead of an empty list.
        if (!name.isEmpty())
            names << QString::fromUtf8(name);
    }
    names.sort();
    return names;
}

// The leading dot in the domain lets the cookie match the subdomains too, such as bbs.molan.test.
// No expiry is set, so it is a session cookie.
QNetworkCookie cookie(const QByteArray &name, const QByteArray &value = "v")
{
    QNetworkCookie c(name, value);
    c.setDomain(QStringLiteral(".molan.test"));
    c.setPath(QStringLiteral("/"));
    return c;
}

// Lists the names in the jar's own order, unsorted, so callers also check that order. A null jar
// and an empty one both give an empty list.
QStringList names(const std::shared_ptr<BBSCookies> &cookies)
{
    QStringList out;
    if (cookies) {
        for (const QNetworkCookie &c : cookies->cookieList())
            out << QString::fromUtf8(c.name());
    }
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot named with _data fills the table for the
// slot of the same name. Each row runs as its own test, with init() before it and cleanup() after
// it.
class TestMorlanUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The captcha presenter is put in place before the tests run, because codePath() looks for its
    // panel when a login asks for a code.
    void initTestCase()
    {
        TestEnvironment::forum();
        CaptchaPresenter::setShared(&VLAscCaptchaPresenter::shared());
    }
    // The forum's log, its faults and the cookie store are shared by all tests. Left uncleared,
    // requests from an earlier test or row would upset checks such as "one post to /login".
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
        CookieStore::shared().clear();
    }
    // Waits for the users' run threads to end, so a login or check still at work can't reach into
    // the next test. A thread that doesn't stop within the limit fails the test.
    void cleanup() { QVERIFY(BBSUserRunThreads::shared().stopAll(15000)); }

    // Follows one successful login from end to end: the form post, the sign-on redirect, the
    // visits that plant cookies on the four domains, and last what the user object keeps of it
    // all.
    void loginExchangeAndPlanting()
    {
        SampleForum &forum = TestEnvironment::forum();
        auto user = std::make_shared<morlanBBSUser>();
        Finished finished;
        Error error;
        QVERIFY(user->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, &finished.caller, into(finished)));
        // A true result from startLoginUser() means no more than that the login has begun. The
        // macro keeps the event loop turning while it polls, so the callback can arrive.
        QTRY_COMPARE_WITH_TIMEOUT(finished.calls, 1, 30000);
        QVERIFY2(user->logined(), qPrintable(finished.message));

        const auto posts = forum.requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login"));
        QCOMPARE(posts.size(), 1);
        const SampleRequest &post = posts.first();
        QCOMPARE(post.method, QByteArray("POST"));
        // The body is compared byte for byte, so the order of the fields counts as well. There is
        // no vc field, since this account isn't asked for a code; codePath() covers the post that
        // has one.
        QCOMPARE(post.body, QByteArray("vwriter=plain&vpassword=pass1234&rmflag=1"));
        QCOMPARE(post.header("Referer"), QByteArray("http://passport.molan.test/login.jsp"));
        QCOMPARE(post.header("Origin"), QByteArray("http://passport.molan.test"));
        QCOMPARE(post.header("Accept-Encoding"), QByteArray("sdch"));
        QVERIFY(post.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        QCOMPARE(post.header("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());

        // R, then the four planting visits in order, each carrying only its own domain's cookies.
        QStringList order;
        QList<SampleRequest> visits;
        for (const SampleRequest &r : forum.requestLog()) {
            // Both lists grow together, so an index means the same request in each, and the log's
            // order is kept.
            if (r.path == QLatin1String("/sso/go") || r.path == QLatin1String("/online/domain.jsp")) {
                order << r.host + r.path;
                visits << r;
            }
        }
        // This comparison also fixes the number of visits at five, which the visits.at() calls
        // below rely on.
        QCOMPARE(order, (QStringList{"passport.molan.test/sso/go", "passport.molan.test/online/domain.jsp",
                                     "passport.lanmo.test/online/domain.jsp", "passport.moyun.test/online/domain.jsp",
                                     "passport.qinglan.test/online/domain.jsp"}));
        // The first visit goes out with three cookies and the next one with sso_trace as well, so
        // a cookie gained between the two visits must already be in use for the second.
        QCOMPARE(cookieNames(visits.at(0).header("Cookie")), (QStringList{"sso", "temp", "user"}));
        QCOMPARE(cookieNames(visits.at(1).header("Cookie")), (QStringList{"sso", "sso_trace", "temp", "user"}));
        // Visits 2 to 4 go to hosts outside molan.test. They must have no Cookie header at all,
        // not merely an empty one.
        for (int i = 2; i < 5; ++i)
            QVERIFY2(!visits.at(i).hasHeader("Cookie"), visits.at(i).header("Cookie").constData());
        // The plus sign has to survive the trip. The value T+1 is written as T%2B1 in the address,
        // as the Referer below shows, because a bare plus in a query can be read back as a space.
        QCOMPARE(visits.at(1).queryValue(QStringLiteral("t")), QStringLiteral("T+1"));
        QCOMPARE(visits.at(1).queryValue(QStringLiteral("c")), QStringLiteral("C1"));
        QCOMPARE(visits.at(1).queryValue(QStringLiteral("k")), QStringLiteral("K1"));
        QCOMPARE(visits.at(2).queryValue(QStringLiteral("domain")), QStringLiteral(".lanmo.test"));
        QCOMPARE(visits.at(1).header("Referer"), QByteArray("http://passport.molan.test/sso/go?dest=http%3A%2F%2Fbbs.molan.test%2F&t=T%2B1&c=C1&k=K1"));

        QCOMPARE(user->mLoginInfo().value(QStringLiteral("idWriter")).toString(), QStringLiteral("9527"));
        // Key holds the same K1 that went out as the k parameter of the visits.
        QCOMPARE(user->mLoginInfo().value(QStringLiteral("Key")).toString(), QStringLiteral("K1"));
        QCOMPARE(user->mLoginInfo().value(QStringLiteral("user")).toString(), QStringLiteral("plain"));
        // The sister sites' cookies are kept but never go to the forum.
        QVERIFY(user->cookies()->count() >= 6);
        // requestCookies() may hand over cookies of several domains, so they are narrowed by
        // address first, and each one left must then have a domain that covers the forum's host.
        const QList<QNetworkCookie> toForum = CookieStore::matching(user->requestCookies(), QUrl(QStringLiteral("http://bbs.molan.test/")));
        for (const QNetworkCookie &c : toForum)
            QVERIFY2(CookieStore::domainMatches(QStringLiteral("bbs.molan.test"), c.domain()), qPrintable(c.domain()));
    }

    // The code column is read for refused logins and the id column for successful ones, so the
    // unused one is filled with 0 or an empty text.
    void outcomes_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("logined");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("id");
        QTest::newRow("day limit") << "limited" << "pass1234" << false << 2 << "超过当天登陆次数" << "";
        QTest::newRow("wrong password") << "plain" << "wrong-one" << false << 0 << "密码错误" << "";
        QTest::newRow("sso without k") << "nok" << "pass1234" << false << 0 << "未知错误" << "";
        QTest::newRow("redirect outside the passport") << "foreign" << "pass1234" << false << 0 << "未知错误" << "";
        QTest::newRow("head scripts alone") << "headonly" << "pass1234" << true << 0 << "" << "3003";
    }
    // A refused login must report the user class's error domain with the row's code and leave no
    // cookies behind. A successful one must have filled the login info.
    void outcomes()
    {
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, logined);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, id);
        auto user = std::make_shared<morlanBBSUser>();
        Finished finished;
        Error error;
        // Starting succeeds even in the rows that end in a refusal. The refusal comes later,
        // through the callback.
        QVERIFY(user->startLoginUser(account, password, &error, &finished.caller, into(finished)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.calls, 1, 30000);
        QCOMPARE(user->logined(), logined);
        QCOMPARE(finished.message, message.isEmpty() ? QString() : message);
        if (!logined) {
            QCOMPARE(finished.error.domain, BBSUser::errorDomain());
            QCOMPARE(finished.error.code, qint64(code));
            QCOMPARE(user->cookies()->count(), 0);
        } else {
            QCOMPARE(user->mLoginInfo().value(QStringLiteral("idWriter")).toString(), id);
            QCOMPARE(user->mLoginInfo().value(QStringLiteral("Key")).toString(), QStringLiteral("K3"));
            QCOMPARE(user->mLoginInfo().value(QStringLiteral("lv")).toString(), QStringLiteral("9"));
            // The script's expiry is replaced by 30 days from now.
            const auto user3003 = user->cookies()->cookieForName(QStringLiteral("user"));
            // A limit of 29 days leaves a day of slack below the expected 30. The pointer is
            // tested first, so a missing cookie fails the check instead of crashing it.
            QVERIFY(user3003 && user3003->expirationDate() > QDateTime::currentDateTimeUtc().addDays(29));
        }
        // Checked in every row, though it matters most for the "foreign" account: no request at
        // all may have reached this host.
        QVERIFY(TestEnvironment::forum().requestsTo(QStringLiteral("evil.example.test")).isEmpty());
    }

    void codePath_data()
    {
        QTest::addColumn<bool>("typeCode");
        QTest::newRow("code typed") << true;
        QTest::newRow("panel closed") << false;
    }
    // Here the login stops halfway to show a code panel and finishes once the panel is answered or
    // closed. With a code typed there are two posts to /login, the first without vc and the second
    // with it; with the panel closed there is just the first.
    void codePath()
    {
        QFETCH(bool, typeCode);
        QWidget window;
        window.resize(700, 500);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        SampleForum &forum = TestEnvironment::forum();
        auto user = std::make_shared<morlanBBSUser>();
        Finished finished;
        Error error;
        QVERIFY(user->startLoginUser(QStringLiteral("coded"), QStringLiteral("pass1234"), &error, &finished.caller, into(finished)));
        // The panel is awaited before its picture, because topView() is of use only once the panel
        // is up. The code is read after the picture has loaded, so that it belongs to the picture
        // on show.
        QTRY_VERIFY_WITH_TIMEOUT(user->valideCodeShow(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!VLAscCaptchaPanel::viewOf(user->topView())->mImageLabel()->pixmap().isNull(), 30000);
        QVERIFY(user->latestVCCookies().has_value());
        if (typeCode) {
            VLAscCaptchaPanel::viewOf(user->topView())->mTextField()->setText(SampleCaptcha::latestCode());
            QTest::keyClick(VLAscCaptchaPanel::viewOf(user->topView())->mTextField(), Qt::Key_Return);
        } else {
            QTest::keyClick(VLAscCaptchaPanel::viewOf(user->topView())->mTextField(), Qt::Key_Escape);
        }
        QTRY_COMPARE_WITH_TIMEOUT(finished.calls, 1, 30000);
        const auto posts = forum.requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login"));
        if (typeCode) {
            QVERIFY2(user->logined(), qPrintable(finished.message));
            QCOMPARE(posts.size(), 2);
            QCOMPARE(posts.last().formFields().value(QStringLiteral("vc")), SampleCaptcha::latestCode());
            // The second post repeats the same three fields in the same order and adds vc after
            // them.
            QVERIFY(posts.last().body.startsWith("vwriter=coded&vpassword=pass1234&rmflag=1&vc="));
            // No code check is sent: the passport judges the code itself.
            QVERIFY(forum.requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/new/includes/fn_CheckVKCode_call.asp")).isEmpty());
        } else {
            // Closing the panel counts as a failed login with code 3. The message asks for the
            // code to be entered, while emsg in userInfo says that the check was cancelled and the
            // login left.
            QVERIFY(!user->logined());
            QCOMPARE(finished.error.code, qint64(3));
            QCOMPARE(finished.message, QStringLiteral("请输入验证码"));
            QCOMPARE(finished.error.userInfo.value(QStringLiteral("emsg")).toString(), QStringLiteral("取消验证，退出登陆！"));
            QCOMPARE(posts.size(), 1);
        }
        // The flag must be down again in both rows, whether the panel was answered or closed.
        QVERIFY(!user->valideCodeShow());
    }

    // Cancels at a known point: the password has been accepted and the first visit hangs. What
    // matters is that the login still reports once and goes no further.
    void cancelStopsTheVisits()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.setFault(QStringLiteral("passport.molan.test"), QStringLiteral("/sso/go"), SampleForum::Fault::Stall, 1);
        auto user = std::make_shared<morlanBBSUser>();
        Finished finished;
        Error error;
        QVERIFY(user->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, &finished.caller, into(finished)));
        // The request must be in the log before cancelling. A cancel sent earlier could stop the
        // login before the visit and would prove nothing about the steps after it.
        QTRY_VERIFY_WITH_TIMEOUT(!forum.requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/sso/go")).isEmpty(), 30000);
        user->cancelLogin();
        // The stalled visit ends at its time-out; the planting visits never start.
        QTRY_COMPARE_WITH_TIMEOUT(finished.calls, 1, 30000);
        QCOMPARE(finished.message, QStringLiteral("取消登陆！"));
        // A cancel from outside has its own code, 999, unlike the 3 reported in codePath() when
        // the panel is closed.
        QCOMPARE(finished.error.code, qint64(999));
        QVERIFY(!user->logined());
        QVERIFY(forum.requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/online/domain.jsp")).isEmpty());
    }

    // Expected cookies are written as name=value@domain followed by the path. The single entry "-"
    // means that the reader returns no list at all, which differs from an empty list, where the
    // script sets a cookie but none can be kept.
    void scriptReader_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("cookies");
        QTest::addColumn<QVariantMap>("pairs");
        QTest::newRow("no cookie") << "var a = 1;" << QStringList{"-"} << QVariantMap();
        // The cookie's value is itself a list: w=ann&id=7 stays whole as the value and is also
        // split into the pairs w and id.
        QTest::newRow("user with attributes") << "document.cookie='user=w=ann&id=7; path=/x; domain=.molan.test; expires=Fri, 01 Jan 2010 00:00:00 GMT';"
                                              << QStringList{"user=w=ann&id=7@.molan.test/x"} << QVariantMap{{"w", "ann"}, {"id", "7"}};
        // The piece z has no equals sign, so it stays in the value but gives no pair. With no path
        // in the script, the path becomes "/".
        QTest::newRow("a temp name") << "document.cookie='ml_temp=k=abc&z; domain=.molan.test';" << QStringList{"ml_temp=k=abc&z@.molan.test/"}
                                     << QVariantMap{{"k", "abc"}};
        // The pairs are still read from a cookie that is dropped for want of a domain.
        QTest::newRow("no domain makes no cookie") << "document.cookie='user=w=bo&id=8; path=/';" << QStringList{} << QVariantMap{{"w", "bo"}, {"id", "8"}};
        // In each assignment the first name and value make the cookie, so b=2 is passed over, and
        // the first domain beats the second. Neither a nor c yields pairs.
        QTest::newRow("two cookies, first name wins") << "document.cookie='a=1; b=2; domain=.molan.test';document.cookie='c=3; domain=.x.test; domain=.y.test';"
                                                      << QStringList{"a=1@.molan.test/", "c=3@.x.test/"} << QVariantMap();
    }
    void scriptReader()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, cookies);
        QFETCH(QVariantMap, pairs);
        // The marker entry shows what happens to the caller's map: it must still be there when the
        // script sets no cookie, and must be gone otherwise, since the map is then compared whole
        // with the expected pairs.
        QVariantMap out{{"untouched", true}};
        const auto read = morlanBBSUser::cookieFromJScriptContentParser(script, &out);
        if (cookies == QStringList{"-"}) {
            QVERIFY(!read.has_value());
            QVERIFY(out.contains(QStringLiteral("untouched")));
            return;
        }
        QVERIFY(read.has_value());
        QStringList got;
        for (const QNetworkCookie &c : *read) {
            got << QString::fromUtf8(c.name() + '=' + c.value()) + QLatin1Char('@') + c.domain() + c.path();
            if (script.contains(QStringLiteral("expires"))) {
                // 2592000 seconds are 30 days of 86400 seconds. Had the script's own date in 2010
                // been kept, the time left would be far below zero.
                const qint64 left = QDateTime::currentDateTimeUtc().secsTo(c.expirationDate());
                QVERIFY2(qAbs(left - 2592000) < 60, qPrintable(QString::number(left)));
            }
        }
        QCOMPARE(got, cookies);
        QCOMPARE(out, pairs);
    }

    // The time cookie gets fresh values. From ct=1&et=2&x=5&bare the reader makes ct the present
    // second and et that second plus 2592000, keeps x=5 and drops bare, which has no value. None
    // of it goes into the caller's map.
    void timeCookieIsRewritten()
    {
        QVariantMap out;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const auto read = morlanBBSUser::cookieFromJScriptContentParser(
            QStringLiteral("document.cookie='time=ct=1&et=2&x=5&bare; domain=.molan.test; path=/';"), &out);
        QVERIFY(read && read->size() == 1);
        const QStringList items = QString::fromUtf8(read->first().value()).split(QLatin1Char('&'));
        QCOMPARE(items.size(), 3);
        // mid(3) skips the "ct=" or "et=" prefix. The two seconds of slack cover the clock moving
        // on between reading now and the call.
        QVERIFY(qAbs(items.at(0).mid(3).toLongLong() - now) <= 2);
        QVERIFY(qAbs(items.at(1).mid(3).toLongLong() - now - 2592000) <= 2);
        QCOMPARE(items.at(2), QStringLiteral("x=5"));
        QVERIFY(out.isEmpty());
    }

    // Each row gives the cookie names a hidden visit brought back, in order, and the names the
    // user should then hold. A visit of "-" stands for a failed one, and madeUp says whether
    // ml_msg should be the user's own making.
    void hiddenVisitTakeOver_data()
    {
        QTest::addColumn<QStringList>("visit");
        QTest::addColumn<bool>("tempBefore");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<bool>("madeUp");
        // plain comes before any vk cookie and is left out, while other comes after vk_x and is
        // taken although its name is just as ordinary. a_guid is taken even ahead of the vk
        // cookie.
        QTest::newRow("from the first vk on") << QStringList{"a_guid", "plain", "vk_x", "other", "ml_msg"} << false
                                               << QStringList{"a_guid", "vk_x", "other", "ml_msg"} << false;
        // Order decides here too: ml_msg arrives before vk_x and is left out, and no made-up one
        // takes its place.
        QTest::newRow("ml_msg before any vk") << QStringList{"ml_msg", "plain", "vk_x"} << false << QStringList{"vk_x"} << false;
        QTest::newRow("no ml_msg: made up") << QStringList{"wl_user", "plain", "s_visit", "x_ptime", "y_cid"} << false
                                            << QStringList{"wl_user", "s_visit", "x_ptime", "y_cid", "ml_msg"} << true;
        QTest::newRow("nothing taken, no list") << QStringList{"plain"} << false << QStringList{} << false;
        // With no result but a list already there, the made-up ml_msg is still added to that list.
        QTest::newRow("failed visit, list kept") << QStringList{"-"} << true << QStringList{"ml_msg"} << true;
    }
    void hiddenVisitTakeOver()
    {
        QFETCH(QStringList, visit);
        QFETCH(bool, tempBefore);
        QFETCH(QStringList, taken);
        QFETCH(bool, madeUp);
        auto user = std::make_shared<morlanBBSUser>();
        // The id ends up inside the made-up cookie, as the 77 in the pattern below.
        user->setUserInfoKey(QStringLiteral("idWriter"), QStringLiteral("77"));
        if (tempBefore)
            user->setTemp_Cookies(std::make_shared<BBSCookies>());
        // An empty optional means the visit failed, whereas an empty list would mean a visit that
        // brought no cookies. Cookies from the visit all get the value "site", which can't match
        // the pattern for a made-up one.
        std::optional<QList<QNetworkCookie>> result;
        if (visit != QStringList{"-"}) {
            result = QList<QNetworkCookie>();
            for (const QString &name : visit)
                result->append(cookie(name.toUtf8(), "site"));
        }
        user->handleSimulateWebURLResult(result);
        QCOMPARE(names(user->temp_Cookies()), taken);
        if (madeUp) {
            const auto made = user->temp_Cookies()->cookieForName(QStringLiteral("ml_msg"));
            QVERIFY(made);
            QVERIFY(IcuRegex::contains(QString::fromUtf8(made->value()), QStringLiteral("^\\d{13}_77_11_0_0_0_0_5_1_5_0$")));
            QCOMPARE(made->domain(), QStringLiteral(".molan.test"));
            QCOMPARE(made->path(), QStringLiteral("/"));
        }
    }

    // The login's cookies and the temporary ones are handed out together, but only for a logged-in
    // user with a login cookie. One vk_x alone gives none, adding sso gives two, and logging out
    // gives none again.
    void requestCookies()
    {
        auto user = std::make_shared<morlanBBSUser>(QStringLiteral("plain"), QStringLiteral("pass1234"));
        user->setTemp_Cookies(std::make_shared<BBSCookies>());
        user->temp_Cookies()->addSessionCookie(cookie("vk_x"));
        user->setLogined(true);
        QVERIFY(user->requestCookies().isEmpty());
        user->cookies()->addSessionCookie(cookie("sso"));
        QCOMPARE(user->requestCookies().size(), 2);
        user->setLogined(false);
        QVERIFY(user->requestCookies().isEmpty());
        user->setLogined(true);
        user->logout();
        // logout() drops the temporary list itself, not just its contents.
        QVERIFY(!user->temp_Cookies());
    }

    // Runs the background check for two users. The first has an SSO cookie, stays logged in and
    // gains the forum's temporary cookies; the second has neither that cookie nor an idWriter and
    // ends up logged out.
    void checkVisitsTheForumWithTheLoginCookies()
    {
        SampleForum &forum = TestEnvironment::forum();
        auto user = std::make_shared<morlanBBSUser>(QStringLiteral("plain"), QStringLiteral("pass1234"));
        user->cookies()->addSessionCookie(cookie("SSO", "live"));
        user->setLogined(true);
        user->setUserInfoKey(QStringLiteral("idWriter"), QStringLiteral("1001"));
        user->startbackgroundLoginCheck();
        QTRY_VERIFY_WITH_TIMEOUT(user->temp_Cookies() && user->temp_Cookies()->isContainCookieName(QStringLiteral("vk_home")), 30000);
        QVERIFY(user->logined());
        const auto pages = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QVERIFY(!pages.isEmpty());
        // Looks at the first page request, made before the visit has added any temporary cookies,
        // so the login cookie must stand alone.
        QCOMPARE(pages.first().header("Cookie"), QByteArray("SSO=live"));
        // The forum's own "ml_msg" came after a "vk" cookie: no made-up one.
        QCOMPARE(user->temp_Cookies()->cookieForName(QStringLiteral("ml_msg"))->value(), QByteArray("site_msg"));

        auto gone = std::make_shared<morlanBBSUser>(QStringLiteral("plain"), QStringLiteral("pass1234"));
        gone->cookies()->addSessionCookie(cookie("other"));
        gone->setLogined(true);
        gone->startbackgroundLoginCheck();
        // The state is read once the check is over, because logined was set to true by hand just
        // before and would still be true until the check changes it.
        QTRY_VERIFY_WITH_TIMEOUT(!gone->isCheckLogining(), 10000);
        QVERIFY(!gone->logined());
    }

    void fixedAnswers()
    {
        morlanBBSUser user;
        QCOMPARE(user.userRegLinker(), QStringLiteral("http://passport.molan.test/register"));
        QCOMPARE(user.EULA(), QStringLiteral("http://service.molan.test/guize/regist.do"));
        QCOMPARE(user.QQRedirectURI(), QStringLiteral("http://passport.molan.test/login/qq.do"));
        // The ids are checked for their form, nine digits each, and not for their values.
        for (const QString &id : {user.QQAppId(), user.QQWeiboAppId(), user.SinaWeiboAppId()})
            QVERIFY2(IcuRegex::contains(id, QStringLiteral("^\\d{9}$")), qPrintable(id));
        QVERIFY(user.needCheck());
        // The id is taken from inside the value of the cookie named user: w=x&id=4242 gives 4242,
        // and the cookie a before it is passed over. Without an id part the answer is a null
        // string.
        QCOMPARE(user.getUserIDFromCookie({cookie("a"), cookie("user", "w=x&id=4242")}), QStringLiteral("4242"));
        QVERIFY(user.getUserIDFromCookie({cookie("user", "w=x")}).isNull());
    }
};

MOLAN_TEST_MAIN(TestMorlanUser)
#include "tst_morlan_user.moc"
