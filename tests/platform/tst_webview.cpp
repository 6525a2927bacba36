// The platform web view: the navigation hook hears every link and window.open target with its
// exact text (also those Chromium drops) and form posts as forms, loads report start, finish and
// failure once each, large pages load, and script answers come back, at once or at their time-out;
// Tab and Shift+Tab leave the page for the window's controls and come back, and each stop lands
// in sight, clear of a bar over the page and on from what the page shows.
#include "MolanTest.h"
#include "PageRoundTrip.h"
#include "SampleForum.h"
#include "platform/CookieStore.h"
#include "platform/WebView.h"
#include "platform/WebViewError.h"
#include "platform/WebViewScrollView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWebEngineHttpRequest>

namespace {

class RecordingDelegate : public WebViewDelegate {
public:
    bool webViewShouldStartLoad(WebView *, const WebViewNavigation &navigation) override
    {
        asked.append(navigation);
        return allow ? allow(navigation) : false;
    }
    void webViewDidStartLoad(WebView *) override { ++started; }
    void webViewDidFinishLoad(WebView *) override { ++finished; }
    void webViewDidFailLoad(WebView *, const Error &error) override { failures.append(error); }

    std::function<bool(const WebViewNavigation &)> allow;
    QList<WebViewNavigation> asked;
    int started = 0;
    int finished = 0;
    QList<Error> failures;
};

const QUrl kThreadUrl(QStringLiteral("http://bbs.molan.test/m/post-1-2-1.shtml"));

// The centre of an element of the page, in the web view's coordinates.
QPoint centreOf(WebView &view, const QString &id)
{
    const QString json = view.stringByEvaluatingJavaScript(
        QStringLiteral("JSON.stringify(document.getElementById('%1').getBoundingClientRect())").arg(id));
    const QJsonObject box = QJsonDocument::fromJson(json.toUtf8()).object();
    return QPoint(int(box.value(QStringLiteral("x")).toDouble() + box.value(QStringLiteral("width")).toDouble() / 2),
                  int(box.value(QStringLiteral("y")).toDouble() + box.value(QStringLiteral("height")).toDouble() / 2));
}

bool loadAndWait(WebView &view, const QString &html, const QUrl &base)
{
    QSignalSpy finished(&view, &WebView::loadFinished);
    view.loadHTMLString(html, base);
    return finished.wait(20000);
}

} // namespace

class TestWebView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }

    void clickedPseudoLinksReachTheHookWithTheirExactText()
    {
        struct Row {
            const char *name;
            QString element;   // what the page holds; the click lands on it
            QString expected;  // the text the hook must hear
            WebViewNavigation::Type type;
        };
        using T = WebViewNavigation::Type;
        const QString uuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
        const QList<Row> rows = {
            {"only the owner", QStringLiteral("<a href=\"http://toguser\">只看楼主</a>"), QStringLiteral("http://toguser/"), T::LinkClicked},
            {"author, id past any port", QStringLiteral("<a href=\"http://author:123456\">a</a>"), QStringLiteral("http://author:123456"), T::LinkClicked},
            {"author, id that reads as a port", QStringLiteral("<a href=\"http://author:12345\">a</a>"), QStringLiteral("http://author:12345/"), T::LinkClicked},
            {"reply", QStringLiteral("<a class=\"reply\" href=\"http://reply:%1\">回复</a>").arg(uuid), QStringLiteral("http://reply:") + uuid, T::LinkClicked},
            {"report", QStringLiteral("<a class=\"reply\" href=\"http://report:%1\">举报</a>").arg(uuid), QStringLiteral("http://report:") + uuid, T::LinkClicked},
            {"message", QStringLiteral("<a href=\"http://msg:2d0e\">m</a>"), QStringLiteral("http://msg:2d0e"), T::LinkClicked},
            {"refresh", QStringLiteral("<a class=\"linkbtn\" href=\"http://refresh\">刷新</a>"), QStringLiteral("http://refresh/"), T::LinkClicked},
            {"next", QStringLiteral("<a class=\"linkbtn\" href=\"http://next\">下页</a>"), QStringLiteral("http://next/"), T::LinkClicked},
            {"last", QStringLiteral("<a href=\"http://last\">末页</a>"), QStringLiteral("http://last/"), T::LinkClicked},
            {"back", QStringLiteral("<a href=\"http://back\">返回</a>"), QStringLiteral("http://back/"), T::LinkClicked},
            {"native ad", QStringLiteral("<a class=\"adc\" href=\"http://clickads\"><div>推广</div></a>"), QStringLiteral("http://clickads/"), T::LinkClicked},
            {"second network ad", QStringLiteral("<a class=\"adc\" href=\"http://clickads_gdt\"><div>推广</div></a>"), QStringLiteral("http://clickads_gdt/"), T::LinkClicked},
            {"picture placeholder", QStringLiteral("<a class=\"append\" href=\"http://showimg/1a2b\" onclick=\"this.dataset.shown=1;\">图片设置不下载，请点击查看</a>"), QStringLiteral("http://showimg/1a2b"), T::LinkClicked},
            {"relative link", QStringLiteral("<a href=\"post-1-2-2.shtml\">2</a>"), QStringLiteral("http://bbs.molan.test/m/post-1-2-2.shtml"), T::LinkClicked},
            {"outside link", QStringLiteral("<a href=\"http://www.example.test/a?q=中\">x</a>"), QStringLiteral("http://www.example.test/a?q=%E4%B8%AD"), T::LinkClicked},
            {"link to a new window", QStringLiteral("<a target=\"_blank\" href=\"http://www.example.test/new\">n</a>"), QStringLiteral("http://www.example.test/new"), T::LinkClicked},
            {"original page button", QStringLiteral("<div class=\"longbtn\" onClick=\"window.open('http://weborg','_blank');\">查看原文</div>"), QStringLiteral("http://weborg/"), T::Other},
            {"more button", QStringLiteral("<div class=\"longbtn\" onClick=\"window.open('http://rbox','_blank');\">更多精彩</div>"), QStringLiteral("http://rbox/"), T::Other},
            {"picture opened by the page", QStringLiteral("<span onclick=\"showImage(this)\" data-src=\"http://bbs.molan.test/pic/1.jpg\">图</span>"), QStringLiteral("showimg:http://bbs.molan.test/pic/1.jpg"), T::Other},
        };

        QString body;
        for (int i = 0; i < rows.size(); ++i)
            body += QStringLiteral("<div style=\"height:28px\" id=\"row%1\">%2</div>").arg(i).arg(rows.at(i).element);
        const QString html = QStringLiteral(
            "<html><head><meta charset=\"utf-8\"><title>帖子</title><script>"
            "function showImage(obj) { window.open('showimg:' + obj.dataset.src); }"
            "</script></head><body style=\"margin:0\"><div id=\"marker\"></div>%1</body></html>").arg(body);

        RecordingDelegate delegate;
        delegate.allow = [](const WebViewNavigation &n) { return n.urlText == kThreadUrl.toString(); };
        WebView view;
        view.setDelegate(&delegate);
        view.resize(800, 600);
        view.show();
        QVERIFY(loadAndWait(view, html, kThreadUrl));
        QVERIFY(view.inputWidget());
        delegate.allow = {};  // from here on every navigation is refused
        const int asksBefore = delegate.asked.size();

        for (int i = 0; i < rows.size(); ++i) {
            const Row &row = rows.at(i);
            const QString id = QStringLiteral("row%1").arg(i);
            QWidget *input = view.inputWidget();
            // The click lands on the element's first child (the link), as a reader's would.
            const QString target = view.stringByEvaluatingJavaScript(
                QStringLiteral("var r = document.getElementById('%1'); r.firstElementChild.id = '%1c'; '%1c'").arg(id));
            const QPoint at = centreOf(view, target);
            QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
            QTRY_VERIFY2_WITH_TIMEOUT(delegate.asked.size() > asksBefore + i, row.name, 5000);
            const WebViewNavigation heard = delegate.asked.last();
            QVERIFY2(heard.urlText == row.expected,
                     qPrintable(QStringLiteral("%1: heard %2").arg(QLatin1String(row.name), heard.urlText)));
            QVERIFY2(heard.type == row.type, row.name);
            QVERIFY2(heard.mainFrame, row.name);
            // Refused: the page is the one loaded, not Chromium's blocked page.
            QVERIFY2(view.url() == kThreadUrl, qPrintable(view.url().toString()));
            QVERIFY2(view.stringByEvaluatingJavaScript(QStringLiteral("document.getElementById('marker') !== null")) == QLatin1String("true"), row.name);
        }
        // One question per click, no load reported for any refused one.
        QCOMPARE(delegate.asked.size(), asksBefore + rows.size());
        QCOMPARE(delegate.started, 1);
        QCOMPARE(delegate.finished, 1);
        QVERIFY(delegate.failures.isEmpty());
        QCOMPARE(view.title(), QStringLiteral("帖子"));
    }

    void formSubmissionReachesTheHookAsAForm()
    {
        RecordingDelegate delegate;
        delegate.allow = [](const WebViewNavigation &n) { return n.urlText == kThreadUrl.toString(); };
        WebView view;
        view.setDelegate(&delegate);
        view.resize(800, 600);
        view.show();
        QVERIFY(loadAndWait(view, QStringLiteral(
            "<html><head><meta charset=\"utf-8\"><title>回帖</title></head><body style=\"margin:0\">"
            "<form method=\"post\" action=\"/api?method=bbs.ice.reply\"><input name=\"content\" value=\"顶\">"
            "<input id=\"go\" type=\"submit\" value=\"发表\"></form></body></html>"), kThreadUrl));
        QVERIFY(view.inputWidget());
        delegate.allow = {};
        const int asksBefore = delegate.asked.size();
        QTest::mouseClick(view.inputWidget(), Qt::LeftButton, Qt::NoModifier, centreOf(view, QStringLiteral("go")));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.asked.size(), asksBefore + 1, 5000);
        QCOMPARE(delegate.asked.last().type, WebViewNavigation::Type::FormSubmitted);
        QCOMPARE(delegate.asked.last().urlText, QStringLiteral("http://bbs.molan.test/api?method=bbs.ice.reply"));
        // Refused: the page stays.
        QVERIFY(PageRoundTrip::settle(&view));
        QCOMPARE(view.url(), kThreadUrl);
        QCOMPARE(view.title(), QStringLiteral("回帖"));
    }

    void loadsReportStartAndFinishOnceAndRefusedOnesNothing()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.addRoute(QStringLiteral("web.molan.test"), QStringLiteral("/page.html"), [](const SampleRequest &) {
            return SampleResponse::html(QStringLiteral("<html><head><title>外页</title></head><body>页</body></html>"))
                .addCookie("webside=1; Domain=.molan.test; Path=/");
        });
        forum.setFault(QStringLiteral("web.molan.test"), QStringLiteral("/gone.html"), SampleForum::Fault::Drop);
        forum.clearLog();
        // The app's cookie store and the web views' are one: what the app holds goes with the
        // page's requests, what a page is given lands in the app's store.
        QNetworkCookie appSide("appside", "2");
        appSide.setDomain(QStringLiteral(".molan.test"));
        appSide.setPath(QStringLiteral("/"));
        CookieStore::shared().insertCookie(appSide);
        const QString userAgent = QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_1) AppleWebKit/537 (KHTML, like Gecko) Chrome/30.1.2.3 Safari/537");
        WebView::setUserAgentForAllWebViews(userAgent);

        RecordingDelegate delegate;
        delegate.allow = [](const WebViewNavigation &n) { return !n.urlText.contains(QLatin1String("refused")); };
        WebView view;
        view.setDelegate(&delegate);
        view.resize(800, 600);
        view.show();
        QSignalSpy finished(&view, &WebView::loadFinished);
        QSignalSpy failed(&view, &WebView::loadFailed);

        // A request with the owner's headers, through the app's proxy, with the app's User-Agent.
        QWebEngineHttpRequest request(QUrl(QStringLiteral("http://web.molan.test/page.html")));
        request.setHeader("Cookie", "a=1; b=2");
        view.loadRequest(request);
        QVERIFY(finished.wait(20000));
        QCOMPARE(view.title(), QStringLiteral("外页"));
        QCOMPARE(delegate.asked.size(), 1);
        QCOMPARE(delegate.asked.first().urlText, QStringLiteral("http://web.molan.test/page.html"));
        QCOMPARE(delegate.asked.first().type, WebViewNavigation::Type::Other);
        const auto seen = forum.requestsTo(QStringLiteral("web.molan.test"), QStringLiteral("/page.html"));
        QCOMPARE(seen.size(), 1);
        QStringList sent = QString::fromLatin1(seen.first().header("Cookie")).split(QStringLiteral("; "));
        sent.sort();
        QCOMPARE(sent, (QStringList{QStringLiteral("a=1"), QStringLiteral("appside=2"), QStringLiteral("b=2")}));
        QTRY_VERIFY_WITH_TIMEOUT(CookieStore::shared().cookiesForUrl(QUrl(QStringLiteral("http://bbs.molan.test/"))).size() == 2, 5000);
        // The owner's cookies belong to the page's host alone, not to hosts below it.
        QTRY_COMPARE_WITH_TIMEOUT(CookieStore::shared().cookiesForUrl(QUrl(QStringLiteral("http://web.molan.test/"))).size(), 4, 5000);
        QCOMPARE(CookieStore::shared().cookiesForUrl(QUrl(QStringLiteral("http://sub.web.molan.test/"))).size(), 2);
        QCOMPARE(QString::fromUtf8(seen.first().header("User-Agent")), userAgent);

        // A link the owner refuses: asked once, nothing loads, nothing is reported.
        QCOMPARE(delegate.started, 1);
        view.evaluateJavaScript(QStringLiteral("location.href = 'http://web.molan.test/refused.html';"));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.asked.size(), 2, 5000);
        QVERIFY(PageRoundTrip::settle(&view));
        QCOMPARE(delegate.started, 1);
        QCOMPARE(finished.size(), 1);
        QVERIFY(failed.isEmpty());
        QCOMPARE(view.url(), QUrl(QStringLiteral("http://web.molan.test/page.html")));

        // A caught link (a new-window target) that the owner allows opens here, asked only once.
        view.evaluateJavaScript(QStringLiteral(
            "var a = document.createElement('a'); a.href = '/page.html?again'; a.target = '_blank';"
            "document.body.appendChild(a); a.click();"));
        QVERIFY(finished.wait(20000));
        QCOMPARE(view.url(), QUrl(QStringLiteral("http://web.molan.test/page.html?again")));
        QCOMPARE(delegate.asked.size(), 3);
        QCOMPARE(delegate.asked.last().type, WebViewNavigation::Type::LinkClicked);

        // A page whose connection drops fails once, as no cancellation.
        view.loadUrl(QUrl(QStringLiteral("http://web.molan.test/gone.html")));
        QVERIFY(failed.wait(20000));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(delegate.failures.size(), 1);
        QVERIFY(!WebViewError::isCancelled(delegate.failures.first()));
        QCOMPARE(delegate.failures.first().domain, WebViewError::domain());
        QCOMPARE(delegate.failures.first().userInfo.value(QStringLiteral("url")).toString(), QStringLiteral("http://web.molan.test/gone.html"));
        QCOMPARE(delegate.started, 3);
        QCOMPARE(delegate.finished, 2);
        forum.clearFaults();
    }

    void aLoadReplacedByTheNextIsNoFailure()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.addRoute(QStringLiteral("web.molan.test"), QStringLiteral("/next.html"), [](const SampleRequest &) {
            return SampleResponse::html(QStringLiteral("<html><head><title>下一页</title></head><body>页</body></html>"));
        });
        forum.setFault(QStringLiteral("web.molan.test"), QStringLiteral("/slow.html"), SampleForum::Fault::Stall);
        RecordingDelegate delegate;
        delegate.allow = [](const WebViewNavigation &) { return true; };
        WebView view;
        view.setDelegate(&delegate);
        view.resize(400, 300);
        view.show();
        QSignalSpy finished(&view, &WebView::loadFinished);
        view.loadUrl(QUrl(QStringLiteral("http://web.molan.test/slow.html")));
        QTRY_COMPARE_WITH_TIMEOUT(delegate.started, 1, 10000);
        QVERIFY(view.isLoading());
        view.loadUrl(QUrl(QStringLiteral("http://web.molan.test/next.html")));
        QVERIFY(finished.wait(20000));
        QCOMPARE(view.title(), QStringLiteral("下一页"));
        // Every start reported has its end, and the replaced load is no failure to show
        // (Chromium folds the two into one load, or ends the first as cancelled).
        QVERIFY(PageRoundTrip::settle(&view));
        QCOMPARE(delegate.finished, 1);
        QCOMPARE(delegate.started, delegate.finished + delegate.failures.size());
        for (const Error &failure : std::as_const(delegate.failures))
            QVERIFY(WebViewError::isCancelled(failure));
        QVERIFY(!view.isLoading());

        // A load the owner stops ends as cancelled.
        QSignalSpy failed(&view, &WebView::loadFailed);
        view.loadUrl(QUrl(QStringLiteral("http://web.molan.test/slow.html")));
        QTRY_VERIFY_WITH_TIMEOUT(view.isLoading(), 10000);
        view.stopLoading();
        QVERIFY(failed.wait(10000));
        QVERIFY(WebViewError::isCancelled(delegate.failures.last()));
        QVERIFY(!view.isLoading());
        QCOMPARE(delegate.started, delegate.finished + delegate.failures.size());
        forum.clearFaults();
    }

    void htmlLargerThanChromiumTakesInOnePieceLoadsWhole()
    {
        // Chinese text past what a data: URL can carry once percent-encoded.
        const QString body = QStringLiteral("<p>墨岚论坛的帖子正文，一段又一段。</p>").repeated(14000);
        const QString html = QStringLiteral("<html><head><title>长帖</title><script>function setSection(id, v) {"
                                            "document.getElementById(id).innerHTML = v; }</script></head>"
                                            "<body><div id=\"postwrap\">%1</div></body></html>").arg(body);
        QVERIFY(html.toUtf8().toPercentEncoding().size() > 2 * 1024 * 1024);
        RecordingDelegate delegate;
        delegate.allow = [](const WebViewNavigation &) { return true; };
        WebView view;
        view.setDelegate(&delegate);
        view.resize(800, 600);
        view.show();
        QVERIFY(loadAndWait(view, html, kThreadUrl));
        QCOMPARE(delegate.started, 1);
        QCOMPARE(delegate.finished, 1);
        QCOMPARE(delegate.asked.size(), 1);
        QCOMPARE(delegate.asked.first().urlText, kThreadUrl.toString());
        QCOMPARE(view.stringByEvaluatingJavaScript(QStringLiteral("document.querySelectorAll('p').length")), QStringLiteral("14000"));
        QCOMPARE(view.stringByEvaluatingJavaScript(QStringLiteral("document.baseURI")), kThreadUrl.toString());
        QCOMPARE(view.title(), QStringLiteral("长帖"));
        // The page's own functions are there, and content goes in as JSON-encoded arguments.
        const QString tricky = QStringLiteral("it's \"quoted\"\\ and\n</script> 中文");
        view.evaluateJavaScript(WebView::scriptCall(QStringLiteral("setSection"), {QStringLiteral("postwrap"), tricky.toHtmlEscaped()}));
        QTRY_COMPARE_WITH_TIMEOUT(view.stringByEvaluatingJavaScript(QStringLiteral("document.getElementById('postwrap').textContent")), tricky, 5000);
        QVERIFY(PageRoundTrip::settle(&view));
        QCOMPARE(delegate.finished, 1);
    }

    void waitingEvaluationAnswersOrReturnsAtItsTimeOut()
    {
        WebView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(loadAndWait(view, QStringLiteral("<html><body><p id=\"p\">x</p></body></html>"), kThreadUrl));

        bool answered = false;
        QCOMPARE(view.evaluateJavaScriptAndWait(QStringLiteral("6 * 7"), 5000, &answered).toInt(), 42);
        QVERIFY(answered);

        // The page is busy for 2 s: the wait gives up at its time-out, long before the page answers.
        QElapsedTimer clock;
        clock.start();
        const QVariant late = view.evaluateJavaScriptAndWait(
            QStringLiteral("var t = Date.now(); while (Date.now() - t < 2000) {} 'late'"), 300, &answered);
        const qint64 waited = clock.elapsed();
        QVERIFY(!answered);
        QVERIFY(!late.isValid());
        QVERIFY2(waited >= 299 && waited < 1800, qPrintable(QString::number(waited)));
        // The late answer, when it comes, lands nowhere; the page answers again afterwards.
        QString next;
        view.evaluateJavaScript(QStringLiteral("document.getElementById('p').id"), [&next](const QVariant &v) { next = v.toString(); });
        QTRY_COMPARE_WITH_TIMEOUT(next, QStringLiteral("p"), 10000);
    }

    void waitingEvaluationThatNeverAnswersReturnsAtItsTimeOut()
    {
        // A page of its own site, so that its renderer serves no other view of the test.
        auto view = std::make_unique<WebView>();
        view->resize(400, 300);
        view->show();
        QVERIFY(loadAndWait(*view, QStringLiteral("<html><body>x</body></html>"), QUrl(QStringLiteral("http://hang.molan.test/"))));
        const qint64 renderer = view->page()->renderProcessPid();
        QVERIFY(renderer > 0);

        bool answered = true;
        QElapsedTimer clock;
        clock.start();
        const QVariant never = view->evaluateJavaScriptAndWait(QStringLiteral("for (;;) {}"), 300, &answered);
        const qint64 waited = clock.elapsed();
        QVERIFY(!answered);
        QVERIFY(!never.isValid());
        QVERIFY2(waited >= 299 && waited < 1500, qPrintable(QString::number(waited)));
        QCOMPARE(view->stringByEvaluatingJavaScript(QStringLiteral("1"), 200), QString());

        // The view goes with its answer still owed: nothing is called back, and the spinning
        // renderer ends with it.
        view.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(QStringLiteral("/proc/%1").arg(renderer)), 10000);
    }

    void scriptAnswersAsTextAndCallsWithJsonArguments_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QVariant(QStringLiteral("标题")) << QStringLiteral("标题");
        QTest::newRow("whole number") << QVariant(1024) << QStringLiteral("1024");
        QTest::newRow("whole double") << QVariant(3035.0) << QStringLiteral("3035");
        QTest::newRow("fraction") << QVariant(0.1) << QStringLiteral("0.1");
        QTest::newRow("true") << QVariant(true) << QStringLiteral("true");
        QTest::newRow("undefined or null") << QVariant() << QString();
        QTest::newRow("object") << QVariant(QVariantMap{{QStringLiteral("a"), 1}}) << QString();
        QTest::newRow("array") << QVariant(QVariantList{1, 2}) << QString();
    }

    void scriptAnswersAsTextAndCallsWithJsonArguments()
    {
        QFETCH(QVariant, answer);
        QFETCH(QString, text);
        QCOMPARE(WebView::scriptAnswerText(answer), text);
        QCOMPARE(WebView::scriptCall(QStringLiteral("setSection"), {QStringLiteral("postwrap"), QStringLiteral("a'b\"c\\\n")}),
                 QStringLiteral("setSection(\"postwrap\",\"a'b\\\"c\\\\\\n\");"));
    }

    // Tab and Shift+Tab step through the page's focusable elements (passing over hidden, disabled
    // and undrawn ones) and, past its ends, leave it for the window's controls on either side;
    // coming back by Tab (Shift+Tab) the page's first (last) element takes the keys. A page with
    // nothing focused in it counts as at its start: Shift+Tab leaves at once.
    void tabLeavesThePageAndComesBack()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *before = new QPushButton(QStringLiteral("before"));
        auto *view = new WebView;
        auto *after = new QPushButton(QStringLiteral("after"));
        column->addWidget(before);
        column->addWidget(view);
        column->addWidget(after);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(loadAndWait(*view,
                            QStringLiteral("<html><body><a id='one' href='#1'>one</a> <input type='hidden'>"
                                           " <a href='#3' style='display:none'>gone</a> <button disabled>off</button>"
                                           " <span tabindex='-1'>not in the order</span> <a id='two' href='#2'>two</a></body></html>"),
                            QUrl(QStringLiteral("http://bbs.molan.test/"))));
        const auto focused = [view] {
            return view->stringByEvaluatingJavaScript(QStringLiteral("document.activeElement ? document.activeElement.id : ''"));
        };
        const auto press = [](bool backward) {
            QWidget *target = QApplication::focusWidget();
            QVERIFY(target);
            QTest::keyClick(target, backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        };
        const auto pageHasKeys = [view] { return view->isAncestorOf(QApplication::focusWidget()); };

        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        press(false);
        QTRY_VERIFY(pageHasKeys() && focused() == QLatin1String("one"));
        press(false);
        QTRY_COMPARE(focused(), QStringLiteral("two"));
        press(false);
        QTRY_VERIFY(after->hasFocus());
        press(true);
        QTRY_VERIFY(pageHasKeys() && focused() == QLatin1String("two"));
        press(true);
        QTRY_COMPARE(focused(), QStringLiteral("one"));
        press(true);
        QTRY_VERIFY(before->hasFocus());

        // Nothing focused in the page: Shift+Tab goes straight to the control before it.
        view->stringByEvaluatingJavaScript(QStringLiteral("document.activeElement && document.activeElement.blur(); 1"));
        view->setFocus();
        QTRY_VERIFY(pageHasKeys());
        press(true);
        QTRY_VERIFY(before->hasFocus());
    }

    // Each Tab stop lands where it is seen: scrolled clear of a bar laid over the page's foot, and,
    // from a page scrolled away from its focused element (or with none focused), on from what
    // shows rather than from the page's top. Links stand 350 pixels apart, the view shows 400, a
    // bar covers its last 60.
    void tabStopsLandInSight_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<int>("presses");
        QTest::addColumn<bool>("backward");
        QTest::addColumn<QString>("lands");
        QTest::newRow("a link under the bar") << QString() << 2 << false << QStringLiteral("l1");
        QTest::newRow("nothing focused, the page at its foot") << QStringLiteral("window.scrollTo(0, 2900)") << 1 << false
                                                               << QStringLiteral("l9");
        QTest::newRow("the focused link scrolled away") << QStringLiteral("document.getElementById('l0').focus(); window.scrollTo(0, 2900)")
                                                        << 1 << false << QStringLiteral("l9");
        QTest::newRow("back, the focused link scrolled away")
            << QStringLiteral("document.getElementById('l0').focus(); window.scrollTo(0, 1600)") << 1 << true << QStringLiteral("l5");
    }
    void tabStopsLandInSight()
    {
        QFETCH(QString, setUp);
        QFETCH(int, presses);
        QFETCH(bool, backward);
        QFETCH(QString, lands);
        QWidget window;
        window.resize(600, 400);
        auto *view = new WebView(&window);
        view->setGeometry(window.rect());
        // The bar lies over the page, as the reader's does, with a control to leave the page for.
        auto *bar = new QWidget(&window);
        bar->setAutoFillBackground(true);
        bar->setGeometry(0, 340, 600, 60);
        auto *after = new QPushButton(QStringLiteral("after"), bar);
        after->move(10, 10);
        bar->raise();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString links;
        for (int k = 0; k < 10; ++k)
            links += QStringLiteral("<a id='l%1' href='#%1' style='position:absolute; left:10px; top:%2px; height:20px; display:block'>%1</a>").arg(k).arg(k * 350);
        QVERIFY(loadAndWait(*view, QStringLiteral("<html><body style='margin:0; height:3300px'>%1</body></html>").arg(links),
                            QUrl(QStringLiteral("http://bbs.molan.test/"))));
        view->setFocus();
        QTRY_VERIFY(view->isAncestorOf(QApplication::focusWidget()));
        if (!setUp.isEmpty())
            view->stringByEvaluatingJavaScript(setUp + QStringLiteral("; 1"));
        const auto focused = [view] {
            return view->stringByEvaluatingJavaScript(QStringLiteral("document.activeElement ? document.activeElement.id : ''"));
        };
        for (int press = 0; press < presses; ++press) {
            const QString before = focused();
            QTest::keyClick(QApplication::focusWidget(), backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_VERIFY(focused() != before);
        }
        QCOMPARE(focused(), lands);
        // Whole in the part that shows: below the view's top, above the bar.
        const QStringList box = view->stringByEvaluatingJavaScript(QStringLiteral(
            "(function () { var r = document.activeElement.getBoundingClientRect(); return r.top + ',' + r.bottom + ',' + window.innerHeight; })()"))
                                    .split(QLatin1Char(','));
        QCOMPARE(box.size(), 3);
        QVERIFY2(box.at(0).toDouble() >= 0 && box.at(1).toDouble() <= box.at(2).toDouble() - 60, qPrintable(box.join(QLatin1Char(' '))));
    }
};

MOLAN_TEST_MAIN(TestWebView)
#include "tst_webview.moc"
