// What the reader template shows, read back from the page's DOM: the header's counts, the ad slot
// after the last post, the blacklist, text fields and bodies that try to run script or navigate,
// the settings that restyle the page, and pictures of the reader grabbed offscreen.
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "ContrastRatio.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "screens/reader/InsideWebViewController.h"
#include "MolanTest.h"
#include "PageRoundTrip.h"
#include "PendingSteps.h"

#include "HostileBodies.h"
#include "InertMarkup.h"
#include "platform/DialogTestHook.h"
#include "platform/NotificationCenter.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "SampleThreadPage.h"
#include "services/Settings.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QHash>
#include <QLabel>

namespace {

const QString Forum = QStringLiteral("bbs.molan.test");
const QString Canary = QStringLiteral("canary.molan.test");
const QString ThreadPage1 = QStringLiteral("/post-travel-4512378-1.shtml");
const QString ThreadPage2 = QStringLiteral("/post-travel-4512378-2.shtml");
const QString LongPage = QStringLiteral("/post-reader-7000120-1.shtml");
const QString HostilePage = QStringLiteral("/post-reader-7000666-1.shtml");
// The reader's own steps (settings updates, parses) fall due within this; its bar's rest comes later.
constexpr int ReaderStepsMs = 1500;

SampleForum &forum()
{
    return TestEnvironment::forum();
}

QString screenshotPath(const QString &name)
{
    return QStringLiteral("/tmp/molan-reader-%1.png").arg(name);
}

// Pixels of the picture that are neither near white nor near the background colour.
int inkPixels(const QImage &picture, const QColor &background)
{
    int count = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.lightness() - background.lightness()) > 60)
                ++count;
        }
    return count;
}

// The colour the most pixels of the picture have.
QColor commonestColour(const QImage &picture)
{
    return ContrastRatio::commonestColour(picture, picture.rect(), 2);
}

} // namespace

class TestReaderTemplate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_driver = std::make_unique<ReaderTestDriver>();
    }

    void cleanupTestCase()
    {
        m_driver.reset();
        Settings::defaultSetting()->setNight(false);
    }

    void init()
    {
        forum().clearFaults();
        forum().clearLog();
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
    }

    void headerCounts_data()
    {
        QTest::addColumn<quint64>("access");
        QTest::addColumn<quint64>("reply");
        QTest::addColumn<qint64>("page");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("counts");
        QTest::addColumn<QString>("pages");
        QTest::newRow("none, replies unknown") << quint64(0) << BBSItem::ReplyNumberUnknown << qint64(1) << qint64(1)
                                               << QString() << QStringLiteral("第1页 | 共1页");
        QTest::newRow("access only") << quint64(5) << quint64(0) << qint64(1) << qint64(4) << QStringLiteral("访问5")
                                     << QStringLiteral("第1页 | 共4页");
        QTest::newRow("replies only") << quint64(0) << quint64(7) << qint64(2) << qint64(3) << QStringLiteral("回复7")
                                      << QStringLiteral("第2页 | 共3页");
        QTest::newRow("both") << quint64(10582) << quint64(74) << qint64(1) << qint64(3)
                              << QStringLiteral("访问10582 | 回复74") << QStringLiteral("第1页 | 共3页");
        QTest::newRow("page past the record's total") << quint64(1) << quint64(1) << qint64(3) << qint64(2)
                                                       << QStringLiteral("访问1 | 回复1") << QStringLiteral("第3页 | 共3页");
    }

    void headerCounts()
    {
        QFETCH(quint64, access);
        QFETCH(quint64, reply);
        QFETCH(qint64, page);
        QFETCH(qint64, total);
        QFETCH(QString, counts);
        QFETCH(QString, pages);
        ensurePage(ThreadPage1);
        ThreadReaderUnderTest *reader = m_driver->reader();
        reader->updateHeaderSection(QStringLiteral("<b>标题 & 副题</b>"), access, reply, page, total, false, true);
        QCOMPARE(m_driver->text(QStringLiteral("document.querySelector('#titlewrap div.header').textContent")),
                 QStringLiteral("<b>标题 & 副题</b>"));
        QCOMPARE(m_driver->text(QStringLiteral("(document.querySelector('#titlewrap span.tb')||{}).textContent||''")),
                 counts);
        QCOMPARE(m_driver->text(QStringLiteral("document.querySelector('#titlewrap span.tp').textContent")).simplified(),
                 pages);
    }

    void listAdSlotAfterTheLastPostOfALongFirstPage_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("slot");
        QTest::addColumn<bool>("ownerSlot");
        QTest::newRow("page 1, 24 posts") << ThreadPage1 << true << true;
        QTest::newRow("page 1, 119 posts") << LongPage << true << true;
        QTest::newRow("page 2, 25 posts, no owner's post") << ThreadPage2 << false << false;
        QTest::newRow("page 1, under 20 posts") << HostilePage << false << true;
    }

    void listAdSlotAfterTheLastPostOfALongFirstPage()
    {
        QFETCH(QString, path);
        QFETCH(bool, slot);
        QFETCH(bool, ownerSlot);
        ensurePage(path);
        QCOMPARE(m_driver->eval(QStringLiteral("!!document.getElementById('nativead')")).toBool(), slot);
        if (slot)
            QCOMPARE(m_driver->text(QStringLiteral("document.getElementById('nativead').previousElementSibling.className")),
                     QStringLiteral("reply"));
        // The owner's slot follows the owner's post wherever the page has one.
        QCOMPARE(m_driver->eval(QStringLiteral("!!document.getElementById('nativead_gdt')")).toBool(), ownerSlot);
    }

    void blacklistLeavesOutAndCounts_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("tip");
        QTest::newRow("on") << true << 0 << QStringLiteral("过滤2楼消息！");
        QTest::newRow("off") << false << 2 << QString();
    }

    void blacklistLeavesOutAndCounts()
    {
        QFETCH(bool, enabled);
        QFETCH(int, shown);
        QFETCH(QString, tip);
        Settings *settings = Settings::defaultSetting();
        settings->addFilterPoster(QStringLiteral("灌水小号"));
        settings->setEnableFilter(enabled);
        QStringList tips;
        QObject guard;
        NotificationCenter::defaultCenter().addObserver(&guard, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [&](const Notification &n) { tips << n.object.toString(); });
        m_driver->open(ReaderTestDriver::forumUrl(LongPage));
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(LongPage)));
        const QString names = QStringLiteral(
            "Array.from(document.querySelectorAll('#postwrap .lk')).filter(e => e.innerText.indexOf('灌水小号') >= 0).length");
        QCOMPARE(m_driver->eval(names).toInt(), shown);
        QCOMPARE(m_driver->reader()->filterCounts(), qint64(2 - shown));
        QCOMPARE(tips.contains(QStringLiteral("过滤2楼消息！")), !tip.isEmpty());
        // The rest of the page is all there.
        QVERIFY(m_driver->sectionText(QStringLiteral("postwrap")).contains(QStringLiteral("120楼：最后一楼")));
        settings->removeFilterPoster(QStringLiteral("灌水小号"));
        settings->setEnableFilter(true);
    }

    void hostileThreadRunsNothing()
    {
        renderBodiesAndCheckNothingRan(QString(), HostilePage);
        // Texts come back as they were written.
        QCOMPARE(m_driver->text(QStringLiteral("document.querySelector('#titlewrap div.header').textContent")),
                 QStringLiteral("a<b & c>d：不速之客的帖子"));
        QCOMPARE(m_driver->text(QStringLiteral("document.querySelector('#postwrap span.louzhu').textContent")),
                 QStringLiteral("守门人<&>"));
        const QString bodies = QStringLiteral("Array.from(document.querySelectorAll('#postwrap div.postcontent'))"
                                              ".map(e => e.textContent.trim()).join('\\u0001')");
        const QStringList texts = m_driver->text(bodies).split(QChar(1));
        QVERIFY2(texts.contains(QStringLiteral("它说'单引号'、\"双引号\"和反斜杠\\不能丢，还有</script>也照原样。")),
                 qPrintable(texts.join(QLatin1Char('\n'))));
        QVERIFY(texts.contains(QStringLiteral("第一行\n第二行")));
        QVERIFY(texts.contains(QStringLiteral("分隔符") + QChar(0x2028) + QStringLiteral("之后")));
    }

    // The same walls for bodies that a later table brings: each body a reply of one page.
    void bodiesOfAnotherTableRunNothing()
    {
        renderBodiesAndCheckNothingRan(QStringLiteral("bodies of the forum fixture"), QString(), sampleHostileBodies());
    }

    // The post-body table of hostile markup, each body a reply, through the reader's own template.
    void hostileBodyTableRunsNothing()
    {
        ensurePage(ThreadPage1);   // the template stands: only the thread's own answer is asked for
        QStringList bodies;
        for (const HostileBodies::Case &row : HostileBodies::table())
            bodies << row.body;
        renderBodiesAndCheckNothingRan(QStringLiteral("the hostile post-body table"), QString(), bodies);
    }

    // A body that slips past the parser's clean-up still runs nothing under the template's policy.
    void policyStopsWhatTheCleanupMissed()
    {
        ensurePage(ThreadPage1);
        ThreadReaderUnderTest *reader = m_driver->reader();
        auto post = std::make_shared<BBSPost>();
        post->setRpUserName(QStringLiteral("漏网之鱼"));
        post->setMContentString(QStringLiteral(
            "<img src=\"missing-3.png\" onerror=\"window.hostileRan=1;new Image().src='http://canary.molan.test/slipped'\">"
            "<a id=\"jsurl\" href=\"javascript:window.hostileRan=2\">链接</a>"
            "<iframe src=\"http://canary.molan.test/frame\"></iframe>"
            "<object data=\"http://canary.molan.test/object.swf\"></object>"
            "<svg><script>window.hostileRan=3</script></svg>"));
        forum().clearLog();
        // The policy says each thing it stops: heard from before the post goes in.
        m_driver->eval(QStringLiteral(
            "window.refused = []; document.addEventListener('securitypolicyviolation', function (e) {"
            " window.refused.push(e.effectiveDirective + ' ' + e.blockedURI); }, true); true"));
        const auto refused = [this](const QString &what) {
            return m_driver->eval(QStringLiteral("window.refused.filter(function (r) { return r.indexOf(%1) >= 0; }).length")
                                      .arg(QStringLiteral("'") + what + QStringLiteral("'")))
                .toInt();
        };
        reader->updatePostSection(QStringLiteral("山间听雨"), nullptr, {post}, false, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->eval(QStringLiteral("document.querySelectorAll('#postwrap img').length")).toInt(),
                                  1, 5000);
        // The frame and the picture's handler (once its picture has failed) were each tried and
        // stopped, and the page has been laid out and drawn twice since (an object is tried there).
        const auto said = [this] { return m_driver->text(QStringLiteral("window.refused.join('; ')")); };
        QTRY_VERIFY2_WITH_TIMEOUT(refused(QStringLiteral("frame-src http://canary.molan.test")) > 0, qPrintable(said()), 20000);
        QTRY_VERIFY2_WITH_TIMEOUT(refused(QStringLiteral("script-src-attr inline")) > 0, qPrintable(said()), 20000);
        QVERIFY(drawnTwice());
        const int inlineBefore = refused(QStringLiteral("inline"));
        // Clicking the script link runs nothing either: it is tried and stopped.
        m_driver->eval(QStringLiteral("document.getElementById('jsurl').click()"));
        QTRY_VERIFY2_WITH_TIMEOUT(refused(QStringLiteral("inline")) > inlineBefore, qPrintable(said()), 20000);
        QCOMPARE(m_driver->text(QStringLiteral("String(window.hostileRan)")), QStringLiteral("undefined"));
        QVERIFY(forum().requestsTo(Canary).isEmpty());
        // The canary does hear what does run: the check above is not blind.
        m_driver->eval(QStringLiteral("new Image().src = 'http://canary.molan.test/control'; true"));
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(Canary).size(), 1, 5000);
    }

    // The page's own controls work with no inline handler: the footer's buttons open their
    // targets and a picture placeholder shows its picture, bound by the template's script.
    void pageControlsWorkWithoutInlineHandlers()
    {
        Settings *settings = Settings::defaultSetting();
        settings->setLoadImage(false);
        m_driver->open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        settings->setLoadImage(true);
        ThreadReaderUnderTest *reader = m_driver->reader();
        reader->refusedNavigations.clear();

        m_driver->eval(QStringLiteral("document.querySelectorAll('#footerwrap div.longbtn')[0].click(); true"));
        m_driver->eval(QStringLiteral("document.querySelectorAll('#footerwrap div.longbtn')[1].click(); true"));
        QTRY_COMPARE_WITH_TIMEOUT(reader->refusedNavigations,
                                  (QStringList{QStringLiteral("http://weborg/"), QStringLiteral("http://rbox/")}), 5000);
        // "查看原文" opens the thread page in the in-app browser, which goes away again here.
        auto *browser = qobject_cast<InsideWebViewController *>(reader->presentedViewController());
        QVERIFY(browser);
        QCOMPARE(browser->url(), ReaderTestDriver::forumUrl(ThreadPage1));
        reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader->presentedViewController());

        const QString placeholder = QStringLiteral("document.querySelector('#postwrap a.append')");
        QVERIFY(m_driver->eval(QStringLiteral("!!") + placeholder).toBool());
        const QString picture = m_driver->text(
            QStringLiteral("document.getElementById(%1.getAttribute('href').substring(15)).getAttribute('original')").arg(placeholder));
        QVERIFY(picture.startsWith(QStringLiteral("http://photo.molan.test/")));
        m_driver->eval(placeholder + QStringLiteral(".click(); true"));
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(placeholder + QStringLiteral(".style.display")), QStringLiteral("none"), 5000);
        QCOMPARE(m_driver->text(QStringLiteral("document.getElementById(%1.getAttribute('href').substring(15)).src").arg(placeholder)),
                 picture);
        // The placeholder's own target was never followed.
        QCOMPARE(reader->refusedNavigations.size(), 2);
    }

    // Copies of the picture placeholder written in a body stay the body's links: the template
    // binds none of them, so a tap follows the link (which the reader refuses) and shows nothing,
    // while the parser's own placeholder on the same page shows its picture.
    void placeholderCopiesGetNoHandler()
    {
        Settings *settings = Settings::defaultSetting();
        settings->setLoadImage(false);
        const QStringList copies = {
            QStringLiteral("<a class=\"append\" href=\"http://showimg/copy-1\" onclick=\"displayImage(this);\">图片设置不下载，请点击查看</a>"),
            QStringLiteral("<A CLASS=\"APPEND\" HREF=\"http://showimg/copy-2\" ONCLICK=\"displayImage(this);\">二</A>"),
            QStringLiteral("<a class=\"user-content-append\" href=\"http://showimg/copy-3\">三</a>"),
            QStringLiteral("<a class=\"note append\" href=\"http://showimg/copy-4\">四</a>"),
        };
        const SampleThreadPage page = sampleHostileThreadPage(
            {copies.join(QString()) + QStringLiteral("<img src=\"http://photo.molan.test/gallery/g02.png\">")}, 7100500);
        forum().addRoute(Forum, page.path(), [html = page.html()](const SampleRequest &) { return SampleResponse::gbkHtml(html); });
        m_driver->open(ReaderTestDriver::forumUrl(page.path()));
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(page.path())));
        settings->setLoadImage(true);
        ThreadReaderUnderTest *reader = m_driver->reader();

        const QString links = QStringLiteral("document.querySelectorAll('#postwrap a[href^=\"http://showimg/\"]')");
        QCOMPARE(m_driver->eval(links + QStringLiteral(".length")).toInt(), copies.size() + 1);
        QCOMPARE(m_driver->eval(QStringLiteral("document.querySelectorAll('#postwrap [onclick]').length")).toInt(), 1);
        for (int i = 1; i <= copies.size(); ++i) {
            const QString copy = QStringLiteral("document.querySelector('#postwrap a[href=\"http://showimg/copy-%1\"]')").arg(i);
            reader->refusedNavigations.clear();
            m_driver->eval(copy + QStringLiteral(".click(); true"));
            QTRY_COMPARE_WITH_TIMEOUT(reader->refusedNavigations, QStringList{QStringLiteral("http://showimg/copy-%1").arg(i)}, 5000);
            QCOMPARE(m_driver->text(copy + QStringLiteral(".style.display")), QString());
        }
        const QString own = QStringLiteral("document.querySelector('#postwrap a.append')");
        m_driver->eval(own + QStringLiteral(".scrollIntoView(); window.scrollBy(0, -200); true"));
        QTest::qWait(500);
        QVERIFY(m_driver->window()->grab().toImage().save(screenshotPath(QStringLiteral("placeholder-copies"))));
        QVERIFY(m_driver->text(own + QStringLiteral(".getAttribute('href')")).startsWith(QStringLiteral("http://showimg/")));
        QVERIFY(!m_driver->text(own + QStringLiteral(".getAttribute('href')")).contains(QStringLiteral("copy-")));
        reader->refusedNavigations.clear();
        m_driver->eval(own + QStringLiteral(".click(); true"));
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(own + QStringLiteral(".style.display")), QStringLiteral("none"), 5000);
        QCOMPARE(m_driver->text(QStringLiteral("document.getElementById(%1.getAttribute('href').substring(15)).src").arg(own)),
                 QStringLiteral("http://photo.molan.test/gallery/g02.png"));
        QCOMPARE(reader->refusedNavigations, QStringList());
    }

    void videoIsALineWithItsLink()
    {
        ensurePage(ThreadPage1);
        ThreadReaderUnderTest *reader = m_driver->reader();
        // The player the rewriting put in cannot play here: no blank band, one line saying so.
        QCOMPARE(m_driver->eval(QStringLiteral("document.querySelectorAll('#postwrap video').length")).toInt(), 0);
        const QString line = QStringLiteral("document.querySelector('#postwrap div.videoline')");
        QVERIFY(m_driver->eval(QStringLiteral("!!") + line).toBool());
        QCOMPARE(m_driver->text(line + QStringLiteral(".querySelector('a').getAttribute('href')")),
                 QStringLiteral("http://video.molan.test/ride/xihu-ride.mp4"));
        QVERIFY(m_driver->text(line + QStringLiteral(".textContent")).startsWith(QStringLiteral("[视频]")));
        // Every player of the page, whatever site it came from, is such a line with its link.
        QVERIFY(m_driver->eval(QStringLiteral("document.querySelectorAll('#postwrap div.videoline').length")).toInt() > 1);
        QCOMPARE(m_driver->eval(QStringLiteral("document.querySelectorAll('#postwrap div.videoline:not(:has(a[href^=\"http\"]))').length")).toInt(), 0);
        QVERIFY(m_driver->eval(line + QStringLiteral(".offsetHeight")).toInt() <= 40);
        m_driver->eval(line + QStringLiteral(".scrollIntoView(); window.scrollBy(0, -120); true"));
        QTest::qWait(500);
        QVERIFY(m_driver->window()->grab().toImage().save(screenshotPath(QStringLiteral("video-line"))));
        // Its link opens the video in the in-app browser, once the user agrees.
        QStringList asked;
        DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
            asked << record.message;
            return int(record.buttonTitles.indexOf(QStringLiteral("打开")));
        });
        m_driver->eval(line + QStringLiteral(".querySelector('a').click(); true"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<InsideWebViewController *>(reader->presentedViewController()), 5000);
        DialogTestHook::setAnswerer({});
        QCOMPARE(asked, QStringList{QStringLiteral("使用内部浏览器打开该链接？")});
        QCOMPARE(qobject_cast<InsideWebViewController *>(reader->presentedViewController())->url(),
                 QStringLiteral("http://video.molan.test/ride/xihu-ride.mp4"));
        reader->dismissViewControllerAnimated(false);
        QTRY_VERIFY(!reader->presentedViewController());
    }

    void settingsBurstGivesOneUpdate_data()
    {
        QTest::addColumn<int>("fontType");
        QTest::addColumn<QString>("fontSize");
        QTest::newRow("small") << 0 << QStringLiteral("15px");
        QTest::newRow("medium") << 1 << QStringLiteral("17px");
        QTest::newRow("large") << 2 << QStringLiteral("20px");
    }

    void settingsBurstGivesOneUpdate()
    {
        QFETCH(int, fontType);
        QFETCH(QString, fontSize);
        ensurePage(ThreadPage1);
        Settings *settings = Settings::defaultSetting();
        m_driver->eval(QStringLiteral(
            "window.styleWrites = 0; if (!window.styleObserver) { window.styleObserver = new MutationObserver("
            "function (m) { window.styleWrites += m.length; }); "
            "window.styleObserver.observe(document.body, {attributes: true}); } true"));
        // A burst: font sizes and themes in quick succession, ending on the row's font by night.
        for (int i = 0; i < 3; ++i) {
            settings->setFontType((fontType + 1 + i) % 3);
            settings->setNight(i % 2 == 0);
        }
        settings->setFontType(fontType);
        settings->setNight(true);
        QCOMPARE(m_driver->eval(QStringLiteral("window.styleWrites")).toInt(), 0);
        // Every update the burst put off has been handed to the page (the page takes scripts in
        // the order given, so the looks below come after them).
        QVERIFY(PendingSteps::settleWithin(m_driver->reader(), ReaderStepsMs));
        QCOMPARE(m_driver->text(QStringLiteral("document.body.className")), QStringLiteral("night"));
        QCOMPARE(m_driver->text(QStringLiteral("document.body.style.fontSize")), fontSize);
        // One theme update (colour, background, class) and one font update, not one per change.
        const int writes = m_driver->eval(QStringLiteral("window.styleWrites")).toInt();
        QVERIFY2(writes > 0 && writes <= 6, qPrintable(QString::number(writes)));
        QCOMPARE(m_driver->reader()->coverView()->styleSheet().contains(settings->backgroundColor2().name()), true);

        settings->setNight(false);
        settings->setThreadBKOption(2);
        QVERIFY(PendingSteps::settleWithin(m_driver->reader(), ReaderStepsMs));
        QCOMPARE(m_driver->text(QStringLiteral("document.body.className")), QStringLiteral("day2"));
        settings->setThreadBKOption(0);
        settings->setFontType(1);
        QVERIFY(PendingSteps::settleWithin(m_driver->reader(), ReaderStepsMs));
    }

    // The text brightness is not one of the keys the reader follows: a change of it restyles
    // nothing, while a font change that follows it does.
    void brightnessIsNotFollowed()
    {
        ensurePage(ThreadPage1);
        Settings *settings = Settings::defaultSetting();
        settings->setNight(true);
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral("document.body.className")), QStringLiteral("night"), 5000);
        const QString color = m_driver->text(QStringLiteral("document.body.style.color"));
        const qint64 brightness = settings->brightness();
        const int fontType = int(settings->fontType());
        settings->setBrightness(brightness == 200 ? 120 : 200);
        settings->setFontType(fontType == 2 ? 0 : 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral("document.body.style.fontSize")),
                                  fontType == 2 ? QStringLiteral("15px") : QStringLiteral("20px"), 5000);
        QCOMPARE(m_driver->text(QStringLiteral("document.body.style.color")), color);
        settings->setBrightness(brightness);
        settings->setFontType(fontType);
        settings->setNight(false);
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral("document.body.className")), QStringLiteral("day0"), 5000);
    }

    void screenshots()
    {
        Settings *settings = Settings::defaultSetting();
        ThreadReaderUnderTest *reader = m_driver->reader();
        m_driver->open(ReaderTestDriver::forumUrl(ThreadPage1));
        QVERIFY(m_driver->waitRendered(ReaderTestDriver::forumUrl(ThreadPage1)));
        // The post's pictures came through the forum (or from the engine's cache of an earlier page).
        QTRY_VERIFY_WITH_TIMEOUT(m_driver->eval(QStringLiteral("Array.from(document.images).filter(i => i.naturalWidth > 0).length")).toInt() > 3,
                                 20000);
        // The page drawn: the picture of the window holds its text (a look until it does).
        QImage day;
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(day = m_driver->window()->grab().toImage(), Qt::white) > 2000, 20000);
        QVERIFY(day.save(screenshotPath(QStringLiteral("page1-day"))));

        settings->setNight(true);
        // The page is dark once drawn again: its background, the colour most of the picture has
        // (a single pixel may land on the now light text).
        QImage night;
        QTRY_VERIFY_WITH_TIMEOUT(commonestColour(night = m_driver->window()->grab().toImage()).lightness() < 80, 20000);
        QVERIFY(night.save(screenshotPath(QStringLiteral("page1-night"))));
        settings->setNight(false);
        QVERIFY(PendingSteps::settleWithin(reader, ReaderStepsMs));

        // The cover, while page 2 is awaited.
        forum().setFault(Forum, ThreadPage2, SampleForum::Fault::Stall, 1);
        QVERIFY(reader->goToPage(2));
        QTRY_VERIFY_WITH_TIMEOUT(reader->isCoverShown(), 5000);
        QTest::qWait(1200);
        QImage cover = m_driver->window()->grab().toImage();
        QVERIFY(cover.save(screenshotPath(QStringLiteral("cover"))));
        reader->releaseRequest();

        m_driver->open(ReaderTestDriver::forumUrl(QStringLiteral("/post-reader-7000500-1.shtml")));
        QVERIFY(m_driver->waitSettled());
        QTest::qWait(500);
        QVERIFY(m_driver->window()->grab().toImage().save(screenshotPath(QStringLiteral("error"))));

        ensurePage(LongPage);
        m_driver->eval(QStringLiteral("window.scrollTo(0, document.body.scrollHeight); true"));
        QImage end;
        QTRY_VERIFY_WITH_TIMEOUT(inkPixels(end = m_driver->window()->grab().toImage(), Qt::white) > 1000, 20000);
        QVERIFY(end.save(screenshotPath(QStringLiteral("long-page-end"))));
    }

private:
    // Renders the page (when it is not the one shown).
    void ensurePage(const QString &path)
    {
        const QString url = ReaderTestDriver::forumUrl(path);
        ThreadReaderUnderTest *reader = m_driver->reader();
        if (reader->currentURL() == url && reader->htmlType() == ThreadViewController::HtmlThreadPage
            && !reader->isDownloading())
            return;
        m_driver->open(url);
        QVERIFY(m_driver->waitRendered(url));
    }

    // The page has been laid out and drawn twice since this call (focus moves, animations start
    // and objects are tried there).
    bool drawnTwice()
    {
        m_driver->eval(QStringLiteral("window.drawnTwice = false; requestAnimationFrame(function () {"
                                      " requestAnimationFrame(function () { window.drawnTwice = true; }); }); true"));
        return QTest::qWaitFor([this] { return m_driver->text(QStringLiteral("String(window.drawnTwice)")) == QLatin1String("true"); }, 20000);
    }

    // Serves a one-page thread of the bodies (or opens `path` as it stands), renders it and
    // checks that nothing ran, nothing reached the canary host, nothing navigated, and the last
    // reply is there.
    void renderBodiesAndCheckNothingRan(const QString &what, QString path, const QStringList &bodies = {})
    {
        if (!bodies.isEmpty()) {
            const SampleThreadPage page = sampleHostileThreadPage(bodies, 7100000 + (++m_served));
            forum().addRoute(Forum, page.path(),
                             [html = page.html()](const SampleRequest &) { return SampleResponse::gbkHtml(html); });
            path = page.path();
        }
        ThreadReaderUnderTest *reader = m_driver->reader();
        const int allowed = int(reader->allowedNavigations.size());
        reader->refusedNavigations.clear();
        forum().clearLog();
        m_driver->open(ReaderTestDriver::forumUrl(path));
        QVERIFY2(m_driver->waitRendered(ReaderTestDriver::forumUrl(path)), qPrintable(what));
        // Nothing in the posts can run later: whatever ran, ran as they went in.
        QCOMPARE(m_driver->text(InertMarkup::check(QStringLiteral("#postwrap"))), QStringLiteral("true"));
        // What they load has loaded or failed (each request is in the forum's log), the page has
        // drawn twice since (focus moves and animations start there), and the reader has heard
        // all the page had to tell and done what that put off.
        QTRY_COMPARE_WITH_TIMEOUT(m_driver->text(QStringLiteral(
                                      "String(Array.prototype.every.call(document.querySelectorAll('#postwrap img, #postwrap video, #postwrap audio'),"
                                      " function (e) { return e.localName === 'img' ? e.complete : e.networkState !== 2; }))")),
                                  QStringLiteral("true"), 20000);
        QVERIFY(drawnTwice());
        QVERIFY(PageRoundTrip::settle(reader->webView(), ReaderStepsMs));
        QVERIFY(PendingSteps::settleWithin(reader, ReaderStepsMs));
        QCOMPARE(m_driver->text(QStringLiteral("String(window.hostileRan)")), QStringLiteral("undefined"));
        QStringList canaryPaths;
        for (const SampleRequest &request : forum().requestsTo(Canary))
            canaryPaths << request.path;
        QVERIFY2(canaryPaths.isEmpty(), qPrintable(canaryPaths.join(QLatin1Char(' '))));
        QVERIFY2(reader->refusedNavigations.isEmpty(), qPrintable(reader->refusedNavigations.join(QLatin1Char(' '))));
        QCOMPARE(reader->allowedNavigations.size(), allowed);
        QCOMPARE(reader->htmlType(), int(ThreadViewController::HtmlThreadPage));
        QVERIFY(m_driver->sectionText(QStringLiteral("postwrap")).contains(QStringLiteral("最后一楼还在。")));
        QCOMPARE(m_driver->eval(QStringLiteral("document.querySelectorAll('script').length")).toInt(), 1);
    }

    std::unique_ptr<ReaderTestDriver> m_driver;
    int m_served = 0;
};

MOLAN_TEST_MAIN(TestReaderTemplate)
#include "tst_readertemplate.moc"
