// The forum's mobile reply page in its web screen, opened from the reader as a reply link opens
// it: the request (ids, Referer, login cookies) as the sample forum saw it, the page's header and
// footer hidden on every page, the quote in the focused text area (hostile quotes as text), what
// closes the screen with the success message and what leaves it open (the error page, a thread
// link inside the page, the way back), the draft kept on disk across a post that is lost, the
// draft question on every way out of a form with typed text, and the arrow keys typed into the
// form moving its caret, never the reader's page below.
#include "services/BBSCookies.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/BBSLink.h"
#include "Screenshot.h"
#include "screens/reader/VLWebView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSUser.h"
#include "platform/CookieStore.h"
#include "MolanTest.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "ReaderTestDriver.h"
#include "screens/reader/ReplyWebViewController.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QNetworkCookie>
#include <QPointer>
#include <QTimer>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString Thread = QStringLiteral("/post-reader-7000123-1.shtml");
const QString StatusMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");
const QString DraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");
const QString LongThread = QStringLiteral("/post-free-4508816-6.shtml");
const QStringList DraftQuestion{QStringLiteral("删除草稿"), QStringLiteral("存储草稿"), QStringLiteral("取消")};

QNetworkCookie loginCookie()
{
    QNetworkCookie c("sso", "S-reply-1001");
    c.setDomain(QStringLiteral(".molan.test"));
    c.setPath(QStringLiteral("/"));
    c.setExpirationDate(QDateTime::currentDateTimeUtc().addDays(1));
    return c;
}

void logIn()
{
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    user->cookies()->addSessionCookie(loginCookie());
    user->setLogined(true);
}

void logOut()
{
    Settings::defaultSetting()->currentUser()->setLogined(false);
}

// The status-bar messages posted while it lives.
struct MessageLog {
    QObject observer;
    QStringList messages;
    MessageLog()
    {
        NotificationCenter::defaultCenter().addObserver(&observer, StatusMessage,
                                                        [this](const Notification &n) { messages << n.object.toString(); });
    }
};

QString js(ReplyWebViewController *screen, const QString &script)
{
    return screen->webView()->stringByEvaluatingJavaScript(script, 5000);
}

QString displayOf(ReplyWebViewController *screen, const QString &selector)
{
    return js(screen, QStringLiteral("(function () { var e = document.querySelector('%1');"
                                     " return e ? getComputedStyle(e).display : 'missing'; })()")
                          .arg(selector));
}

// The screen has loaded a page at `path` (on the forum) and run its scripts on it.
bool waitPage(ReplyWebViewController *screen, const QString &path, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (screen->webView() && !screen->webView()->isLoading()
            && screen->webView()->url().path() == path
            && js(screen, QStringLiteral("document.readyState")) == QLatin1String("complete"))
            break;
        QTest::qWait(50);
    }
    if (clock.elapsed() >= timeoutMs)
        return false;
    QTest::qWait(300);  // the finish script runs a moment after the load
    return true;
}

QString textAreaValue(ReplyWebViewController *screen)
{
    return js(screen, QStringLiteral("document.getElementById('textAreaContainer').value"));
}

// Gives the page's text area the keyboard focus, in the page and in the window, as a click does.
bool focusTextArea(ReplyWebViewController *screen)
{
    screen->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('textAreaContainer').focus();"));
    QWidget *input = screen->webView()->inputWidget();
    if (!input)
        return false;
    input->activateWindow();
    input->setFocus();
    return QTest::qWaitFor([screen, input] { return QApplication::focusWidget() == input && screen->webView()->isEditingText(); },
                           5000);
}

// Answers the draft question with the button titled `title` once it is on screen, as a person
// does, after a picture of it is kept (named `shot`; none when empty).
void answerDraftQuestionWhenShown(QObject *context, const QString &title, const QString &shot, QWidget *window)
{
    DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });
    QTimer::singleShot(0, context, [title, shot, window] {
        // Runs inside the question's own wait.
        if (!QTest::qWaitFor([] { return !DialogTestHook::shownDialogs().isEmpty(); }, 5000))
            return;
        QTest::qWait(400);
        if (!shot.isEmpty())
            Screenshot::keep(window->grab().toImage(), shot);
        DialogTestHook::pressButton(int(DialogTestHook::shownDialogs().constLast().buttonTitles.indexOf(title)));
    });
}

// Opens the reply screen from the reader (with `quote`; none when empty) and waits for its page;
// null when the screen or its page does not come.
ReplyWebViewController *openReplyScreen(ThreadReaderUnderTest *reader, const QString &quote)
{
    reader->private_gotoReplyViewController(quote);
    if (!QTest::qWaitFor([reader] { return reader->presentedViewController() != nullptr; }, 5000))
        return nullptr;
    auto *screen = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
    return screen && waitPage(screen, QStringLiteral("/m/reply.jsp")) ? screen : nullptr;
}

} // namespace

class TestReplyWeb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
        UserDefaults::standard().removeObjectForKey(DraftKey);
    }
    void cleanup()
    {
        DialogTestHook::setAnswerer({});
        logOut();
        TestEnvironment::forum().clearFaults();
    }

    void replyRequest_data();
    void replyRequest();
    void quoteOfAPost();
    void replyScreenOverTheReader();
    void submitting_data();
    void submitting();
    void lostPostKeepsTheDraft();
    void leavingTheForm_data();
    void leavingTheForm();
    void arrowKeysStayInTheForm();
    void hostileQuoteStaysText();
    void withoutLoginCookies();
    void navigationsThatAreNoSuccess_data();
    void navigationsThatAreNoSuccess();
};

void TestReplyWeb::replyRequest_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("categoryID");
    QTest::addColumn<QString>("threadID");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("id");
    QTest::newRow("ids of the item first") << "http://bbs.molan.test/post-free-4508816-1.shtml" << "travel" << "777" << "travel" << "777";
    QTest::newRow("ids from the address") << "http://bbs.molan.test/post-free-4508816-3.shtml" << "" << "" << "free" << "4508816";
    QTest::newRow("board of the item, thread from the address")
        << "http://bbs.molan.test/post-free-4508816-1.shtml" << "books" << "" << "books" << "4508816";
    QTest::newRow("mobile address") << "http://bbs.molan.test/m/post-news-12-1.shtml" << "" << "" << "news" << "12";
}

void TestReplyWeb::replyRequest()
{
    QFETCH(QString, url);
    QFETCH(QString, categoryID);
    QFETCH(QString, threadID);
    QFETCH(QString, item);
    QFETCH(QString, id);
    CookieStore::shared().clear();
    logIn();
    DetailViewController reader;
    auto thread = std::make_shared<BBSItem>();
    thread->setUrlString(url);
    thread->setCategoryID(categoryID);
    thread->setThreadID(threadID);
    reader.setMBBSItem(thread);
    const QNetworkRequest request = reader.getReplyRequest(QString());
    QCOMPARE(request.url().toString(), QStringLiteral("http://bbs.molan.test/m/reply.jsp?item=%1&id=%2").arg(item, id));
    QCOMPARE(QString::fromUtf8(request.rawHeader("Referer")), QStringLiteral("http://bbs.molan.test/m/post-%1-%2-1.shtml").arg(item, id));
    // The login is in the app's store for the forum before the page is asked for.
    const QList<QNetworkCookie> stored = CookieStore::shared().cookiesForUrl(request.url());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.constFirst().value(), loginCookie().value());
}

void TestReplyWeb::quoteOfAPost()
{
    DetailViewController reader;
    auto post = std::make_shared<BBSPost>();
    post->setRpUserName(QStringLiteral("溪畔人"));
    post->setRpDateString(QStringLiteral("2026-12-01 08:30"));
    const QString quote = reader.doCustomReply(post);
    QCOMPARE(quote, QStringLiteral("　　@溪畔人 2026-12-01 08:30&#13;&#10;&#13;&#10;-----------------------&#13;&#10;"));
}

void TestReplyWeb::replyScreenOverTheReader()
{
    logIn();
    ReaderTestDriver driver;
    const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    ThreadReaderUnderTest *reader = driver.reader();
    QVERIFY(!reader->postList().isEmpty());
    const std::shared_ptr<BBSPost> post = reader->postList().constFirst();
    const QString quote = reader->doCustomReply(post);
    TestEnvironment::forum().clearLog();
    MessageLog log;

    // The reply link of a post, as the reader takes it.
    QCOMPARE(driver.text(QStringLiteral("document.querySelector('#postwrap a.reply[href^=\"http://reply:\"]') ? 'ok' : 'none'")),
             QStringLiteral("ok"));
    reader->private_doCustomReply(QStringLiteral("http://reply:") + post->postID());
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() != nullptr, 5000);
    auto *screen = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
    QVERIFY(screen);
    QCOMPARE(screen->modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
    QVERIFY(waitPage(screen, QStringLiteral("/m/reply.jsp")));

    // The server saw the reply page with the thread's mobile page as Referer and the login.
    const QList<SampleRequest> asked = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.constFirst().queryValue(QStringLiteral("item")), QStringLiteral("reader"));
    QCOMPARE(asked.constFirst().queryValue(QStringLiteral("id")), QStringLiteral("7000123"));
    QCOMPARE(asked.constFirst().header("Referer"), QByteArray("http://bbs.molan.test/m/post-reader-7000123-1.shtml"));
    QCOMPARE(asked.constFirst().cookies.value(QStringLiteral("sso")), QStringLiteral("S-reply-1001"));

    // Header and footer hidden, the quote in the focused text area.
    QCOMPARE(displayOf(screen, QStringLiteral(".header-static")), QStringLiteral("none"));
    QCOMPARE(displayOf(screen, QStringLiteral(".footer-static")), QStringLiteral("none"));
    QCOMPARE(displayOf(screen, QStringLiteral("#postForm")), QStringLiteral("block"));
    QCOMPARE(js(screen, QStringLiteral("document.activeElement ? document.activeElement.id : ''")), QStringLiteral("textAreaContainer"));
    QString expected = quote;
    expected.replace(QStringLiteral("&#13;&#10;"), QStringLiteral("\n"));
    QCOMPARE(textAreaValue(screen), expected);
    QVERIFY(textAreaValue(screen).startsWith(QStringLiteral("　　@") + post->rpUserName()));
    QCOMPARE(screen->labTitle()->text(), QStringLiteral("回复"));

    QTest::qWait(300);
    const QString shot = QStringLiteral("/tmp/molan-reply-web-over-reader.png");
    QVERIFY(driver.window()->grab().toImage().save(shot));
    qInfo().noquote() << "screenshot:" << shot;

    // A thread link inside the page: followed in the screen, which stays open without a message;
    // the new page is styled too.
    screen->webView()->evaluateJavaScript(QStringLiteral("document.getElementById('otherThread').click();"));
    QVERIFY(waitPage(screen, QStringLiteral("/m/post-reader-3398121-1.shtml")));
    QVERIFY(reader->presentedViewController() == static_cast<ViewController *>(screen));
    QVERIFY(log.messages.isEmpty());
    QCOMPARE(displayOf(screen, QStringLiteral(".header-static")), QStringLiteral("none"));
    QCOMPARE(displayOf(screen, QStringLiteral(".footer-static")), QStringLiteral("none"));

    // The back button closes it without a message.
    QTest::mouseClick(screen->btnBack(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 5000);
    QTest::qWait(200);
    QVERIFY(log.messages.isEmpty());
}

void TestReplyWeb::submitting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("send");
    QTest::addColumn<bool>("closes");
    const QString button = QStringLiteral("document.getElementById('submitButton').click();");
    QTest::newRow("text posted: 回复成功！") << QStringLiteral("写得真好 & <b>赞</b>") << button << true;
    QTest::newRow("sent by the page's script") << QStringLiteral("脚本提交") << QStringLiteral("document.getElementById('postForm').submit();") << true;
    QTest::newRow("empty text: the form again with its error") << QString() << button << false;
}

void TestReplyWeb::submitting()
{
    QFETCH(QString, typed);
    QFETCH(QString, send);
    QFETCH(bool, closes);
    logIn();
    ReaderTestDriver driver;
    const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    ThreadReaderUnderTest *reader = driver.reader();
    ReplyWebViewController *screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    // Without a quote the text area is focused and empty.
    QCOMPARE(textAreaValue(screen), QString());
    QCOMPARE(js(screen, QStringLiteral("document.activeElement.id")), QStringLiteral("textAreaContainer"));

    MessageLog log;
    TestEnvironment::forum().clearLog();
    screen->webView()->evaluateJavaScript(
        WebView::scriptCall(QStringLiteral("(function (text) { document.getElementById('textAreaContainer').value = text; })"), {typed})
        + send);
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).isEmpty(), 10000);
    // Sent once, with what was typed kept first.
    QTest::qWait(300);
    QCOMPARE(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).size(), 1);
    const SampleRequest posted = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).constFirst();
    QCOMPARE(posted.method, QByteArray("POST"));
    QCOMPARE(posted.formFieldsGbk().value(QStringLiteral("content")), typed);
    QCOMPARE(posted.formFieldsGbk().value(QStringLiteral("id")), QStringLiteral("7000123"));
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 10000);
        QCOMPARE(log.messages, QStringList{QStringLiteral("回复成功！")});
        // The redirect was taken as the answer: the thread page itself is never fetched.
        QVERIFY(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/post-reader-7000123-1.shtml")).isEmpty());
        // Posted, the draft goes.
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
    } else {
        QVERIFY(waitPage(screen, QStringLiteral("/m/reply.jsp")));
        QTRY_COMPARE_WITH_TIMEOUT(js(screen, QStringLiteral("(document.getElementById('formError') || {}).textContent || ''")),
                                  QStringLiteral("内容不能为空"), 5000);
        QVERIFY(reader->presentedViewController() == static_cast<ViewController *>(screen));
        QVERIFY(log.messages.isEmpty());
        // The page the form answered with is styled as the first one.
        QCOMPARE(displayOf(screen, QStringLiteral(".header-static")), QStringLiteral("none"));
        QCOMPARE(displayOf(screen, QStringLiteral(".footer-static")), QStringLiteral("none"));
    }
}

void TestReplyWeb::lostPostKeepsTheDraft()
{
    logIn();
    ReaderTestDriver driver;
    const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    ThreadReaderUnderTest *reader = driver.reader();
    ReplyWebViewController *screen = openReplyScreen(reader, QString());
    QVERIFY(screen);

    // The forum drops the post.
    TestEnvironment::forum().setFault(Forum, QStringLiteral("/m/reply.jsp"), SampleForum::Fault::Drop);
    MessageLog log;
    const QString typed = QStringLiteral("第一行\n第二行 \"引号\" \\ 结束");
    screen->webView()->evaluateJavaScript(WebView::scriptCall(
        QStringLiteral("(function (text) { document.getElementById('textAreaContainer').value = text;"
                       " document.getElementById('submitButton').click(); })"),
        {typed}));
    QTRY_VERIFY_WITH_TIMEOUT(UserDefaults::standard().stringForKey(DraftKey) == typed, 10000);
    // On disk, in the defaults file, before the post went.
    const QVariantMap onDisk = PropertyList::readFile(UserDefaults::standard().filePath()).toMap();
    QCOMPARE(onDisk.value(DraftKey).toString(), typed);
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).isEmpty(), 10000);
    QTest::qWait(1000);
    QVERIFY(reader->presentedViewController() == static_cast<ViewController *>(screen));
    QVERIFY(log.messages.isEmpty());
    // Leaving with the text asks; the draft is kept.
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> { return record.firstOtherButtonIndex; });
    QTest::mouseClick(screen->btnBack(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 5000);

    // The next reply screen without a quote starts with what was typed.
    TestEnvironment::forum().clearFaults();
    screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), typed, 5000);
    QTest::mouseClick(screen->btnBack(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 5000);

    // A screen with a quote keeps its quote.
    screen = openReplyScreen(reader, QStringLiteral("引用的话"));
    QVERIFY(screen);
    QCOMPARE(textAreaValue(screen), QStringLiteral("引用的话"));
}

void TestReplyWeb::leavingTheForm_data()
{
    QTest::addColumn<QString>("quote");
    QTest::addColumn<QString>("typed");    // typed into the text area, key by key
    QTest::addColumn<QString>("way");      // "Esc", "back" (the sheet's button) or "Ctrl+W"
    QTest::addColumn<QString>("answer");   // the draft question's button; empty: no question
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("kept");        // the text is the draft afterwards
    QTest::newRow("nothing typed, Esc: closes at once") << "" << "" << "Esc" << "" << true << false;
    QTest::newRow("the quote alone, back: closes at once") << "引用的话" << "" << "back" << "" << true << false;
    QTest::newRow("typed, Esc, 删除草稿") << "" << "good post" << "Esc" << "删除草稿" << true << false;
    QTest::newRow("typed, back, 存储草稿") << "" << "good post" << "back" << "存储草稿" << true << true;
    QTest::newRow("typed with the quote, Esc, 存储草稿") << "引用的话" << "me too" << "Esc" << "存储草稿" << true << true;
    QTest::newRow("typed, Esc, 取消: stays, the draft kept") << "" << "good post" << "Esc" << "取消" << false << true;
    QTest::newRow("typed, Ctrl+W: not a way out of the sheet") << "" << "good post" << "Ctrl+W" << "" << false << false;
}

void TestReplyWeb::leavingTheForm()
{
    QFETCH(QString, quote);
    QFETCH(QString, typed);
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    QFETCH(bool, kept);
    logIn();
    ReaderTestDriver driver;
    const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    ThreadReaderUnderTest *reader = driver.reader();
    QPointer<ReplyWebViewController> screen = openReplyScreen(reader, quote);
    QVERIFY(screen);
    QVERIFY(focusTextArea(screen));
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTRY_VERIFY_WITH_TIMEOUT(textAreaValue(screen).contains(typed), 5000);
    const QString before = textAreaValue(screen);
    QCOMPARE(before.isEmpty(), quote.isEmpty() && typed.isEmpty());

    if (answer.isEmpty()) {
        DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> { return record.cancelButtonIndex; });
    } else {
        const bool shot = QString::fromUtf8(QTest::currentDataTag()) == QStringLiteral("typed, back, 存储草稿");
        answerDraftQuestionWhenShown(this, answer, shot ? QStringLiteral("reply-web-draft-question") : QString(), driver.window());
    }
    if (way == QLatin1String("back"))
        QTest::mouseClick(screen->btnBack(), Qt::LeftButton);
    else if (way == QLatin1String("Esc"))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::ControlModifier);

    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 8000);
    } else {
        QTest::qWait(1500);
        QVERIFY(screen && !screen->isBeingDismissed());
        QCOMPARE(reader->presentedViewController(), screen.data());
        QCOMPARE(textAreaValue(screen), before);
    }
    const QList<DialogRecord> shown = DialogTestHook::shownDialogs();
    QCOMPARE(shown.size(), answer.isEmpty() ? 0 : 1);
    if (!answer.isEmpty()) {
        // The composers' question, word for word.
        QVERIFY(shown.constFirst().kind == DialogRecord::Kind::ActionSheet);
        QVERIFY(shown.constFirst().title.isEmpty());
        QCOMPARE(shown.constFirst().buttonTitles.value(shown.constFirst().destructiveButtonIndex), DraftQuestion.at(0));
        QCOMPARE(shown.constFirst().buttonTitles.value(shown.constFirst().firstOtherButtonIndex), DraftQuestion.at(1));
        QCOMPARE(shown.constFirst().buttonTitles.value(shown.constFirst().cancelButtonIndex), DraftQuestion.at(2));
    }
    if (kept)
        QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), before);
    else
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
    if (!closes)
        return;

    // Opened again without a quote: the kept text comes back, nothing else does.
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> { return record.destructiveButtonIndex; });
    screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), kept ? before : QString(), 5000);
}

void TestReplyWeb::arrowKeysStayInTheForm()
{
    logIn();
    ReaderTestDriver driver;
    const QString threadUrl = ReaderTestDriver::forumUrl(LongThread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    ThreadReaderUnderTest *reader = driver.reader();
    // The page had the keys last.
    QWidget *page = reader->webView()->inputWidget();
    page->activateWindow();
    page->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), page);

    QPointer<ReplyWebViewController> screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    TestEnvironment::forum().clearLog();
    // Whoever has the keys now, the arrows turn no page under the sheet.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);

    // Typed into the form, they move its caret.
    QVERIFY(focusTextArea(screen));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("abcd"));
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), QStringLiteral("abcd"), 5000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(js(screen, QStringLiteral("String(document.getElementById('textAreaContainer').selectionStart)")),
                              QStringLiteral("3"), 5000);
    QTest::qWait(1000);
    QCOMPARE(reader->presentedViewController(), screen.data());
    QCOMPARE(reader->nextLinks()->currentPage(), qint64(6));
    QVERIFY(!reader->isDownloading());
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(Forum))
        QVERIFY2(!request.path.startsWith(QStringLiteral("/post-free-4508816-")), qPrintable(request.path));
}

void TestReplyWeb::hostileQuoteStaysText()
{
    logIn();
    ReaderTestDriver driver;
    const QString threadUrl = ReaderTestDriver::forumUrl(Thread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    ThreadReaderUnderTest *reader = driver.reader();
    const QString hostile = QStringLiteral("\"; window.hacked = 1; var x = \"</textarea><img src=x onerror=\"window.hacked=2\">&#13;&#10;'\\");
    ReplyWebViewController *screen = openReplyScreen(reader, hostile);
    QVERIFY(screen);
    QTest::qWait(300);
    QString expected = hostile;
    expected.replace(QStringLiteral("&#13;&#10;"), QStringLiteral("\n"));
    QCOMPARE(textAreaValue(screen), expected);
    QCOMPARE(js(screen, QStringLiteral("typeof window.hacked")), QStringLiteral("undefined"));
    QCOMPARE(js(screen, QStringLiteral("String(document.querySelectorAll('img').length)")), QStringLiteral("0"));
}

void TestReplyWeb::withoutLoginCookies()
{
    // No login anywhere: the forum's page says so, and the screen shows it as it is.
    CookieStore::shared().clear();
    Window window;
    auto *screen = new ReplyWebViewController;  // the window owns it
    QNetworkRequest request(QUrl(QStringLiteral("http://bbs.molan.test/m/reply.jsp?item=reader&id=7000123")));
    screen->setReplyRequest(request);
    screen->setCustomCss(QStringLiteral(".header-static,.footer-static {display:none;}"));
    screen->setUrlVerifyReg(ReplyWebViewController::forumUrlVerifyReg());
    window.resize(540, 620);
    window.setRootViewController(screen);
    window.show();
    QVERIFY(waitPage(screen, QStringLiteral("/m/reply.jsp")));
    QCOMPARE(js(screen, QStringLiteral("(document.getElementById('loginRequired') || {}).textContent || ''")),
             QStringLiteral("您尚未登录，请先登录后再发帖。"));
    QCOMPARE(displayOf(screen, QStringLiteral(".header-static")), QStringLiteral("none"));
    const QList<SampleRequest> asked = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp"));
    QCOMPARE(asked.size(), 1);
    QVERIFY(!asked.constFirst().cookies.contains(QStringLiteral("sso")));
}

void TestReplyWeb::navigationsThatAreNoSuccess_data()
{
    // Addresses that match the success pattern, reached in ways that never mean a post went.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<QString>("address");
    using Type = WebViewNavigation::Type;
    QTest::newRow("link to a thread") << int(Type::LinkClicked) << true << "http://bbs.molan.test/m/post-free-1-1.shtml";
    QTest::newRow("link to a list") << int(Type::LinkClicked) << true << "http://bbs.molan.test/m/list-free-1.shtml";
    QTest::newRow("back to a thread") << int(Type::BackForward) << true << "http://bbs.molan.test/m/post-free-1-1.shtml";
    QTest::newRow("reload of a list") << int(Type::Reload) << true << "http://bbs.molan.test/m/list-free-1.shtml";
    QTest::newRow("page script, no form sent") << int(Type::Other) << true << "http://bbs.molan.test/m/post-free-1-1.shtml";
    QTest::newRow("a frame's form") << int(Type::FormSubmitted) << false << "http://bbs.molan.test/m/list-free-1.shtml";
}

void TestReplyWeb::navigationsThatAreNoSuccess()
{
    QFETCH(int, type);
    QFETCH(bool, mainFrame);
    QFETCH(QString, address);
    ReplyWebViewController screen;
    screen.setUrlVerifyReg(ReplyWebViewController::forumUrlVerifyReg());
    MessageLog log;
    WebViewNavigation navigation;
    navigation.type = WebViewNavigation::Type(type);
    navigation.mainFrame = mainFrame;
    navigation.urlText = address;
    QVERIFY(screen.webViewShouldStartLoad(nullptr, navigation));
    QTest::qWait(50);
    QVERIFY(log.messages.isEmpty());
}

MOLAN_TEST_MAIN(TestReplyWeb)
#include "tst_reply_web.moc"
