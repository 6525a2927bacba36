// The login centre: the current user's archive, logout, the check's message, the synchronous
// login, the bookmark and report requests and message deletion; Settings' password.
#include "services/BBSCookies.h"
#include "services/BBSLoginCenter.h"
#include "forum/Model/BBSMsgItem.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/KeyedArchiver.h"
#include "MolanTest.h"

#include <QDeadlineTimer>
#include "platform/NotificationCenter.h"
#include "PrivateSecretService.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"
#include "services/SecretStore.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "services/morlanBBSUser.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

namespace {

QNetworkCookie cookie(const QByteArray &name, const QByteArray &value = "v")
{
    QNetworkCookie c(name, value);
    c.setDomain(QStringLiteral(".molan.test"));
    c.setPath(QStringLiteral("/"));
    c.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    return c;
}

// Puts a user into the logged-in state without sending a request. The later tests look for these
// values again: sso in the Cookie header, the user entry as the reporter of a report, and idWriter
// after a logout.
void loginByHand(const std::shared_ptr<BBSUser> &user)
{
    user->updateUser(QStringLiteral("plain"), QStringLiteral("pass1234"));
    user->cookies()->addSessionCookie(cookie("sso", "live"));
    user->setUserInfoKey(QStringLiteral("idWriter"), QStringLiteral("1001"));
    user->setUserInfoKey(QStringLiteral("user"), QStringLiteral("读者"));
    user->setLogined(true);
}

} // namespace

class TestLoginCentre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Asks for the sample forum before the first test, so that no test starts without it.
    void initTestCase() { TestEnvironment::forum(); }
    // Several tests count the logged requests or take the first one, so the log has to start
    // empty, and a fault set by one test must not reach the next.
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
    }
    // Waits up to 15 seconds for the user threads to stop. A login or check left running could
    // otherwise write its requests into the next test's log.
    void cleanup() { QVERIFY(BBSUserRunThreads::shared().stopAll(15000)); }

    // Three centres read the same archive one after another, as three starts of the app would: the
    // first saves a login, the second restores it and logs out, the third sees what the logout
    // left.
    void currentUserRoundTrip()
    {
        UserDefaults::standard().removeObjectForKey(BBSUserLogin::archiveKey());
        BBSUserLogin first;
        const auto user = first.currentUser();
        QVERIFY(!user->logined());
        // A second call returns the same user object, so changes made through one pointer are seen
        // by all callers.
        QCOMPARE(first.currentUser(), user);
        loginByHand(user);
        first.saveCurrentUser();
        // The archive lies in the user defaults, so the password must not appear in its bytes.
        QVERIFY(!UserDefaults::standard().objectForKey(BBSUserLogin::archiveKey()).toByteArray().contains("pass1234"));

        // Drops what the store holds in memory, so the second centre can get the password back
        // only from the secret service.
        SecretStore::shared().forgetMemory();
        BBSUserLogin second;
        const auto back = second.currentUser();
        QCOMPARE(back->name(), QStringLiteral("plain"));
        if (SecretStore::shared().secretServiceAvailable())
            QCOMPARE(back->password(), QStringLiteral("pass1234"));
        // Without a secret service the password cannot come back, and the user is then restored as
        // logged out. The name and the login info are kept in the archive and return either way.
        QVERIFY(back->logined() == SecretStore::shared().secretServiceAvailable());
        QCOMPARE(back->mLoginInfo().value(QStringLiteral("user")).toString(), QStringLiteral("读者"));

        // Logout keeps the name, the password and the login info, but not the cookies.
        second.logOut();
        // Nothing is saved between the logout and this line, so the logout has to write the
        // archive itself for the third centre to see it.
        BBSUserLogin third;
        const auto after = third.currentUser();
        QVERIFY(!after->logined());
        QCOMPARE(after->name(), QStringLiteral("plain"));
        QCOMPARE(after->cookies()->count(), 0);
        QCOMPARE(after->mLoginInfo().value(QStringLiteral("idWriter")).toString(), QStringLiteral("1001"));
    }

    // Two kinds of damage: bytes that are no archive, and a well-formed archive that holds an
    // object of another class. The second one decodes, so the type of the result has to be checked
    // as well.
    void damagedArchivesGiveAFreshUser_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("garbage") << QByteArray("not an archive at all");
        QTest::newRow("another class") << KeyedArchiver::archivedData(std::make_shared<BBSCookies>());
    }
    void damagedArchivesGiveAFreshUser()
    {
        QFETCH(QByteArray, data);
        // No good copy to fall back on: the last one kept holds no user either.
        UserDefaults::standard().removeObjectForKey(BBSUserLogin::archiveKey());
        // Waits for the removal to be written before the damaged data is set, so an older good
        // archive cannot be the copy kept last.
        QVERIFY(UserDefaults::standard().synchronizeAndWait(60000));
        UserDefaults::standard().setObject(data, BBSUserLogin::archiveKey());
        BBSUserLogin centre;
        const auto user = centre.currentUser();
        // The centre must hand out a user even when nothing could be read. It is an empty one, not
        // null.
        QVERIFY(user);
        QVERIFY(!user->logined());
        QVERIFY(user->name().isEmpty());
    }

    // The check ends with the user logged out, and the status message follows after a delay. The
    // test measures that delay from the end of the check.
    void aCheckEndingLoggedOutSaysSoLater()
    {
        UserDefaults::standard().removeObjectForKey(BBSUserLogin::archiveKey());
        BBSUserLogin centre;
        const auto user = centre.currentUser();
        loginByHand(user);
        QObject observer;
        QStringList shown;
        QElapsedTimer clock;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [&](const Notification &n) {
                                                            shown << n.object.toString();
                                                            // The message has to come at least 90 ms after the
                                                            // check was seen to end. A failure marks the test as
                                                            // failed but returns only from this lambda.
                                                            QVERIFY(clock.elapsed() >= 90);
                                                        });
        centre.backGroundRunLogin();
        // The clock starts the moment the check is seen to end (a poll of 50 ms could see it late
        // and start the clock after the message).
        QDeadlineTimer deadline(10000);
        // Handles events in slices of at most 1 ms, so the end of the check is noticed almost at
        // once. The deadline stops the loop after 10 seconds if the check never ends.
        while (user->isCheckLogining() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        clock.start();
        QVERIFY(!user->isCheckLogining());
        QVERIFY(!user->logined());
        // At the moment the check ends nothing may have been shown yet, otherwise the clock would
        // have started after the message.
        QVERIFY(shown.isEmpty());
        QTRY_COMPARE(shown, QStringList{QStringLiteral("登陆失败或则已经过期,请重新登陆！")});
    }

    // synRunLogin() returns when the login is over, but events must go on being handled meanwhile.
    // A 5 ms timer on the main thread proves it: a blocked thread would leave ticks at 0.
    void synchronousLoginKeepsTheWindowAlive()
    {
        BBSLoginCenter *centre = BBSLoginCenter::loginCenter();
        // The centre is shared by the tests, so a user logged in by an earlier one is logged out
        // first.
        centre->currentUser()->logout();
        // synRunLogin() takes no arguments, so the name and the password are handed over through
        // the settings.
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        Settings::defaultSetting()->setPassword(QStringLiteral("pass1234"));
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(5);
        QVERIFY(centre->synRunLogin());
        ticker.stop();
        QVERIFY2(ticks > 0, "the main thread was blocked during the login");
        QVERIFY(centre->isLogined());
        QCOMPARE(centre->getUserName(), QStringLiteral("plain"));
        QCOMPARE(centre->getUserCenterUrl(), QStringLiteral("http://my.molan.test/interface/user/myArticle.jsp?act=getmyarticlenotype"));
        QVERIFY(!centre->mLoginResCookie().isEmpty());
        const auto posts = TestEnvironment::forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login"));
        // The whole login sends a single request to the passport's login address.
        QCOMPARE(posts.size(), 1);
    }

    void bookmark()
    {
        BBSLoginCenter *centre = BBSLoginCenter::loginCenter();
        loginByHand(centre->currentUser());
        // The address of a list names no article, so the bookmark is refused.
        QVERIFY(!centre->AddCollectByPop(QStringLiteral("t"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"), QStringLiteral("a"),
                                         QStringLiteral("1")));
        // An empty title is refused even though the address is good.
        QVERIFY(!centre->AddCollectByPop(QString(), QStringLiteral("http://bbs.molan.test/post-free-4512378-1.shtml"), QStringLiteral("a"),
                                         QStringLiteral("1")));
        // The title and the author hold &, =, #, a space and Chinese characters. Unescaped, the &
        // would start a new parameter and the # would cut off the rest of the query.
        QVERIFY(centre->AddCollectByPop(QStringLiteral("a&b=c#d"), QStringLiteral("http://bbs.molan.test/post-free-4512378-1.shtml"),
                                        QStringLiteral("作者 &x"), QStringLiteral("42")));
        // The call only starts the request, so its arrival has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(TestEnvironment::forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/tw")).size(), 1, 10000);
        const SampleRequest r = TestEnvironment::forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/tw")).first();
        QCOMPARE(r.queryValue(QStringLiteral("params.title")), QStringLiteral("a&b=c#d"));
        QCOMPARE(r.queryValue(QStringLiteral("params.authorName")), QStringLiteral("作者 &x"));
        // The block and the article number are taken from the address: post-free-4512378-1.shtml
        // gives free and 4512378.
        QCOMPARE(r.queryValue(QStringLiteral("params.blockId")), QStringLiteral("free"));
        QCOMPARE(r.queryValue(QStringLiteral("params.articleId")), QStringLiteral("4512378"));
        QCOMPARE(r.queryValue(QStringLiteral("method")), QStringLiteral("bbsArticleMark.insert"));
        QCOMPARE(r.header("Referer"), QByteArray("http://bbs.molan.test/post-free-4512378-1.shtml"));
        QVERIFY(r.header("Cookie").contains("sso=live"));
    }

    void report()
    {
        BBSLoginCenter *centre = BBSLoginCenter::loginCenter();
        loginByHand(centre->currentUser());
        const QString thread = QStringLiteral("http://bbs.molan.test/post-free-4512378-1.shtml");
        // With an empty reason no request is made and the result is null.
        QVERIFY(!centre->reportPostRequestBBSItem(thread, "free", "4512378", "", "42", "作者", "2026-01-01", "", "1", "3"));
        // The caller owns the returned request and starts it itself, hence the unique_ptr. The
        // reply id is left empty here to see what is sent in its place.
        std::unique_ptr<HttpRequest> request(
            centre->reportPostRequestBBSItem(thread, "free", "4512378", QString(), "42", "作者", "2026-01-01 10:00", "广告", "1", "3"));
        QVERIFY(request);
        QVERIFY(request->startSynchronous());
        QCOMPARE(request->responseString(), QStringLiteral("1"));
        const SampleRequest r = TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/ml_report.jsp")).first();
        // The list keeps the order of the parts, which the map loses, and the order is compared as
        // well as the names.
        QStringList fields;
        QMap<QString, QString> values;
        for (const SamplePart &part : r.multipartParts()) {
            fields << part.name;
            values.insert(part.name, QString::fromUtf8(part.data));
        }
        QCOMPARE(fields, (QStringList{"item", "artId", "replyId", "authorId", "author", "authorTime", "reason", "reporter", "page", "floor"}));
        // An empty reply id is sent as 0.
        QCOMPARE(values.value("replyId"), QStringLiteral("0"));
        // The reporter is the user entry of the login info, not the account name "plain".
        QCOMPARE(values.value("reporter"), QStringLiteral("读者"));
        QCOMPARE(values.value("reason"), QStringLiteral("广告"));
        QCOMPARE(r.header("Origin"), QByteArray("http://www.molan.test"));
        QVERIFY(r.header("Cookie").contains("sso=live"));
    }

    void messageDelete_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("deleted") << "55" << false << true << "删除成功";
        QTest::newRow("refused") << "bad" << false << false << "没有这个会话";
        // The text of a server error is not fixed, so this row leaves it empty and the test only
        // asks that some text is given.
        QTest::newRow("server error") << "55" << true << false << "";
    }
    void messageDelete()
    {
        QFETCH(QString, other);
        QFETCH(bool, fault);
        QFETCH(bool, success);
        QFETCH(QString, message);
        if (fault)
            TestEnvironment::forum().setFault(QStringLiteral("www.molan.test"), QStringLiteral("/api/msg"), SampleForum::Fault::ServerError);
        auto user = std::make_shared<morlanBBSUser>();
        loginByHand(user);
        auto item = std::make_shared<BBSMsgItem>();
        // Without the other author's id the deletion is refused with -1. Only one notification is
        // expected later, and it belongs to the second call.
        QCOMPARE(user->messageDelegate(item), -1);
        item->setOthreAuthorid(other);
        QObject observer;
        QList<Notification> posted;
        NotificationCenter::defaultCenter().addObserver(&observer, QStringLiteral("_BBSUSER_CENTER_DELETE_MSG_"),
                                                        [&](const Notification &n) { posted << n; });
        // 0 means that the request was started. Whether the deletion worked is told later by the
        // notification.
        QCOMPARE(user->messageDelegate(item), 0);
        QTRY_COMPARE_WITH_TIMEOUT(posted.size(), 1, 10000);
        // The notification carries the very item that was passed in, so a list can find the row it
        // belongs to.
        QCOMPARE(Coding::fromVariant<BBSMsgItem>(posted.first().object), item);
        QCOMPARE(posted.first().userInfo.value(QStringLiteral("success")).toBool(), success);
        const QString text = posted.first().userInfo.value(QStringLiteral("msg")).toString();
        if (fault)
            QVERIFY(!text.isEmpty());
        else
            QCOMPARE(text, message);
        // The finished request has been taken off the user's list, after a failure as well as
        // after a success.
        QCOMPARE(user->subTaskRequestList().count(), 0);
        const SampleRequest r = TestEnvironment::forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/msg")).first();
        QCOMPARE(r.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
        QCOMPARE(r.formFields().value(QStringLiteral("params.otherUserIds")), other);
    }

    // Logs in, saves everything and starts this same program again to run secondProcessPart alone.
    // That shows the login survives in the files and the secret store, not just in this process's
    // memory.
    void aSecondProcessSendsTheLoginCookies()
    {
        // Stops a child that is told to run all the tests from starting children of its own.
        if (qEnvironmentVariableIsSet("MOLAN_TEST_CHILD"))
            QSKIP("the second process runs only its own part");
        BBSLoginCenter *centre = BBSLoginCenter::loginCenter();
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        Settings::defaultSetting()->setPassword(QStringLiteral("pass1234"));
        // Logs out first, so that the login below really runs and brings fresh cookies.
        centre->logOut();
        QVERIFY(centre->synRunLogin());
        QTRY_VERIFY(!centre->isLogining());
        // The user and the settings are stored separately, and the child reads both.
        centre->saveCurrentUser();
        Settings::defaultSetting()->saveSetting();
        // On the disk before the next process reads it.
        QVERIFY(UserDefaults::standard().synchronizeAndWait(60000));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child must use the same home directory, or it would find neither the archive nor the
        // settings.
        env.insert(QStringLiteral("MOLAN_TEST_HOME"), TestEnvironment::homeDir());
        env.insert(QStringLiteral("MOLAN_TEST_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        // Error output is merged into the normal output, so a failure message below shows
        // everything the child printed.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // QtTest runs just the test functions named on the command line, with the set-up and
        // clean-up around them.
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("secondProcessPart")});
        QVERIFY(child.waitForFinished(180000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // A skipped test also ends with exit code 0, so the PASS line is needed to show that the
        // part really ran.
        QVERIFY2(output.contains("PASS   : TestLoginCentre::secondProcessPart()"), output.constData());
    }

    // The second process: the user comes back from the shared home, and its first forum page
    // carries the login cookies.
    void secondProcessPart()
    {
        if (!qEnvironmentVariableIsSet("MOLAN_TEST_CHILD"))
            QSKIP("runs in the second process of aSecondProcessSendsTheLoginCookies");
        BBSLoginCenter *centre = BBSLoginCenter::loginCenter();
        QVERIFY(centre->isLogined());
        const std::optional<QList<QNetworkCookie>> login = Settings::defaultSetting()->requestUseCustomCookies();
        // The optional must hold a value and the list must not be empty: both "no custom cookies"
        // and "an empty set" would be failures here.
        QVERIFY(login && !login->isEmpty());
        const QList<QNetworkCookie> cookies = *login;
        HttpRequest page(QUrl(QStringLiteral("http://bbs.molan.test/list-free-1.shtml")));
        page.setRequestCookies(cookies);
        // With the cookie store off, the cookies the forum sees can only come from the list given
        // above.
        page.setUseCookieStore(false);
        QVERIFY(page.startSynchronous());
        const auto seen = TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/list-free-1.shtml"));
        QCOMPARE(seen.size(), 1);
        QVERIFY2(seen.first().cookies.contains(QStringLiteral("sso")), seen.first().header("Cookie").constData());
        QVERIFY(seen.first().cookies.contains(QStringLiteral("user")));
    }

    void settingsKeepThePasswordInTheSecretStore()
    {
        // When the tests run their own secret service it has to be reachable. Without this check
        // the password comparison at the end would be skipped unnoticed.
        if (PrivateSecretService::active())
            QVERIFY(SecretStore::shared().secretServiceAvailable());
        Settings settings;
        settings.setUsername(QStringLiteral("settings-user"));
        settings.setPassword(QStringLiteral("Settings-Pa55"));
        const QByteArray archive = settings.archive();
        QVERIFY(!archive.contains("Settings-Pa55"));
        // Makes the password come from the secret service and not from the store's memory.
        SecretStore::shared().forgetMemory();
        const auto back = Settings::fromArchive(archive);
        // The archive has to be readable without the password, so this check does not depend on
        // the secret service.
        QVERIFY(back);
        if (SecretStore::shared().secretServiceAvailable())
            QCOMPARE(back->password(), QStringLiteral("Settings-Pa55"));
    }
};

// Starts the tests with a secret service at hand, which the password checks above need to run in
// full.
MOLAN_TEST_MAIN_WITH_SECRET_SERVICE(TestLoginCentre)
#include "tst_login_centre.moc"
