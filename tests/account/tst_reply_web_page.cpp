// The forum's mobile reply page in its web screen, opened from the reader as a reply link opens
// it: the request (ids, Referer, login cookies) as the sample forum saw it, the page asked only
// once the login is in the web engine, the page's header and footer hidden on every page, the
// quote in the focused text area (hostile quotes as text), a thread link inside the page and the
// way back, the page without a login, the sheet while its page is awaited (a turning wheel, the
// theme's colours from the first frame, dark pages at night), and the arrow keys typed into the
// form moving its caret, never the reader's page below.
#include "ReplyWebTesting.h"

using namespace ReplyWebTesting;

class TestReplyWebPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    void replyRequest_data();
    void replyRequest();
    void quoteOfAPost();
    void replyScreenOverTheReader();
    void hostileQuoteStaysText();
    void withoutLoginCookies();
    void sheetWhileItsPageIsAwaited_data();
    void sheetWhileItsPageIsAwaited();
    void pageAskedOnceTheLoginIsIn_data();
    void pageAskedOnceTheLoginIsIn();
    void arrowKeysStayInTheForm();
};

void TestReplyWebPage::replyRequest_data()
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

void TestReplyWebPage::replyRequest()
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

void TestReplyWebPage::quoteOfAPost()
{
    DetailViewController reader;
    auto post = std::make_shared<BBSPost>();
    post->setRpUserName(QStringLiteral("溪畔人"));
    post->setRpDateString(QStringLiteral("2026-12-01 08:30"));
    const QString quote = reader.doCustomReply(post);
    QCOMPARE(quote, QStringLiteral("　　@溪畔人 2026-12-01 08:30&#13;&#10;&#13;&#10;-----------------------&#13;&#10;"));
}

void TestReplyWebPage::replyScreenOverTheReader()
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

void TestReplyWebPage::hostileQuoteStaysText()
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

void TestReplyWebPage::withoutLoginCookies()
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

void TestReplyWebPage::sheetWhileItsPageIsAwaited_data()
{
    Screenshot::addDayAndNightRows();
}

// While the forum keeps the reply page back the sheet shows a turning wheel over the page area
// (the way back free), in the screen's colours from its first frame; the page shows as soon as it
// answers, dark at night as well.
void TestReplyWebPage::sheetWhileItsPageIsAwaited()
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

void TestReplyWebPage::pageAskedOnceTheLoginIsIn_data()
{
    QTest::addColumn<bool>("cookieNew");
    QTest::newRow("the web engine holds the login: asked at once") << false;
    QTest::newRow("the login just stored: asked once the engine has it") << true;
}

void TestReplyWebPage::pageAskedOnceTheLoginIsIn()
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

void TestReplyWebPage::arrowKeysStayInTheForm()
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

MOLAN_TEST_MAIN(TestReplyWebPage)
#include "tst_reply_web_page.moc"
