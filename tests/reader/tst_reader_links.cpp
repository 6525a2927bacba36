// The forum's reader in the main window's detail pane, opened as a list row opens a thread, and
// what its links lead to: the user page of a poster, the reply page's script and address check,
// and the cookies the in-app browser may take.
#include "AppDelegate.h"
#include "BBSAuthor.h"
#include "BBSItem.h"
#include "CookieStore.h"
#include "DetailViewController.h"
#include "DialogTestHook.h"
#include "InsideWebViewController.h"
#include "LifeCycleServices.h"
#include "MainInterface.h"
#include "MolanTest.h"
#include "NavigationItem.h"
#include "PopoverController.h"
#include "ReaderTestDriver.h"
#include "Settings.h"
#include "SampleForum.h"
#include "UiClassRegistry.h"
#include "VLSheetNavigationController.h"
#include "BarButtonItem.h"
#include "UserAccountScreen.h"
#include "VLWebView.h"
#include "Window.h"

#include <QJSEngine>
#include <QNetworkCookie>
#include <QRegularExpression>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString ThreadPage1 = QStringLiteral("/post-travel-4512378-1.shtml");

class QuietServices : public LifeCycleServices {
public:
    void weatherInitWeatherData() override {}
    void weatherWillStart() override {}
    void reachabilityRegister() override {}
    bool reviewIsInReview() override { return true; }
    void rulesBackgroundUpdateConfig() override {}
    void adLoad() override {}
};

// Stands where the user page will be registered, and keeps the author it was given.
class RecordingUserPage : public ViewController, public UserAccountScreen {
public:
    void setAuthor(std::shared_ptr<BBSAuthor> author) override { lastAuthor = std::move(author); }
    static inline std::shared_ptr<BBSAuthor> lastAuthor;
};

} // namespace

class TestReaderLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void threadInTheDetailPane();
    void linkQuestions_data();
    void linkQuestions();
    void replyScript_data();
    void replyScript();
    void replyAddressCheck_data();
    void replyAddressCheck();
    void browserCookies_data();
    void browserCookies();
};

void TestReaderLinks::threadInTheDetailPane()
{
    UiClassRegistry::registerViewController<RecordingUserPage>(QStringLiteral("UserAccountViewController"));
    HDThreadViewController::resetListShownOnce();
    AppDelegate delegate;
    MainInterface::load(&delegate);
    delegate.setServices(std::make_unique<QuietServices>());
    QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
    Window *window = delegate.window();
    QTRY_VERIFY(window->isVisible());
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    QVERIFY(reader);

    // The lists open once by themselves in the popover of the top bar's left button.
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop() && reader->pop()->isPopoverVisible(), 3000);
    QCOMPARE(reader->topToolbar()->topItem()->title(), QStringLiteral("墨岚论坛"));
    QVERIFY(!reader->pageLoad());

    TestEnvironment::forum().clearLog();
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://") + Forum + ThreadPage1);
    delegate.willPresendThreadWithItem(item);
    // Opening the thread closes the popover before the page comes.
    QTRY_VERIFY_WITH_TIMEOUT(!reader->pop()->isPopoverVisible(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(reader->htmlType() == ThreadViewController::HtmlThreadPage
                                 && reader->loadStatus() == ThreadViewController::LoadRendered
                                 && !reader->webView()->isLoading(),
                             30000);
    QVERIFY(reader->pageLoad());
    QCOMPARE(delegate.bbsObject(), item);
    QCOMPARE(TestEnvironment::forum().requestsTo(Forum, ThreadPage1).size(), 1);
    QTest::qWait(600);
    const QImage picture = window->grab().toImage();
    const QString path = QStringLiteral("/tmp/molan-links-main-window.png");
    QVERIFY(picture.save(path));
    qInfo().noquote() << "screenshot:" << path;

    // The site's styles are in the template, and the author button has the larger sizes.
    const auto eval = [reader](const QString &script) { return reader->webView()->stringByEvaluatingJavaScript(script); };
    QVERIFY(eval(QStringLiteral("document.documentElement.outerHTML")).contains(QStringLiteral(".fromwap{display:none;}")));
    QVERIFY(eval(QStringLiteral("document.documentElement.outerHTML")).contains(QStringLiteral("font-size: 150%")));

    // An author link of the page opens that poster's user page with their first post's details.
    const QString authorHref = eval(QStringLiteral("document.querySelector('#postwrap a.author').getAttribute('href')"));
    QVERIFY2(authorHref.startsWith(QStringLiteral("http://author:")), qPrintable(authorHref));
    RecordingUserPage::lastAuthor.reset();
    eval(QStringLiteral("document.querySelector('#postwrap a.author').click(); 'ok'"));
    QTRY_VERIFY_WITH_TIMEOUT(RecordingUserPage::lastAuthor != nullptr, 5000);
    const QString id = authorHref.mid(int(qstrlen("http://author:"))).remove(QLatin1Char('/'));
    QCOMPARE(RecordingUserPage::lastAuthor->author_id(), id);
    QVERIFY(!RecordingUserPage::lastAuthor->author_name().isEmpty());
    QVERIFY(reader->isPushOtherViewController());
    // The page stays the reader's.
    QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));

    // A post's link to another thread of the forum: the same reader goes to it, from its page 1.
    const QString linked = QStringLiteral("/post-travel-3398121-1.shtml");
    eval(QStringLiteral("document.querySelector('#postwrap a[href*=\"3398121\"]').click(); 'ok'"));
    QTRY_COMPARE_WITH_TIMEOUT(reader->mBBSItem()->urlString(), QStringLiteral("http://") + Forum + linked, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, linked).isEmpty(), 10000);
    QCOMPARE(delegate.bbsObject(), reader->mBBSItem());

    // The top bar's settings button, clicked: the forum's settings screen in a sheet wrapper.
    reader->dismissViewControllerAnimated(false);
    QTRY_VERIFY(!reader->presentedViewController());
    UiClassRegistry::registerViewController<ViewController>(QStringLiteral("SettingViewController_iPad"));
    BarButtonItem *settingsButton = reader->topToolbar()->topItem()->rightBarButtonItem();
    QVERIFY(settingsButton && settingsButton->widget());
    QTest::mouseClick(settingsButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() != nullptr, 3000);
    auto *sheet = qobject_cast<VLSheetNavigationController *>(reader->presentedViewController());
    QVERIFY(sheet);
    QCOMPARE(sheet->viewControllers().size(), 1);
}

void TestReaderLinks::linkQuestions_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("browserUrl");
    const QString addLink = QStringLiteral("var a = document.createElement('a'); a.href = '%1'; a.textContent = 'x';"
                                           "document.getElementById('postwrap').appendChild(a); a.click(); 'ok'");
    QTest::newRow("reply, logged out")
        << QStringLiteral("document.querySelector('#postwrap a.reply[href^=\"http://reply:\"]').click(); 'ok'")
        << QStringLiteral("尚未登录无法回帖。现在就登录？") << QStringList{"取消", "确认"} << 0 << QString();
    QTest::newRow("relative link, opened")
        << addLink.arg(QStringLiteral("other/page.html")) << QStringLiteral("使用内部浏览器打开该链接？")
        << QStringList{"取消", "打开"} << 1 << QStringLiteral("http://bbs.molan.test/other/page.html");
    QTest::newRow("outside link, cancelled")
        << addLink.arg(QStringLiteral("http://www.molan.test/news.html")) << QStringLiteral("使用内部浏览器打开该链接？")
        << QStringList{"取消", "打开"} << 0 << QString();
}

void TestReaderLinks::linkQuestions()
{
    QFETCH(QString, click);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);
    QFETCH(QString, browserUrl);
    QVERIFY(!Settings::defaultSetting()->isLogined());
    ReaderTestDriver driver;
    const QString page = ReaderTestDriver::forumUrl(ThreadPage1);
    driver.open(page);
    QVERIFY(driver.waitRendered(page));
    DialogTestHook::clearShownDialogs();
    DialogTestHook::setAnswerer([answer](const DialogRecord &) -> std::optional<int> { return answer; });
    QCOMPARE(driver.reader()->webView()->stringByEvaluatingJavaScript(click), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!DialogTestHook::shownDialogs().isEmpty(), 5000);
    const DialogRecord shown = DialogTestHook::shownDialogs().constFirst();
    QCOMPARE(shown.message, message);
    QCOMPARE(shown.buttonTitles, buttons);
    QTest::qWait(300);
    DialogTestHook::setAnswerer({});
    auto *browser = qobject_cast<InsideWebViewController *>(driver.reader()->presentedViewController());
    QCOMPARE(browser ? browser->url() : QString(), browserUrl);
    if (browser) {
        driver.reader()->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!driver.reader()->presentedViewController());
    }
    // The reader's page stays.
    QCOMPARE(driver.reader()->htmlType(), int(ThreadViewController::HtmlThreadPage));
}

void TestReaderLinks::replyScript_data()
{
    QTest::addColumn<QString>("quote");
    QTest::newRow("plain") << QStringLiteral("楼主说得好");
    QTest::newRow("line breaks kept") << QStringLiteral("第一行&#13;&#10;第二行");
    QTest::newRow("quotes and script") << QStringLiteral("\"; alert(1); var x=\"</script><img src=x onerror=alert(2)>");
    QTest::newRow("empty") << QString();
}

void TestReaderLinks::replyScript()
{
    QFETCH(QString, quote);
    DetailViewController reader;
    const QString script = reader.getReplyJavascript(quote);
    QVERIFY(script.startsWith(QStringLiteral("var t = document.getElementById(\"textAreaContainer\"); t.focus(); t.innerHTML = ")));
    // Run against a stand-in text area: the whole quote lands as escaped text, nothing else runs.
    QJSEngine engine;
    engine.evaluate(QStringLiteral("var alerted = false; function alert() { alerted = true; }"
                                   "var area = { innerHTML: null, focus: function() {} };"
                                   "var document = { getElementById: function() { return area; } };"));
    const QJSValue result = engine.evaluate(script);
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    QCOMPARE(engine.evaluate(QStringLiteral("alerted")).toBool(), false);
    QString expected = quote.toHtmlEscaped();
    expected.replace(QStringLiteral("&amp;#13;&amp;#10;"), QStringLiteral("&#13;&#10;"));
    QCOMPARE(engine.evaluate(QStringLiteral("area.innerHTML")).toString(), expected);
}

void TestReaderLinks::replyAddressCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("post page") << "http://bbs.molan.test/m/post-travel-1.shtml" << true;
    QTest::newRow("list page") << "http://bbs.molan.test/m/list-travel-1.shtml" << true;
    QTest::newRow("other page") << "http://bbs.molan.test/m/user.shtml" << false;
    QTest::newRow("dot is no wildcard") << "http://bbsXmolan.test/m/post" << false;
    QTest::newRow("host inside a query") << "http://evil.test/?u=bbs.molan.test/m/post" << false;
    QTest::newRow("lookalike host") << "http://bbs.molan.test.evil.test/m/post" << false;
}

void TestReaderLinks::replyAddressCheck()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    DetailViewController reader;
    const QRegularExpression pattern(reader.getUrlVerifyReg());
    QVERIFY(pattern.isValid());
    QCOMPARE(pattern.match(address).hasMatch(), allowed);
}

void TestReaderLinks::browserCookies_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("gets");
    QTest::newRow("thread page's host") << "http://bbs.molan.test/m/post.shtml" << true;
    QTest::newRow("host under it") << "http://m.bbs.molan.test/x" << true;
    QTest::newRow("lookalike host") << "http://bbs.molan.test.evil.test/x" << false;
    QTest::newRow("host it lies under") << "http://molan.test/x" << false;
    QTest::newRow("other site") << "http://www.example.test/" << false;
}

void TestReaderLinks::browserCookies()
{
    QFETCH(QString, target);
    QFETCH(bool, gets);
    CookieStore::shared().clear();
    QNetworkCookie session("session", "s3cr3t");
    session.setDomain(QStringLiteral(".molan.test"));
    session.setPath(QStringLiteral("/"));
    CookieStore::shared().insertCookie(session);
    QNetworkCookie lookalike("tracker", "t");
    lookalike.setDomain(QStringLiteral(".evil.test"));
    lookalike.setPath(QStringLiteral("/"));
    CookieStore::shared().insertCookie(lookalike);

    DetailViewController reader;
    reader.setCurrentURL(QStringLiteral("http://bbs.molan.test") + ThreadPage1);
    const QList<QNetworkCookie> cookies = reader.browserCookiesFor(QUrl(target));
    bool hasSession = false;
    for (const QNetworkCookie &cookie : cookies) {
        QVERIFY2(cookie.name() != "tracker", "only cookies of the target's own site");
        hasSession = hasSession || cookie.name() == "session";
    }
    QCOMPARE(hasSession, gets);
    if (!gets)
        QVERIFY(cookies.isEmpty());
    CookieStore::shared().clear();
}

MOLAN_TEST_MAIN(TestReaderLinks)
#include "tst_reader_links.moc"
