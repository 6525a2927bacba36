// The news-style thread page: its header with and without a date, its body class by theme, its
// article and footer, its swipes and the tags of its tool panel.
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "MolanTest.h"
#include "screens/reader/NewsViewController.h"
#include "services/Settings.h"
#include "foundation/Common/Utility.h"
#include "TestEnvironment.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QtTest>

namespace {

std::shared_ptr<BBSItem> newsItem(const QString &author, const QString &date)
{
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml"));
    item->setTitle(QStringLiteral("湖边的<b>早市</b>"));
    item->setAuthor(author);
    item->setPostDateString(date);
    return item;
}

// The forum's reader starts a thread's pages itself; these cases look at the template alone.
class NewsUnderTest : public NewsViewController {
public:
    void startParseBBS() override {}
};

} // namespace

class TestNewsPage : public QObject {
    Q_OBJECT

    // The news page in a window with the template of `item` loaded.
    struct Shown {
        Window window;
        NewsUnderTest *news = new NewsUnderTest;
        explicit Shown(const std::shared_ptr<BBSItem> &item)
        {
            news->setMBBSItem(item);
            window.resize(768, 1024);
            window.setRootViewController(news);
            window.show();
        }
        QString text(const QString &script) { return news->webView()->stringByEvaluatingJavaScript(script, 5000); }
        bool waitTemplate()
        {
            return QTest::qWaitFor([this] {
                return news->htmlType() == ThreadViewController::HtmlTemplate && !news->webView()->isLoading()
                       && !text(QStringLiteral("document.body ? document.body.className : ''")).isEmpty();
            }, 20000);
        }
    };

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void cleanup() { Settings::defaultSetting()->setNight(false); }

    void header_data()
    {
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("source and time")
            << QStringLiteral("<i>湖边人</i>") << QStringLiteral("2024-05-01 07:30")
            << QStringLiteral("<div class=\"header\">湖边的&lt;b&gt;早市&lt;/b&gt;</div><div style=\"text-align:left;padding-left:5px;\">"
                              "<span class=\"tp\">来源：</span><span class=\"tb\">&lt;i&gt;湖边人&lt;/i&gt;</span>&nbsp;&nbsp;"
                              "<span class=\"tp\">时间：</span><span class=\"tb\">2024-05-01 07:30</span></div>");
        QTest::newRow("no date") << QStringLiteral("湖边人") << QString()
                                 << QStringLiteral("<div class=\"header\">湖边的&lt;b&gt;早市&lt;/b&gt;</div>");
        QTest::newRow("no author") << QString() << QStringLiteral("2024-05-01 07:30")
                                   << QStringLiteral("<div class=\"header\">湖边的&lt;b&gt;早市&lt;/b&gt;</div>");
    }
    // Title, source and time go in as text.
    void header()
    {
        QFETCH(QString, author);
        QFETCH(QString, date);
        QFETCH(QString, expected);
        NewsUnderTest news;
        news.setMBBSItem(newsItem(author, date));
        QCOMPARE(news.headerHtml(news.mBBSItem()->title(), 1, 2, 1, 3, true, true), expected);
    }

    void articleAndFooter()
    {
        QCOMPARE(NewsViewController::articleHtml(nullptr), QString());
        auto post = std::make_shared<BBSPost>();
        post->setMContentString(QStringLiteral("<p>正文</p>"));
        QCOMPARE(NewsViewController::articleHtml(post), QStringLiteral("<div class=\"postcontent\"><p>正文</p></div>"));
        QVERIFY(NewsViewController::newsFooterHtml().contains(QStringLiteral("data-open=\"http://weborg\">查看原文</div>")));
        // The spacer as the reader's footer writes it, for the device's height.
        QVERIFY(NewsViewController::newsFooterHtml().endsWith(
            QStringLiteral("<div style=\"height:%1px;\" />").arg(Utility::isiPad() ? 110 : 80)));
    }

    // The rendered template: the header's text and the body class by theme.
    void templateByTheme_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    void templateByTheme()
    {
        QFETCH(bool, night);
        Settings::defaultSetting()->setNight(night);
        Shown shown(newsItem(QStringLiteral("湖边人"), QStringLiteral("2024-05-01 07:30")));
        QVERIFY(shown.waitTemplate());
        const QString theme = night ? QStringLiteral("night") : QStringLiteral("day");
        QVERIFY(shown.news->templateHtml().contains(QStringLiteral("<body class=\"%1\">").arg(theme)));
        // The page's theme then adds the day background's number to the class.
        QVERIFY(shown.text(QStringLiteral("document.body.className")).startsWith(theme));
        QCOMPARE(shown.text(QStringLiteral("document.querySelector('#titlewrap .header').textContent")),
                 QStringLiteral("湖边的<b>早市</b>"));
        QVERIFY(shown.text(QStringLiteral("document.getElementById('titlewrap').innerText")).contains(QStringLiteral("来源：")));
        shown.news->updateFooterSection(1, 1);
        // Each look asks the page's process, which a loaded machine answers slowly.
        QTRY_COMPARE_WITH_TIMEOUT(shown.text(QStringLiteral("document.getElementById('footerwrap').innerText")).trimmed(),
                                  QStringLiteral("查看原文"), 20000);
    }

    // Swipes turn no page; reply, only-owner, favourite and the backgrounds only close the panel.
    void swipesAndPanelTags()
    {
        Shown shown(newsItem(QString(), QString()));
        QVERIFY(shown.waitTemplate());
        const qint64 page = shown.news->loadingPage();
        shown.news->leftSwipeOnWeb(shown.news->webView());
        shown.news->rightSwipeOnWeb(shown.news->webView());
        QCOMPARE(shown.news->loadingPage(), page);
        const qint64 option = Settings::defaultSetting()->threadBKOption();
        for (int tag : {0, 1, 2, 10, 11, 12, 13})
            QCOMPARE(shown.news->handleToolEx(nullptr, tag), int(ThreadViewController::ToolSlideAway));
        QCOMPARE(shown.news->viewType(), qint64(ThreadViewController::ViewAll));
        QCOMPARE(Settings::defaultSetting()->threadBKOption(), option);
        QCOMPARE(shown.news->handleToolEx(nullptr, 9), int(ThreadViewController::ToolStay));
        QVERIFY(Settings::defaultSetting()->night());
    }
};

MOLAN_TEST_MAIN(TestNewsPage)
#include "tst_news_page.moc"
