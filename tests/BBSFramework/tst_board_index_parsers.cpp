// The board-index parsers over the sample forum's root page (board groups and the board
// ranking) and its micro-forum index, the fallback to the app's own "index.plist", and broken
// answers.
#include "ListParserTesting.h"
#include "MolanTest.h"
#include "morlanHotIndexParser.h"
#include "morlanIndexParser.h"
#include "morlanSelfIndexParser.h"

using namespace ListParserTesting;

namespace {

const QString kIndex = QStringLiteral("http://bbs.molan.test/");
const QString kSelfIndex = QStringLiteral("http://bbs.molan.test/index_self.jsp");

QString board(const QString &name, const QString &id)
{
    return QStringLiteral("%1=http://bbs.molan.test/list-%2-1.shtml").arg(name, id);
}

QString group(const QString &name, const QStringList &boards)
{
    return QStringLiteral("%1: %2").arg(name, boards.join(QStringLiteral(", ")));
}

// The groups of resources/index.plist.
QStringList shippedIndex()
{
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
    if (!parser)
        parser = std::make_shared<P>();
    parser->setMHtmlUrl(address);
    const auto areas = parser->getAllAreas();
    [&] { QVERIFY(areas.has_value()); }();
    [&] { QVERIFY(parser->getTopicSubItem() == std::nullopt && parser->getThreadTypes() == std::nullopt); }();
    return boardDigests(areas);
}

} // namespace

class TestBoardIndexParsers : public QObject {
    Q_OBJECT
private slots:
    void boardIndex_data()
    {
        addColumns();
        const QByteArray page = fetch(kIndex);
        QTest::newRow("groups of the index page, a group without boards too")
            << kIndex << page
            << QStringList{group(QStringLiteral("主版"), {board(QStringLiteral("杂谈"), QStringLiteral("free")),
                                                          board(QStringLiteral("旅游"), QStringLiteral("travel")),
                                                          board(QStringLiteral("美食"), QStringLiteral("food")),
                                                          board(QStringLiteral("数码"), QStringLiteral("digital"))}),
                           group(QStringLiteral("城市"), {board(QStringLiteral("城市生活"), QStringLiteral("city")),
                                                          board(QStringLiteral("地铁"), QStringLiteral("metro"))}),
                           QStringLiteral("站务: ")};
        // A page without board groups (a redesign, another page, an error) gives the app's own index.
        QTest::newRow("wrong page") << kIndex << fetch(QStringLiteral("http://bbs.molan.test/list-free-1.shtml"))
                                    << shippedIndex();
        QTest::newRow("error page") << kIndex << errorPage() << shippedIndex();
        QTest::newRow("empty body") << kIndex << QByteArray("") << shippedIndex();
        QTest::newRow("truncated page") << kIndex << truncatedAt(page, QStringLiteral("<div class=\"bbs-block-detail"))
                                        << shippedIndex();
        QTest::newRow("no page at all") << QString() << QByteArray() << shippedIndex();
    }

    void boardIndex()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, records);
        QCOMPARE(readAreas<morlanIndexParser>(address, answer), records);
    }

    void boardIndexWithoutResourceList()
    {
        // With neither groups on the page nor "index.plist", the answer is an empty list.
        QTemporaryDir resources;
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(resources.path()));
        const auto parser = morlanIndexParser::initWithGBKData(errorPage());
        QVERIFY(parser);
        const auto areas = parser->getAllAreas();
        qunsetenv("MOLAN_RESOURCES_DIR");
        QVERIFY(areas.has_value());
        QVERIFY(areas->isEmpty());
    }

    void boardRanking_data()
    {
        addColumns();
        const QByteArray page = fetch(kIndex);
        QTest::newRow("ranking of the index page")
            << kIndex << page
            << QStringList{board(QStringLiteral("杂谈"), QStringLiteral("free")), board(QStringLiteral("旅游"), QStringLiteral("travel")),
                           board(QStringLiteral("城市生活"), QStringLiteral("city"))};
        QTest::newRow("wrong page") << kIndex << fetch(kSelfIndex) << QStringList();
        QTest::newRow("error page") << kIndex << errorPage() << QStringList();
        QTest::newRow("empty body") << kIndex << QByteArray("") << QStringList();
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
        QTest::newRow("wrong page") << kIndex << fetch(kIndex) << QStringList();
        QTest::newRow("error page") << kIndex << errorPage() << QStringList();
        QTest::newRow("empty body") << kIndex << QByteArray("") << QStringList();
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

MOLAN_TEST_MAIN(TestBoardIndexParsers)
#include "tst_board_index_parsers.moc"
