// The login screen and the social sign-in page against the sample forum's passport and its three
// social services, both pushed on a navigation container as the app's delegate holds one: the
// password login (field clean-up, one login per burst of clicks, what success and failure show),
// each sign-in type driven by script in the service's page, what the page catches and loads,
// the registration browser, and offscreen pictures of both screens.
#include "screens/account/AddUserViewController.h"
#include "platform/ActivityIndicatorView.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/CookieStore.h"
#include "platform/DialogTestHook.h"
#include "screens/reader/InsideWebViewController.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "UserInput.h"
#include "platform/TypeAhead.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressHud.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "DrawnPage.h"
#include "Screenshot.h"
#include "services/Settings.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/reader/VLWebView.h"
#include "screens/account/WBQQLoginSignInViewController.h"
#include "platform/WebView.h"
#include "platform/WebViewError.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }

// Asks the centre on every call instead of keeping a pointer, so the tests look at whichever user
// is current.
std::shared_ptr<BBSUser> currentUser() { return BBSLoginCenter::loginCenter()->currentUser(); }

const QString kStatusMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
// The Accept header expected on the app's own request to the passport.
const QByteArray kAccept = "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8";

// The status-bar messages posted while it lives.
struct Tips : QObject {
    QStringList texts;
    Tips()
    {
        // Listening starts with the construction, so a test creates its Tips before the step whose
        // messages it wants, and after any set-up whose messages should not count.
        NotificationCenter::defaultCenter().addObserver(this, kStatusMessage,
                                                        [this](const Notification &n) { texts << n.object.toString(); });
    }
};

// A window with a navigation container whose root is a plain screen; the login screen is pushed
// on it, as the settings screen and the reader push it.
struct LoginHost {
    Window window;
    // The QPointers become null when their object is deleted. The tests use this to see that a
    // popped screen has really been freed.
    QPointer<VLNavigationController> nav;
    QPointer<ViewController> root;
    QPointer<AddUserViewController> login;

    LoginHost()
    {
        root = new ViewController;
        root->setTitle(QStringLiteral("设置"));
        nav = new VLNavigationController(root);
        window.resize(1024, 768);
        window.setRootViewController(nav);
        window.show();
        login = new AddUserViewController;
        // Pushed without animation, so the login screen is already the top one when the
        // constructor returns.
        nav->pushViewController(login, false);
    }
    // Gives false, not a crash, once the login screen has been deleted.
    bool loginOnTop() const { return login && nav->topViewController() == login && login->isVisible(); }
    // Gives null while another screen is on top and also while the sign-in page is on the stack
    // but not yet visible.
    WBQQLoginSignInViewController *page() const
    {
        auto *top = qobject_cast<WBQQLoginSignInViewController *>(nav->topViewController());
        return top && top->isVisible() ? top : nullptr;
    }
    // Opens the sign-in page of the type and waits for the service's page.
    WBQQLoginSignInViewController *openSignIn(int type, const QString &serviceTitle)
    {
        // 1 is QQ and 2 is Tencent weibo. Any other number presses the Sina button, so callers
        // pass 3 for it.
        QAbstractButton *button = type == 1 ? login->qqloginbtn() : type == 2 ? login->qqwbloginbtn() : login->sinaweibologinbtn();
        button->click();
        // Two waits: first for the page to be pushed and visible, then for its title to become
        // that of the service's page, which shows that the page has loaded. Null means that one of
        // them ran out of time, so callers check the result.
        if (!QTest::qWaitFor([this] { return page() != nullptr; }, 10000))
            return nullptr;
        WBQQLoginSignInViewController *shown = page();
        if (!QTest::qWaitFor([shown, serviceTitle] { return shown->title() == serviceTitle; }, 20000))
            return nullptr;
        return shown;
    }
};

// Calls onShow whenever the watched widget is shown.
struct ShowWatcher : QObject {
    std::function<void()> onShow;
    // Returns false so that the event still reaches the watched widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show && onShow)
            onShow();
        return false;
    }
};

// Fills in the service's form and clicks the button with the given id. The result says only that
// the script answered within 5 seconds, not that the sign-in went through.
bool fillAndSubmit(WebView *web, const QString &account, const QString &button)
{
    bool answered = false;
    // The account becomes a script string by way of a one-element JSON array without its brackets:
    // tester gives ["tester"] and then "tester", quotes included, with special characters escaped.
    // Both values go in with one arg() call, so a %2 inside the account would not be replaced.
    web->evaluateJavaScriptAndWait(QStringLiteral("document.getElementById('account').value = %1;"
                                                  "document.getElementById('password').value = 'secret';"
                                                  "document.getElementById('%2').click(); true;")
                                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{account}).toJson(QJsonDocument::Compact)).mid(1).chopped(1), button),
                                   5000, &answered);
    return answered;
}

} // namespace

class TestLoginScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        forum();  // the proxy is in place before the first web view
        Settings::defaultSetting()->setNight(false);
    }
    // Every test starts logged out, as a password account, with no cookies, no faults and an empty
    // request log.
    void init()
    {
        forum().clearLog();
        forum().clearFaults();
        // A session cookie left by an earlier sign-in could let the passport or a service answer
        // differently.
        CookieStore::shared().clear();
        BBSLoginCenter::loginCenter()->logOut();
        currentUser()->setUserType(0);
        DialogTestHook::clearShownDialogs();
        // Answers every dialog with its first button, so an alert cannot hold up a test.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
    }
    void cleanup()
    {
        // A login still running would otherwise go on into the next test and change the shared
        // user.
        QVERIFY(BBSUserRunThreads::shared().stopAll(15000));
        DialogTestHook::setAnswerer(nullptr);
        // The theme setting is shared, so a night row must not colour the test after it.
        Settings::defaultSetting()->setNight(false);
    }

    // Spaces are cut only at the ends, while tabs and line breaks are removed everywhere. In the
    // last row " mo lan " therefore keeps its inner space and becomes "mo lan".
    void fieldsAreCleanedBeforeTheyAreKeptAndSent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("cleanName");
        QTest::addColumn<QString>("cleanPassword");
        QTest::newRow("spaces around") << QStringLiteral("  plain ") << QStringLiteral(" pass1234  ") << false
                                       << QStringLiteral("plain") << QStringLiteral("pass1234");
        QTest::newRow("tabs around and inside") << QStringLiteral("\tpla\tin") << QStringLiteral("pass\t1234\t") << true
                                                << QStringLiteral("plain") << QStringLiteral("pass1234");
        QTest::newRow("line breaks inside and around") << QStringLiteral("pl\r\nain\n") << QStringLiteral("\npass12\r34") << false
                                                       << QStringLiteral("plain") << QStringLiteral("pass1234");
        QTest::newRow("a space inside stays") << QStringLiteral(" mo lan ") << QStringLiteral("pass1234") << true
                                              << QStringLiteral("mo lan") << QStringLiteral("pass1234");
    }
    void fieldsAreCleanedBeforeTheyAreKeptAndSent()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, byEnter);
        QFETCH(QString, cleanName);
        QFETCH(QString, cleanPassword);
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        host.login->txtUser()->setText(name);
        host.login->txtPwd()->setText(password);
        // The field still holds the raw text, so the cleaning happens when the login is started
        // and not while typing.
        QCOMPARE(host.login->txtUser()->text(), name);
        // Enter in the password field must do the same as the button.
        if (byEnter)
            QTest::keyClick(host.login->txtPwd(), Qt::Key_Return);
        else
            host.login->loginButton()->click();
        // The cleaned values are in the settings as soon as the click returns, before the passport
        // has answered.
        QCOMPARE(Settings::defaultSetting()->username(), cleanName);
        QCOMPARE(Settings::defaultSetting()->password(), cleanPassword);
        // True while the login is running; the outcome tests below see it turn false again.
        QVERIFY(host.login->mShowView());
        QTRY_VERIFY_WITH_TIMEOUT(!currentUser()->isLogining(), 30000);
        const auto posts = forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login"));
        QCOMPARE(posts.size(), 1);
        // What was sent is compared too, so the cleaned text goes to the passport and not just
        // into the settings.
        QCOMPARE(posts.first().formFields().value(QStringLiteral("vwriter")), cleanName);
        QCOMPARE(posts.first().formFields().value(QStringLiteral("vpassword")), cleanPassword);
    }

    void twoQuickClicksSendOneLogin()
    {
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        host.login->txtUser()->setText(QStringLiteral("plain"));
        host.login->txtPwd()->setText(QStringLiteral("pass1234"));
        // The second click and the Enter arrive while the first login is still running and must
        // not start another.
        host.login->loginButton()->click();
        host.login->loginButton()->click();
        QTest::keyClick(host.login->txtPwd(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(currentUser()->logined(), 30000);
        // The pointer turns null when the screen has been popped and deleted after the login.
        QTRY_VERIFY_WITH_TIMEOUT(!host.login, 10000);
        QCOMPARE(forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login")).size(), 1);
    }

    void loginOutcomes_data()
    {
        // Each row gives the account, the message to expect and whether the screen closes. Since
        // only a successful login closes it, the last column also serves as the expected login
        // state.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("leaves");
        QTest::newRow("success") << QStringLiteral("plain") << QStringLiteral("pass1234") << QStringLiteral("登录成功") << true;
        QTest::newRow("the day's limit") << QStringLiteral("limited") << QStringLiteral("pass1234") << QStringLiteral("超过当天登陆次数") << false;
        QTest::newRow("the forum's own text") << QStringLiteral("plain") << QStringLiteral("wrong-pass") << QStringLiteral("密码错误") << false;
    }
    void loginOutcomes()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, tip);
        QFETCH(bool, leaves);
        Tips tips;
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        host.login->txtUser()->setText(name);
        host.login->txtPwd()->setText(password);
        // Typed keys go to the focus widget of the active window, so both the activation and the
        // focus are waited for before anything is typed.
        host.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host.window));
        host.login->txtPwd()->setFocus();
        QTRY_VERIFY(host.login->txtPwd()->hasFocus());
        host.login->loginButton()->click();
        // Typed while the login is checked: it changes neither field (the password sent is the one
        // shown) and is held for nothing that follows the login.
        QVERIFY(currentUser()->isLogining());
        UserInput::type(QStringLiteral("abc"));
        QCOMPARE(host.login->txtPwd()->text(), password);
        QTRY_VERIFY_WITH_TIMEOUT(tips.texts.contains(tip), 30000);
        // No typed keys are held any longer, so "abc" cannot turn up in a field of the next
        // screen.
        QTRY_VERIFY(!TypeAhead::current(&host.window));
        // True in the success row and false in the two refused ones.
        QCOMPARE(currentUser()->logined(), leaves);
        if (leaves) {
            // After a success the login screen is popped by itself and the root screen comes back.
            QTRY_VERIFY_WITH_TIMEOUT(host.nav->topViewController() == host.root, 10000);
        } else {
            // The login has ended and all it put off has run: the screen stays.
            QTRY_VERIFY_WITH_TIMEOUT(!currentUser()->isLogining(), 30000);
            QVERIFY(PendingSteps::settle(host.nav));
            QVERIFY(host.loginOnTop());
            QVERIFY(!host.login->mShowView());
            // After a failure both fields keep their text, so the user can correct it and try
            // again.
            QCOMPARE(host.login->txtUser()->text(), name);
            QCOMPARE(host.login->txtPwd()->text(), password);
        }
    }

    // Too short a field, or the account already logged in: the start refuses and only logs.
    void refusedStartsAreOnlyLogged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loginFirst");
        // " p " is cleaned to "p", and one letter is too short for a name.
        QTest::newRow("-1: a one-letter name") << QStringLiteral(" p ") << QStringLiteral("pass1234") << false;
        // " \t " is cleaned to an empty password.
        QTest::newRow("-1: a password of blanks") << QStringLiteral("plain") << QStringLiteral(" \t ") << false;
        QTest::newRow("-10: already logged in") << QStringLiteral("plain") << QStringLiteral("pass1234") << true;
    }
    void refusedStartsAreOnlyLogged()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, loginFirst);
        if (loginFirst) {
            // Logs in directly through the user, without a screen, so the screen below meets an
            // account that is already logged in.
            Error error;
            QVERIFY(currentUser()->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, nullptr));
            QTRY_VERIFY_WITH_TIMEOUT(currentUser()->logined(), 30000);
            // Being logged in and having finished the login are two states, and both are waited
            // for so that nothing of this login runs on into the test.
            QTRY_VERIFY_WITH_TIMEOUT(!currentUser()->isLogining(), 10000);
            // Removes the set-up's own login request, since the test ends by checking that no
            // login was sent.
            forum().clearLog();
        }
        // Created after the set-up login, so that its messages are not counted.
        Tips tips;
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        host.login->txtUser()->setText(name);
        host.login->txtPwd()->setText(password);
        host.login->loginButton()->click();
        // The refusal is known when click() returns, so the screen is not left waiting for a
        // login.
        QVERIFY(!host.login->mShowView());
        // No login runs, nothing it could have put off is left, no request is out.
        QVERIFY(!currentUser()->isLogining());
        QVERIFY(AppNetwork::settle(host.nav));
        QVERIFY(tips.texts.isEmpty());
        QVERIFY(host.loginOnTop());
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        QVERIFY(forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login")).isEmpty());
    }

    // The login goes on after the screen has gone; its end finds no screen and does nothing.
    void loginEndingAfterTheScreenHasGone()
    {
        Tips tips;
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        host.login->txtUser()->setText(QStringLiteral("plain"));
        host.login->txtPwd()->setText(QStringLiteral("pass1234"));
        host.login->loginButton()->click();
        // Takes the screen away while its login is still running.
        host.nav->popViewControllerAnimated(false);
        QTRY_VERIFY(!host.login);
        QTRY_VERIFY_WITH_TIMEOUT(currentUser()->logined(), 30000);
        // The login has ended and every step its end put off (the success tip comes a moment
        // after) has run.
        QTRY_VERIFY_WITH_TIMEOUT(!currentUser()->isLogining(), 10000);
        QVERIFY(PendingSteps::settle(host.nav));
        // The success tip is the screen's to show, so with the screen gone it must not appear,
        // although the login itself succeeded.
        QVERIFY(!tips.texts.contains(QStringLiteral("登录成功")));
        QCOMPARE(host.nav->topViewController(), host.root.data());
    }

    void signInEachType_data()
    {
        // One row per service: the title and host of its page, the path it is authorized at, the
        // path it returns to, and the user the passport then reports. The app id key only names
        // the row's id in a failure message.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("serviceTitle");
        QTest::addColumn<QString>("serviceHost");
        QTest::addColumn<QString>("authorizePath");
        QTest::addColumn<QString>("returnPath");
        QTest::addColumn<QString>("appIdKey");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("userId");
        QTest::newRow("QQ") << 1 << QStringLiteral("QQ授权登录") << QStringLiteral("graph.qq.test") << QStringLiteral("/oauth2.0/authorize")
                            << QStringLiteral("/login/qq.do") << QStringLiteral("QQAppId") << QStringLiteral("墨客") << QStringLiteral("5101");
        QTest::newRow("Tencent weibo") << 2 << QStringLiteral("腾讯微博授权") << QStringLiteral("open.t.qq.test")
                                       << QStringLiteral("/cgi-bin/oauth2/authorize") << QStringLiteral("/login/txwb.do")
                                       << QStringLiteral("QQWeiboAppId") << QStringLiteral("岚风") << QStringLiteral("5202");
        QTest::newRow("Sina weibo") << 3 << QStringLiteral("新浪微博授权") << QStringLiteral("api.weibo.test") << QStringLiteral("/oauth2/authorize")
                                    << QStringLiteral("/login/sinaweibo.do") << QStringLiteral("SinaWeiboAppId") << QStringLiteral("微澜")
                                    << QStringLiteral("5303");
    }
    void signInEachType()
    {
        QFETCH(int, type);
        QFETCH(QString, serviceTitle);
        QFETCH(QString, serviceHost);
        QFETCH(QString, authorizePath);
        QFETCH(QString, returnPath);
        QFETCH(QString, appIdKey);
        QFETCH(QString, userName);
        QFETCH(QString, userId);
        Tips tips;
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        // A QPointer, because the page is popped after the login and may be deleted while the test
        // goes on.
        QPointer<WBQQLoginSignInViewController> page = host.openSignIn(type, serviceTitle);
        QVERIFY(page);
        QCOMPARE(page->loginType(), type);

        // The authorize request names the app and the return address, each escaped.
        const auto authorize = forum().requestsTo(serviceHost, authorizePath);
        QCOMPARE(authorize.size(), 1);
        // Each type has an app id of its own, and the request has to carry the one that belongs to
        // the pressed button.
        const QString appId = type == 1 ? currentUser()->QQAppId() : type == 2 ? currentUser()->QQWeiboAppId() : currentUser()->SinaWeiboAppId();
        QVERIFY2(!appId.isEmpty(), qPrintable(appIdKey));
        // The raw query is compared, because a decoded one would not show whether the values were
        // escaped.
        QVERIFY2(authorize.first().rawQuery.startsWith(QStringLiteral("client_id=") + appId + QStringLiteral("&response_type=code&")),
                 qPrintable(authorize.first().rawQuery));
        // The expected address is escaped by hand: /login/qq.do becomes %2Flogin%2Fqq.do.
        const QString escapedReturn = QString(returnPath).replace(QLatin1Char('/'), QStringLiteral("%2F"));
        QVERIFY2(authorize.first().rawQuery.endsWith(QStringLiteral("redirect_uri=http%3A%2F%2Fpassport.molan.test") + escapedReturn),
                 qPrintable(authorize.first().rawQuery));

        // The page leaves, and the login screen after it by a later step of its own: in the turn
        // after the page's pop has brought it back, the login screen is still on top.
        int shown = 0;
        // Empty until the queued check has run, so "not checked yet" and "the login screen had
        // gone" can be told apart.
        std::optional<bool> loginStayed;
        ShowWatcher back;
        back.onShow = [&] {
            // Looks only at the first time the login view is shown again. The queued call runs in
            // a later turn of the event loop, after the code that popped the page has finished.
            if (shown++ == 0)
                QMetaObject::invokeMethod(&back, [&] { loginStayed = host.nav->topViewController() == host.login; },
                                          Qt::QueuedConnection);
        };
        // Installed while the sign-in page covers the login screen, so the first Show it sees is
        // the return from that page.
        host.login->view()->installEventFilter(&back);
        QVERIFY(fillAndSubmit(page->webView(), QStringLiteral("tester"), QStringLiteral("grant")));
        QTRY_VERIFY_WITH_TIMEOUT(currentUser()->logined(), 30000);
        QCOMPARE(currentUser()->userType(), type);
        // The name and the id come from the passport's answer and not from the account typed into
        // the form, which was "tester".
        QCOMPARE(currentUser()->name(), userName);
        QCOMPARE(currentUser()->mLoginInfo().value(QStringLiteral("idWriter")).toString(), userId);

        // Waits until the check has run at all; the next line reads its result.
        QTRY_VERIFY_WITH_TIMEOUT(loginStayed.has_value(), 10000);
        QVERIFY(*loginStayed);
        QTRY_VERIFY_WITH_TIMEOUT(host.nav->topViewController() == host.root, 10000);
        QVERIFY(tips.texts.contains(QStringLiteral("登录成功")));

        // Only the app asked the passport, once, as a desktop browser would.
        const auto asked = forum().requestsTo(QStringLiteral("passport.molan.test"), returnPath);
        // One request in all: the web view was stopped at the return address and did not load it
        // as well.
        QCOMPARE(asked.size(), 1);
        const SampleRequest &request = asked.first();
        // More than one character, the least that the page accepts as a code.
        QVERIFY(request.queryValue(QStringLiteral("code")).size() > 1);
        QCOMPARE(request.header("Accept"), kAccept);
        // This value marks the app's own request; the test of a denied sign-in uses it to tell
        // that request from the web view's.
        QCOMPARE(request.header("Accept-Encoding"), QByteArray("sdch"));
        QCOMPARE(request.header("User-Agent"), VLMutableURLRequest::PCUserAgent().toUtf8());
        // For QQ the Referer is a fixed form of address with the app id and the return address
        // each in it twice. The expected text repeats them in that order.
        if (type == 1) {
            QCOMPARE(request.header("Referer"),
                     QByteArray("http://graph.qq.test/oauth/show?which=Login&display=pc&client_id=") + appId.toUtf8()
                         + "&redirect_uri=http%3A%2F%2Fpassport.molan.test%2Flogin%2Fqq.do&response_type=code"
                           "&redirect_uri=http%3A%2F%2Fpassport.molan.test%2Flogin%2Fqq.do&client_id=" + appId.toUtf8());
        } else {
            // The last page the web view started: the service's form.
            QCOMPARE(request.header("Referer"), (QStringLiteral("http://") + serviceHost + authorizePath).toUtf8());
        }
    }

    // Two ways for the passport to refuse: a granted account whose cookies lack sso, and a return
    // address with a code the passport does not know. Each has its own message.
    void passportRefusals_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::newRow("cookies without sso")
            << QStringLiteral("document.getElementById('account').value = 'nosso'; document.getElementById('grant').click(); true;")
            << QStringLiteral("获取用户相关信息失败");
        QTest::newRow("an unknown code")
            << QStringLiteral("location.href = 'http://passport.molan.test/login/qq.do?code=UNKNOWN42'; true;")
            << QStringLiteral("获取用户信息失败");
    }
    void passportRefusals()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        QPointer<WBQQLoginSignInViewController> page = host.openSignIn(1, QStringLiteral("QQ授权登录"));
        QVERIFY(page);
        // The script is only started here. Its effect is seen through the alert, which is waited
        // for next.
        page->webView()->evaluateJavaScript(script);
        QTRY_VERIFY_WITH_TIMEOUT(!DialogTestHook::shownDialogs().isEmpty(), 30000);
        const DialogRecord alert = DialogTestHook::shownDialogs().first();
        QCOMPARE(alert.title, QStringLiteral("错误"));
        QCOMPARE(alert.message, message);
        QCOMPARE(alert.buttonTitles, QStringList{QStringLiteral("确认")});
        QVERIFY(!currentUser()->logined());
        // The page stays open after a refusal, with no request and no waiting state left, so the
        // user can try again.
        QCOMPARE(host.page(), page.data());
        QVERIFY(!page->loginRequest());
        QVERIFY(!page->mShowView());
        // The web view never went to the return address: the service's page and its title stay.
        QCOMPARE(forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login/qq.do")).size(), 1);
        QCOMPARE(page->webView()->url().host(), QStringLiteral("graph.qq.test"));
        QCOMPARE(page->title(), QStringLiteral("QQ授权登录"));
    }

    void whatThePageCatches_data()
    {
        // caught means that the page stops the web view and asks the passport itself. remembered
        // means that the address is kept as the last one requested. No row has both.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("caught");
        QTest::addColumn<bool>("remembered");
        // The first three rows show the limit: nothing or one character after code= is left to the
        // web view, and two characters are caught.
        QTest::newRow("code= at the very end") << QStringLiteral("http://passport.molan.test/login/qq.do?code=") << false << true;
        QTest::newRow("one character after code=") << QStringLiteral("http://passport.molan.test/login/qq.do?code=A") << false << true;
        QTest::newRow("the return address with a code") << QStringLiteral("http://passport.molan.test/login/qq.do?code=AB") << true << false;
        QTest::newRow("the code after another value") << QStringLiteral("http://passport.molan.test/login/qq.do?state=7&code=XYZ") << true << false;
        QTest::newRow("code= on another host") << QStringLiteral("http://graph.qq.test/oauth2.0/show?code=ABCDEF") << false << true;
        // The text of the host begins like the passport's, but it is a different host, so
        // comparing beginnings alone would wrongly catch it.
        QTest::newRow("a host that only starts alike") << QStringLiteral("http://passport.molan.test.evil.test/login/qq.do?code=ABCD")
                                                      << false << true;
        // The same host with another service's return path is not caught either.
        QTest::newRow("another return address") << QStringLiteral("http://passport.molan.test/login/txwb.do?code=ABCD") << false << true;
        QTest::newRow("about:blank") << QStringLiteral("about:blank") << false << false;
        QTest::newRow("twelve characters") << QStringLiteral("http://a.tst") << false << false;
        QTest::newRow("thirteen characters") << QStringLiteral("http://ab.tst") << false << true;
    }
    void whatThePageCatches()
    {
        QFETCH(QString, address);
        QFETCH(bool, caught);
        QFETCH(bool, remembered);
        // The passport does not answer, so a caught request is still there when it is looked at
        // below.
        forum().setFault(QStringLiteral("passport.molan.test"), QStringLiteral("*"), SampleForum::Fault::Stall);
        WBQQLoginSignInViewController page;
        page.setRedirectURI(QStringLiteral("http://passport.molan.test/login/qq.do"));
        WebViewNavigation navigation;
        navigation.urlText = address;
        // The result tells the web view whether to go on, so a caught address gives false.
        QCOMPARE(page.webViewShouldStartLoad(nullptr, navigation), !caught);
        QCOMPARE(page.loginRequest() != nullptr, caught);
        QCOMPARE(page.needHide(), !caught);
        // A caught address is not remembered, so the last request stays empty in this fresh page.
        QCOMPARE(page.webLastRequestURLString(), remembered ? address : QString());
        if (caught)
            QCOMPARE(page.loginRequest()->url().toString(QUrl::FullyEncoded), address);
    }

    void refreshCancelsThePassportRequest()
    {
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        QPointer<WBQQLoginSignInViewController> page = host.openSignIn(1, QStringLiteral("QQ授权登录"));
        QVERIFY(page);
        // A stalled answer keeps the passport request open, so refresh() finds it still running.
        forum().setFault(QStringLiteral("passport.molan.test"), QStringLiteral("/login/qq.do"), SampleForum::Fault::Stall);
        // Hands the page a return address directly, without going through the form.
        page->authorToURL(QUrl(QStringLiteral("http://passport.molan.test/login/qq.do?code=STALLED1")));
        QPointer<HttpRequest> running = page->loginRequest();
        QVERIFY(running);
        // Waits until the forum has received the request, so that refresh() cancels one that is
        // really under way.
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login/qq.do")).size(), 1, 10000);
        // Emptied so that the authorize request counted below can only be the one sent after
        // refresh().
        forum().clearLog();
        page->refresh();
        // The page lets go of the request at once, while the object itself is deleted a little
        // later, hence the wait on the next line.
        QVERIFY(!page->loginRequest());
        QTRY_VERIFY(!running);
        // The authorize page loads again.
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(QStringLiteral("graph.qq.test"), QStringLiteral("/oauth2.0/authorize")).size(), 1, 20000);
        QVERIFY(PendingSteps::settle(host.nav));
        // A request cancelled by refresh() is no error for the user, so no alert may appear.
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        QVERIFY(!currentUser()->logined());
    }

    void failedLoadsAndTheTitle()
    {
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        QPointer<WBQQLoginSignInViewController> page = host.openSignIn(2, QStringLiteral("腾讯微博授权"));
        QVERIFY(page);
        // A cancelled load is not treated as a failure and leaves the title alone; the -105 below
        // is another code and changes it.
        page->webViewDidFailLoad(page->webView(), WebViewError::make(WebViewError::Cancelled, QStringLiteral("cancelled"),
                                                                      QStringLiteral("http://open.t.qq.test/"), QStringLiteral("net")));
        QCOMPARE(page->title(), QStringLiteral("腾讯微博授权"));
        page->webViewDidFailLoad(page->webView(), WebViewError::make(-105, QStringLiteral("name not resolved"),
                                                                      QStringLiteral("http://open.t.qq.test/"), QStringLiteral("net")));
        // The qualified call reads the title stored in the base class, which the failure has
        // changed. The page's own title() gives something else, as the next check shows.
        QCOMPARE(page->ViewController::title(), QStringLiteral("页面加载失败"));
        // Without a page title, the name of the sign-in type.
        QCOMPARE(page->title(), QStringLiteral("腾讯微博登录"));
    }

    // After a denial the service returns without a code, so the page does not catch the address
    // and the web view loads it like any other page.
    void denyingLoadsTheReturnAddressWithoutCode()
    {
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        QPointer<WBQQLoginSignInViewController> page = host.openSignIn(3, QStringLiteral("新浪微博授权"));
        QVERIFY(page);
        QVERIFY(fillAndSubmit(page->webView(), QStringLiteral("tester"), QStringLiteral("deny")));
        QTRY_VERIFY_WITH_TIMEOUT(page->webView()->url().path() == QLatin1String("/login/sinaweibo.do"), 20000);
        // The waiting state ends although no login was started.
        QTRY_VERIFY_WITH_TIMEOUT(!page->mShowView(), 10000);
        QVERIFY(!page->loginRequest());
        const auto asked = forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login/sinaweibo.do"));
        QCOMPARE(asked.size(), 1);
        // The app's own request would carry sdch here, so this one came from the web view.
        QVERIFY(asked.first().header("Accept-Encoding") != QByteArray("sdch"));
        QVERIFY(!currentUser()->logined());
    }

    // With an OAuth token set, the page builds another address with other parameter names. The
    // token is escaped: "tok en&1" becomes tok%20en%261, so its & cannot start a new parameter.
    void qqZoneFormWhenATokenIsGiven()
    {
        WBQQLoginSignInViewController page;
        page.setAppId(QStringLiteral("100468725"));
        page.setOauth_token(QStringLiteral("tok en&1"));
        page.setRedirectURI(QStringLiteral("http://passport.molan.test/login/qq.do"));
        QCOMPARE(page.authorizeRequestURL().toString(QUrl::FullyEncoded),
                 QStringLiteral("http://graph.qq.test/oauth/qzoneoauth_authorize?oauth_consumer_key=100468725&oauth_token=tok%20en%261"
                                "&oauth_callback=http%3A%2F%2Fpassport.molan.test%2Flogin%2Fqq.do"));
        // For a type the page does not know there is neither an address to load nor a referring
        // page.
        page.setLoginType(4);
        QVERIFY(page.authorizeRequestURL().isEmpty());
        QVERIFY(page.refURL().isNull());
    }

    void unsupportedTypesOpenNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("0, a password account") << 0;
        QTest::newRow("4") << 4;
    }
    void unsupportedTypesOpenNothing()
    {
        QFETCH(int, type);
        Tips tips;
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        // Calls the screen's handler directly, since its buttons stand for the three supported
        // types.
        host.login->loginType(type);
        // The message is posted before the call returns, and it is the only one.
        QCOMPARE(tips.texts, QStringList{QStringLiteral("暂时不支持此登录！")});
        QVERIFY(PendingSteps::settle(host.nav));
        QVERIFY(host.loginOnTop());
        // The root and the login screen, so no page was pushed.
        QCOMPARE(host.nav->viewControllers().size(), 2);
    }

    void registerOpensTheBrowserAndComesBack()
    {
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        host.login->regButton()->click();
        QTRY_VERIFY(qobject_cast<InsideWebViewController *>(host.nav->topViewController()));
        auto *browser = qobject_cast<InsideWebViewController *>(host.nav->topViewController());
        QCOMPARE(browser->url(), QStringLiteral("http://passport.molan.test/register"));
        // The registration page is asked for as a desktop browser, and the User-Agent the forum
        // received is checked below.
        QVERIFY(browser->mPCUserAgent());
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/register")).size(), 1, 20000);
        QCOMPARE(forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/register")).first().header("User-Agent"),
                 VLMutableURLRequest::PCUserAgent().toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(browser->title(), QStringLiteral("注册墨岚帐号"), 20000);
        // Goes back as the browser's own back button would.
        browser->backAction();
        QTRY_VERIFY(host.loginOnTop());
        // Runs everything put off and looks again, so a late step that closed the login screen too
        // would be noticed.
        QVERIFY(PendingSteps::settle(host.nav));
        QVERIFY(host.loginOnTop());
    }

    // The form keeps its width on a wide screen and narrows to fit a phone-wide one.
    void formFitsTheScreenWidth_data()
    {
        QTest::addColumn<int>("width");
        // 0 means that no exact width is expected and the parts only have to fit.
        QTest::addColumn<int>("formWidth");
        QTest::newRow("wide") << 1024 << 360;
        QTest::newRow("320 wide") << 320 << 0;
    }
    void formFitsTheScreenWidth()
    {
        QFETCH(int, width);
        QFETCH(int, formWidth);
        LoginHost host;
        host.window.resize(width, 568);
        QTRY_VERIFY(host.loginOnTop());
        // The new size reaches the view after layout, so it is waited for before positions are
        // read.
        QTRY_COMPARE(host.login->view()->width(), width);
        QWidget *screen = host.login->view();
        const QList<QWidget *> parts{host.login->titleLabel(), host.login->txtUser(), host.login->txtPwd(),
                                     host.login->loginButton(), host.login->regButton(), host.login->qqloginbtn(),
                                     host.login->sinaweibologinbtn()};
        for (QWidget *part : parts) {
            QVERIFY(part);
            // The parts may lie in nested widgets, so each position is converted to the screen's
            // coordinates first.
            const QRect shown(part->mapTo(screen, QPoint(0, 0)), part->size());
            // QRect::right() is the last column inside the part, so on a 320 wide screen it may be
            // at most 319.
            QVERIFY2(shown.left() >= 0 && shown.right() < screen->width(), qPrintable(part->objectName()));
        }
        if (formWidth > 0)
            QCOMPARE(host.login->loginButton()->width(), formWidth);
        const QRect field(host.login->txtUser()->mapTo(screen, QPoint(0, 0)), host.login->txtUser()->size());
        Screenshot::keep(host.window.grab().toImage(), QStringLiteral("login-") + QString::number(width));
        // The name field must stay wide enough to type in, even on the narrow screen.
        QVERIFY(field.width() > 100);
    }

    // Whichever way the screen comes, typing goes into the name field at once.
    void opensWithTheNameFieldFocused_data()
    {
        QTest::addColumn<bool>("fromTheReader");
        QTest::newRow("a reply from the reader, logged out: a sheet") << true;
        QTest::newRow("pushed, as the settings push it") << false;
    }
    void opensWithTheNameFieldFocused()
    {
        QFETCH(bool, fromTheReader);
        // With no stored name or password the fields open empty, so the text compared at the end
        // is just what was typed.
        Settings::defaultSetting()->setUsername(QString());
        Settings::defaultSetting()->setPassword(QString());
        // Just one of the two is created, depending on the row, and both live until the end of the
        // test so that the login screen stays up.
        std::unique_ptr<ReaderTestDriver> driver;
        std::unique_ptr<LoginHost> host;
        QPointer<AddUserViewController> login;
        if (fromTheReader) {
            driver = std::make_unique<ReaderTestDriver>();
            const QString thread = ReaderTestDriver::forumUrl(QStringLiteral("/post-reader-7000123-1.shtml"));
            driver->open(thread);
            QVERIFY(driver->waitRendered(thread));
            // The reader's page had the keys.
            QWidget *page = driver->reader()->webView()->inputWidget();
            // Gives the web page the focus first, so the login sheet has to take it away and
            // cannot have it by chance.
            page->activateWindow();
            page->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), page);
            // Picks the confirm button by its title instead of its position, replacing the answer
            // set in init().
            DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> {
                return int(record.buttonTitles.indexOf(QStringLiteral("确认")));
            });
            // Replying while logged out asks first and, once confirmed, brings up the login screen
            // inside a navigation container as a sheet.
            driver->reader()->private_gotoReplyViewController(QString());
            QTRY_VERIFY(driver->reader()->presentedViewController());
            auto *sheet = qobject_cast<NavigationController *>(driver->reader()->presentedViewController());
            QVERIFY(sheet);
            login = qobject_cast<AddUserViewController *>(sheet->topViewController());
        } else {
            host = std::make_unique<LoginHost>();
            host->window.activateWindow();
            login = host->login;
        }
        QVERIFY(login);
        QTRY_VERIFY(login->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->txtUser()));
        // The keys go to whatever widget has the focus and not to the field by name, as they would
        // for a user.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("plain"));
        QCOMPARE(login->txtUser()->text(), QStringLiteral("plain"));
        if (fromTheReader) {
            // The picture is taken once the sheet has finished coming up.
            QTRY_VERIFY(!login->navigationController()->isBeingPresented());
            Screenshot::keep(driver->window()->grab().toImage(), QStringLiteral("login-sheet-typed-at-once"));
        }
    }

    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        // Created before the host, so the screen is built in the theme of this row.
        const Screenshot::Theme theme;
        // Stored beforehand so that the form has a name and a password to show in the picture.
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        Settings::defaultSetting()->setPassword(QStringLiteral("pass1234"));
        LoginHost host;
        QTRY_VERIFY(host.loginOnTop());
        // The screen has its theme once the window is shown and the steps it put off have run.
        QVERIFY(QTest::qWaitForWindowExposed(&host.window));
        QVERIFY(PendingSteps::settle(&host.window));
        const QImage login = host.window.grab().toImage();
        Screenshot::keep(login, QStringLiteral("login-") + theme.name());
        // The buttons carry the theme's colours.
        const QAbstractButton *button = host.login->loginButton();
        // Samples a point 6 pixels in from the button's left edge and halfway down, which is meant
        // to hit the fill and not the centred text.
        const QColor fill = login.pixelColor(button->mapTo(&host.window, QPoint(6, button->height() / 2)));
        QCOMPARE(fill.name(), theme.night() ? QStringLiteral("#251d16") : QStringLiteral("#ffe25a"));
        // The sign-in page is pictured once, in the day row.
        if (theme.night())
            return;
        QPointer<WBQQLoginSignInViewController> page = host.openSignIn(1, QStringLiteral("QQ授权登录"));
        QVERIFY(page);
        // A web page is drawn some time after it has loaded, so this waits for its content. A null
        // image means that it was not drawn in time.
        const QImage signIn = DrawnPage::waitFor(&host.window, page->view());
        QVERIFY(!signIn.isNull());
        Screenshot::keep(signIn, QStringLiteral("signin-page"));
    }
};

MOLAN_TEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
