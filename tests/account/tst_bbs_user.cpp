// The forum user's login runs, checks, archive, logout and code wait, through a user whose hooks
// the test fills in; against a real secret store on a private session bus.
#include "services/BBSCookies.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "services/CaptchaPresenter.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "MolanTest.h"
#include "PrivateSecretService.h"
#include "SampleForum.h"
#include "services/SecretStore.h"
#include "platform/UserDefaults.h"
#include "screens/account/VLAscCaptchaPanel.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "screens/account/VLAscView.h"

#include <QDirIterator>
#include <QThread>

namespace {

// Valid for a day, so it cannot expire while the tests run.
QNetworkCookie cookie(const QByteArray &name, const QByteArray &value)
{
    QNetworkCookie c(name, value);
    c.setDomain(QStringLiteral(".molan.test"));
    c.setPath(QStringLiteral("/"));
    c.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    return c;
}

// A user whose exchange the test decides.
class HookUser : public BBSUser {
    MOLAN_CODING_CLASS(HookUser)
public:
    using BBSUser::BBSUser;
    // These switches and counters are atomic because the test uses them on the main thread while a
    // login or check uses them on its own thread.
    std::atomic_bool succeed = true;
    std::atomic_bool holdLogin = false;     // the login waits until released
    std::atomic_bool askCode = false;       // the login waits for a typed code
    std::atomic_bool checkAnswer = true;
    std::atomic_bool checkNeeded = false;
    std::atomic_int logins = 0;
    std::atomic_int checks = 0;
    std::atomic_int logouts = 0;
    // This and the two fields after it are plain values written by the login thread, so a test
    // reads them only after the login has reported its end or its thread has been stopped.
    QString codeAnswer;
    bool codeCancelled = false;
    QThread *loginThread = nullptr;

    // Stands in for the exchange with the forum and normally runs on the login's thread. It passes
    // through the hold, then the code wait, then the verdict, so a test can stop it at either of
    // the first two. Both ways of failing are covered: one fills *error, the other only sets the
    // latest error message.
    bool backgroundLoginHandleWithError(Error *error) override
    {
        ++logins;
        loginThread = QThread::currentThread();
        while (holdLogin)
            QThread::msleep(5);
        if (askCode) {
            bool cancelled = false;
            // Blocks this thread until a code is typed or the wait is cancelled. A null answer
            // means cancelled and is turned into error 3 below.
            codeAnswer = CheckValideCode(&cancelled, QStringLiteral("http://passport.molan.test/login.jsp"), QString());
            codeCancelled = cancelled;
            if (codeAnswer.isNull()) {
                *error = makeErrorForErrorMessage(3, QStringLiteral("取消验证，退出登陆！"));
                return false;
            }
        }
        if (!succeed) {
            // *error stays untouched here; the text alone has to reach the finished block as its
            // message.
            setLatestErrorMessage(QStringLiteral("密码错误"));
            return false;
        }
        // Goes into the login's temporary cookies, not the user's own. Only a successful end moves
        // it across, after which loginTempCookies() is empty again.
        loginTempCookies()->addSessionCookie(cookie("sso", "live"));
        setUserInfoKey(QStringLiteral("idWriter"), QStringLiteral("77"));
        return true;
    }
    bool backgroundLoginCheckHandle() override
    {
        ++checks;
        return checkAnswer;
    }
    bool needCheck() const override { return checkNeeded; }
    // Nothing is sent; logout() is judged by how often it gets here.
    void backgroundLogout(const QList<QNetworkCookie> &, const QString &, const QString &, const QVariantMap &) override { ++logouts; }
    HttpRequest *VLAscViewStartHttpRequestEvent(CaptchaPanel *, int event) override
    {
        // Event 2 is the one this user answers with a request for the code picture; other events
        // get none.
        return event == 2 ? new HttpRequest(QUrl(QStringLiteral("http://vcode.molan.test/services/ImageCodeService?_r=2"))) : nullptr;
    }
    bool VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) override
    {
        // The panel decides whether the bytes are a usable picture, and its verdict is passed on
        // as this hook's result.
        return panel->loadVerityImageData(request->responseData());
    }
};

// What a user's blocks reported; they report to `caller` (a screen, say), which may go first.
struct Calls {
    // The context object handed over with each block. It sits in a pointer so that a test can
    // destroy it in the middle of a run, as a closed screen would be.
    std::unique_ptr<QObject> caller = std::make_unique<QObject>();
    int finished = 0;
    int sucess = 0;
    int checked = 0;
    int loggedOut = 0;
    // Starts true and can only fall, so it says nothing unless a count shows that a report really
    // came.
    bool allOnMain = true;
    QString message;
    Error error;
};

// The blocks write into calls by reference and are tied to calls.caller: once that object is
// destroyed they are no longer called. calls itself must outlive any report still on its way. The
// login's own end is not wired here; it goes through finishedInto().
void wire(const std::shared_ptr<BBSUser> &user, Calls &calls)
{
    auto onMain = [&calls] {
        if (QThread::currentThread() != qApp->thread())
            calls.allOnMain = false;
    };
    user->setSucessBlock(calls.caller.get(), [&calls, onMain](const std::shared_ptr<BBSUser> &) { onMain(); ++calls.sucess; });
    user->setCheckFinishedBlock(calls.caller.get(), [&calls, onMain](const std::shared_ptr<BBSUser> &) { onMain(); ++calls.checked; });
    user->setLogoutBlock(calls.caller.get(), [&calls, onMain](const std::shared_ptr<BBSUser> &) { onMain(); ++calls.loggedOut; });
}

// Unlike the blocks in wire(), this one belongs to a single login and is passed to its start, so a
// user can have a holder and a login caller that are different objects.
BBSUser::LoginFinishedBlock finishedInto(Calls &calls)
{
    return [&calls](const std::shared_ptr<BBSUser> &, const QString &message, const Error &error) {
        if (QThread::currentThread() != qApp->thread())
            calls.allOnMain = false;
        ++calls.finished;
        calls.message = message;
        calls.error = error;
    };
}

// Starts a login that reports into `calls`.
bool startLogin(const std::shared_ptr<BBSUser> &user, const QString &name, const QString &password, Error *error, Calls &calls)
{
    return user->startLoginUser(name, password, error, calls.caller.get(), finishedInto(calls));
}

// Every call the main thread was asked for before now has been made.
bool postedCallsDone()
{
    // Queued calls to the main thread run in the order they were posted, so when this one has set
    // the flag the earlier ones are done. A call that one of those posts in turn lands behind it
    // and is not covered. Tests use this before asserting that something was not reported.
    bool reached = false;
    QMetaObject::invokeMethod(qApp, [&reached] { reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return reached; }, 15000);
}

// Ends the user's login or check, if one runs, and takes what it reports on the main thread
// (the end is applied there, then reported), so that nothing of it reaches a later test.
bool endRuns(const std::shared_ptr<BBSUser> &user)
{
    // The order matters: first the threads end, then the main thread applies that end and the
    // flags drop, then the reports queued by then are taken. The chain stops at the first step
    // that runs out of time.
    return BBSUserRunThreads::shared().stopAll(15000)
        && QTest::qWaitFor([&user] { return !user->isLogining() && !user->isCheckLogining(); }, 15000) && postedCallsDone();
}

// A login held at the picture-code sheet, over an active window so the sheet can show. start()
// fails the running test when it cannot get there; callers check QTest::currentTestFailed().
struct CodeWait {
    // Declared first and so destroyed last, after this struct has let go of the user whose sheet
    // is shown over it.
    QWidget window;
    std::shared_ptr<HookUser> user = std::make_shared<HookUser>();
    Calls calls;
    Error error;

    // A run stopped at the end of a test reports its end on the main thread afterwards: take that
    // report while `calls` still exists, not in a later test.
    ~CodeWait()
    {
        if (!endRuns(user))
            qWarning("the login at the code sheet did not end");
    }

    void start()
    {
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        // A failing QVERIFY returns from start() only, not from the test that called it, which is
        // why callers have to ask currentTestFailed() before they go on.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Set before the start, since the login thread may read it at once.
        user->askCode = true;
        QVERIFY(startLogin(user, QStringLiteral("reader"), QStringLiteral("pa55word"), &error, calls));
        // From here on the login thread sits inside CheckValideCode() and moves only when a code
        // is entered or the wait is ended.
        QTRY_VERIFY_WITH_TIMEOUT(user->valideCodeShow(), 30000);
    }
};

// A logged-in user as an archive would bring it back.
std::shared_ptr<HookUser> loggedInUser()
{
    // Put together without running a login, so logins is still 0 and a test can count the runs it
    // causes itself.
    auto user = std::make_shared<HookUser>();
    user->updateUser(QStringLiteral("reader"), QStringLiteral("pa55word"));
    user->cookies()->addSessionCookie(cookie("sso", "live"));
    user->setLogined(true);
    return user;
}

// Global because a Qt message handler is a plain function and cannot carry a reference to a test's
// list.
QList<QString> capturedLog;
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedLog.append(text);
}

} // namespace

// The tests share the run threads and the secret store of one process. So cleanup() stops whatever
// still runs, and tests that care where a password comes from call forgetMemory() before reading
// it back.
class TestBBSUser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The log lines this test reads are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        TestEnvironment::forum();
        // The code-wait tests reach the sheet through VLAscCaptchaPanel::viewOf(), so the
        // presenter in use has to be the one that shows that panel.
        CaptchaPresenter::setShared(&VLAscCaptchaPresenter::shared());
    }
    // No run of one test may outlive it and call into the next.
    void cleanup() { QVERIFY(BBSUserRunThreads::shared().stopAll(15000)); }

    void startRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("logined");
        QTest::addColumn<int>("code");
        // Name and password each need at least two characters; a shorter one gives -1 whichever of
        // them it is.
        QTest::newRow("one-character name") << "a" << "secret" << false << -1;
        QTest::newRow("one-character password") << "reader" << "x" << false << -1;
        QTest::newRow("no password") << "reader" << "" << false << -1;
        // Name and password are the ones loggedInUser() holds. The refusal needs the same pair:
        // with "other-pass" for the same name the login does start, as
        // failedLoginKeepsTheCookiesAndTellsWhy() shows.
        QTest::newRow("same account already logged in") << "reader" << "pa55word" << true << -10;
    }
    void startRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, logined);
        QFETCH(int, code);
        auto user = loggedInUser();
        user->setLogined(logined);
        Calls calls;
        Error error;
        // A refusal is told through the return value and error alone. The finished block is not
        // called for a login that never started.
        QVERIFY(!startLogin(user, name, password, &error, calls));
        QCOMPARE(error.domain, BBSUser::errorDomain());
        QCOMPARE(error.code, qint64(code));
        QVERIFY(!user->isLogining());
        // Gives a wrongly queued report time to arrive before the zero counts are read.
        QVERIFY(postedCallsDone());
        QCOMPARE(user->logins.load(), 0);
        QCOMPARE(calls.finished, 0);
    }

    void loginRunsOnItsThreadAndReportsOnMain()
    {
        auto user = std::make_shared<HookUser>();
        Calls calls;
        wire(user, calls);
        Error error;
        QVERIFY(startLogin(user, QStringLiteral("reader"), QStringLiteral("pa55word"), &error, calls));
        QTRY_COMPARE_WITH_TIMEOUT(calls.finished, 1, 30000);
        QTRY_VERIFY(!user->isLogining());
        QCOMPARE(calls.sucess, 1);
        QVERIFY(calls.allOnMain);
        QVERIFY(user->loginThread != qApp->thread());
        QVERIFY(user->logined());
        QCOMPARE(user->cookies()->cookieForName(QStringLiteral("sso"))->value(), QByteArray("live"));
        // The cookie was moved, not copied: it is in the user's own cookies and gone from the
        // temporary ones.
        QCOMPARE(user->loginTempCookies()->count(), 0);
        QVERIFY(user->loginDate().isValid());
        // A login counts as a check too, so the time until the next check is needed runs from the
        // login.
        QCOMPARE(user->lastCheckLoginTime(), user->loginTime());
        QVERIFY(postedCallsDone());
        // The count is read again after the queue has drained, so a second report of the same
        // login would be caught.
        QCOMPARE(calls.finished, 1);
    }

    void failedLoginKeepsTheCookiesAndTellsWhy()
    {
        auto user = loggedInUser();
        user->succeed = false;
        Calls calls;
        wire(user, calls);
        Error error;
        // The user is logged in under this name, but the password differs, so a new login is
        // allowed to start.
        QVERIFY(startLogin(user, QStringLiteral("reader"), QStringLiteral("other-pass"), &error, calls));
        QTRY_COMPARE_WITH_TIMEOUT(calls.finished, 1, 30000);
        QCOMPARE(calls.message, QStringLiteral("密码错误"));
        // The failed attempt also ends the earlier login: the user is logged out even though the
        // old sso cookie, the one counted below, stays.
        QVERIFY(!user->logined());
        QCOMPARE(calls.sucess, 0);
        QCOMPARE(user->cookies()->count(), 1);
    }

    void aSecondStartJoinsTheRunningLogin()
    {
        auto user = std::make_shared<HookUser>();
        // Without the hold the first login could be over before the second start, and there would
        // be nothing to join.
        user->holdLogin = true;
        Calls first;
        Calls second;
        Error error;
        QVERIFY(startLogin(user, QStringLiteral("reader"), QStringLiteral("pa55word"), &error, first));
        QVERIFY(user->isLogining());
        // Reports success without starting anything. The name, password and block given here are
        // dropped: one run is counted, the user stays "reader" and second hears nothing.
        QVERIFY(startLogin(user, QStringLiteral("other"), QStringLiteral("pass22"), &error, second));
        QVERIFY(error.isNull());
        user->holdLogin = false;
        QTRY_COMPARE_WITH_TIMEOUT(first.finished, 1, 10000);
        QVERIFY(postedCallsDone());
        QCOMPARE(second.finished, 0);
        QCOMPARE(user->logins.load(), 1);
        QCOMPARE(user->name(), QStringLiteral("reader"));
    }

    void synchronousLoginEndsBeforeItReturns()
    {
        auto user = std::make_shared<HookUser>();
        Calls calls;
        Error error;
        QVERIFY(user->synStartLoginUser(QStringLiteral("reader"), QStringLiteral("pa55word"), &error, calls.caller.get(), finishedInto(calls)));
        QVERIFY(user->logined());
        QVERIFY(!user->isLogining());
        // This test occupies the main thread, so the report cannot be delivered until the next
        // line lets the event loop run.
        QCOMPARE(calls.finished, 0); // still queued to the main thread
        QTRY_COMPARE(calls.finished, 1);

        auto social = std::make_shared<HookUser>();
        // A user of type 1 is turned down by the synchronous login before the exchange, so the
        // hook is never reached.
        social->setUserType(1);
        QVERIFY(!social->synStartLoginUser(QStringLiteral("reader"), QStringLiteral("pa55word"), &error, calls.caller.get(), finishedInto(calls)));
        QCOMPARE(social->logins.load(), 0);
    }

    // A run that ends after its caller has gone tells it nothing: neither the caller of the login
    // (a screen that was closed) nor a holder whose blocks report to an object that has gone.
    void aRunEndingAfterItsCallerHasGoneReportsNothing_data()
    {
        QTest::addColumn<bool>("loginCallerGoes");
        QTest::addColumn<bool>("holderGoes");
        QTest::newRow("the login's caller") << true << false;
        QTest::newRow("the holder") << false << true;
        QTest::newRow("both") << true << true;
    }
    void aRunEndingAfterItsCallerHasGoneReportsNothing()
    {
        QFETCH(bool, loginCallerGoes);
        QFETCH(bool, holderGoes);
        auto user = std::make_shared<HookUser>();
        // Holding the login leaves time to destroy the callers while it runs.
        user->holdLogin = true;
        Calls holder;
        Calls caller;
        wire(user, holder);
        Error error;
        QVERIFY(startLogin(user, QStringLiteral("reader"), QStringLiteral("pa55word"), &error, caller));
        // The login has entered the hook, so the caller goes in the middle of the run and not
        // before it.
        QTRY_COMPARE_WITH_TIMEOUT(user->logins.load(), 1, 10000);
        // Destroys the object the finished block was tied to; the user and the Calls counters
        // stay.
        if (loginCallerGoes)
            caller.caller.reset();
        if (holderGoes)
            holder.caller.reset();
        user->holdLogin = false;
        QTRY_VERIFY_WITH_TIMEOUT(!user->isLogining(), 10000);
        QVERIFY(postedCallsDone());
        // The result is still applied to the user whoever has gone; only the reports are dropped.
        QVERIFY(user->logined());
        QCOMPARE(caller.finished, loginCallerGoes ? 0 : 1);
        QCOMPARE(holder.sucess, holderGoes ? 0 : 1);

        // The check's end and a logout likewise reach the holder only while it is there.
        user->checkNeeded = true;
        // The login has only just ended, so without checkNeeded this check would be skipped as too
        // recent and the counts below would prove nothing.
        user->startbackgroundLoginCheck();
        QTRY_VERIFY_WITH_TIMEOUT(!user->isCheckLogining(), 10000);
        QCOMPARE(user->checks.load(), 1);
        user->logout();
        QVERIFY(postedCallsDone());
        QCOMPARE(holder.checked, holderGoes ? 0 : 1);
        QCOMPARE(holder.loggedOut, holderGoes ? 0 : 1);
    }

    void checkSkipsOnlyWhileNotNeeded_data()
    {
        QTest::addColumn<bool>("needCheck");
        QTest::addColumn<int>("loginAgo");
        QTest::addColumn<int>("checkAgo");
        QTest::addColumn<bool>("runs");
        // The check is skipped only if both times are less than an hour old and needCheck() is
        // false. Here the ages are 60 and 30 seconds, so nothing runs. Each row that follows
        // breaks one of these conditions, the last one both times.
        QTest::newRow("recent login and check") << false << 60 << 30 << false;
        QTest::newRow("recent but always checked") << true << 60 << 30 << true;
        // The limit is 3600 seconds, and reaching it is enough for the check to run.
        QTest::newRow("check an hour old") << false << 60 << 3600 << true;
        QTest::newRow("login an hour old") << false << 3601 << 30 << true;
        // -1 is this table's mark for "unset" and becomes a time of 0 below, which counts as long
        // ago.
        QTest::newRow("times unset") << false << -1 << -1 << true;
    }
    void checkSkipsOnlyWhileNotNeeded()
    {
        QFETCH(bool, needCheck);
        QFETCH(int, loginAgo);
        QFETCH(int, checkAgo);
        QFETCH(bool, runs);
        auto user = loggedInUser();
        user->checkNeeded = needCheck;
        // A check answered with false logs the user out, so whether it ran shows in logined() as
        // well as in the counts.
        user->checkAnswer = false;
        const double now = double(QDateTime::currentSecsSinceEpoch());
        user->setLoginTime(loginAgo < 0 ? 0 : now - loginAgo);
        user->setLastCheckLoginTime(checkAgo < 0 ? 0 : now - checkAgo);
        Calls calls;
        wire(user, calls);
        user->startbackgroundLoginCheck();
        if (runs) {
            QTRY_COMPARE_WITH_TIMEOUT(calls.checked, 1, 10000);
            QVERIFY(calls.allOnMain);
            QVERIFY(!user->logined());
            // The time of the check is stamped even though its answer was no.
            QVERIFY(user->lastCheckLoginTime() >= now);
            QTRY_VERIFY(!user->isCheckLogining());
        } else {
            // Read straight after the call: a check that is skipped never raises the flag, so
            // there is nothing to wait for.
            QVERIFY(!user->isCheckLogining());
            QVERIFY(postedCallsDone());
            QCOMPARE(calls.checked, 0);
            QVERIFY(user->logined());
        }
        QCOMPARE(user->checks.load(), runs ? 1 : 0);
    }

    void archive_data()
    {
        QTest::addColumn<bool>("withCookies");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("logined");
        // The logged-in mark survives the archive only if cookies, name and password are all
        // there. Each later row takes one away and expects a user who is logged out but keeps the
        // rest.
        QTest::newRow("complete") << true << "archived" << "pa55word" << true;
        QTest::newRow("without cookies") << false << "archived" << "pa55word" << false;
        QTest::newRow("without name") << true << "" << "pa55word" << false;
        QTest::newRow("without password") << true << "nopass" << "" << false;
    }
    void archive()
    {
        QFETCH(bool, withCookies);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, logined);
        auto user = std::make_shared<BBSUser>(name, password);
        if (withCookies)
            user->cookies()->addSessionCookie(cookie("user", "w=a&id=9"));
        // Set in every row, even where something is missing, so a false after reading back comes
        // from the archive and not from the start state.
        user->setLogined(true);
        user->setUserInfoKey(QStringLiteral("idWriter"), QStringLiteral("9"));
        user->setLoginTime(1000);
        QString error;
        const QByteArray data = KeyedArchiver::archivedData(user, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // An empty byte array is contained in any other, so the row without a password has to be
        // left out of this search.
        QVERIFY(password.isEmpty() || !data.contains(password.toUtf8()));
        // Makes the reading below fetch the password again instead of using the copy held in
        // memory.
        SecretStore::shared().forgetMemory();
        const auto back = KeyedUnarchiver::unarchiveObject<BBSUser>(data, &error);
        QVERIFY2(back, qPrintable(error));
        QCOMPARE(back->logined(), logined);
        QCOMPARE(back->name(), name);
        // The secret store is asked by account name, so without a name there is no password to
        // find, although one was set.
        QCOMPARE(back->password(), name.isEmpty() ? QString() : password);
        QCOMPARE(back->mLoginInfo().value(QStringLiteral("idWriter")).toString(), QStringLiteral("9"));
        QCOMPARE(back->loginTime(), 1000.0);
        // Never set on this user, so it has to come back as 0 and not pick up the login time.
        QCOMPARE(back->lastCheckLoginTime(), 0.0);
        QCOMPARE(back->cookies()->count(), withCookies ? 1 : 0);
    }

    void socialAccountKeepsItsIdInTheArchive()
    {
        auto user = std::make_shared<BBSUser>(QStringLiteral("昵称"), QStringLiteral("123456"));
        // For a social account the password field holds its id. It is written into the archive
        // itself, as the next test makes use of.
        user->setUserType(3);
        const auto back = KeyedUnarchiver::unarchiveObject<BBSUser>(KeyedArchiver::archivedData(user));
        QVERIFY(back);
        QCOMPARE(back->userType(), 3);
        QCOMPARE(back->password(), QStringLiteral("123456"));
    }

    void anOlderArchivesPasswordMovesToTheSecretStore()
    {
        // An archive written before passwords left it: "password" in clear text.
        auto user = std::make_shared<BBSUser>(QStringLiteral("old-timer"), QStringLiteral("old-pass"));
        // Type 2 makes the archiver write the password in clear text. Changing the 2 to 0
        // afterwards turns the data into an ordinary account's archive that still carries its
        // password. The replacement changes every integer 2 in the data, so no other field of this
        // user may hold that value.
        user->setUserType(2);
        QByteArray data = KeyedArchiver::archivedData(user);
        data.replace("<integer>2</integer>", "<integer>0</integer>");
        const auto back = KeyedUnarchiver::unarchiveObject<BBSUser>(data);
        QVERIFY(back);
        QCOMPARE(back->userType(), 0);
        QCOMPARE(back->password(), QStringLiteral("old-pass"));
        // Saving the user again leaves the password out, so the clear text does not live on past
        // the first reading.
        QVERIFY(!KeyedArchiver::archivedData(back).contains("old-pass"));
        SecretStore::shared().forgetMemory();
        QCOMPARE(SecretStore::shared().password(QStringLiteral("old-timer")), QStringLiteral("old-pass"));
    }

    void logout()
    {
        auto idle = std::make_shared<HookUser>(QStringLiteral("reader"), QStringLiteral("pa55word"));
        Calls idleCalls;
        wire(idle, idleCalls);
        // This user has a name and a password but never logged in, so neither the forum nor the
        // holder is told.
        idle->logout();
        QVERIFY(postedCallsDone());
        QCOMPARE(idle->logouts.load(), 0);
        QCOMPARE(idleCalls.loggedOut, 0);

        auto user = loggedInUser();
        user->setUserInfoKey(QStringLiteral("user"), QStringLiteral("读者"));
        user->setUserid(QStringLiteral("77"));
        user->setLoginTime(5000);
        Calls calls;
        wire(user, calls);
        user->logout();
        // The hook has already been called when logout() returns, while the holder's block comes
        // through the event queue and has to be waited for.
        QCOMPARE(user->logouts.load(), 1);
        QTRY_COMPARE(calls.loggedOut, 1);
        QVERIFY(!user->logined());
        QCOMPARE(user->cookies()->count(), 0);
        QVERIFY(user->requestCookies().isEmpty());
        // Logging out drops the session (cookies, user id, login time) but keeps the name, the
        // password and the "user" entry.
        QCOMPARE(user->name(), QStringLiteral("reader"));
        QCOMPARE(user->password(), QStringLiteral("pa55word"));
        QCOMPARE(user->mLoginInfo().value(QStringLiteral("user")).toString(), QStringLiteral("读者"));
        QVERIFY(user->userid().isEmpty());
        QCOMPARE(user->loginTime(), 0.0);
    }

    // Removing the account takes its password out of the desktop's secret store, whether the user
    // was still logged in or had logged out before; a later save brings nothing back.
    void clearTakesThePasswordFromTheSecretService_data()
    {
        QTest::addColumn<bool>("logined");
        QTest::newRow("logged in") << true;
        QTest::newRow("logged out first") << false;
    }
    void clearTakesThePasswordFromTheSecretService()
    {
        if (!PrivateSecretService::active())
            QSKIP("no private secret service (dbus-run-session or gnome-keyring-daemon missing)");
        QVERIFY(SecretStore::shared().secretServiceAvailable());
        QFETCH(bool, logined);
        // Each row uses its own account, so an entry left by one cannot decide the result of the
        // other.
        const QString account = logined ? QStringLiteral("leaving-reader") : QStringLiteral("idle-reader");
        auto user = std::make_shared<HookUser>(account, QStringLiteral("Leaving-Pa55"));
        user->cookies()->addSessionCookie(cookie("sso", "live"));
        user->setLogined(true);
        if (!logined)
            user->logout();
        int saves = 0;
        QObject holder;
        user->setChangedBlock(&holder, [&saves](const std::shared_ptr<BBSUser> &) { ++saves; });
        KeyedArchiver::archivedData(user);  // a save puts the password into the secret store
        QString kept;
        bool found = false;
        // The return value says whether the service could be asked, found whether it has an entry.
        // Both are checked, so a failed query is not taken for a removed password.
        QVERIFY(PrivateSecretService::storedPassword(account, &kept, &found));
        QVERIFY(found);
        QCOMPARE(kept, QStringLiteral("Leaving-Pa55"));

        user->clear();
        QVERIFY(user->name().isEmpty());
        QVERIFY(user->password().isEmpty());
        QVERIFY(!user->logined());
        QCOMPARE(saves, 1);  // the holder is told to save the emptied user
        QVERIFY(PrivateSecretService::storedPassword(account, &kept, &found));
        QVERIFY(!found);

        // The emptied user is saved once more, because saving is what puts passwords into the
        // store.
        const QByteArray archive = KeyedArchiver::archivedData(user);
        QVERIFY(PrivateSecretService::storedPassword(account, &kept, &found));
        QVERIFY(!found);
        // Without this the null password below could merely reflect what the process remembers.
        SecretStore::shared().forgetMemory();
        QVERIFY(SecretStore::shared().password(account).isNull());
        const auto back = KeyedUnarchiver::unarchiveObject<BBSUser>(archive);
        QVERIFY(back);
        QVERIFY(back->name().isEmpty() && back->password().isEmpty());
    }

    void codeWaitEndsWhenTheLoginIsCancelled()
    {
        CodeWait wait;
        wait.start();
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<HookUser> &user = wait.user;
        Calls &calls = wait.calls;
        // The address the hook passed to CheckValideCode() has reached the panel as the referer
        // for its picture request.
        QTRY_COMPARE(VLAscCaptchaPanel::viewOf(user->topView())->requestReferer(), QStringLiteral("http://passport.molan.test/login.jsp"));
        // Ends the wait from outside: CheckValideCode() returns null with its flag set, the hook
        // answers with error 3, and that code and text arrive in the finished block unchanged.
        user->cancelLogin();
        QTRY_COMPARE_WITH_TIMEOUT(calls.finished, 1, 30000);
        QVERIFY(user->codeAnswer.isNull());
        QVERIFY(user->codeCancelled);
        QCOMPARE(calls.error.code, qint64(3));
        QCOMPARE(calls.message, QStringLiteral("取消验证，退出登陆！"));
        QVERIFY(!user->valideCodeShow());
    }

    void codeWaitAnswersTheTypedCode()
    {
        CodeWait wait;
        wait.start();
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<HookUser> &user = wait.user;
        Calls &calls = wait.calls;
        // The picture appears only after the request for event 2 has been answered and the
        // response handed to the panel, so this covers both captcha hooks of HookUser.
        QTRY_VERIFY_WITH_TIMEOUT(!VLAscCaptchaPanel::viewOf(user->topView())->mImageLabel()->pixmap().isNull(), 10000);
        VLAscCaptchaPanel::viewOf(user->topView())->mTextField()->setText(QStringLiteral("8042"));
        // Return submits the code just as a user would, which wakes the login thread with the text
        // as its answer.
        QTest::keyClick(VLAscCaptchaPanel::viewOf(user->topView())->mTextField(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(calls.finished, 1, 30000);
        QCOMPARE(user->codeAnswer, QStringLiteral("8042"));
        QVERIFY(user->logined());
        QVERIFY(!user->valideCodeShow());
    }

    void quittingEndsAWaitingLogin()
    {
        CodeWait wait;
        wait.start();
        if (QTest::currentTestFailed())
            return;
        const std::shared_ptr<HookUser> &user = wait.user;
        QCOMPARE(BBSUserRunThreads::shared().runningCount(), 1);
        // Called while the login thread is waiting for a code, with no one there to type it:
        // stopping has to end that wait itself within the ten seconds.
        QVERIFY(BBSUserRunThreads::shared().stopAll(10000));
        QCOMPARE(BBSUserRunThreads::shared().runningCount(), 0);
        // Can be read without waiting because no run is left. The report still queued for the main
        // thread is taken by CodeWait's destructor.
        QVERIFY(user->codeCancelled);
    }

    void requestFilter_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("loads");
        QTest::newRow("page") << "http://bbs.molan.test/index.jsp" << true;
        QTest::newRow("no extension") << "http://bbs.molan.test/frame" << true;
        QTest::newRow("root") << "http://bbs.molan.test/" << true;
        // The ending is compared without regard to case and taken from the path, so the query in
        // "a.jpeg?x=1" does not hide the picture. An address without an ending loads.
        QTest::newRow("capital GIF") << "http://img.molan.test/pic/top.GIF" << false;
        QTest::newRow("jpeg") << "http://img.molan.test/a.jpeg?x=1" << false;
        QTest::newRow("mp4") << "http://v.molan.test/clip.mp4" << false;
        // A path under /com/logo/ is refused if a number follows; "abc" in the next row loads.
        QTest::newRow("logo page") << "http://www.molan.test/com/logo/123" << false;
        QTest::newRow("logo without number") << "http://www.molan.test/com/logo/abc" << true;
    }
    void requestFilter()
    {
        QFETCH(QString, address);
        QFETCH(bool, loads);
        QCOMPARE(BBSUser::simulateWebURLRequest(QUrl(address)), loads);
    }

    void thePasswordReachesNoFileAndNoLog()
    {
        if (PrivateSecretService::active())
            QVERIFY2(SecretStore::shared().secretServiceAvailable(), "the private secret service does not answer");
        const QString password = QStringLiteral("Unmistakable-Pa55");
        capturedLog.clear();
        // From here until the handler is put back, everything logged through Qt lands in
        // capturedLog, from the login's thread as well.
        QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        auto user = std::make_shared<HookUser>();
        // The login fails first and then succeeds with the same password, so the messages of both
        // outcomes are searched.
        user->succeed = false;
        Calls calls;
        Error error;
        QVERIFY(startLogin(user, QStringLiteral("careful"), password, &error, calls));
        QTRY_COMPARE_WITH_TIMEOUT(calls.finished, 1, 30000);
        user->succeed = true;
        QVERIFY(startLogin(user, QStringLiteral("careful"), password, &error, calls));
        QTRY_COMPARE_WITH_TIMEOUT(calls.finished, 2, 10000);
        QVERIFY(user->logined());
        UserDefaults::standard().setObject(KeyedArchiver::archivedData(user), QStringLiteral("_bbs_currentUser_"));
        // On the disk before the files are searched.
        QVERIFY(UserDefaults::standard().synchronizeAndWait(60000));
        // Adds the user's name and the description of the cookies to the lines searched below.
        qInfo() << "user" << user->name() << user->cookies()->description();
        // Put back before the list is walked, since a message logged meanwhile would be appended
        // to that same list.
        qInstallMessageHandler(previous);

        for (const QString &line : std::as_const(capturedLog))
            QVERIFY2(!line.contains(password), qPrintable(line));
        int files = 0;
        // Hidden files and subfolders are included, because settings usually live in dot folders
        // of the home directory.
        QDirIterator it(TestEnvironment::homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            ++files;
            QVERIFY2(!bytes.contains(password.toUtf8()),
                     qPrintable(it.filePath()));
        }
        // With no file found the loop would pass without having searched anything.
        QVERIFY(files > 0);

        // A later process finds the password again in the secret store.
        if (SecretStore::shared().secretServiceAvailable()) {
            // Stands for the new process: with the memory gone, the password can come only from
            // the secret store, as the saved archive was just shown not to contain it.
            SecretStore::shared().forgetMemory();
            const auto back = KeyedUnarchiver::unarchiveObject<BBSUser>(
                UserDefaults::standard().objectForKey(QStringLiteral("_bbs_currentUser_")).toByteArray());
            QVERIFY(back);
            QCOMPARE(back->password(), password);
            QVERIFY(back->logined());
        }
    }
};

MOLAN_TEST_MAIN_WITH_SECRET_SERVICE(TestBBSUser)
#include "tst_bbs_user.moc"
