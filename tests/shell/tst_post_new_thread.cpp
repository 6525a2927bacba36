// A new thread through the forum's mobile compose page, started as the thread lists start it
// (the application delegate's postNewThread) in the launched app: the login question when logged
// out, the compose page 1 s after the click with a board, the board chooser without one, and the
// compose page as the sample forum saw it (board id and name intact, Referer, login cookies), and
// a form left with a typed title: the draft question, the draft kept apart from the replies' and
// given back by the next compose page.
#include "app/AppDelegate.h"
#include "screens/browse/AreaSelectControllerEx.h"
#include "services/BBSCookies.h"
#include "forum/Model/BBSTopic.h"
#include "services/BBSUser.h"
#include "platform/DialogTestHook.h"
#include "screens/reader/HDThreadViewController.h"
#include "MolanTest.h"
#include "PendingSteps.h"
#include "platform/NotificationCenter.h"
#include "platform/PopoverController.h"
#include "QuietLaunch.h"
#include "screens/reader/ReplyWebViewController.h"
#include "SampleForum.h"
#include "WebPageShown.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "platform/Window.h"

#include <QApplication>

#include <QLabel>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString Compose = QStringLiteral("/m/compose.jsp");
const QString StatusMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
const QString TitleDraftKey = QStringLiteral("_global_ReplyWebViewControllerNewThread_postTitle_post_cache_");
const QString TextDraftKey = QStringLiteral("_global_ReplyWebViewControllerNewThread_initContent_post_cache_");
const QString ReplyDraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");
// Well past the second a compose page is put off for, short of the app's own long whiles (the
// reader's bar rests for ten seconds, and rests again while a popover is open).
constexpr int StepsHorizonMs = 3 * AppDelegate::kPostThreadDelayMs;

void logIn()
{
    QNetworkCookie sso("sso", "S-compose-2002");
    sso.setDomain(QStringLiteral(".molan.test"));
    sso.setPath(QStringLiteral("/"));
    sso.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    user->cookies()->addSessionCookie(sso);
    user->setLogined(true);
}

QString js(ReplyWebViewController *screen, const QString &script)
{
    return screen->webView()->stringByEvaluatingJavaScript(script, 5000);
}

bool waitCompose(ReplyWebViewController *screen)
{
    // The screen has heard that its page finished (its own scripts then run before any of ours).
    return QTest::qWaitFor([screen] { return webPageShownAt(screen->webView(), Compose); }, 20000);
}

} // namespace

class TestPostNewThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init()
    {
        TestEnvironment::forum().clearLog();
        DialogTestHook::clearShownDialogs();
    }
    void cleanup()
    {
        DialogTestHook::setAnswerer({});
        Settings::defaultSetting()->currentUser()->setLogined(false);
        if (ViewController *shown = m_delegate->navigationController()->presentedViewController())
            shown->dismissViewControllerAnimated(false);
        if (ViewController *shown = m_delegate->splitViewController()->presentedViewController())
            shown->dismissViewControllerAnimated(false);
        m_delegate->navigationController()->popToRootViewControllerAnimated(false);
        // The screens that went are deleted before the next case looks for its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { m_delegate.reset(); }

    void loggedOut_data();
    void loggedOut();
    void withBoard_data();
    void withBoard();
    void withoutBoard();
    void leavingTheChooser();
    void typedTitleAsksBeforeLeaving();

private:
    // The compose page of a board, opened as a board's write button opens it; null when it does not come.
    ReplyWebViewController *openCompose()
    {
        m_delegate->postNewThread(BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml")));
        if (!QTest::qWaitFor([this] { return composeScreen() != nullptr; }, AppDelegate::kPostThreadDelayMs + 3000))
            return nullptr;
        return waitCompose(composeScreen()) ? composeScreen() : nullptr;
    }

    ReplyWebViewController *composeScreen() const
    {
        return qobject_cast<ReplyWebViewController *>(m_delegate->navigationController()->presentedViewController());
    }

    // A new thread started without a board: the board chooser it presents on the split view, or
    // null when none comes.
    AreaSelectControllerEx *openBoardChooser() const
    {
        m_delegate->postNewThread(nullptr);
        BBSSplitViewController *split = m_delegate->splitViewController();
        if (!QTest::qWaitFor([split] { return split->presentedViewController() != nullptr; }, 3000))
            return nullptr;
        auto *navigation = qobject_cast<VLNavigationController *>(split->presentedViewController());
        return navigation ? qobject_cast<AreaSelectControllerEx *>(navigation->topViewController()) : nullptr;
    }

    std::unique_ptr<AppDelegate> m_delegate;
};

void TestPostNewThread::initTestCase()
{
    TestEnvironment::forum();
    m_delegate = std::make_unique<AppDelegate>();
    QVERIFY(QuietLaunch::start(*m_delegate));
}

void TestPostNewThread::loggedOut_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loginPushed");
    QTest::newRow("确认: the login screen") << 1 << true;
    QTest::newRow("取消: nothing") << 0 << false;
}

void TestPostNewThread::loggedOut()
{
    QFETCH(int, answer);
    QFETCH(bool, loginPushed);
    DialogTestHook::setAnswerer([answer](const DialogRecord &) -> std::optional<int> { return answer; });
    VLNavigationController *navigation = m_delegate->navigationController();
    const int depth = int(navigation->viewControllers().size());
    m_delegate->postNewThread(BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml")));
    QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
    QCOMPARE(DialogTestHook::shownDialogs().constFirst().message, QStringLiteral("尚未登录无法发帖。现在就登录？"));
    QCOMPARE(DialogTestHook::shownDialogs().constFirst().buttonTitles, (QStringList{QStringLiteral("取消"), QStringLiteral("确认")}));
    if (loginPushed) {
        QTRY_COMPARE_WITH_TIMEOUT(int(navigation->viewControllers().size()), depth + 1, 3000);
        QVERIFY(navigation->topViewController()->inherits("AddUserViewController"));
    }
    // The board is not remembered: once every step put off for the next seconds (the compose
    // page's second among them) has run, no compose page has come.
    QVERIFY(PendingSteps::settleWithin(m_delegate.get(), StepsHorizonMs));
    QCOMPARE(int(navigation->viewControllers().size()), depth + (loginPushed ? 1 : 0));
    QVERIFY(!navigation->presentedViewController());
    QVERIFY(TestEnvironment::forum().requestsTo(Forum, Compose).isEmpty());
}

void TestPostNewThread::withBoard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("item");
    QTest::newRow("杂谈") << "杂谈" << "http://bbs.molan.test/list-free-1.shtml" << "free";
    QTest::newRow("name with & and #") << "娱乐&八卦#1" << "http://bbs.molan.test/list-fun-1.shtml" << "fun";
}

void TestPostNewThread::withBoard()
{
    QFETCH(QString, name);
    QFETCH(QString, link);
    QFETCH(QString, item);
    logIn();
    QObject observer;
    QStringList messages;
    NotificationCenter::defaultCenter().addObserver(&observer, StatusMessage, [&](const Notification &n) { messages << n.object.toString(); });

    QElapsedTimer clock;
    clock.start();
    m_delegate->postNewThread(BBSTopic::initWithValueLink(name, link));
    QVERIFY(DialogTestHook::shownDialogs().isEmpty());
    // Put off for a second: not before it has passed (each look at the screens comes right after
    // the app's loop has turned, so the first that finds the page sees when it came).
    QVERIFY(PendingSteps::any(m_delegate.get(), Qt::FindDirectChildrenOnly));
    QVERIFY(!composeScreen());
    QVERIFY(QTest::qWaitFor([this] { return composeScreen() != nullptr; }, 30000));
    QVERIFY2(clock.elapsed() >= AppDelegate::kPostThreadDelayMs, qPrintable(QString::number(clock.elapsed())));
    ReplyWebViewController *screen = composeScreen();
    QCOMPARE(screen->modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
    QVERIFY(waitCompose(screen));
    QCOMPARE(screen->labTitle()->text(), QStringLiteral("发帖"));
    // The lists' popover, where the write button is, does not cover the page.
    auto *reader = qobject_cast<HDThreadViewController *>(m_delegate->detailViewController());
    QVERIFY(reader && reader->pop());
    QTRY_VERIFY_WITH_TIMEOUT(!reader->pop()->isPopoverVisible(), 3000);

    const QList<SampleRequest> asked = TestEnvironment::forum().requestsTo(Forum, Compose);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.constFirst().queryValue(QStringLiteral("item")), item);
    QCOMPARE(asked.constFirst().queryValue(QStringLiteral("sub")), name);
    QCOMPARE(QString::fromUtf8(asked.constFirst().header("Referer")), link);
    QCOMPARE(asked.constFirst().cookies.value(QStringLiteral("sso")), QStringLiteral("S-compose-2002"));
    // The page shows the board's name as the forum got it, without the page's header and footer.
    QCOMPARE(js(screen, QStringLiteral("document.getElementById('boardName').textContent")), name);
    QCOMPARE(js(screen, QStringLiteral("getComputedStyle(document.querySelector('.header-static')).display")), QStringLiteral("none"));
    QCOMPARE(js(screen, QStringLiteral("getComputedStyle(document.querySelector('.footer-static')).display")), QStringLiteral("none"));
    // No script for a new thread.
    QVERIFY(screen->customJavascript().isEmpty());

    if (QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("杂谈")) {
        QTest::qWait(300);
        const QString shot = QStringLiteral("/tmp/molan-compose-web.png");
        QVERIFY(m_delegate->window()->grab().toImage().save(shot));
        qInfo().noquote() << "screenshot:" << shot;
    }

    // Sent: the screen closes with the new-thread message, the forum got the text.
    TestEnvironment::forum().clearLog();
    screen->webView()->evaluateJavaScript(QStringLiteral(
        "document.getElementById('postTitle').value = 'title'; document.getElementById('textAreaContainer').value = 'new thread';"
        "document.getElementById('submitButton').click();"));
    QTRY_VERIFY_WITH_TIMEOUT(!composeScreen(), 10000);
    QCOMPARE(messages, QStringList{QStringLiteral("发帖成功!")});
    const QList<SampleRequest> posted = TestEnvironment::forum().requestsTo(Forum, Compose);
    QCOMPARE(posted.size(), 1);
    QCOMPARE(posted.constFirst().method, QByteArray("POST"));
    QCOMPARE(posted.constFirst().formFieldsGbk().value(QStringLiteral("content")), QStringLiteral("new thread"));
    QCOMPARE(posted.constFirst().formFieldsGbk().value(QStringLiteral("sub")), name);
}

void TestPostNewThread::withoutBoard()
{
    logIn();
    AreaSelectControllerEx *chooser = openBoardChooser();
    QVERIFY(chooser);
    BBSSplitViewController *split = m_delegate->splitViewController();
    QCOMPARE(chooser->topicSelectDelegate(), static_cast<TopicSelectDelegate *>(m_delegate.get()));
    QTRY_VERIFY_WITH_TIMEOUT(!chooser->isLoading(), 10000);
    QTest::qWait(300);
    const QString shot = QStringLiteral("/tmp/molan-compose-board-chooser.png");
    QVERIFY(m_delegate->window()->grab().toImage().save(shot));
    qInfo().noquote() << "screenshot:" << shot;

    // A board chosen: the chooser closes at once, the compose page is asked for a second later.
    QElapsedTimer clock;
    clock.start();
    chooser->didSelectTopic(BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml")));
    // The page is put off, not asked for yet (the chooser's slide away may outlast the second on
    // a loaded machine, so this is judged as the choice is made).
    QVERIFY(PendingSteps::any(m_delegate.get(), Qt::FindDirectChildrenOnly));
    QVERIFY(TestEnvironment::forum().requestsTo(Forum, Compose).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!split->presentedViewController(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, Compose).isEmpty(), 30000);
    QVERIFY2(clock.elapsed() >= AppDelegate::kPostThreadDelayMs, qPrintable(QString::number(clock.elapsed())));
    const SampleRequest asked = TestEnvironment::forum().requestsTo(Forum, Compose).constFirst();
    QCOMPARE(asked.queryValue(QStringLiteral("item")), QStringLiteral("free"));
    QCOMPARE(asked.header("Referer"), QByteArray("http://bbs.molan.test/list-free-1.shtml"));
    QCOMPARE(asked.cookies.value(QStringLiteral("sso")), QStringLiteral("S-compose-2002"));
    QVERIFY(composeScreen());
}

void TestPostNewThread::leavingTheChooser()
{
    logIn();
    AreaSelectControllerEx *chooser = openBoardChooser();
    QVERIFY(chooser);
    BBSSplitViewController *split = m_delegate->splitViewController();
    chooser->backAction();
    QTRY_VERIFY_WITH_TIMEOUT(!split->presentedViewController(), 3000);
    QVERIFY(PendingSteps::settleWithin(m_delegate.get(), StepsHorizonMs));
    QVERIFY(!composeScreen());
    QVERIFY(TestEnvironment::forum().requestsTo(Forum, Compose).isEmpty());
}

void TestPostNewThread::typedTitleAsksBeforeLeaving()
{
    logIn();
    UserDefaults &defaults = UserDefaults::standard();
    for (const QString &key : {TitleDraftKey, TextDraftKey, ReplyDraftKey})
        defaults.removeObjectForKey(key);
    ReplyWebViewController *screen = openCompose();
    QVERIFY(screen);

    // A title typed, key by key, and nothing else.
    js(screen, QStringLiteral("document.getElementById('postTitle').focus(); 'ok'"));
    QWidget *input = screen->webView()->inputWidget();
    input->activateWindow();
    input->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == input && screen->webView()->isEditingText(), 5000);
    QTest::keyClicks(input, QStringLiteral("hello"));
    QTRY_COMPARE_WITH_TIMEOUT(js(screen, QStringLiteral("document.getElementById('postTitle').value")), QStringLiteral("hello"), 5000);

    // Esc asks; "存储草稿" keeps the form as the new thread's draft, apart from the replies'.
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> { return record.firstOtherButtonIndex; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!composeScreen(), 8000);
    QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
    QCOMPARE(DialogTestHook::shownDialogs().constFirst().buttonTitles,
             (QStringList{QStringLiteral("删除草稿"), QStringLiteral("存储草稿"), QStringLiteral("取消")}));
    QCOMPARE(defaults.stringForKey(TitleDraftKey), QStringLiteral("hello"));
    QCOMPARE(defaults.stringForKey(TextDraftKey), QString());
    QVERIFY(!defaults.objectForKey(ReplyDraftKey).isValid());

    // The next compose page gives it back; leaving it asks again, and "删除草稿" drops it.
    screen = openCompose();
    QVERIFY(screen);
    QTRY_COMPARE_WITH_TIMEOUT(js(screen, QStringLiteral("document.getElementById('postTitle').value")), QStringLiteral("hello"), 5000);
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> { return record.destructiveButtonIndex; });
    QTest::mouseClick(screen->btnBack(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!composeScreen(), 8000);
    QCOMPARE(DialogTestHook::shownDialogs().size(), 2);
    QVERIFY(!defaults.objectForKey(TitleDraftKey).isValid());
    QVERIFY(!defaults.objectForKey(TextDraftKey).isValid());
}

MOLAN_TEST_MAIN(TestPostNewThread)
#include "tst_post_new_thread.moc"
