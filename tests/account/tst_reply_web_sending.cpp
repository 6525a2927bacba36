// Sending the forum's mobile reply form from its web screen: what closes the screen with the
// success message and what leaves it open (the form's error page, navigations that only look like
// the success page), and the draft kept on disk across a post that is lost.
#include "ReplyWebTesting.h"

using namespace ReplyWebTesting;

class TestReplyWebSending : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { startCase(); }
    void cleanup() { endCase(); }

    void submitting_data();
    void submitting();
    void lostPostKeepsTheDraft();
    void navigationsThatAreNoSuccess_data();
    void navigationsThatAreNoSuccess();
};

void TestReplyWebSending::submitting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("send");
    QTest::addColumn<bool>("closes");
    const QString button = QStringLiteral("document.getElementById('submitButton').click();");
    QTest::newRow("text posted: 回复成功！") << QStringLiteral("写得真好 & <b>赞</b>") << button << true;
    QTest::newRow("sent by the page's script") << QStringLiteral("脚本提交") << QStringLiteral("document.getElementById('postForm').submit();") << true;
    QTest::newRow("empty text: the form again with its error") << QString() << button << false;
}

void TestReplyWebSending::submitting()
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

void TestReplyWebSending::lostPostKeepsTheDraft()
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
    answerQuestions([](const DialogRecord &record) -> std::optional<int> { return record.firstOtherButtonIndex; });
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

void TestReplyWebSending::navigationsThatAreNoSuccess_data()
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

void TestReplyWebSending::navigationsThatAreNoSuccess()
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

MOLAN_TEST_MAIN(TestReplyWebSending)
#include "tst_reply_web_sending.moc"
