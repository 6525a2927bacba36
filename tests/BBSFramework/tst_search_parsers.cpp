// The search parsers: the forum search server's result pages (two pages of results, the
// no-result hint) as the sample forum serves them, a web search engine's result and error pages,
// and broken answers.
#include "forum/parsers/BaiduSearchTopicParser.h"
#include "ListParserTesting.h"
#include "MolanTest.h"
#include "forum/parsers/morlanBBSSearchParser.h"

using namespace ListParserTesting;

namespace {

// Builds the address of one result page. The words are percent-encoded as UTF-8, so 冬天 becomes
// %E5%86%AC%E5%A4%A9. The page number has to go in first: arg() replaces the lowest numbered place
// marker it finds, and encoded words can contain text such as %86, which a later arg() would take
// for a marker.
QString searchAddress(int page, const QString &words)
{
    return QStringLiteral("http://search.molan.test/bbs?pn=%1&s=0&f=0&pid=&q=%2")
        .arg(page)
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(words)));
}

// The row digest with what a search row adds: board name, board page and author page.
QStringList searchDigests(const std::optional<QList<std::shared_ptr<BBSItem>>> &items)
{
    QStringList found;
    // An absent list and an empty one both give no digests, so a row that expects an empty list
    // accepts either answer.
    for (const auto &item : items.value_or(QList<std::shared_ptr<BBSItem>>()))
        found.append(QStringList{digest(*item), text(item->mHeadDes()), text(item->parentUrlString()),
                                 text(item->authorLink())}
                         .join(QStringLiteral(" | ")));
    return found;
}

} // namespace

// Qt Test runs each _data() slot first and then calls the slot of the same name once per row.
// QFETCH finds a column by its name and type, so a column changed in one of the two has to change
// in the other.
class TestSearchParsers : public QObject {
    Q_OBJECT
private slots:
    // "address" and "answer" are the input. The other columns hold what forumSearch() compares:
    // the row digests, the next page's address, the result count and the page links. An empty
    // QString in "next" stands for no next page.
    void forumSearch_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QVariantMap>("information");
        QTest::addColumn<QVariantMap>("pages");

        const QString words = QStringLiteral("冬天");
        // Fetched once and shared: the first row expects its full content, another reads it under
        // an address without pn, and the last one cuts it short.
        const QByteArray page1 = fetch(searchAddress(1, words));
        // The page links are expected as relative addresses with the words unencoded, while the
        // "next" column expects the same page as searchAddress(2, words), absolute and
        // percent-encoded. The two columns therefore differ for one and the same page.
        const QString pageLink = QStringLiteral("/bbs?pn=2&s=0&f=0&pid=&q=冬天");
        // The second result has "(none)" for its text and for the author page, and a reply number
        // of 1, not 0. The page map holds the current page as a nested map, CURRENT to {1: ""},
        // next to the plain links. Page 2 appears twice there, under its number and under 下一页.
        QTest::newRow("first page: rows with and without source, replies at least 1")
            << searchAddress(1, words) << page1
            << QStringList{
                   QStringLiteral("冬天的第一碗饺子 | http://bbs.molan.test/post-free-4512378-1.shtml | 北窗听雪 | 2026-12-12 11:20 | "
                                  "饺子馆门口的队伍从街角一直排到了公交站，冬天就该吃饺子。 | 47 | 0 | 杂谈 | "
                                  "http://bbs.molan.test/list-free-1.shtml | http://my.molan.test/u/2048"),
                   QStringLiteral("求推荐适合冬天读的书 | http://bbs.molan.test/post-free-4512366-1.shtml | 书虫阿九 | 2026-12-12 09:47 | "
                                  "(none) | 1 | 0 | 杂谈 | http://bbs.molan.test/list-free-1.shtml | (none)"),
                   QStringLiteral("冬天骑行的装备清单 | http://bbs.molan.test/post-sport-4501200-1.shtml | 风里来 | 2026-12-08 20:10 | "
                                  "手套、护膝、反光背心，一样都不能少。 | 1 | 0 | 运动 | http://bbs.molan.test/list-sport-1.shtml | "
                                  "http://my.molan.test/u/7001")}
            << searchAddress(2, words) << QVariantMap{{QStringLiteral("找到相关结果约"), QStringLiteral("4")}}
            << QVariantMap{{QStringLiteral("CURRENT"), QVariantMap{{QStringLiteral("1"), QStringLiteral("")}}},
                           {QStringLiteral("2"), pageLink},
                           {QStringLiteral("下一页"), pageLink}};
        // The last page still links back to page 1 but has no 下一页 entry, and the next address is
        // expected to be empty. The count stays 4, since it covers the whole search: three rows on
        // page 1 and one here.
        QTest::newRow("last page")
            << searchAddress(2, words) << fetch(searchAddress(2, words))
            << QStringList{QStringLiteral("南方的冬天有多冷 | http://bbs.molan.test/post-city-4490001-1.shtml | 湿冷星人 | 2026-11-30 07:00 | "
                                          "没有暖气的冬天，靠一身正气。 | 128 | 0 | 城市生活 | http://bbs.molan.test/list-city-1.shtml | "
                                          "http://my.molan.test/u/7002")}
            << QString() << QVariantMap{{QStringLiteral("找到相关结果约"), QStringLiteral("4")}}
            << QVariantMap{{QStringLiteral("CURRENT"), QVariantMap{{QStringLiteral("2"), QStringLiteral("")}}},
                           {QStringLiteral("1"), QStringLiteral("/bbs?pn=1&s=0&f=0&pid=&q=冬天")}};
        // Uses the good first page, so only the address can be the cause of the missing next page.
        // The empty rows and maps do not describe that page's content; forumSearch() leaves before
        // it compares them with the parser's.
        QTest::newRow("an address without a page number has no next page")
            << QStringLiteral("http://search.molan.test/bbs?q=x") << page1 << QStringList() << QString()
            << QVariantMap() << QVariantMap();
        // A search without results still carries information: the count is expected as "0",
        // whereas the broken answers below expect no information at all.
        QTest::newRow("no result: the hint is no row")
            << searchAddress(1, QStringLiteral("无结果")) << fetch(searchAddress(1, QStringLiteral("无结果"))) << QStringList()
            << QString() << QVariantMap{{QStringLiteral("找到相关结果约"), QStringLiteral("0")}} << QVariantMap();
        QTest::newRow("wrong page") << searchAddress(1, words) << fetch(QStringLiteral("http://bbs.molan.test/"))
                                    << QStringList() << QString() << QVariantMap() << QVariantMap();
        QTest::newRow("error page") << searchAddress(1, words) << errorPage() << QStringList() << QString()
                                    << QVariantMap() << QVariantMap();
        QTest::newRow("empty body") << searchAddress(1, words) << QByteArray("") << QStringList() << QString()
                                    << QVariantMap() << QVariantMap();
        QTest::newRow("truncated page") << searchAddress(1, words) << truncatedAt(page1, QStringLiteral("<div class=\"topinfor"))
                                        << QStringList() << QString() << QVariantMap() << QVariantMap();
    }

    void forumSearch()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        QFETCH(QVariantMap, information);
        QFETCH(QVariantMap, pages);
        const auto parser = parserOfRow<morlanBBSSearchParser>(address, answer, rows);
        // A broken answer may give no parser. Everything below dereferences it, so the row has to
        // end here.
        if (!parser)
            return;
        // Picks the row by the start of its tag, so renaming that row in forumSearch_data() has to
        // be followed here. Otherwise its empty rows would be compared with the three results of
        // page 1.
        if (QByteArray(QTest::currentDataTag()).startsWith("an address without")) {
            QCOMPARE(nextPage(parser->getLinkInfo()), next);
            return;
        }
        QCOMPARE(searchDigests(parser->searchResultList()), rows);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        // value_or makes an absent map equal to an empty one, here and for the pages below.
        QCOMPARE(parser->searchResultInformation().value_or(QVariantMap()), information);
        QCOMPARE(parser->searchResultPages().value_or(QVariantMap()), pages);
        // Asks for a null string, which is stricter than QCOMPARE with QString(), where an empty
        // string would pass too.
        QVERIFY(parser->getErrorInfo().isNull());
    }

    // Has no address column, because webSearch() gives every row the same address.
    void webSearch_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("error");
        const QByteArray results = utf8Fixture(QStringLiteral("websearch.html"));
        // These results carry no author, time, board or author page, hence the many "(none)", and
        // their reply number is 0. The second one lacks its summary as well. The next address is
        // the one set in webSearch() with pn=10 added.
        QTest::newRow("results, a row without address and the hint left out")
            << results
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队_墨岚社区 | http://bbs.molan.test/post-free-4512378-1.shtml | (none) | "
                                          "(none) | 饺子馆门口的队伍从街角一直排到了公交站。 | 0 | 0 | (none) | (none) | (none)"),
                           QStringLiteral("求推荐适合冬天读的书 | http://bbs.molan.test/post-free-4512366-1.shtml | (none) | (none) | "
                                          "(none) | 0 | 0 | (none) | (none) | (none)")}
            << QStringLiteral("http://m.websearch.test/s?wd=%E5%86%AC%E5%A4%A9&pn=10") << QString();
        QTest::newRow("the engine's error page")
            << utf8Fixture(QStringLiteral("websearch-error.html")) << QStringList() << QString()
            << QStringLiteral("出错啦 - m.websearch.test");
        QTest::newRow("wrong page") << fetch(QStringLiteral("http://bbs.molan.test/")) << QStringList() << QString() << QString();
        QTest::newRow("error page") << errorPage() << QStringList() << QString() << QString();
        QTest::newRow("empty body") << QByteArray("") << QStringList() << QString() << QString();
        QTest::newRow("truncated page") << truncatedAt(results, QStringLiteral("<div id=\"content_left")) << QStringList()
                                        << QString() << QString();
    }

    void webSearch()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        QFETCH(QString, error);
        const auto parser = BaiduSearchTopicParser::initWithGBKData(answer);
        // Without a parser a row passes only if it expects no results. The "results" row fails
        // here when none is made.
        if (!parser) {
            QVERIFY(rows.isEmpty());
            return;
        }
        // The parser was made from the bytes alone, so it learns the page's address here, before
        // the links are read.
        parser->setMHtmlUrl(QStringLiteral("http://m.websearch.test/s?wd=%E5%86%AC%E5%A4%A9"));
        QCOMPARE(searchDigests(parser->searchResultList()), rows);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(parser->getErrorInfo(), error);
        // Compared with nullopt itself: an empty map would fail here, unlike in forumSearch().
        QVERIFY(parser->searchResultInformation() == std::nullopt);
        QVERIFY(parser->searchResultPages() == std::nullopt);
    }

    void webSearchErrorTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("error");
        QTest::newRow("upgrade") << QStringLiteral("系统升级中") << QStringLiteral("被搜索网站的服务器正在升级，请稍后再试！");
        QTest::newRow("failure") << QStringLiteral("搜索失败") << QStringLiteral("搜索失败！");
        QTest::newRow("anything else") << QStringLiteral("网页搜索") << QString();
    }

    // Builds two pages with the same title that differ only in one paragraph after the error
    // block, so the title alone cannot decide the outcome.
    void webSearchErrorTitles()
    {
        QFETCH(QString, title);
        QFETCH(QString, error);
        const auto parser = BaiduSearchTopicParser::initWithHTMLString(
            QStringLiteral("<html><head><title>%1</title></head><body><div class='wrongC'>x</div></body></html>").arg(title));
        // A missing parser fails the row at once, and the lines below may dereference it.
        QVERIFY(parser);
        QCOMPARE(parser->getErrorInfo(), error);
        // An error block among other content is a result page, not an error page.
        const auto mixed = BaiduSearchTopicParser::initWithHTMLString(
            QStringLiteral("<html><head><title>%1</title></head><body><div class='wrongC'>x</div><p>y</p></body></html>").arg(title));
        QVERIFY(mixed);
        // Holds for each title: even 搜索失败, which gives 搜索失败！ above, must give a null string here.
        QVERIFY(mixed->getErrorInfo().isNull());
    }
};

MOLAN_TEST_MAIN(TestSearchParsers)
#include "tst_search_parsers.moc"
