// The forum's mobile reply page in its web screen, opened from the reader as a reply link opens
// it: the request (ids, Referer, login cookies) as the sample forum saw it, the page's header and
// footer hidden on every page, the quote in the focused text area (hostile quotes as text), what
// closes the screen with the success message and what leaves it open (the error page, a thread
// link inside the page, the way back), the draft kept on disk across a post that is lost, the
// draft question on every way out of a form with typed text (the keys back in the form after
// "取消"), a busy page never taken for an empty form, the sheet while its page is awaited (a
// turning wheel, the theme's colours from the first frame, dark pages at night), and the arrow
// keys typed into the form moving its caret, never the reader's page below.
#include "services/BBSCookies.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/BBSLink.h"
#include "Screenshot.h"
#include "screens/reader/VLWebView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSUser.h"
#include "platform/CookieStore.h"
#include "platform/CookieStoreWebMirror.h"
#include "MolanTest.h"
#include "platform/NotificationCenter.h"
#include "platform/ProgressHud.h"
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
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QNetworkCookie>
#include <QPointer>
#include <QTimer>
#include <QWebEngineProfile>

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

// The screen has loaded a page at `path` (on the forum) and run its scripts on it: the screen runs
// them when the load finishes, before the page answers any script sent after that.
bool waitPage(ReplyWebViewController *screen, const QString &path, int timeoutMs = 20000)
{
    return QTest::qWaitFor([screen, path] {
        return screen->webView() && !screen->webView()->isLoading() && screen->webView()->url().path() == path
            && js(screen, QStringLiteral("document.readyState")) == QLatin1String("complete");
    }, timeoutMs);
}

// Waits until the page has answered everything sent to it before, and the answers have been
// handled: what a key or a click started in the page has come back to the app.
void settlePage(ReplyWebViewController *screen)
{
    js(screen, QStringLiteral("1"));
    QCoreApplication::processEvents();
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

// The visible button titled `title`, or null.
QAbstractButton *visibleButton(const QString &title)
{
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        if (button && button->isVisible() && button->text() == title)
            return button;
    }
    return nullptr;
}

// How long a question may take to show the button a test presses, at rest.
constexpr int QuestionPatienceMs = 15000;

// Clicks the button titled `title` with the mouse once the question holding it has come to rest
// (first keeping a picture of it when `shot` names one). A question that does not show that button
// at rest in time fails the test and goes away unanswered: the test goes on to its end instead of
// waiting inside the question until the runner stops it.
void clickWhenSettled(const QString &title, const QString &shot, QWidget *window, QPoint last = QPoint(-1, -1),
                      QDeadlineTimer patience = QDeadlineTimer(QuestionPatienceMs))
{
    QTimer::singleShot(50, window, [title, shot, window, last, patience] {
        QAbstractButton *button = visibleButton(title);
        const QPoint at = button ? button->mapToGlobal(QPoint()) : QPoint(-1, -1);
        if (!button || at != last) {
            if (!patience.hasExpired()) {
                clickWhenSettled(title, shot, window, at, patience);
                return;
            }
            QTest::qFail(qPrintable(QStringLiteral("the question showed no button \"%1\" at rest").arg(title)), __FILE__, __LINE__);
            DialogTestHook::pressButton(-1);
            return;
        }
        if (!shot.isEmpty())
            Screenshot::keep(window->grab().toImage(), shot);
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

// Questions a test does not expect fail it and go away unanswered: left open, they would hold the
// test inside them until the runner stops it.
void failOnQuestions()
{
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> {
        QTest::qFail(qPrintable(QStringLiteral("an unexpected question: \"%1\" %2")
                                    .arg(record.message, record.buttonTitles.join(QLatin1Char('/')))),
                     __FILE__, __LINE__);
        return -1;
    });
}

// Answers the draft question by a click on its button titled `title`, as a person does; with a
// picture's name, a picture of the question is kept first.
void answerDraftQuestion(const QString &title, const QString &shot, QWidget *window)
{
    DialogTestHook::setAnswerer([title, shot, window](const DialogRecord &) -> std::optional<int> {
        clickWhenSettled(title, shot, window);
        return std::nullopt;
    });
}

// The reader of `driver` shows the thread at `path` (on the forum).
bool openThread(ReaderTestDriver &driver, const QString &path)
{
    const QString threadUrl = ReaderTestDriver::forumUrl(path);
    driver.open(threadUrl);
    return driver.waitRendered(threadUrl);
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
        DialogTestHook::clearShownDialogs();
        failOnQuestions();
    }
    void cleanup()
    {
        failOnQuestions();
        logOut();
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().releaseHeld();
        Settings::defaultSetting()->setNight(false);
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
    void silentPageIsNeverTakenForAnEmptyOne_data();
    void silentPageIsNeverTakenForAnEmptyOne();
    void sheetWhileItsPageIsAwaited_data();
    void sheetWhileItsPageIsAwaited();
    void pageAskedOnceTheLoginIsIn_data();
    void pageAskedOnceTheLoginIsIn();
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
    QVERIFY(openThread(driver, Thread));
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

    QTRY_VERIFY(!screen->isBeingPresented());
    Screenshot::keep(driver.window()->grab().toImage(), QStringLiteral("reply-web-over-reader"));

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
    // A message would have been posted before the screen went.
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
    QVERIFY(openThread(driver, Thread));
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
    const SampleRequest posted = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).constFirst();
    QCOMPARE(posted.method, QByteArray("POST"));
    QCOMPARE(posted.formFieldsGbk().value(QStringLiteral("content")), typed);
    QCOMPARE(posted.formFieldsGbk().value(QStringLiteral("id")), QStringLiteral("7000123"));
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 10000);
        // Sent once, with what was typed kept first.
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).size(), 1);
        QCOMPARE(log.messages, QStringList{QStringLiteral("回复成功！")});
        // The redirect was taken as the answer: the thread page itself is never fetched.
        QVERIFY(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/post-reader-7000123-1.shtml")).isEmpty());
        // Posted, the draft goes.
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
    } else {
        QVERIFY(waitPage(screen, QStringLiteral("/m/reply.jsp")));
        QTRY_COMPARE_WITH_TIMEOUT(js(screen, QStringLiteral("(document.getElementById('formError') || {}).textContent || ''")),
                                  QStringLiteral("内容不能为空"), 5000);
        // The form's answer has come: it was sent once.
        QCOMPARE(TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).size(), 1);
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
    QVERIFY(openThread(driver, Thread));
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
    // The lost answer ends the load: the wheel stops, the screen stays.
    QTRY_VERIFY_WITH_TIMEOUT(!screen->webView()->isLoading() && !screen->mShowView(), 20000);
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
    QVERIFY(openThread(driver, Thread));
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
        answerDraftQuestion(answer, shot ? QStringLiteral("reply-web-draft-question") : QString(), driver.window());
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
        // The way out has run to its end: the question answered, or the key gone unused.
        if (answer.isEmpty())
            settlePage(screen);
        else
            QTRY_COMPARE_WITH_TIMEOUT(UserDefaults::standard().stringForKey(DraftKey), before, 8000);
        QVERIFY(screen && !screen->isBeingDismissed());
        QCOMPARE(reader->presentedViewController(), screen.data());
        QCOMPARE(textAreaValue(screen), before);
        if (!answer.isEmpty()) {
            // "取消" gives the keys back to the form: typing goes on in the text area.
            QTRY_COMPARE(QApplication::focusWidget(), screen->webView()->inputWidget());
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
            QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), before + QStringLiteral("!"), 5000);
        }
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
    QVERIFY(openThread(driver, LongThread));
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
    // Every key has been through both pages and back.
    settlePage(screen);
    driver.text(QStringLiteral("'settled'"));
    QCoreApplication::processEvents();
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
    QVERIFY(openThread(driver, Thread));
    ThreadReaderUnderTest *reader = driver.reader();
    const QString hostile = QStringLiteral("\"; window.hacked = 1; var x = \"</textarea><img src=x onerror=\"window.hacked=2\">&#13;&#10;'\\");
    ReplyWebViewController *screen = openReplyScreen(reader, hostile);
    QVERIFY(screen);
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
    // Success would have said so at once.
    QVERIFY(log.messages.isEmpty());
}

void TestReplyWeb::silentPageIsNeverTakenForAnEmptyOne_data()
{
    QTest::addColumn<QString>("answer");  // to the question about the silent page
    QTest::newRow("取消: stays; left again once the page answers, the draft question") << QStringLiteral("取消");
    QTest::newRow("等待: the draft question once the page answers") << QStringLiteral("等待");
    QTest::newRow("离开: leaves") << QStringLiteral("离开");
}

// The page is busy (a script of its own waits for the forum) when the form is left with typed
// text: the screen does not decide by itself that nothing was typed. It waits, then asks whether
// to wait on, leave anyway or stay, and never closes unasked.
void TestReplyWeb::silentPageIsNeverTakenForAnEmptyOne()
{
    QFETCH(QString, answer);
    logIn();
    ReaderTestDriver driver;
    QVERIFY(openThread(driver, Thread));
    ThreadReaderUnderTest *reader = driver.reader();
    QPointer<ReplyWebViewController> screen = openReplyScreen(reader, QString());
    QVERIFY(screen);
    QVERIFY(focusTextArea(screen));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), QStringLiteral("typed"), 5000);

    const QString held = QStringLiteral("/m/list-free-1.shtml");
    TestEnvironment::forum().clearLog();
    TestEnvironment::forum().setFault(Forum, held, SampleForum::Fault::Hold, 1);
    screen->webView()->evaluateJavaScript(
        QStringLiteral("var x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send(); 'done';").arg(held));
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, held).isEmpty(), 10000);

    QList<DialogRecord> asked;
    QWidget *window = driver.window();
    DialogTestHook::setAnswerer([&asked, answer, window](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        if (record.message != ReplyWebViewController::unansweredFormQuestion())
            return int(record.buttonTitles.indexOf(QStringLiteral("存储草稿")));
        clickWhenSettled(answer, QStringLiteral("reply-web-silent-page-question"), window);
        return std::nullopt;
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, ReplyWebViewController::kFormAnswerPatienceMs + 10000);
    QCOMPARE(asked.constFirst().kind, DialogRecord::Kind::Alert);
    QCOMPARE(asked.constFirst().message, ReplyWebViewController::unansweredFormQuestion());
    QCOMPARE(asked.constFirst().buttonTitles.value(asked.constFirst().cancelButtonIndex), QStringLiteral("取消"));
    if (answer == QStringLiteral("离开")) {
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 8000);
        QVERIFY(!UserDefaults::standard().objectForKey(DraftKey).isValid());
        TestEnvironment::forum().releaseHeld();
        return;
    }
    if (answer == QStringLiteral("等待")) {
        // The page answers: the way back goes on with the draft question.
        QVERIFY(reader->presentedViewController() == static_cast<ViewController *>(screen));
        QCOMPARE(TestEnvironment::forum().releaseHeld(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 10000);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.constLast().kind, DialogRecord::Kind::ActionSheet);
        QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), QStringLiteral("typed"));
        return;
    }
    // Stays; the page's late answer closes nothing.
    QCOMPARE(TestEnvironment::forum().releaseHeld(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(screen), QStringLiteral("typed"), 10000);
    settlePage(screen);
    QCOMPARE(asked.size(), 1);
    QVERIFY(screen && !screen->isBeingDismissed());
    QCOMPARE(reader->presentedViewController(), screen.data());
    // Left again, now that the page answers: the draft question, as always.
    QVERIFY(focusTextArea(screen));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() == nullptr, 8000);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.constLast().kind, DialogRecord::Kind::ActionSheet);
    QCOMPARE(UserDefaults::standard().stringForKey(DraftKey), QStringLiteral("typed"));
}

void TestReplyWeb::sheetWhileItsPageIsAwaited_data()
{
    Screenshot::addDayAndNightRows();
}

// While the forum keeps the reply page back the sheet shows a turning wheel over the page area
// (the way back free), in the screen's colours from its first frame; the page shows as soon as it
// answers, dark at night as well.
void TestReplyWeb::sheetWhileItsPageIsAwaited()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    logIn();
    ReaderTestDriver driver;
    QVERIFY(openThread(driver, Thread));
    ThreadReaderUnderTest *reader = driver.reader();
    TestEnvironment::forum().clearLog();
    TestEnvironment::forum().setFault(Forum, QStringLiteral("/m/reply.jsp"), SampleForum::Fault::Hold, 1);

    reader->private_gotoReplyViewController(QString());
    QPointer<ReplyWebViewController> screen = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
    QVERIFY(screen);
    const QColor background = Settings::defaultSetting()->backgroundColor();
    // The first frame: the page area wears the screen's colour, not a white page.
    const QImage first = screen->webView()->grab().toImage();
    QVERIFY(!first.isNull());
    QCOMPARE(first.pixelColor(first.width() / 2, first.height() / 2), background);

    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp")).isEmpty(), 10000);
    QVERIFY(screen->mShowView() && screen->mShowView()->isVisible());
    QCOMPARE(screen->mShowView()->geometry(), screen->webView()->geometry());
    QTRY_VERIFY(!screen->isBeingPresented());
    const QImage waiting = driver.window()->grab().toImage();
    Screenshot::keep(waiting, QStringLiteral("reply-web-awaited-%1").arg(night ? QStringLiteral("night") : QStringLiteral("day")));

    QCOMPARE(TestEnvironment::forum().releaseHeld(), 1);
    QVERIFY(waitPage(screen, QStringLiteral("/m/reply.jsp")));
    QTRY_VERIFY(!screen->mShowView());
    const QString bodyColour = js(screen, QStringLiteral("getComputedStyle(document.body).backgroundColor"));
    const QString areaColour = js(screen, QStringLiteral("getComputedStyle(document.getElementById('textAreaContainer')).color"));
    if (night) {
        QCOMPARE(bodyColour, QStringLiteral("rgb(%1, %2, %3)").arg(background.red()).arg(background.green()).arg(background.blue()));
        const QColor front = Settings::defaultSetting()->frontColor();
        QCOMPARE(areaColour, QStringLiteral("rgb(%1, %2, %3)").arg(front.red()).arg(front.green()).arg(front.blue()));
    } else {
        // By day the forum's page keeps its own look.
        QCOMPARE(bodyColour, QStringLiteral("rgba(0, 0, 0, 0)"));
    }
    Screenshot::keep(driver.window()->grab().toImage(),
                     QStringLiteral("reply-web-answered-%1").arg(night ? QStringLiteral("night") : QStringLiteral("day")));
    Settings::defaultSetting()->setNight(false);
}

void TestReplyWeb::pageAskedOnceTheLoginIsIn_data()
{
    QTest::addColumn<bool>("cookieNew");
    QTest::newRow("the web engine holds the login: asked at once") << false;
    QTest::newRow("the login just stored: asked once the engine has it") << true;
}

void TestReplyWeb::pageAskedOnceTheLoginIsIn()
{
    QFETCH(bool, cookieNew);
    logIn();
    ReaderTestDriver driver;
    QVERIFY(openThread(driver, Thread));
    ThreadReaderUnderTest *reader = driver.reader();
    // The login goes into the app's store, and from there into the web engine's.
    reader->getReplyRequest(QString());
    QVERIFY(!CookieStore::shared().cookiesForUrl(QUrl(QStringLiteral("http://bbs.molan.test/m/reply.jsp"))).isEmpty());
    QVERIFY(QTest::qWaitFor([] {
        auto *mirror = CookieStoreWebMirror::of(QWebEngineProfile::defaultProfile()->cookieStore());
        return mirror && !mirror->isOnItsWay(loginCookie());
    }, 10000));
    if (cookieNew)
        CookieStore::shared().clear();
    TestEnvironment::forum().clearLog();

    reader->private_gotoReplyViewController(QString());
    QPointer<ReplyWebViewController> screen = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
    QVERIFY(screen);
    QCOMPARE(screen->isPageAsked(), !cookieNew);
    QTRY_VERIFY_WITH_TIMEOUT(screen->isPageAsked(), ReplyWebViewController::kCookieWaitMs);
    QVERIFY(waitPage(screen, QStringLiteral("/m/reply.jsp")));
    const QList<SampleRequest> asked = TestEnvironment::forum().requestsTo(Forum, QStringLiteral("/m/reply.jsp"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.constFirst().cookies.value(QStringLiteral("sso")), QString::fromUtf8(loginCookie().value()));
}

MOLAN_TEST_MAIN(TestReplyWeb)
#include "tst_reply_web.moc"
