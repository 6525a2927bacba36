// A reply asked for logged out, as the reader takes it: the question, 确认, the login screen; once
// that screen has logged the user in and gone, the reply page opens by itself on the same thread
// (with the quote asked for); a login screen left without a login opens nothing, not even after a
// later login elsewhere.
#include "MolanTest.h"
#include "PostingTesting.h"
#include "ReaderTestDriver.h"

#include "platform/NavigationController.h"
#include "screens/account/AddUserViewController.h"
#include "screens/reader/ReplyWebViewController.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>

using namespace PostingTesting;

namespace {

const QString Thread = QStringLiteral("/post-reader-7000123-1.shtml");

// The login screen the reader presented in a sheet of its own, once it is in place.
AddUserViewController *shownLoginScreen(ThreadReaderUnderTest *reader)
{
    AddUserViewController *login = nullptr;
    QTest::qWaitFor([&] {
        auto *sheet = qobject_cast<NavigationController *>(reader->presentedViewController());
        login = sheet ? qobject_cast<AddUserViewController *>(sheet->topViewController()) : nullptr;
        return login && !sheet->isBeingPresented() && login->txtUser() && login->txtPwd();
    }, 10000);
    return login;
}

// The reader on the thread, 回复 (with `quote`) logged out, the question answered 确认: the login
// screen, once it is in place.
AddUserViewController *loginFromReply(ReaderTestDriver &driver, const QString &quote)
{
    const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
    driver.open(threadUrl);
    if (!driver.waitRendered(threadUrl))
        return nullptr;
    answerWith(QStringLiteral("确认"));
    driver.reader()->private_gotoReplyViewController(quote);
    return shownLoginScreen(driver.reader());
}

} // namespace

class TestReplyAfterLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { startLoggedOut(); }
    void cleanup() { DialogTestHook::setAnswerer({}); }

    void replyGoesOnOnceLoggedIn();
    void loginLeftWithoutALoginOpensNothing();
};

void TestReplyAfterLogin::replyGoesOnOnceLoggedIn()
{
    ReaderTestDriver driver;
    ThreadReaderUnderTest *reader = driver.reader();
    QPointer<AddUserViewController> login = loginFromReply(driver, QStringLiteral("引用的话"));
    QVERIFY(login);
    QCOMPARE(DialogTestHook::shownDialogs().size(), qsizetype(1));
    QCOMPARE(DialogTestHook::shownDialogs().constFirst().message, QStringLiteral("尚未登录无法回帖。现在就登录？"));

    login->txtUser()->setText(QStringLiteral("plain"));
    login->txtPwd()->setText(QStringLiteral("pass1234"));
    QTest::mouseClick(login->loginButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(currentUser()->logined(), 30000);

    // The login screen goes, and the reply page comes in its place with the quote.
    ReplyWebViewController *form = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((form = qobject_cast<ReplyWebViewController *>(reader->presentedViewController())), 20000);
    QVERIFY(!login);
    QTRY_VERIFY_WITH_TIMEOUT(!form->webView()->isLoading() && form->webView()->url().path() == QStringLiteral("/m/reply.jsp"), 20000);
    QCOMPARE(form->webView()->url().query(), QStringLiteral("item=reader&id=7000123"));
    QTRY_COMPARE_WITH_TIMEOUT(form->webView()->stringByEvaluatingJavaScript(QStringLiteral("document.getElementById('textAreaContainer').value")),
                              QStringLiteral("引用的话"), 5000);
    QCOMPARE(DialogTestHook::shownDialogs().size(), qsizetype(1));
}

void TestReplyAfterLogin::loginLeftWithoutALoginOpensNothing()
{
    ReaderTestDriver driver;
    ThreadReaderUnderTest *reader = driver.reader();
    QPointer<AddUserViewController> login = loginFromReply(driver, QString());
    QVERIFY(login);

    // Back without a login: the screen goes, and its going opens nothing.
    login->backAction();
    QTRY_VERIFY_WITH_TIMEOUT(!login && !reader->presentedViewController(), 10000);
    // What its going started runs on the next turn.
    QCoreApplication::processEvents();
    QVERIFY(!reader->presentedViewController());
    // A login elsewhere later is no answer to that question.
    QVERIFY(logIn());
    QCoreApplication::processEvents();
    QVERIFY(!reader->presentedViewController());
}

MOLAN_TEST_MAIN(TestReplyAfterLogin)
#include "tst_reply_after_login.moc"
