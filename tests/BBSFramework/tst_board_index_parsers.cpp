// The board-index parsers over the sample forum's root page (board groups and the board
// ranking) and its micro-forum index, the fallback to the app's own "index.plist", and broken
// answers.
#include "ListParserTesting.h"
#include "MolanTest.h"
#include "forum/parsers/morlanHotIndexParser.h"
#include "forum/parsers/morlanIndexParser.h"
#include "forum/parsers/morlanSelfIndexParser.h"

using namespace ListParserTesting;

namespace {

// The rows pass this address to the parser as the page's own, even where the bytes come from
// another page. It is also the host that board() writes into the expected links.
const QString kIndex = QStringLiteral("http://bbs.molan.test/");
// Only fetched from: the micro-forum rows use this page's bytes but still name kIndex as the page
// address.
const QString kSelfIndex = QStringLiteral("http://bbs.molan.test/index_self.jsp");

QString board(const QString &name, const QString &id)
{
    // The two-argument arg fills both places in one pass, so a percent sign in the name is not
    // taken for a place marker.
    return QStringLiteral("%1=http://bbs.molan.test/list-%2-1.shtml").arg(name, id);
}

// An expected group in the form boardDigests gives a collapsed BBSArea. An area with collapse()
// false would carry " (open)" before the colon, so these strings also check that each parsed group
// is collapsed.
QString group(const QString &name, const QStringList &boards)
{
    return QStringLiteral("%1: %2").arg(name, boards.join(QStringLiteral(", ")));
}

// The groups of resources/index.plist.
QStringList shippedIndex()
{
    // This differs from the sample page on purpose of the comparison: 主版 has a fifth board here
    // and 站务 has two, where the page shows four and none. A fallback therefore cannot pass for a
    // parsed page, nor the reverse.
    return {group(QStringLiteral("主版"), {board(QStringLiteral("杂谈"), QStringLiteral("free")),
                                           board(QStringLiteral("旅游"), QStringLiteral("travel")),
                                           board(QStringLiteral("美食"), QStringLiteral("food")),
                                           board(QStringLiteral("数码"), QStringLiteral("digital")),
                                           board(QStringLiteral("运动"), QStringLiteral("sport"))}),
            group(QStringLiteral("城市"), {board(QStringLiteral("城市生活"), QStringLiteral("city")),
                                           board(QStringLiteral("地铁"), QStringLiteral("metro"))}),
            group(QStringLiteral("站务"), {board(QStringLiteral("站务公告"), QStringLiteral("notice")),
                                           board(QStringLiteral("意见反馈"), QStringLiteral("feedback"))})};
}

// The three columns shared by the data functions. Their names and types must match the QFETCH
// lines of the tests, and their order is the order in which each row streams its values.
void addColumns()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("records");
}

// Reads the answer with parser class P; an answer that makes no parser is read by a parser made
// without page data, as the board screen does when it has no page.
template<class P>
QStringList readAreas(const QString &address, const QByteArray &answer)
{
    std::shared_ptr<P> parser = P::initWithGBKData(answer);
    // The calls below dereference the parser, so an answer that makes none still needs an object
    // to ask.
    if (!parser)
        parser = std::make_shared<P>();
    parser->setMHtmlUrl(address);
    const auto areas = parser->getAllAreas();
    // QVERIFY returns without a value when it fails, which does not fit a function returning
    // QStringList, so each check sits in a lambda called on the spot. A failure is recorded and
    // the reading goes on; boardDigests turns an absent list into an empty one.
    [&] { QVERIFY(areas.has_value()); }();
    // A board index has no topics and no thread types, and must say so with nullopt, not with an
    // empty list.
    [&] { QVERIFY(parser->getTopicSubItem() == std::nullopt && parser->getThreadTypes() == std::nullopt); }();
    // Groups and plain boards both end up as lines of text, so one comparison serves the three
    // parsers.
    return boardDigests(areas);
}

} // namespace

// Each parser gets a data function and a test that runs once per row through readAreas. On answers
// it cannot use, the group parser falls back to the shipped index, while the ranking and
// micro-forum parsers answer an empty list.
class TestBoardIndexParsers : public QObject {
    Q_OBJECT
private slots:
    void boardIndex_data()
    {
        // The columns have to exist before the first newRow.
        addColumns();
        // Kept in a variable because the truncated row below cuts the same answer.
        const QByteArray page = fetch(kIndex);
        // 站务 is expected as "站务: ", so a group without boards stays in the list and is not filled
        // from the shipped index. The order of groups and boards counts, as the lists are compared
        // entry by entry.
        QTest::newRow("eight groups of the index page, a group without boards too")
            << kIndex << page
            << QStringList{group(QStringLiteral("主版"), {board(QStringLiteral("杂谈"), QStringLiteral("free")),
                                                          board(QStringLiteral("旅游"), QStringLiteral("travel")),
                                                          board(QStringLiteral("美食"), QStringLiteral("food")),
                                                          board(QStringLiteral("数码"), QStringLiteral("digital"))}),
                           group(QStringLiteral("城市"), {board(QStringLiteral("城市生活"), QStringLiteral("city")),
                                                          board(QStringLiteral("地铁"), QStringLiteral("metro"))}),
                           QStringLiteral("站务: "),
                           group(QStringLiteral("兴趣"), {board(QStringLiteral("摄影"), QStringLiteral("photo")), board(QStringLiteral("读书"), QStringLiteral("books")), board(QStringLiteral("电影"), QStringLiteral("movie")), board(QStringLiteral("音乐"), QStringLiteral("music")), board(QStringLiteral("游戏"), QStringLiteral("game")), board(QStringLiteral("动漫"), QStringLiteral("anime")), board(QStringLiteral("宠物"), QStringLiteral("pets")), board(QStringLiteral("园艺"), QStringLiteral("garden")), board(QStringLiteral("钓鱼"), QStringLiteral("fishing")), board(QStringLiteral("书法"), QStringLiteral("calligraphy")), board(QStringLiteral("手工"), QStringLiteral("craft"))}),
                           group(QStringLiteral("生活"), {board(QStringLiteral("家居"), QStringLiteral("home")), board(QStringLiteral("育儿"), QStringLiteral("parenting")), board(QStringLiteral("健康"), QStringLiteral("health")), board(QStringLiteral("情感"), QStringLiteral("love")), board(QStringLiteral("职场"), QStringLiteral("career")), board(QStringLiteral("理财"), QStringLiteral("money")), board(QStringLiteral("汽车"), QStringLiteral("auto")), board(QStringLiteral("房产"), QStringLiteral("house")), board(QStringLiteral("时尚"), QStringLiteral("fashion")), board(QStringLiteral("婚嫁"), QStringLiteral("wedding")), board(QStringLiteral("二手"), QStringLiteral("market"))}),
                           group(QStringLiteral("文化"), {board(QStringLiteral("历史"), QStringLiteral("history")), board(QStringLiteral("诗词"), QStringLiteral("poetry")), board(QStringLiteral("原创"), QStringLiteral("writing")), board(QStringLiteral("国学"), QStringLiteral("classics")), board(QStringLiteral("收藏"), QStringLiteral("antique")), board(QStringLiteral("戏曲"), QStringLiteral("opera")), board(QStringLiteral("茶道"), QStringLiteral("tea")), board(QStringLiteral("考古"), QStringLiteral("archaeology")), board(QStringLiteral("民俗"), QStringLiteral("folk")), board(QStringLiteral("方言"), QStringLiteral("dialect"))}),
                           group(QStringLiteral("科技"), {board(QStringLiteral("手机"), QStringLiteral("phone")), board(QStringLiteral("电脑"), QStringLiteral("pc")), board(QStringLiteral("编程"), QStringLiteral("coding")), board(QStringLiteral("家电"), QStringLiteral("appliance")), board(QStringLiteral("摄影器材"), QStringLiteral("camera")), board(QStringLiteral("科学"), QStringLiteral("science")), board(QStringLiteral("航天"), QStringLiteral("space")), board(QStringLiteral("网络"), QStringLiteral("internet")), board(QStringLiteral("开源"), QStringLiteral("opensource")), board(QStringLiteral("硬件"), QStringLiteral("hardware"))}),
                           group(QStringLiteral("地方"), {board(QStringLiteral("北京"), QStringLiteral("beijing")), board(QStringLiteral("上海"), QStringLiteral("shanghai")), board(QStringLiteral("广州"), QStringLiteral("guangzhou")), board(QStringLiteral("深圳"), QStringLiteral("shenzhen")), board(QStringLiteral("杭州"), QStringLiteral("hangzhou")), board(QStringLiteral("成都"), QStringLiteral("chengdu")), board(QStringLiteral("武汉"), QStringLiteral("wuhan")), board(QStringLiteral("西安"), QStringLiteral("xian")), board(QStringLiteral("南京"), QStringLiteral("nanjing")), board(QStringLiteral("重庆"), QStringLiteral("chongqing")), board(QStringLiteral("长沙"), QStringLiteral("changsha")), board(QStringLiteral("厦门"), QStringLiteral("xiamen"))})};
        // A page without board groups (a redesign, another page, an error) gives the app's own index.
        QTest::newRow("wrong page") << kIndex << fetch(QStringLiteral("http://bbs.molan.test/list-free-1.shtml"))
                                    << shippedIndex();
        // The forum sends this page with status 200, so only its content can show that it is no
        // index.
        QTest::newRow("error page") << kIndex << errorPage() << shippedIndex();
        // An empty but not null byte array; the last row passes a null one, so both kinds of
        // nothing are covered.
        QTest::newRow("empty body") << kIndex << QByteArray("") << shippedIndex();
        // truncatedAt keeps three bytes of the marker, so the answer ends in "<di" and no such
        // block is ever opened.
        QTest::newRow("truncated page") << kIndex << truncatedAt(page, QStringLiteral("<div class=\"bbs-block-detail"))
                                        << shippedIndex();
        // The address is null as well, yet the expected links are still absolute: those of the
        // shipped index do not depend on the page.
        QTest::newRow("no page at all") << QString() << QByteArray() << shippedIndex();
    }

    void boardIndex()
    {
        // QFETCH finds the column by the variable's name and needs exactly the type given in
        // addColumns.
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, records);
        QCOMPARE(readAreas<morlanIndexParser>(address, answer), records);
    }

    void boardIndexTellsWhereItsAreasCameFrom()
    {
        // The board screen keeps a stored index when the areas are only the built-in ones.
        const auto page = morlanIndexParser::initWithGBKData(fetch(kIndex));
        QVERIFY(page);
        // The areas are read before the flag is asked, because the flag tells where those areas
        // came from.
        QVERIFY(page->getAllAreas().has_value());
        QVERIFY(!page->areasAreBuiltIn());
        // The error page has content, so it does make a parser; it just holds no board groups.
        const auto redesign = morlanIndexParser::initWithGBKData(errorPage());
        QVERIFY(redesign);
        QVERIFY(redesign->getAllAreas().has_value());
        QVERIFY(redesign->areasAreBuiltIn());
        // The ranking parser has no shipped list to fall back on, so it answers false even without
        // a page.
        QVERIFY(!morlanHotIndexParser().areasAreBuiltIn());
    }

    void boardIndexWithoutResourceList()
    {
        // With neither groups on the page nor "index.plist", the answer is an empty list.
        QTemporaryDir resources;
        // Points the resource lookup at an empty folder, so "index.plist" cannot be found there.
        // It must be set before getAllAreas looks for the list.
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(resources.path()));
        const auto parser = morlanIndexParser::initWithGBKData(errorPage());
        QVERIFY(parser);
        const auto areas = parser->getAllAreas();
        // Unset before the areas are checked: a failing QVERIFY leaves the function at once, and
        // the later tests would then look in a folder already deleted.
        qunsetenv("MOLAN_RESOURCES_DIR");
        // Nothing found is still an answer: the optional is filled and the list in it is empty.
        QVERIFY(areas.has_value());
        QVERIFY(areas->isEmpty());
    }

    void boardRanking_data()
    {
        addColumns();
        // The same root page as in boardIndex_data, read here for its ranking instead of its
        // groups.
        const QByteArray page = fetch(kIndex);
        // The entries are bare boards without a group heading, so the parser must give BBSTopic
        // records; a BBSArea would be digested with a colon after its name.
        QTest::newRow("ranking of the index page")
            << kIndex << page
            << QStringList{board(QStringLiteral("杂谈"), QStringLiteral("free")), board(QStringLiteral("旅游"), QStringLiteral("travel")),
                           board(QStringLiteral("城市生活"), QStringLiteral("city"))};
        // The micro-forum index has no ranking, and unlike the group parser this one puts nothing
        // in its place.
        QTest::newRow("wrong page") << kIndex << fetch(kSelfIndex) << QStringList();
        QTest::newRow("error page") << kIndex << errorPage() << QStringList();
        QTest::newRow("empty body") << kIndex << QByteArray("") << QStringList();
        // The cut falls inside the tag that opens the right column, so no ranking is left to read.
        QTest::newRow("truncated page") << kIndex << truncatedAt(page, QStringLiteral("<div id=\"right")) << QStringList();
    }

    void boardRanking()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, records);
        QCOMPARE(readAreas<morlanHotIndexParser>(address, answer), records);
    }

    void microForums_data()
    {
        addColumns();
        const QByteArray page = fetch(kSelfIndex);
        // The hot block comes first although the page shows a new block before it.
        QTest::newRow("hot block, then the new blocks with a heading")
            << kIndex << page
            << QStringList{group(QStringLiteral("热门微论"), {board(QStringLiteral("跑步俱乐部"), QStringLiteral("1001")),
                                                              board(QStringLiteral("猫奴联盟"), QStringLiteral("1002")),
                                                              board(QStringLiteral("周末徒步"), QStringLiteral("1003"))}),
                           group(QStringLiteral("新开微论"), {board(QStringLiteral("阳台种菜"), QStringLiteral("1105")),
                                                              board(QStringLiteral("胶片相机"), QStringLiteral("1106"))})};
        // The root page is full of board groups, and none of them may be taken for a micro-forum
        // block.
        QTest::newRow("wrong page") << kIndex << fetch(kIndex) << QStringList();
        QTest::newRow("error page") << kIndex << errorPage() << QStringList();
        QTest::newRow("empty body") << kIndex << QByteArray("") << QStringList();
        // The page shows a new block ahead of the hot one, so a cut at the first new block loses
        // the hot block too and nothing remains.
        QTest::newRow("truncated page") << kIndex << truncatedAt(page, QStringLiteral("<div class=\"new_block")) << QStringList();
    }

    void microForums()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, records);
        QCOMPARE(readAreas<morlanSelfIndexParser>(address, answer), records);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
MOLAN_TEST_MAIN(TestBoardIndexParsers)
#include "tst_board_index_parsers.moc"
