// Every form takes what is typed from the click or key that opens it, in order, however long its
// sheet slides, its page loads or its field waits: the forum's reply page, the reply composer, the
// new-thread composer, the report screen and the login screen (whose caret waits in 密码 when the
// name is kept). Nothing typed meanwhile reaches the reader behind: no space scrolls it.
#include "app/AppDelegate.h"
#include "forum/Model/BBSTopic.h"
#include "MolanTest.h"
#include "PageClicks.h"
#include "PostingTesting.h"
#include "QuietLaunch.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "UserInput.h"
#include "platform/NavigationController.h"
#include "platform/TableView.h"
#include "platform/TypeAhead.h"
#include "platform/WebView.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReportThreadViewController.h"
#include "screens/account/mlReplyTextViewController_ipad.h"
#include "screens/reader/ReplyWebViewController.h"
#include "screens/reader/VLWebView.h"
#include "screens/shell/VLNavigationController.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace PostingTesting;

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }

const QString ReaderThread = QStringLiteral("/post-reader-7000123-1.shtml");
const QString PhotoThread = QStringLiteral("/post-photo-7000200-1.shtml");

// Typed key by key into whatever has the keys at this moment (the window when nothing has): a
// word, a space, a Backspace and a capital with Shift.
void typeAtOnce(QWidget *window)
{
    const auto target = [window] { return QApplication::focusWidget() ? QApplication::focusWidget() : window; };
    for (const QChar c : QStringLiteral("ab cd"))
        QTest::sendKeyEvent(QTest::Click, target(), c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, target(), Qt::Key_Backspace, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, target(), Qt::Key_E, QStringLiteral("E"), Qt::ShiftModifier);
}
const QString Typed = QStringLiteral("ab cE");

QString pageScroll(ReaderTestDriver &driver)
{
    return driver.text(QStringLiteral("String(window.scrollY)"));
}

const QString TextAreaValue = QStringLiteral("document.getElementById('textAreaContainer') ? document.getElementById('textAreaContainer').value : ''");
const QString ReplyLink = QStringLiteral("#postwrap a.reply[href^=\"http://reply:\"]");
const QString ReportLink = QStringLiteral("#postwrap a.reply[href^=\"http://report:\"]");

// Where the page stands once the link is in the middle of it, as a click on it leaves it.
QString scrollToLink(ReaderTestDriver &driver, const QString &selector)
{
    driver.text(QStringLiteral("document.querySelector('%1').scrollIntoView({block: 'center'})").arg(QString(selector).replace(QLatin1Char('\''), QLatin1String("\\'"))));
    QString last;
    QString now;
    const bool still = QTest::qWaitFor([&] {
        last = std::exchange(now, pageScroll(driver));
        return !now.isEmpty() && now == last;
    }, 20000);
    return still ? now : QString();
}

// The centre of the first element `selector` finds, in the web view's coordinates.
QPoint linkCentre(ReaderTestDriver &driver, const QString &selector)
{
    const QString json = driver.text(QStringLiteral("(function () { var r = document.querySelector('%1').getBoundingClientRect();"
                                                    "return JSON.stringify({x: r.left + r.width / 2, y: r.top + r.height / 2}); })()")
                                         .arg(QString(selector).replace(QLatin1Char('\''), QLatin1String("\\'"))));
    const QJsonObject box = QJsonDocument::fromJson(json.toUtf8()).object();
    return box.isEmpty() ? QPoint() : QPoint(qRound(box.value(QStringLiteral("x")).toDouble()), qRound(box.value(QStringLiteral("y")).toDouble()));
}

void clearDrafts()
{
    for (const char *screen : {"mlReplyTextViewController_ipad", "MLNewThreadViewController", "ReportThreadViewController"}) {
        for (const char *field : {"postTitle", "initContent", "mBBSPostImages"})
            UserDefaults::standard().removeObjectForKey(QStringLiteral("_global_%1_%2_post_cache_").arg(QLatin1String(screen), QLatin1String(field)));
    }
    UserDefaults::standard().synchronize();
}

// The reader on a thread, its page having the keys, as after reading it.
bool readerWithTheKeys(ReaderTestDriver &driver, const QString &thread)
{
    driver.open(ReaderTestDriver::forumUrl(thread));
    if (!driver.waitRendered(ReaderTestDriver::forumUrl(thread)))
        return false;
    QWidget *page = driver.reader()->webView()->inputWidget();
    if (!page)
        return false;
    page->activateWindow();
    page->setFocus();
    return QTest::qWaitFor([page] { return QApplication::focusWidget() == page; }, 10000);
}

QPlainTextEdit *textOf(ReplyTextViewController *composer)
{
    auto *cell = composer ? qobject_cast<ReplyTextCell *>(composer->replayTextCellFromTableView()) : nullptr;
    return cell ? cell->mTextView() : nullptr;
}

} // namespace

class TestFormsTypedAtOnce : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        forum();
        Settings::defaultSetting()->setNight(false);
        m_app = std::make_unique<AppDelegate>();
        QVERIFY(QuietLaunch::start(*m_app));
        m_app->window()->resize(QSize(1440, 900));
    }
    void init()
    {
        startLoggedOut();
        clearDrafts();
    }
    void cleanup()
    {
        m_app->window()->makeKeyWindow();
        DialogTestHook::setAnswerer({});
        clearDrafts();
        forum().clearFaults();
        forum().releaseHeld();
        if (ViewController *shown = m_app->navigationController()->presentedViewController())
            shown->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!m_app->navigationController()->presentedViewController());
    }
    void cleanupTestCase() { m_app.reset(); }

    void webReplyForm_data()
    {
        QTest::addColumn<bool>("byLink");
        QTest::newRow("from the bar's menu") << false;
        QTest::newRow("from the post's reply link") << true;
    }
    // The reply page is kept back by the forum: what is typed meanwhile waits, and goes into its
    // text area once the page has come and given it the caret.
    void webReplyForm()
    {
        QFETCH(bool, byLink);
        QVERIFY(logIn());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, ReaderThread));
        ThreadReaderUnderTest *reader = driver.reader();
        const QString scrolled = byLink ? scrollToLink(driver, ReplyLink) : pageScroll(driver);
        QVERIFY(!scrolled.isEmpty());
        forum().setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/m/reply.jsp"), SampleForum::Fault::Hold);
        if (byLink)
            QVERIFY(PageClicks::clickInPage(reader->webView(), ReplyLink));
        else
            reader->private_gotoReplyViewController(QString());
        typeAtOnce(driver.window());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ReplyWebViewController *>(reader->presentedViewController()), 10000);
        auto *form = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
        QTRY_VERIFY_WITH_TIMEOUT(forum().heldCount() == 1, 20000);
        QVERIFY(TypeAhead::covering(form->view()));

        forum().releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(form->webView()->stringByEvaluatingJavaScript(TextAreaValue).contains(Typed), 30000);
        QVERIFY(!TypeAhead::covering(form->view()));
        // Every key once: nothing doubled, nothing left behind.
        QCOMPARE(form->webView()->stringByEvaluatingJavaScript(TextAreaValue).count(Typed), 1);
        QCOMPARE(pageScroll(driver), scrolled);
    }

    // The forum's reply composer, on a board whose replies go through the app's composers.
    void replyComposer()
    {
        QVERIFY(logIn());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, PhotoThread));
        ThreadReaderUnderTest *reader = driver.reader();
        const QString scrolled = pageScroll(driver);
        reader->private_gotoReplyViewController(QString());
        auto *composer = qobject_cast<mlReplyTextViewController_ipad *>(reader->presentedViewController());
        QVERIFY(composer);
        typeAtOnce(driver.window());
        QVERIFY(composer->isBeingPresented());
        QTRY_VERIFY_WITH_TIMEOUT(textOf(composer) && textOf(composer)->toPlainText() == Typed, 10000);
        QVERIFY(textOf(composer)->hasFocus());
        QCOMPARE(pageScroll(driver), scrolled);
    }

    // The write button of the board 摄影: its composer comes a second later, in a sheet.
    void newThreadComposer()
    {
        QVERIFY(logIn());
        Window *window = m_app->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        m_app->postNewThread(BBSTopic::initWithValueLink(QStringLiteral("摄影"), QStringLiteral("http://bbs.molan.test/list-photo-1.shtml")));
        typeAtOnce(window);
        VLNavigationController *navigation = m_app->navigationController();
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VLNavigationController *>(navigation->presentedViewController()),
                                 AppDelegate::kPostThreadDelayMs + 10000);
        auto *sheet = qobject_cast<VLNavigationController *>(navigation->presentedViewController());
        auto *composer = qobject_cast<MLNewThreadViewController *>(sheet->topViewController());
        QVERIFY(composer);
        const auto title = [composer]() -> QLineEdit * {
            auto *cell = composer->mTableView() ? qobject_cast<PostTitleCell *>(composer->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))) : nullptr;
            return cell ? cell->mTextFiled() : nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(title() && title()->text() == Typed, 10000);
        QVERIFY(title()->hasFocus());
    }

    // The report link under a post: the screen comes on a later turn and slides in.
    void reportScreen()
    {
        QVERIFY(logIn());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, ReaderThread));
        ThreadReaderUnderTest *reader = driver.reader();
        const QString scrolled = scrollToLink(driver, ReportLink);
        QVERIFY(!scrolled.isEmpty());
        QVERIFY(PageClicks::clickInPage(reader->webView(), ReportLink));
        typeAtOnce(driver.window());
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ReportThreadViewController *>(reader->presentedViewController()), 10000);
        auto *report = qobject_cast<ReportThreadViewController *>(reader->presentedViewController());
        QTRY_COMPARE_WITH_TIMEOUT(report->postMessage(), QStringLiteral("广告") + Typed, 10000);
        QCOMPARE(pageScroll(driver), scrolled);
    }

    void loginScreen_data()
    {
        QTest::addColumn<QString>("keptName");
        QTest::newRow("no name kept: the keys in 用户名") << QString();
        QTest::newRow("the name kept: the keys in 密码") << QStringLiteral("plain");
    }
    // A reply asked for while logged out: the login sheet comes after the question, its caret in
    // the first field to fill, and takes what is typed as it slides in.
    void loginScreen()
    {
        QFETCH(QString, keptName);
        Settings::defaultSetting()->setUsername(keptName);
        Settings::defaultSetting()->setPassword(QString());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, ReaderThread));
        ThreadReaderUnderTest *reader = driver.reader();
        answerWith(QStringLiteral("确认"));
        reader->private_gotoReplyViewController(QString());
        QTRY_VERIFY(qobject_cast<NavigationController *>(reader->presentedViewController()));
        auto *sheet = qobject_cast<NavigationController *>(reader->presentedViewController());
        auto *login = qobject_cast<AddUserViewController *>(sheet->topViewController());
        QVERIFY(login);
        typeAtOnce(driver.window());
        QLineEdit *expected = keptName.isEmpty() ? login->txtUser() : login->txtPwd();
        QTRY_COMPARE_WITH_TIMEOUT(expected->text(), Typed, 10000);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(expected));
        QCOMPARE(login->txtUser()->text(), keptName.isEmpty() ? Typed : keptName);
        Settings::defaultSetting()->setUsername(QString());
    }

    void replyTypedLoggedOut_data()
    {
        QTest::addColumn<QString>("keptName");
        QTest::newRow("no name kept") << QString();
        QTest::newRow("the name kept") << QStringLiteral("plain");
    }
    // Logged out, 回复 with keys typed at once: the question "log in now?" comes, the text typed
    // while it is up stays with the reply, and Return answers it. The login sheet takes only what
    // is typed into it: the forum gets the password the login's fields show, never a letter of the
    // reply; what is typed while the login is checked goes nowhere; once logged in, the reply opens
    // with its own words.
    void replyTypedLoggedOut()
    {
        QFETCH(QString, keptName);
        Settings::defaultSetting()->setUsername(keptName);
        Settings::defaultSetting()->setPassword(QString());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, ReaderThread));
        ThreadReaderUnderTest *reader = driver.reader();
        // The question comes up in the reader's window, as in the app's one window.
        driver.window()->makeKeyWindow();
        QVERIFY(!scrollToLink(driver, ReplyLink).isEmpty());
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> {
            QTimer::singleShot(0, [] {
                UserInput::type(QStringLiteral(" world"));
                UserInput::press(Qt::Key_Return);
            });
            return std::nullopt;
        });
        QVERIFY(PageClicks::clickInPage(reader->webView(), ReplyLink));
        UserInput::type(QStringLiteral("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<NavigationController *>(reader->presentedViewController()), 10000);
        auto *sheet = qobject_cast<NavigationController *>(reader->presentedViewController());
        QPointer<AddUserViewController> login = qobject_cast<AddUserViewController *>(sheet->topViewController());
        QVERIFY(login);
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
        QLineEdit *first = keptName.isEmpty() ? login->txtUser() : login->txtPwd();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(first));
        if (keptName.isEmpty()) {
            UserInput::type(QStringLiteral("plain"));
            UserInput::press(Qt::Key_Tab);
        }
        UserInput::type(QStringLiteral("pass1234"));
        QTRY_COMPARE(login->txtPwd()->text(), QStringLiteral("pass1234"));
        QCOMPARE(login->txtUser()->text(), QStringLiteral("plain"));
        UserInput::press(Qt::Key_Return);
        QVERIFY(currentUser()->isLogining());
        UserInput::type(QStringLiteral("again"));
        QTRY_VERIFY_WITH_TIMEOUT(currentUser()->logined() && !currentUser()->isLogining(), 30000);
        const auto logins = forum().requestsTo(QStringLiteral("passport.molan.test"), QStringLiteral("/login"));
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().formFields().value(QStringLiteral("vwriter")), QStringLiteral("plain"));
        QCOMPARE(logins.first().formFields().value(QStringLiteral("vpassword")), QStringLiteral("pass1234"));

        // The reply's words, before the post it quotes; nothing typed for the login.
        ReplyWebViewController *form = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((form = qobject_cast<ReplyWebViewController *>(reader->presentedViewController())), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(form->webView()->stringByEvaluatingJavaScript(TextAreaValue).startsWith(QStringLiteral("hello world")), 30000);
        QTRY_VERIFY(!TypeAhead::covering(form->view()));
        const QString text = form->webView()->stringByEvaluatingJavaScript(TextAreaValue);
        QVERIFY2(!text.contains(QStringLiteral("plain")) && !text.contains(QStringLiteral("pass")) && !text.contains(QStringLiteral("again")), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("hello world")), 1);
        Settings::defaultSetting()->setUsername(QString());
    }

    // The write button logged out: the question "log in now?" comes at once. What is typed as it
    // comes (a title, spaces in it) answers nothing: Return does, and the login screen comes with
    // its fields as they were, none of the keys typed for the new thread in them.
    void newThreadLoggedOut()
    {
        Settings::defaultSetting()->setUsername(QString());
        Settings::defaultSetting()->setPassword(QString());
        Window *window = m_app->window();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QList<DialogRecord> asked;
        DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
            asked << record;
            QTimer::singleShot(0, [] {
                UserInput::type(QStringLiteral("hello world"));
                UserInput::press(Qt::Key_Return);
            });
            return std::nullopt;
        });
        VLNavigationController *navigation = m_app->navigationController();
        m_app->postNewThread(BBSTopic::initWithValueLink(QStringLiteral("摄影"), QStringLiteral("http://bbs.molan.test/list-photo-1.shtml")));
        QCOMPARE(asked.size(), 1);
        QTRY_VERIFY(qobject_cast<AddUserViewController *>(navigation->topViewController()));
        auto *login = qobject_cast<AddUserViewController *>(navigation->topViewController());
        QTRY_VERIFY(!TypeAhead::current(window));
        QCOMPARE(login->txtUser()->text(), QString());
        QCOMPARE(login->txtPwd()->text(), QString());
        QCOMPARE(asked.size(), 1);
        navigation->popViewControllerAnimated(false);
    }

    // 回复, "aaa", Esc, 举报, "bbb", all at once: the reply never comes and holds nothing, and the
    // report opens with what was typed for it.
    void escapeBetweenTwoFormsTypedAtOnce()
    {
        QVERIFY(logIn());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, ReaderThread));
        ThreadReaderUnderTest *reader = driver.reader();
        QVERIFY(!scrollToLink(driver, ReplyLink).isEmpty());
        const QPoint reply = linkCentre(driver, ReplyLink);
        const QPoint report = linkCentre(driver, ReportLink);
        QVERIFY(!reply.isNull() && !report.isNull());
        QWidget *page = reader->webView()->inputWidget();
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, reply);
        UserInput::type(QStringLiteral("aaa"));
        UserInput::press(Qt::Key_Escape);
        QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, report);
        UserInput::type(QStringLiteral("bbb"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<ReportThreadViewController *>(reader->presentedViewController()), 10000);
        auto *form = qobject_cast<ReportThreadViewController *>(reader->presentedViewController());
        QTRY_COMPARE_WITH_TIMEOUT(form->postMessage(), QStringLiteral("广告bbb"), 10000);
        QVERIFY(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/m/reply.jsp")).isEmpty());
    }

    // The reply page is still loading: "xy" typed, a click into the page, "abc": the text area gets
    // "xyabc", in the order typed.
    void webReplyFormClickedWhileLoading()
    {
        QVERIFY(logIn());
        ReaderTestDriver driver;
        QVERIFY(readerWithTheKeys(driver, ReaderThread));
        ThreadReaderUnderTest *reader = driver.reader();
        forum().setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/m/reply.jsp"), SampleForum::Fault::Hold);
        reader->private_gotoReplyViewController(QString());
        auto *form = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
        QVERIFY(form);
        UserInput::type(QStringLiteral("xy"));
        QTRY_VERIFY_WITH_TIMEOUT(forum().heldCount() == 1 && !form->isBeingPresented(), 20000);
        // Clicked where the page is to come (its loading wheel lies there), as a person does.
        const QPoint centre = form->webView()->rect().center();
        QWidget *under = UserInput::widgetUnder(form->webView(), centre);
        QVERIFY(under);
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(form->webView()->mapToGlobal(centre)));
        UserInput::type(QStringLiteral("abc"));
        forum().releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(form->webView()->stringByEvaluatingJavaScript(TextAreaValue), QStringLiteral("xyabc"), 30000);
    }

private:
    std::unique_ptr<AppDelegate> m_app;
};

MOLAN_TEST_MAIN(TestFormsTypedAtOnce)
#include "tst_forms_typed_at_once.moc"
