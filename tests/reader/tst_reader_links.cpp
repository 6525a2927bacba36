// The forum's reader in the main window's detail pane, opened as a list row opens a thread and
// walked by mouse (list popover, footer, author link, linked thread, night bar, settings); a table
// of clicks on the rendered page and the action each one reaches (user pages, reply, report and
// message seams, the login question, the link question with and without a pending picture, the
// footer buttons, help and error pages); the reply page's script and address check; and the
// cookies the in-app browser may take.
#include "app/AppDelegate.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSAuthor.h"
#include "forum/Model/BBSItem.h"
#include "platform/CookieStore.h"
#include "screens/reader/DetailViewController.h"
#include "DesktopFakes.h"
#include "platform/DialogTestHook.h"
#include "QuietLaunch.h"
#include "screens/contracts/ReplyWebScreen.h"
#include "screens/contracts/ReportScreen.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSUser.h"
#include "screens/reader/InsideWebViewController.h"
#include "MolanTest.h"
#include "PageClicks.h"
#include "PendingSteps.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "ReaderTestDriver.h"
#include "services/Settings.h"
#include "SampleForum.h"
#include "platform/UiClassRegistry.h"
#include "screens/shell/VLSheetNavigationController.h"
#include "platform/BarButtonItem.h"
#include "screens/contracts/UserAccountScreen.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonArray>
#include <QNetworkCookie>
#include <QRegularExpression>

#include <functional>
#include <utility>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString ThreadPage1 = QStringLiteral("/post-travel-4512378-1.shtml");
// The reader's own steps (a link's action, a list shown) fall due within this; its bar's rest comes later.
constexpr int ReaderStepsMs = 2000;

// Stands where the user page will be registered, and keeps the author it was given.
class RecordingUserPage : public ViewController, public UserAccountScreen {
public:
    // The reader makes the page itself through the class registry, so a test has no instance to
    // hold on to. The author therefore goes into a static member, which outlives the page and has
    // to be reset before each click that is checked.
    void setAuthor(std::shared_ptr<BBSAuthor> author) override { lastAuthor = std::move(author); }
    static inline std::shared_ptr<BBSAuthor> lastAuthor;
};

// Stands where the forum's reply page will be registered, and keeps what it was handed.
class RecordingReplyPage : public ViewController, public ReplyWebScreen {
public:
    // Counts the pages made since a row set the counter to 0: the reply row expects exactly 1, and
    // the login rows expect 0 because the question comes instead of the page.
    RecordingReplyPage() { ++made; }
    void setReplyRequest(const QNetworkRequest &) override {}
    void setCustomCss(const QString &css) override { lastCss = css; }
    void setCustomJavascript(const QString &script) override { lastScript = script; }
    void setUrlVerifyReg(const QString &pattern) override { lastPattern = pattern; }
    // Kept so that a test can play the page's part and report a sent reply by calling it. The
    // handler stays in the static member after the page is gone, until a test takes it out.
    void setSentHandler(std::function<void()> sent) override { lastSent = std::move(sent); }
    static inline int made = 0;
    static inline std::function<void()> lastSent;
    static inline QString lastCss, lastScript, lastPattern;
};

// Stands where the report screen will be registered, and keeps the post it was handed.
class RecordingReportPage : public ViewController, public ReportScreen {
public:
    void setReportDelegate(ReportThreadProtocol *reader) override { lastReader = reader; }
    void setReportPoster(std::shared_ptr<BBSPost> post) override { lastPost = std::move(post); }
    // Only compared with the reader's address, never followed, so it may outlast the reader it
    // points to.
    static inline ReportThreadProtocol *lastReader = nullptr;
    static inline std::shared_ptr<BBSPost> lastPost;
};

// Stands where the login screen will be registered.
class RecordingLoginPage : public ViewController {
public:
    RecordingLoginPage() { ++made; }
    static inline int made = 0;
};

} // namespace

// Each slot ending in _data fills the table for the slot of the same name, which then runs once
// per row. Settings, the cookie store, the dialog hook and the recording classes' static members
// are shared by all rows, so a test that changes one of them sets it up first or puts it back
// afterwards.
class TestReaderLinks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void threadInTheDetailPane();
    void linkQuestions_data();
    void linkQuestions();
    void clickTable_data();
    void clickTable();
    void originalPageWithoutAddress();
    void replyScript_data();
    void replyScript();
    void replyAddressCheck_data();
    void replyAddressCheck();
    void browserCookies_data();
    void browserCookies();
};

void TestReaderLinks::threadInTheDetailPane()
{
    // Has to come before the author link is clicked further down: the reader finds the user page
    // by this name, and lastAuthor is set only if the recording class is the one found.
    UiClassRegistry::registerViewController<RecordingUserPage>(QStringLiteral("UserAccountViewController"));
    // The lists open by themselves only once, so the note that they have been shown is cleared
    // before the launch. Otherwise the first wait below could run out.
    HDThreadViewController::resetListShownOnce();
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    QVERIFY(reader);

    // The lists open once by themselves in the popover of the top bar's left button.
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop() && reader->pop()->isPopoverVisible(), 3000);
    // The forum's name stands as the title while no thread is open, which pageLoad() confirms on
    // the next line.
    QCOMPARE(reader->topToolbar()->topItem()->title(), QStringLiteral("墨岚论坛"));
    QVERIFY(!reader->pageLoad());
    // The list button and the settings button stand apart on the bar.
    BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
    BarButtonItem *settingsButton = reader->topToolbar()->topItem()->rightBarButtonItem();
    QVERIFY(listButton && listButton->widget() && settingsButton && settingsButton->widget());
    QVERIFY(!listButton->widget()->geometry().intersects(settingsButton->widget()->geometry()));
    // Only direct children that are visible count, so a hidden button does not disturb the sum.
    // With the two buttons found above, a total of 2 means that no third one is shown.
    int shownButtons = 0;
    for (QWidget *child : reader->topToolbar()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        shownButtons += child->isVisible() && child->inherits("QAbstractButton") ? 1 : 0;
    QCOMPARE(shownButtons, 2);

    // Closed, the popover does not come back by itself when the window turns.
    reader->pop()->dismissPopoverAnimated(false);
    QTRY_VERIFY(!reader->pop()->isPopoverVisible());
    const QSize size = window->size();
    // The split view has laid itself out for the turn (the reader's pane changes with it), and
    // what it put off (the list comes a moment after) has run.
    const auto turnTo = [&](const QSize &to) {
        // Read before the resize. Were it read afterwards, a layout done at once would already be
        // in the number, and the wait for a different width would run out.
        const int paneWidth = reader->view()->width();
        window->resize(to);
        // Both parts are needed: the first waits for the new layout, the second lets delayed steps
        // run. Without the second, the checks below that the popover is still closed could pass
        // simply because they came too early.
        return QTest::qWaitFor([&] { return reader->view()->width() != paneWidth; }, 10000)
               && PendingSteps::settleWithin(reader, ReaderStepsMs);
    };
    // Swaps width and height, so 1024 x 768 would become 768 x 1024. The test relies on a window
    // that is not square, since a square one would keep its width and turnTo() would fail.
    QVERIFY(turnTo(size.transposed()));
    QVERIFY(!reader->pop()->isPopoverVisible());
    QVERIFY(turnTo(size));
    QVERIFY(!reader->pop()->isPopoverVisible());
    // The user opens it with the list button.
    QTest::mouseClick(listButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 3000);

    // Emptied before the thread is opened, so the count of exactly one request below covers this
    // opening alone.
    TestEnvironment::forum().clearLog();
    // The item carries nothing but the address, so what the reader shows of the thread has to come
    // from the fetched page.
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://") + Forum + ThreadPage1);
    delegate.willPresendThreadWithItem(item);
    // Opening the thread closes the popover before the page comes.
    QTRY_VERIFY_WITH_TIMEOUT(!reader->pop()->isPopoverVisible(), 3000);
    // Tells that one particular page is fully shown. The address is part of the test because the
    // old page stays rendered while the next one is fetched: after a click on "下页", the other
    // conditions could still hold for page 1 and end the wait at once.
    const auto rendered = [reader](const QString &path) {
        return reader->htmlType() == ThreadViewController::HtmlThreadPage
               && reader->loadStatus() == ThreadViewController::LoadRendered && !reader->webView()->isLoading()
               && reader->currentURL() == QStringLiteral("http://") + Forum + path;
    };
    QTRY_VERIFY_WITH_TIMEOUT(rendered(ThreadPage1), 30000);
    QVERIFY(reader->pageLoad());
    // Compares pointers: the delegate has to hold the very item it was given, not one with the
    // same address.
    QCOMPARE(delegate.bbsObject(), item);
    QCOMPARE(TestEnvironment::forum().requestsTo(Forum, ThreadPage1).size(), 1);
    QTest::qWait(600);
    const QImage picture = window->grab().toImage();
    const QString path = QStringLiteral("/tmp/molan-links-main-window.png");
    // The pictures are for a person to look at. The test checks only that they could be written,
    // and each run replaces the files of the run before.
    QVERIFY(picture.save(path));
    qInfo().noquote() << "screenshot:" << path;

    // The site's styles are in the template, and the author button has the larger sizes.
    const auto eval = [reader](const QString &script) { return reader->webView()->stringByEvaluatingJavaScript(script); };
    QVERIFY(eval(QStringLiteral("document.documentElement.outerHTML")).contains(QStringLiteral(".fromwap{display:none;}")));
    QVERIFY(eval(QStringLiteral("document.documentElement.outerHTML")).contains(QStringLiteral("font-size: 150%")));
    // The size is worked out from the setting, so the check holds for whatever font type is set: a
    // font type of 2 gives 18 + 2 * 2 = 22px.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("document.getElementById('authorbnt').style.fontSize")),
                              QStringLiteral("%1px").arg(18 + 2 * int(Settings::defaultSetting()->fontType())), 5000);

    // An author link of the page, clicked: that poster's user page with their first post's details.
    const QString authorHref = eval(QStringLiteral("document.querySelector('#postwrap a.author').getAttribute('href')"));
    // getAttribute gives the address as it is written in the page. The element's href property
    // would give the form the web engine parsed, which may end in a slash.
    QVERIFY2(authorHref.startsWith(QStringLiteral("http://author:")), qPrintable(authorHref));
    // Cleared just before the click, so a value that is not null can only come from this click.
    RecordingUserPage::lastAuthor.reset();
    QVERIFY(PageClicks::clickInPage(reader->webView(), QStringLiteral("#postwrap a.author")));
    QTRY_VERIFY_WITH_TIMEOUT(RecordingUserPage::lastAuthor != nullptr, 5000);
    const QString id = authorHref.mid(int(qstrlen("http://author:"))).remove(QLatin1Char('/'));
    QCOMPARE(RecordingUserPage::lastAuthor->author_id(), id);
    QVERIFY(!RecordingUserPage::lastAuthor->author_name().isEmpty());
    QVERIFY(reader->isPushOtherViewController());
    // The author address is a command to the reader and no page to load, so the thread has to be
    // still in the web view behind the user page.
    QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));
    // The user page has to be gone before the test goes on. The settings step at the end waits for
    // any presented controller, and one left over from here would satisfy it at once.
    reader->dismissViewControllerAnimated(false);
    QTRY_VERIFY(!reader->presentedViewController());

    // The footer's "下页", clicked: page 2 is fetched and shown.
    const QString page2 = QStringLiteral("/post-travel-4512378-2.shtml");
    QVERIFY(PageClicks::clickInPage(reader->webView(), QStringLiteral("#footerwrap a[href=\"http://next\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(rendered(page2), 30000);
    QCOMPARE(TestEnvironment::forum().requestsTo(Forum, page2).size(), 1);
    // Goes back because the link to the other thread is looked for on page 1.
    reader->firstPage();
    QTRY_VERIFY_WITH_TIMEOUT(rendered(ThreadPage1), 30000);

    // A post's link to another thread of the forum: the same reader goes to it, from its page 1.
    const QString linked = QStringLiteral("/post-travel-3398121-1.shtml");
    QVERIFY(PageClicks::clickInPage(reader->webView(), QStringLiteral("#postwrap a[href*=\"3398121\"]")));
    QTRY_VERIFY_WITH_TIMEOUT(rendered(linked), 30000);
    // The reader now holds an item for the linked thread. The delegate has to hold the same one,
    // or it would still name the thread that was opened from the list.
    QCOMPARE(reader->mBBSItem()->urlString(), QStringLiteral("http://") + Forum + linked);
    QCOMPARE(TestEnvironment::forum().requestsTo(Forum, linked).size(), 1);
    QCOMPARE(delegate.bbsObject(), reader->mBBSItem());
    QVERIFY(eval(QStringLiteral("document.getElementById('postwrap').innerText")).contains(QStringLiteral("九溪的枫叶红了")));

    // At night the top bar takes the night colours.
    Settings *settings = Settings::defaultSetting();
    settings->setNight(true);
    // The expected colour is asked of the settings after the switch, so it is the night colour.
    // The bar is given time because it may follow the setting later; the title colour and the
    // opaque look are checked once the bar has changed.
    QTRY_COMPARE_WITH_TIMEOUT(reader->topToolbar()->barTintColor(), settings->backgroundColor(), 3000);
    QCOMPARE(reader->topToolbar()->titleColor(), settings->frontColor());
    QVERIFY(!reader->topToolbar()->isTranslucent());
    QTest::qWait(600);
    const QString nightPath = QStringLiteral("/tmp/molan-links-main-window-night.png");
    QVERIFY(window->grab().toImage().save(nightPath));
    qInfo().noquote() << "screenshot:" << nightPath;
    // The settings object is shared by the whole program, so the later tests would run in night
    // colours if this were left on.
    settings->setNight(false);
    QTRY_COMPARE_WITH_TIMEOUT(reader->topToolbar()->barTintColor(), settings->backgroundColor(), 3000);

    // The top bar's settings button, clicked: the forum's settings screen in a sheet wrapper.
    UiClassRegistry::registerViewController<ViewController>(QStringLiteral("SettingViewController_iPad"));
    // The screen behind the button is registered as a plain ViewController, so what counts here is
    // the wrapper and that it holds exactly one screen.
    QTest::mouseClick(settingsButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() != nullptr, 3000);
    auto *sheet = qobject_cast<VLSheetNavigationController *>(reader->presentedViewController());
    QVERIFY(sheet);
    QCOMPARE(sheet->viewControllers().size(), 1);
}

// Each row gives a script that does the click, the question and its button titles in order, the
// index of the button to press, and the address the in-app browser must then show. An empty
// address means that no browser may open.
void TestReaderLinks::linkQuestions_data()
{
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("browserUrl");
    // Adds a link to the post area and clicks it from script, so a row can use an address that the
    // sample page does not contain. The closing 'ok' is the script's value, which the test
    // compares.
    const QString addLink = QStringLiteral("var a = document.createElement('a'); a.href = '%1'; a.textContent = 'x';"
                                           "document.getElementById('postwrap').appendChild(a); a.click(); 'ok'");
    // Button 0 is "取消", so neither the reply page nor a login screen is wanted here; what "确认"
    // leads to is checked in the click table.
    QTest::newRow("reply, logged out")
        << QStringLiteral("document.querySelector('#postwrap a.reply[href^=\"http://reply:\"]').click(); 'ok'")
        << QStringLiteral("尚未登录无法回帖。现在就登录？") << QStringList{"取消", "确认"} << 0 << QString();
    // The web engine resolves the link against the thread's address: the last path part,
    // post-travel-4512378-1.shtml, gives way to other/page.html.
    QTest::newRow("relative link, opened")
        << addLink.arg(QStringLiteral("other/page.html")) << QStringLiteral("使用内部浏览器打开该链接？")
        << QStringList{"取消", "打开"} << 1 << QStringLiteral("http://bbs.molan.test/other/page.html");
    QTest::newRow("outside link, cancelled")
        << addLink.arg(QStringLiteral("http://www.molan.test/news.html")) << QStringLiteral("使用内部浏览器打开该链接？")
        << QStringList{"取消", "打开"} << 0 << QString();
}

// Opens a thread in a new reader, runs the row's click script and compares the question that
// appears. It then lets the chosen answer take effect and compares what the reader presents with
// the row's address.
void TestReaderLinks::linkQuestions()
{
    QFETCH(QString, click);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);
    QFETCH(QString, browserUrl);
    // The reply question appears only to someone logged out, so an earlier test that left the user
    // logged in shows up here and not as a missing dialog.
    QVERIFY(!Settings::defaultSetting()->isLogined());
    ReaderTestDriver driver;
    const QString page = ReaderTestDriver::forumUrl(ThreadPage1);
    driver.open(page);
    QVERIFY(driver.waitRendered(page));
    DialogTestHook::clearShownDialogs();
    // Set before the click, because the dialog may ask for its answer as soon as it is shown. The
    // answer is copied into the lambda, which gives it to whatever dialog comes.
    DialogTestHook::setAnswerer([answer](const DialogRecord &) -> std::optional<int> { return answer; });
    // A selector that finds nothing throws inside the script, and the result is then not 'ok'. The
    // row fails here instead of waiting in vain for a dialog.
    QCOMPARE(driver.reader()->webView()->stringByEvaluatingJavaScript(click), QStringLiteral("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(!DialogTestHook::shownDialogs().isEmpty(), 5000);
    const DialogRecord shown = DialogTestHook::shownDialogs().constFirst();
    QCOMPARE(shown.message, message);
    QCOMPARE(shown.buttonTitles, buttons);
    // The answer is given on a later turn; what it sets off is put off for a moment.
    QVERIFY(PendingSteps::settleWithin(driver.reader(), ReaderStepsMs));
    // Taken away only after the delayed steps have run; any sooner and the question could be left
    // without an answer.
    DialogTestHook::setAnswerer({});
    auto *browser = qobject_cast<InsideWebViewController *>(driver.reader()->presentedViewController());
    // When nothing or some other screen is presented the cast gives null, which counts as an empty
    // address. The same comparison thus serves the rows where no browser is expected.
    QCOMPARE(browser ? browser->url() : QString(), browserUrl);
    if (browser) {
        driver.reader()->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!driver.reader()->presentedViewController());
    }
    // The reader's page stays.
    QCOMPARE(driver.reader()->htmlType(), int(ThreadViewController::HtmlThreadPage));
}

namespace {
const QString LinksThread = QStringLiteral("/post-reader-7000123-1.shtml");
} // namespace

// The footer rows, the picture rows and the rows with a numeric author rest on the contents of the
// sample thread at LinksThread, so a change to that page has to be matched here.
void TestReaderLinks::clickTable_data()
{
    // page: the thread, the help page or the error page. prepare: script run before the click.
    // heard: the exact text the link decision must hear ("@href": the element's href as written).
    // answer: the answer to the question asked (-1: no question). outcome: what must follow.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("outcome");
    const QString none;
    const QString ask = QStringLiteral("使用内部浏览器打开该链接？");
    const QStringList openButtons{QStringLiteral("取消"), QStringLiteral("打开")};
    const QStringList pictureButtons{QStringLiteral("取消"), QStringLiteral("打开"), QStringLiteral("浏览图片")};
    const QStringList loginButtons{QStringLiteral("取消"), QStringLiteral("确认")};
    const QString addMessageLink = QStringLiteral(
        "var a = document.createElement('a'); a.id = 'messageLink'; a.textContent = '短信';"
        "a.href = 'http://msg:' + document.querySelector('#postwrap a[href^=\"http://reply:\"]').getAttribute('href').substring(13);"
        "document.getElementById('postwrap').appendChild(a);");
    // Appended to the body and not to #postwrap, since this script runs on the help page.
    const QString addHelpLink = QStringLiteral(
        "var a = document.createElement('a'); a.id = 'helpLink'; a.textContent = '主站';"
        "a.href = 'http://www.molan.test/news/7000123.html'; document.body.appendChild(a);");
    // A tap on the picture asks for the picture browser (as the reader's picture tap does) and
    // follows the link around it.
    const QString pendingPicture = QStringLiteral(
        "document.querySelector('#postwrap a[href*=\"album\"] img').addEventListener('click', function () { showImage(this); });");

    // The web engine adds the slash: an address with a host and no path is given the path "/". The
    // other command links with a fixed name, such as next, weborg and refresh, are heard the same
    // way.
    QTest::newRow("only the owner") << "thread" << none << "#authorbnt" << false << "http://toguser/" << none
                                    << QStringList() << -1 << "owner";
    // To the web engine 12345 is a port number, and a valid one, so the address is parsed and
    // heard with a slash at the end.
    QTest::newRow("author 12345") << "thread" << none << "#postwrap a.author[href=\"http://author:12345\"]" << false
                                  << "http://author:12345/" << none << QStringList() << -1 << "user:12345:溪畔人";
    // Ports end at 65535, so 123456 makes the address invalid and the engine passes it on as
    // written, without the slash. The reader has to find the id in both forms.
    QTest::newRow("author 123456, first post's name")
        << "thread" << none << "#postwrap a.author[href=\"http://author:123456\"]" << false << "http://author:123456"
        << none << QStringList() << -1 << "user:123456:山月";
    QTest::newRow("reply, logged in") << "thread" << none << "#postwrap a.reply[href^=\"http://reply:\"]" << true
                                      << "@href" << none << QStringList() << -1 << "reply page";
    // This row and the next differ only in the button pressed: 1 leads to the login screen, 0 must
    // leave everything as it was.
    QTest::newRow("reply, logged out, 确认") << "thread" << none << "#postwrap a.reply[href^=\"http://reply:\"]" << false
                                           << "@href" << "尚未登录无法回帖。现在就登录？" << loginButtons << 1 << "login";
    QTest::newRow("reply, logged out, 取消") << "thread" << none << "#postwrap a.reply[href^=\"http://reply:\"]" << false
                                           << "@href" << "尚未登录无法回帖。现在就登录？" << loginButtons << 0 << "nothing";
    QTest::newRow("report, logged in") << "thread" << none << "#postwrap a.reply[href^=\"http://report:\"]" << true
                                       << "@href" << none << QStringList() << -1 << "report";
    QTest::newRow("report, logged out, 确认") << "thread" << none << "#postwrap a.reply[href^=\"http://report:\"]" << false
                                            << "@href" << "尚未登录无法举报。现在就登录？" << loginButtons << 1 << "login";
    // The page gets its message link from the prepare script, so "@href" has to be read after that
    // script has run.
    QTest::newRow("message") << "thread" << addMessageLink << "#messageLink" << true << "@href" << none << QStringList()
                             << -1 << "message";
    QTest::newRow("relative link, 打开") << "thread" << none << "#postwrap a[href=\"notes/page.html\"]" << false
                                       << "http://bbs.molan.test/notes/page.html" << ask << openButtons << 1
                                       << "browser:http://bbs.molan.test/notes/page.html";
    QTest::newRow("main site link, 取消") << "thread" << none << "#postwrap a[href*=\"www.molan.test/news\"]" << false
                                        << "http://www.molan.test/news/7000123.html" << ask << openButtons << 0 << "nothing";
    // The host begins with the forum's name but belongs to another domain. The reader treats it as
    // an outside link: it asks, and once opened the page must be requested without the forum's
    // cookie.
    QTest::newRow("lookalike host, 打开") << "thread" << none << "#postwrap a[href*=\"evil.test\"]" << false
                                        << "http://bbs.molan.test.evil.test/collect.html" << ask << openButtons << 1
                                        << "browser:http://bbs.molan.test.evil.test/collect.html";
    // The third button is offered because the tap left a picture waiting; links without one get
    // two buttons. Index 2 chooses the picture, and the browser must not open.
    QTest::newRow("picture in a link, 浏览图片")
        << "thread" << pendingPicture << "#postwrap a[href*=\"album\"] img" << false << "http://www.molan.test/album/7000123.html"
        << ask << pictureButtons << 2 << "picture";
    // The same click answered with index 1: the link is opened and the waiting picture is
    // forgotten.
    QTest::newRow("picture in a link, 打开")
        << "thread" << pendingPicture << "#postwrap a[href*=\"album\"] img" << false << "http://www.molan.test/album/7000123.html"
        << ask << pictureButtons << 1 << "browser:http://www.molan.test/album/7000123.html";
    // The thread has a single page, so the reader hears the command but has no page to turn to.
    QTest::newRow("footer 下页 on the last page") << "thread" << none << "#footerwrap a[href=\"http://next\"]" << false
                                              << "http://next/" << none << QStringList() << -1 << "nothing";
    // Only the bare address is the paging command. With a path behind it, the same host counts as
    // an ordinary link, and the question is asked.
    QTest::newRow("next link with a path, asked") << "thread" << QStringLiteral(
        "var a = document.createElement('a'); a.id = 'nextWithPath'; a.textContent = '下页?'; a.href = 'http://next/more';"
        "document.getElementById('postwrap').appendChild(a);") << "#nextWithPath" << false << "http://next/more" << ask
                                                 << openButtons << 0 << "nothing";
    // These footer buttons are div elements that carry their command in data-open, so the selector
    // cannot go by href as it does for the links.
    QTest::newRow("footer 查看原文") << "thread" << none << "#footerwrap div[data-open=\"http://weborg\"]" << false
                                   << "http://weborg/" << none << QStringList() << -1
                                   << "browser:http://bbs.molan.test/post-reader-7000123-1.shtml";
    QTest::newRow("footer 更多精彩") << "thread" << none << "#footerwrap div[data-open=\"http://rbox\"]" << false
                                   << "http://rbox/" << none << QStringList() << -1
                                   << "outside:http://itunes.store.test/app/id917284530";
    // On the help page a link goes straight to the system's browser with no question, whereas the
    // same address clicked in a thread is asked about first.
    QTest::newRow("help page link") << "help" << addHelpLink << "#helpLink" << false
                                    << "http://www.molan.test/news/7000123.html" << none << QStringList() << -1
                                    << "outside:http://www.molan.test/news/7000123.html";
    QTest::newRow("error page 刷新") << "error" << none << "a.linkbtn[href=\"http://refresh\"]" << false
                                   << "http://refresh/" << none << QStringList() << -1 << "fetched again";
}

// Opens the thread, and the help or error page over it if the row says so, then clicks with the
// mouse. The checks follow in the order things happen: the address the reader refused to navigate
// to, the question, the outcome, and last that the page itself has not moved.
void TestReaderLinks::clickTable()
{
    QFETCH(QString, page);
    QFETCH(QString, prepare);
    QFETCH(QString, selector);
    QFETCH(bool, loggedIn);
    QFETCH(QString, heard);
    QFETCH(QString, question);
    QFETCH(QStringList, buttons);
    QFETCH(int, answer);
    QFETCH(QString, outcome);

    UiClassRegistry::registerViewController<RecordingUserPage>(QStringLiteral("UserAccountViewController"));
    UiClassRegistry::registerViewController<RecordingReplyPage>(QStringLiteral("ReplyWebViewController"));
    UiClassRegistry::registerViewController<RecordingReportPage>(QStringLiteral("ReportThreadViewController"));
    UiClassRegistry::registerViewController<RecordingLoginPage>(QStringLiteral("AddUserViewController"));
    // The recording classes keep their values in static members, so without these resets a row
    // could pass on what the row before it left behind.
    RecordingUserPage::lastAuthor.reset();
    RecordingReplyPage::made = 0;
    RecordingReportPage::lastPost.reset();
    RecordingLoginPage::made = 0;
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    user->setLogined(loggedIn);
    // A failed check returns from the function at once, so the cleanup is tied to the scope and
    // not written at the end. Otherwise one failing row would leave the user logged in for the
    // rows after it.
    const auto loggedOut = qScopeGuard([user] { user->setLogined(false); });
    // Takes the http and https addresses the program hands to the system for as long as the row
    // runs, so they can be compared. The other outcomes need the list to stay empty.
    UrlOpenCatcher opened({QStringLiteral("http"), QStringLiteral("https")});

    // Declared after the login guard and the catcher, so it is destroyed before them: the reader
    // is gone by the time the user is logged out and addresses are no longer caught.
    ReaderTestDriver driver;
    ThreadReaderUnderTest *reader = driver.reader();
    const QString threadUrl = ReaderTestDriver::forumUrl(LinksThread);
    driver.open(threadUrl);
    QVERIFY(driver.waitRendered(threadUrl));
    // Both pages are loaded over an open thread, so the reader still knows which thread the error
    // page's "刷新" has to fetch.
    if (page == QLatin1String("help")) {
        reader->loadHelpPage();
        QTRY_VERIFY_WITH_TIMEOUT(reader->htmlType() == ThreadViewController::HtmlHelp && !reader->webView()->isLoading(), 10000);
    } else if (page == QLatin1String("error")) {
        reader->loadErrorPage();
        QTRY_VERIFY_WITH_TIMEOUT(reader->htmlType() == ThreadViewController::HtmlError && !reader->webView()->isLoading(), 10000);
    }
    const int typeBefore = reader->htmlType();
    // The appended 'ok' gives the script a plain string as its value. It relies on each prepare
    // script ending in a semicolon.
    if (!prepare.isEmpty())
        driver.eval(prepare + QStringLiteral("'ok'"));
    // The selector goes through a one-element JSON array, whose brackets are then cut off by
    // mid(1) and chopped(1). This leaves a quoted script string with its inner quotes escaped:
    // a[href="x"] becomes "a[href=\"x\"]".
    if (heard == QLatin1String("@href"))
        heard = driver.text(QStringLiteral("document.querySelector(%1).getAttribute('href')")
                                .arg(QString::fromUtf8(QJsonDocument(QJsonArray{selector}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    // Where the page has no such picture, as on the help and error pages, the empty object stands
    // in for the element and the result is an empty string instead of a script error.
    const QString picture = driver.text(QStringLiteral("(document.querySelector('#postwrap a[href*=\"album\"] img') || {}).src || ''"));
    const QUrl pageUrl = reader->webView()->url();
    // Everything recorded up to here belongs to loading the page. Clearing it now means that a
    // request, a dialog or a refused navigation found below was caused by the click.
    TestEnvironment::forum().clearLog();
    DialogTestHook::clearShownDialogs();
    // For rows without a question the answer is -1, which is never meant to be used: a dialog that
    // appears there fails the check for an empty list.
    DialogTestHook::setAnswerer([answer](const DialogRecord &) -> std::optional<int> { return answer; });
    const auto noAnswerer = qScopeGuard([] { DialogTestHook::setAnswerer({}); });
    reader->refusedNavigations.clear();
    // A cookie of the forum's domain: the in-app browser may carry it to the forum's hosts only.
    CookieStore::shared().clear();
    QNetworkCookie session("session", "s3cr3t");
    // With the leading dot, the cookie belongs to the domain and the hosts under it,
    // bbs.molan.test among them.
    session.setDomain(QStringLiteral(".molan.test"));
    session.setPath(QStringLiteral("/"));
    CookieStore::shared().insertCookie(session);
    const auto noCookies = qScopeGuard([] { CookieStore::shared().clear(); });

    QVERIFY2(PageClicks::clickInPage(reader->webView(), selector), qPrintable(selector));
    // The reader handles a link by refusing the navigation and acting itself, so the refused
    // address shows what it heard. On failure the message lists all the addresses refused.
    QTRY_VERIFY2_WITH_TIMEOUT(reader->refusedNavigations.contains(heard),
                              qPrintable(reader->refusedNavigations.join(QLatin1Char(' '))), 5000);
    // The scheduled actions (0.3 s for reply, report and message links, 0 s hand-offs) run.
    QVERIFY(PendingSteps::settleWithin(reader, ReaderStepsMs));
    if (question.isEmpty()) {
        QVERIFY2(DialogTestHook::shownDialogs().isEmpty(), qPrintable(DialogTestHook::shownDialogs().value(0).message));
    } else {
        // Exactly one question: a second dialog from the same click would be an error too.
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
        QCOMPARE(DialogTestHook::shownDialogs().constFirst().message, question);
        QCOMPARE(DialogTestHook::shownDialogs().constFirst().buttonTitles, buttons);
    }

    // Null when the click presented nothing, which several outcomes below require.
    ViewController *presented = reader->presentedViewController();
    if (outcome.startsWith(QLatin1String("user:"))) {
        // The outcome "user:12345:溪畔人" gives the id as part 1 and the name as part 2.
        const QStringList parts = outcome.split(QLatin1Char(':'));
        QVERIFY(RecordingUserPage::lastAuthor);
        QCOMPARE(RecordingUserPage::lastAuthor->author_id(), parts.at(1));
        QCOMPARE(RecordingUserPage::lastAuthor->author_name(), parts.at(2));
        // Somebody else's page: not the logged-in account's own.
        QVERIFY(!RecordingUserPage::lastAuthor->author_login());
        // Account and avatar come from the same (first) post as the name.
        std::shared_ptr<BBSPost> first = reader->poster();
        // The thread's opening post comes first, and if it is by someone else, the first post in
        // list order with this id. Stopping at the first match matters because later posts of the
        // same user may carry a different name or account.
        if (!first || first->rpUserID() != parts.at(1)) {
            first.reset();
            for (const auto &post : reader->postList()) {
                if (post->rpUserID() == parts.at(1)) {
                    first = post;
                    break;
                }
            }
        }
        QVERIFY(first);
        QCOMPARE(first->rpUserName(), parts.at(2));
        QCOMPARE(RecordingUserPage::lastAuthor->author_account(), first->rpUserAccount());
        // The forum's pages name no avatar: the forum's author record answers its own by the id.
        if (!first->rpUserVCardImageUrl().isEmpty())
            QCOMPARE(RecordingUserPage::lastAuthor->author_face(), first->rpUserVCardImageUrl());
        // The slash in front makes the whole last path part count: for the id 12345, an address
        // ending in /912345 does not match.
        QVERIFY(RecordingUserPage::lastAuthor->author_face().endsWith(QLatin1Char('/') + parts.at(1)));
        // A dynamic_cast, because the recording classes have no Q_OBJECT macro of their own, which
        // qobject_cast needs in order to tell them apart.
        QVERIFY(dynamic_cast<RecordingUserPage *>(presented));
        QCOMPARE(presented->modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
    } else if (outcome == QLatin1String("owner")) {
        // The owner's view is made from the page already there, so the change is seen in the view
        // type and the button's text, and the page's address stays the same.
        QTRY_COMPARE_WITH_TIMEOUT(reader->viewType(), qint64(ThreadViewController::ViewOwnerLocal), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(driver.text(QStringLiteral("document.getElementById('authorbnt').textContent")),
                                  QStringLiteral("全文模式"), 5000);
        // Only the owner's posts are left: no author link of user 123456.
        QCOMPARE(driver.text(QStringLiteral("String(document.querySelectorAll('#postwrap a.author[href=\"http://author:123456\"]').length)")),
                 QStringLiteral("0"));
        QVERIFY(!presented);
    } else if (outcome == QLatin1String("reply page")) {
        QCOMPARE(RecordingReplyPage::made, 1);
        QVERIFY(dynamic_cast<RecordingReplyPage *>(presented));
        QCOMPARE(presented->modalPresentationStyle(), ViewController::ModalPresentationStyle::FormSheet);
        // These lines check only that the page is handed what the reader's own methods return.
        // What the pattern accepts and how the script escapes a quote is tested separately below.
        QCOMPARE(RecordingReplyPage::lastCss, reader->getReplyCustomCss());
        QCOMPARE(RecordingReplyPage::lastPattern, reader->getUrlVerifyReg());
        // A post's reply link: the page's text area gets that post's quote.
        const std::shared_ptr<BBSPost> quoted = reader->getPostFromPara(heard);
        QVERIFY(quoted);
        // Built again the way the reader should have built it, from the clicked post to its quote
        // to the script. The next check for the poster's name keeps the comparison from passing on
        // two empty quotes.
        QCOMPARE(RecordingReplyPage::lastScript, reader->getReplyJavascript(reader->doCustomReply(quoted)));
        QVERIFY(RecordingReplyPage::lastScript.contains(quoted->rpUserName()));
        // Once the page tells the reply went through, the reader reads the thread's last page
        // again (this thread has one): the reply shows.
        QVERIFY(RecordingReplyPage::lastSent);
        // The page is closed before its handler is called, so what follows is the work of the
        // reader alone.
        reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader->presentedViewController());
        // The thread was already fetched once, so without this the wait below would find that
        // older request and end too soon.
        TestEnvironment::forum().clearLog();
        QCOMPARE(reader->nextLinks()->totalPage(), qint64(1));
        // Takes the handler out of the static member and leaves null there, then calls it. No
        // handler tied to this row's reader stays behind after the reader is destroyed.
        std::exchange(RecordingReplyPage::lastSent, nullptr)();
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(Forum, LinksThread).isEmpty(), 10000);
        QVERIFY(driver.waitSettled());
        QCOMPARE(int(reader->loadStatus()), int(ThreadViewController::LoadRendered));
    } else if (outcome == QLatin1String("login")) {
        QCOMPARE(RecordingLoginPage::made, 1);
        // The login screen comes inside a sheet wrapper, so it is looked for as the wrapper's
        // first controller. value(0) gives null for an empty list, which fails the check instead
        // of reading past the end.
        auto *sheet = qobject_cast<VLSheetNavigationController *>(presented);
        QVERIFY(sheet);
        QVERIFY(dynamic_cast<RecordingLoginPage *>(sheet->viewControllers().value(0)));
        QCOMPARE(RecordingReplyPage::made, 0);
    } else if (outcome == QLatin1String("report")) {
        QVERIFY(RecordingReportPage::lastPost);
        QCOMPARE(RecordingReportPage::lastPost->postID(), heard.mid(int(qstrlen("http://report:"))));
        // The cast turns the reader into the same interface type that was recorded. With several
        // base classes the address of the interface part can differ from that of the object.
        QCOMPARE(RecordingReportPage::lastReader, static_cast<ReportThreadProtocol *>(reader));
        QVERIFY(dynamic_cast<RecordingReportPage *>(presented));
    } else if (outcome == QLatin1String("message")) {
        // The whole list is compared, so the link has to arrive once and with its full address.
        QCOMPARE(reader->messageLinks, QStringList{heard});
        QVERIFY(!presented);
    } else if (outcome.startsWith(QLatin1String("browser:"))) {
        auto *browser = qobject_cast<InsideWebViewController *>(presented);
        QVERIFY(browser);
        const QUrl target(outcome.mid(int(qstrlen("browser:"))));
        QCOMPARE(browser->url(), target.toString());
        // The server's log: the page was asked for, with the cookie only on the forum's domain.
        QList<SampleRequest> asked;
        // The assignment inside the condition is repeated at each try, so when the wait ends the
        // list holds the requests that ended it.
        QTRY_VERIFY_WITH_TIMEOUT(!(asked = TestEnvironment::forum().requestsTo(target.host(), target.path())).isEmpty(), 15000);
        // The dot at the front and the match at the end decide: "bbs.molan.test" qualifies,
        // "bbs.molan.test.evil.test" does not.
        const bool forumDomain = target.host().endsWith(QLatin1String(".molan.test"));
        // A request without the cookie gives an empty string here, which is what the other
        // domain's row expects.
        QCOMPARE(asked.constFirst().cookies.value(QStringLiteral("session")), forumDomain ? QStringLiteral("s3cr3t") : QString());
        if (!forumDomain)
            QVERIFY2(asked.constFirst().cookies.isEmpty(), "the lookalike host gets no cookie");
        QVERIFY2(reader->browsedPictures.isEmpty(), "打开 forgets the picture");
        QVERIFY(reader->shouldPushImageURL().isEmpty());
    } else if (outcome == QLatin1String("picture")) {
        QVERIFY(!picture.isEmpty());
        // The address was read from the page before the click, so the reader has to have passed on
        // that same picture, and only that one.
        QCOMPARE(reader->browsedPictures, QStringList{picture});
        QVERIFY(!presented);
    } else if (outcome.startsWith(QLatin1String("outside:"))) {
        QCOMPARE(opened.opened, QList<QUrl>{QUrl(outcome.mid(int(qstrlen("outside:"))))});
        QVERIFY(!presented);
    } else if (outcome == QLatin1String("fetched again")) {
        // The log was emptied after the first load, so a single request for the thread is enough
        // to show that it was fetched again.
        QTRY_VERIFY_WITH_TIMEOUT(!TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), LinksThread).isEmpty(), 10000);
    } else {
        // Any outcome that no branch above knows ends up here, so a misspelt word in the table
        // fails instead of passing unchecked.
        QCOMPARE(outcome, QStringLiteral("nothing"));
        QVERIFY(!presented);
        QCOMPARE(RecordingLoginPage::made, 0);
        QVERIFY(opened.opened.isEmpty());
    }
    // Holds for every other outcome as well: a click that opens something inside the program must
    // not also send an address outside.
    if (!outcome.startsWith(QLatin1String("outside:")))
        QVERIFY(opened.opened.isEmpty());
    // The reader's page stays where it was (the error page's 刷新 reloads the thread).
    if (outcome != QLatin1String("fetched again")) {
        // The command addresses look like real web addresses. Had one been followed, the web view
        // would now be at another address or the page would be of another type.
        QCOMPARE(reader->htmlType(), typeBefore);
        QCOMPARE(reader->webView()->url(), pageUrl);
    }
    if (presented) {
        reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader->presentedViewController());
    }
}

void TestReaderLinks::originalPageWithoutAddress()
{
    // Before any page: "查看原文" has no address to open and says so.
    ReaderTestDriver driver;
    DialogTestHook::clearShownDialogs();
    DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
    const auto noAnswerer = qScopeGuard([] { DialogTestHook::setAnswerer({}); });
    // Called directly, since without a page there is no footer button to click.
    driver.reader()->gotoLocalWebBrowser();
    QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 3000);
    QCOMPARE(DialogTestHook::shownDialogs().constFirst().message, QStringLiteral("链接无效！"));
    QVERIFY(!driver.reader()->presentedViewController());
}

void TestReaderLinks::replyScript_data()
{
    QTest::addColumn<QString>("quote");
    QTest::newRow("plain") << QStringLiteral("楼主说得好");
    QTest::newRow("line breaks kept") << QStringLiteral("第一行&#13;&#10;第二行");
    // The quote character and the script end tag would end a carelessly built string or script
    // block, and the image would run code if it were inserted as markup.
    QTest::newRow("quotes and script") << QStringLiteral("\"; alert(1); var x=\"</script><img src=x onerror=alert(2)>");
    QTest::newRow("empty") << QString();
}

// Asks the reader for the script that fills the reply page's text area, runs it in a bare script
// engine and looks at what was assigned.
void TestReaderLinks::replyScript()
{
    QFETCH(QString, quote);
    DetailViewController reader;
    const QString script = reader.getReplyJavascript(quote);
    QVERIFY(script.startsWith(QStringLiteral("var t = document.getElementById(\"textAreaContainer\"); t.focus(); t.innerHTML = ")));
    // Run against a stand-in text area: the whole quote lands as escaped text, nothing else runs.
    QJSEngine engine;
    // The engine has no page, so the few things the script touches are supplied: the lookup
    // returns the same object for any id, and alert only sets a flag. The object keeps innerHTML
    // as it was assigned, so the escaping can be compared character by character.
    engine.evaluate(QStringLiteral("var alerted = false; function alert() { alerted = true; }"
                                   "var area = { innerHTML: null, focus: function() {} };"
                                   "var document = { getElementById: function() { return area; } };"));
    const QJSValue result = engine.evaluate(script);
    QVERIFY2(!result.isError(), qPrintable(result.toString()));
    // True would mean that part of the quote had run as code.
    QCOMPARE(engine.evaluate(QStringLiteral("alerted")).toBool(), false);
    // Escaping turns every "&" into "&amp;", so the line break "&#13;&#10;" becomes
    // "&amp;#13;&amp;#10;". The replacement turns just this pair back, because the reader keeps
    // such breaks as breaks; all other markup stays escaped.
    QString expected = quote.toHtmlEscaped();
    expected.replace(QStringLiteral("&amp;#13;&amp;#10;"), QStringLiteral("&#13;&#10;"));
    QCOMPARE(engine.evaluate(QStringLiteral("area.innerHTML")).toString(), expected);
}

// The allowed rows are post and list pages under /m/ on the forum's host. Each refused row changes
// one thing: the page, a character of the host, the place where the host stands, or what follows
// it.
void TestReaderLinks::replyAddressCheck_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("post page") << "http://bbs.molan.test/m/post-travel-1.shtml" << true;
    QTest::newRow("list page") << "http://bbs.molan.test/m/list-travel-1.shtml" << true;
    QTest::newRow("other page") << "http://bbs.molan.test/m/user.shtml" << false;
    // An unescaped dot in the pattern would match the X, so this row fails if the host is put in
    // without escaping.
    QTest::newRow("dot is no wildcard") << "http://bbsXmolan.test/m/post" << false;
    // The allowed address appears in full but not at the start, so the pattern has to be tied to
    // the beginning of the address.
    QTest::newRow("host inside a query") << "http://evil.test/?u=bbs.molan.test/m/post" << false;
    QTest::newRow("lookalike host") << "http://bbs.molan.test.evil.test/m/post" << false;
}

void TestReaderLinks::replyAddressCheck()
{
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    DetailViewController reader;
    const QRegularExpression pattern(reader.getUrlVerifyReg());
    // An invalid expression matches nothing, and the rows that expect a refusal would then pass
    // for the wrong reason.
    QVERIFY(pattern.isValid());
    QCOMPARE(pattern.match(address).hasMatch(), allowed);
}

// A target gets cookies when its host is that of the thread page or lies under it; the rows take
// one case on each side of that line.
void TestReaderLinks::browserCookies_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("gets");
    QTest::newRow("thread page's host") << "http://bbs.molan.test/m/post.shtml" << true;
    QTest::newRow("host under it") << "http://m.bbs.molan.test/x" << true;
    QTest::newRow("lookalike host") << "http://bbs.molan.test.evil.test/x" << false;
    // The cookie's own domain would cover this host, but the thread page is on bbs.molan.test,
    // which is the narrower limit here.
    QTest::newRow("host it lies under") << "http://molan.test/x" << false;
    QTest::newRow("other site") << "http://www.example.test/" << false;
}

// Puts one cookie of the forum's domain and one of another domain in the store, then asks the
// reader which of them the in-app browser may take to the target.
void TestReaderLinks::browserCookies()
{
    QFETCH(QString, target);
    QFETCH(bool, gets);
    CookieStore::shared().clear();
    QNetworkCookie session("session", "s3cr3t");
    session.setDomain(QStringLiteral(".molan.test"));
    session.setPath(QStringLiteral("/"));
    CookieStore::shared().insertCookie(session);
    // This cookie's domain covers the lookalike host of the third row. A choice made by cookie
    // domain alone would hand it over there, so that row shows that the target's host is checked
    // as well.
    QNetworkCookie lookalike("tracker", "t");
    lookalike.setDomain(QStringLiteral(".evil.test"));
    lookalike.setPath(QStringLiteral("/"));
    CookieStore::shared().insertCookie(lookalike);

    DetailViewController reader;
    // Gives the reader a thread address without loading a page: the rows are all judged against
    // this address's host.
    reader.setCurrentURL(QStringLiteral("http://bbs.molan.test") + ThreadPage1);
    const QList<QNetworkCookie> cookies = reader.browserCookiesFor(QUrl(target));
    bool hasSession = false;
    for (const QNetworkCookie &cookie : cookies) {
        QVERIFY2(cookie.name() != "tracker", "only cookies of the target's own site");
        hasSession = hasSession || cookie.name() == "session";
    }
    QCOMPARE(hasSession, gets);
    // For a refused target the list has to be empty, so that no cookie of any name goes along.
    if (!gets)
        QVERIFY(cookies.isEmpty());
    // The store is shared by the whole program, so the two cookies are removed before another test
    // can send them.
    CookieStore::shared().clear();
}

MOLAN_TEST_MAIN(TestReaderLinks)
#include "tst_reader_links.moc"
