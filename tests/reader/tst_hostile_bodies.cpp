// Hostile post bodies judged by the web engine that shows them. Each body of the table goes into
// the sample thread (through the parser's own queries, the shipped rule file, and hostile rule
// files reading the body's text, wrapping it in a format or using it as a default); the posts the
// parser hands over are placed in a reading view one by one, as the reader places them (a page
// function setting a post's HTML from a JSON string). Nothing may run (the page counts calls of
// its trap function), load or navigate to the canary host, or stay active in the DOM; the marker
// post after the hostile one and every later post must be there with their text. (The same
// bodies in the reader's own template: tst_hostile_bodies_template.)
#include "MolanTest.h"

#include "forum/parsers/BBSParserCenter.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "HostileBodies.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "platform/UserDefaults.h"
#include "services/Settings.h"
#include "screens/reader/VLWebView.h"
#include "forum/parsers/morlanContentParser.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>

using HostileBodies::ContentRoute;

namespace {

// Posts of the sample thread's first page after the owner's.
constexpr int kReplies = 24;
// How long a page may take to answer a script or reach a state on a loaded machine.
constexpr int kAnswerWaitMs = 60000;

// Every navigation the page tries after it was loaded is written down and refused.
class NavigationWatcher : public WebViewDelegate {
public:
    bool webViewShouldStartLoad(WebView *, const WebViewNavigation &navigation) override
    {
        if (!armed)
            return true;
        attempts.append(navigation.urlText);
        return false;
    }
    bool armed = false;
    QStringList attempts;
};

QString readingPage()
{
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>posts</title>"
               "<style>.post { border-bottom: 1px solid #bbb; padding: 4px 8px; }"
               " section::before { content: attr(id); font-weight: bold; }</style><script>%1"
               "function resetPosts() { document.getElementById('posts').innerHTML = ''; window.sentinel = 0; }"
               "function placePost(section, html) {"
               "  var s = document.getElementById(section);"
               "  if (!s) { s = document.createElement('section'); s.id = section;"
               "            document.getElementById('posts').appendChild(s); }"
               "  var post = document.createElement('div'); post.className = 'post';"
               "  s.appendChild(post); post.innerHTML = html; }"
               "function postTexts(section) {"
               "  var s = document.getElementById(section); var texts = [];"
               "  if (s) for (var i = 0; i < s.children.length; ++i) texts.push(s.children[i].innerText);"
               "  return JSON.stringify(texts); }"
               "function placeSentinel() {"
               "  var img = document.createElement('img'); img.onerror = function () { window.sentinel = 1; };"
               "  img.src = '/sentinel-missing.png'; document.body.appendChild(img); }"
               "</script></head><body><div id=\"posts\"></div></body></html>")
        .arg(HostileBodies::trapScript());
}

QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// The first few characters of a post's text, as the page shows them.
QString textStart(const QString &html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return withoutBlanks(QString(html).remove(tags)).left(8);
}

std::unique_ptr<BBSParserCenter> centerWith(QVariantMap rules)
{
    rules.insert(QStringLiteral("version"), 999999999);
    PropertyList::writeFile(QDir(BBSParserCenter::getLocalCacheFolder()).filePath(QStringLiteral("shell.plist")), rules);
    return std::make_unique<BBSParserCenter>();
}

QList<std::shared_ptr<BBSPost>> parse(const QString &body, ContentRoute route)
{
    const auto center = centerWith(HostileBodies::ruleFile(body, route));
    const auto parser = morlanContentParser::initWithGBKData(HostileBodies::threadPageBytes(body, route));
    if (!parser)
        return {};
    parser->setMHtmlUrl(HostileBodies::threadUrl());
    parser->setParserCenter(center.get());
    return parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
}

// What the page answers to `script`: waited for as long as a loaded machine needs, so that a late
// answer is never read as an empty one. Null when the page never answered.
QString answerOf(WebView *view, const QString &script)
{
    bool answered = false;
    const QVariant value = view->evaluateJavaScriptAndWait(script, kAnswerWaitMs, &answered);
    return answered ? WebView::scriptAnswerText(value) : QString();
}

} // namespace

class TestHostileBodies : public QObject {
    Q_OBJECT
private:
    VLWebView *m_view = nullptr;
    NavigationWatcher m_watcher;
    QStringList m_names;       // the repliers, in page order
    QStringList m_textStarts;  // how each reply's text begins

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        Settings::defaultSetting()->setLoadImage(true);
        // The reader reads with the shipped rules (the shared rule store is made once, here).
        centerWith(HostileBodies::ruleFile(QString(), ContentRoute::ShippedRules));
        BBSParserCenter::shareInstance();

        // The thread as it is, with the marker post: what every later post must still show.
        const auto clean = parse(QStringLiteral("沙发！照片拍得真清楚。"), ContentRoute::BuiltIn);
        QCOMPARE(clean.size(), kReplies);
        for (const auto &post : clean) {
            m_names << post->rpUserName();
            m_textStarts << textStart(post->mContentString());
        }
        QCOMPARE(m_textStarts.at(1), withoutBlanks(HostileBodies::markerText()).left(8));

        m_view = new VLWebView;
        m_view->setDelegate(&m_watcher);
        m_view->resize(900, 700);
        m_view->show();
        QSignalSpy loaded(m_view, &WebView::loadFinished);
        m_view->loadHTMLString(readingPage(), QUrl(HostileBodies::threadUrl()));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(answerOf(m_view, QStringLiteral("typeof placePost")), QStringLiteral("function"));
        m_watcher.armed = true;
    }

    void cleanupTestCase()
    {
        delete m_view;
        m_view = nullptr;
        Settings::defaultSetting()->setNight(false);
    }

    void bodiesRunNothingAndKeepTheLaterPosts_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("keepsWhatFollows");
        for (const HostileBodies::Case &c : HostileBodies::table())
            QTest::newRow(qPrintable(c.name)) << c.body << c.keepsWhatFollows;
    }
    void bodiesRunNothingAndKeepTheLaterPosts()
    {
        QFETCH(QString, body);
        QFETCH(bool, keepsWhatFollows);
        SampleForum &forum = TestEnvironment::forum();
        forum.clearLog();
        m_watcher.attempts.clear();
        QCOMPARE(answerOf(m_view, QStringLiteral("resetPosts(); window.trapCalls = 0; String(window.trapCalls)")), QStringLiteral("0"));

        // Parsed through every route, the posts stand on their own.
        for (const ContentRoute route : HostileBodies::allRoutes()) {
            const QString section = HostileBodies::routeName(route);
            const auto posts = parse(body, route);
            QVERIFY2(posts.size() == kReplies, qPrintable(QStringLiteral("%1: %2 posts").arg(section).arg(posts.size())));
            for (int i = 1; i < posts.size(); ++i)
                QVERIFY2(posts.at(i)->rpUserName() == m_names.at(i), qPrintable(section + QLatin1Char(' ') + QString::number(i)));
            // The hostile post ends where the marker post begins.
            QVERIFY2(!posts.at(0)->mContentString().contains(HostileBodies::markerText()), qPrintable(section));
            for (const auto &post : posts)
                m_view->evaluateJavaScript(WebView::scriptCall(QStringLiteral("placePost"), {section, post->mContentString()}));
        }
        // Scripts run in the order they were sent: the sentinel's picture fails after every post is
        // placed, and a timer of zero set after that runs after the timers the posts could set.
        m_view->evaluateJavaScript(QStringLiteral("placeSentinel();"));
        QTRY_COMPARE_WITH_TIMEOUT(answerOf(m_view, QStringLiteral("String(window.sentinel)")), QStringLiteral("1"), kAnswerWaitMs);
        QCOMPARE(answerOf(m_view, QStringLiteral("window.settled = 0; setTimeout(function () { window.settled = 1; }, 0);"
                                                 "String(window.settled)")),
                 QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(answerOf(m_view, QStringLiteral("String(window.settled)")), QStringLiteral("1"), kAnswerWaitMs);

        QCOMPARE(answerOf(m_view, QStringLiteral("String(window.trapCalls)")), QStringLiteral("0"));
        QCOMPARE(m_watcher.attempts, QStringList());
        QCOMPARE(forum.requestsTo(HostileBodies::canaryHost()).size(), 0);
        QCOMPARE(m_view->url(), QUrl(HostileBodies::threadUrl()));

        // A look at what a reader would see of a few of them (the first posts of the first route).
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (tag == QLatin1String("unclosed table") || tag == QLatin1String("raw text elements ending early")
            || tag == QLatin1String("phishing form")) {
            // Shot once the page has drawn two frames after scrolling.
            QCOMPARE(answerOf(m_view, QStringLiteral("window.scrollTo(0, 0); window.drawn = 0;"
                                                     "requestAnimationFrame(function () { requestAnimationFrame(function () {"
                                                     " window.drawn = 1; }); }); String(window.drawn)")),
                     QStringLiteral("0"));
            QTRY_COMPARE_WITH_TIMEOUT(answerOf(m_view, QStringLiteral("String(window.drawn)")), QStringLiteral("1"), kAnswerWaitMs);
            const QString file = QStringLiteral("/tmp/molan-hostile-%1.png").arg(QString(tag).replace(QLatin1Char(' '), QLatin1Char('-')));
            QVERIFY(m_view->grab().toImage().save(file));
            qInfo().noquote() << "screenshot:" << file;
        }

        for (const ContentRoute route : HostileBodies::allRoutes()) {
            const QString section = HostileBodies::routeName(route);
            const QString active = answerOf(m_view, HostileBodies::activeContentScript(QLatin1Char('#') + section));
            QVERIFY2(active == QLatin1String("[]"), qPrintable(section + QLatin1String(": ") + active));
            const QStringList texts = QJsonDocument::fromJson(
                answerOf(m_view, WebView::scriptCall(QStringLiteral("postTexts"), {section})).toUtf8())
                .toVariant().toStringList();
            QCOMPARE(texts.size(), kReplies);
            if (route == ContentRoute::FormatRule && !keepsWhatFollows)
                continue;
            for (int i = 1; i < kReplies; ++i) {
                QVERIFY2(withoutBlanks(texts.at(i)).contains(m_textStarts.at(i)),
                         qPrintable(QStringLiteral("%1, post %2: %3").arg(section).arg(i).arg(texts.at(i).left(200))));
            }
        }
    }
};

MOLAN_TEST_MAIN(TestHostileBodies)
#include "tst_hostile_bodies.moc"
