// The thread-list parsers over the sample forum's list pages (a board with tabs, sticky threads
// and a next page; the hot list page by page; the focus page with each kind of section), the
// older hot layouts and the JSON focus list, and over broken answers.
#include "platform/AppPaths.h"
#include "forum/parsers/BBSParserCenter.h"
#include "ListParserTesting.h"
#include "MolanTest.h"
#include "platform/PropertyList.h"
#include "platform/RunLoopWait.h"
#include "forum/parsers/morlanHotTopicParser.h"
#include "forum/parsers/morlanNewFocusTopicParser.h"
#include "forum/parsers/morlanNewHotParser.h"
#include "forum/parsers/morlanNewStyleHotParser.h"
#include "forum/parsers/morlanTopicFocus.h"
#include "forum/parsers/morlanTopicParser.h"

using namespace ListParserTesting;

namespace {

// These addresses serve twice: fetch() gets the bytes from them, and the parser is told that its
// page came from them. kBoardPage2 is also the next page expected from kBoard, so the two must
// name neighbouring pages of one board.
const QString kBoard = QStringLiteral("http://bbs.molan.test/list-free-1.shtml");
const QString kBoardPage2 = QStringLiteral("http://bbs.molan.test/list-free-2.shtml");
const QString kHot = QStringLiteral("http://bbs.molan.test/hotArticle.jsp");
const QString kFocus = QStringLiteral("http://focus.molan.test/");

QString post(const QString &path)
{
    return QStringLiteral("http://bbs.molan.test/") + path;
}

// Writes a tab as "name=link" so that a failed comparison shows readable text. Nil and an empty
// list both come out as an empty list here, so a caller that must tell them apart has to look at
// the optional itself, as boardList() does.
QStringList tabDigests(const std::optional<QVariantList> &tabs)
{
    QStringList found;
    for (const QVariant &tab : tabs.value_or(QVariantList()))
        found.append(tab.toMap().value(QStringLiteral("name")).toString() + QLatin1Char('=')
                     + tab.toMap().value(QStringLiteral("link")).toString());
    return found;
}

// The broken answers every list parser meets, for a page normally at `address`.
void addBrokenAnswers(const QString &address, const QByteArray &goodAnswer, const QString &cutMarker,
                      const QByteArray &wrongPage)
{
    // The four rows added here expect no threads, no next page and no tabs. `wrongPage` should
    // therefore be a real page of another kind, with links and rows that a loose query could pick
    // up.
    QTest::newRow("wrong page") << address << wrongPage << QStringList() << QString() << QStringList();
    QTest::newRow("error page") << address << errorPage() << QStringList() << QString() << QStringList();
    // QByteArray("") is empty but not null: an answer that arrived without content, as opposed to
    // no answer.
    QTest::newRow("empty body") << address << QByteArray("") << QStringList() << QString() << QStringList();
    // The marker has to stand before the first thread of `goodAnswer`. A cut further down would
    // leave whole rows in the page, and this row expects none.
    QTest::newRow("truncated page") << address << truncatedAt(goodAnswer, cutMarker) << QStringList() << QString()
                                    << QStringList();
}

// Must run before the first newRow, and the order of the columns is the order of the << values in
// the rows. A new column needs a value in the rows of the five tables that call this and in the
// four rows of addBrokenAnswers. focusPage() and tabbedHotPage() fetch only the first three
// columns.
void addColumns()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("tabs");
}

} // namespace

// Qt Test calls a slot named X_data first to fill the table, then X once for each row of it. The
// tables here share their columns and their broken answers; the JSON tests have tables of their
// own, because those answers have neither tabs nor a next page.
class TestThreadListParsers : public QObject {
    Q_OBJECT
private slots:
    // Expected threads are digests: fields joined by " | ", with title, address, author and date
    // first. The fifth field holds the board name in the hot lists and is "(none)" here. The order
    // of the rows counts too, as whole lists are compared.
    void boardList_data()
    {
        addColumns();
        // Kept in a variable because the truncated answer at the end is cut from the same bytes
        // that the first row proves readable.
        const QByteArray page1 = fetch(kBoard);
        QTest::newRow("first page: sticky threads first, tabs without people and members")
            << kBoard << page1
            << QStringList{
                   QStringLiteral("【版规】杂谈版发帖须知 | %1 | 杂谈版主 | 2026-12-01 09:00 | (none) | 12 | 98765")
                       .arg(post(QStringLiteral("post-free-4512001-1.shtml"))),
                   QStringLiteral("年终征文：写写你的二〇二六 | %1 | 杂谈版主 | 2026-12-12 08:41 | (none) | 356 | 43210")
                       .arg(post(QStringLiteral("post-free-4512002-1.shtml"))),
                   QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | %1 | 北窗听雪 | 12-12 11:20 | (none) | 47 | 1532")
                       .arg(post(QStringLiteral("post-free-4512378-1.shtml"))),
                   QStringLiteral("有没有人和我一样，下雨天只想听老歌 | %1 | 小满 | 12-12 10:58 | (none) | 23 | 806")
                       .arg(post(QStringLiteral("post-free-4512377-1.shtml"))),
                   QStringLiteral("第一次自己修好了自行车 | %1 | 老街修车铺 | 12-12 10:31 | (none) | 0 | 2410")
                       .arg(post(QStringLiteral("post-free-4512370-1.shtml"))),
                   QStringLiteral("求推荐适合冬天读的书 | %1 | 书虫阿九 | 12-12 09:47 | (none) | 15 | 377")
                       .arg(post(QStringLiteral("post-free-4512366-1.shtml")))}
            << kBoardPage2
            << QStringList{QStringLiteral("全部=http://bbs.molan.test/list-free-1.shtml"),
                           QStringLiteral("原创=http://bbs.molan.test/list-free-1.shtml?sub=original"),
                           QStringLiteral("图片=http://bbs.molan.test/list-free-1.shtml?sub=photo")};
        // The tabs expected here are two, not the three of the first page, so they have to be read
        // from the page at hand and not carried over. The empty next page is what ends the list
        // for the reader.
        QTest::newRow("last page: no next page")
            << kBoardPage2 << fetch(kBoardPage2)
            << QStringList{QStringLiteral("老家的柿子树今年结得特别多 | %1 | 南山 | 12-11 22:05 | (none) | 9 | 640")
                               .arg(post(QStringLiteral("post-free-4512300-1.shtml"))),
                           QStringLiteral("晒晒我的早餐 | %1 | 早起的鸟 | 12-11 21:40 | (none) | 4 | 211")
                               .arg(post(QStringLiteral("post-free-4512296-1.shtml")))}
            << QString()
            << QStringList{QStringLiteral("全部=http://bbs.molan.test/list-free-1.shtml"),
                           QStringLiteral("原创=http://bbs.molan.test/list-free-1.shtml?sub=original")};
        // Rows that leave the forum's thread pages are no rule rows; the table still lists them.
        QTest::newRow("rows outside the forum's threads come from the table")
            << QStringLiteral("http://bbs.molan.test/list-notice-1.shtml") << gbkFixture(QStringLiteral("board-elsewhere.html"))
            << QStringList{QStringLiteral("社区年度盘点上线 | http://www.molan.test/notice/2026/1201.shtml | 站务 | 12-01 09:00 | (none) | 0 | 5000"),
                           QStringLiteral("社区规则（2026版） | http://bbs.molan.test/notice-rules.html | 站务 | 11-20 10:00 | (none) | 3 | 12000")}
            << QString() << QStringList();
        // Cut in the middle of a character of the board's description, before the tabs and the table.
        addBrokenAnswers(kBoard, page1, QStringLiteral("聊天"), fetch(QStringLiteral("http://bbs.molan.test/")));
    }

    // Runs for the good pages and for the broken ones alike: wherever a parser comes back, its
    // threads, next page and tabs are compared with the row, and for a broken answer these are
    // empty.
    void boardList()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        QFETCH(QStringList, tabs);
        const auto parser = parserOfRow<morlanTopicParser>(address, answer, rows);
        if (!parser)
            return;
        QCOMPARE(digests(parser->getAllItems()), rows);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        const auto subItems = parser->getTopicSubItem();
        // tabDigests() turns nil into an empty list, so this comparison alone would pass for
        // either. The has_value() check below makes the difference.
        QCOMPARE(tabDigests(subItems), tabs);
        // No tabs is nil, never an empty list.
        QCOMPARE(subItems.has_value(), !tabs.isEmpty());
        QVERIFY(parser->getAllPicItems() == std::nullopt);
    }

    // The next address of a hot page is counted from its own: no "pn" stands for page 1 and gives
    // "?pn=2", "?pn=2" gives "?pn=3". The count goes on as long as the page holds threads. The
    // rows cover that, its end at a page without threads, and the largest numbers.
    void hotList_data()
    {
        addColumns();
        const QByteArray page1 = fetch(kHot);
        // The third thread names no board and is expected under 未知版块. On the second page a thread
        // with nothing between its brackets gets the same label, so both cases share one fallback.
        QTest::newRow("first page: board names in brackets")
            << kHot << page1
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | %1 | 北窗听雪 | 2026-12-12 11:20 | 杂谈 | - | 0")
                               .arg(post(QStringLiteral("post-free-4512378-1.shtml"))),
                           QStringLiteral("在雪后的古城墙上走了一圈 | %1 | 行者无疆 | 2026-12-12 10:02 | 旅游 | - | 0")
                               .arg(post(QStringLiteral("post-travel-4511020-1.shtml"))),
                           QStringLiteral("没有写版块的热帖 | %1 | 匿名的猫 | 2026-12-12 09:15 | 未知版块 | - | 0")
                               .arg(post(QStringLiteral("post-free-4510999-1.shtml")))}
            << kHot + QStringLiteral("?pn=2") << QStringList();
        // The second title is expected with its leading blank. A parser that trims titles would
        // fail on this row.
        QTest::newRow("second page")
            << kHot + QStringLiteral("?pn=2") << fetch(kHot + QStringLiteral("?pn=2"))
            << QStringList{QStringLiteral("外婆的腊肉，今年第一批 | %1 | 灶台边 | 2026-12-11 20:30 | 美食 | - | 0")
                               .arg(post(QStringLiteral("post-food-4509876-1.shtml"))),
                           QStringLiteral(" 旧手机改成了家里的监控 | %1 | 拆机狂人 | 2026-12-11 18:12 | 数码 | - | 0")
                               .arg(post(QStringLiteral("post-digital-4509001-1.shtml"))),
                           QStringLiteral("方括号里没有版块名 | %1 | 小满 | 2026-12-11 17:45 | 未知版块 | - | 0")
                               .arg(post(QStringLiteral("post-free-4508888-1.shtml")))}
            << kHot + QStringLiteral("?pn=3") << QStringList();
        // "?pn=4" is expected as the next page although it turns out to hold no threads. That
        // shows only when it is fetched, and the row after this one then expects neither threads
        // nor a next page.
        QTest::newRow("third page")
            << kHot + QStringLiteral("?pn=3") << fetch(kHot + QStringLiteral("?pn=3"))
            << QStringList{QStringLiteral("地铁新线试运行体验 | %1 | 通勤人 | 2026-12-10 08:05 | 城市 | - | 0")
                               .arg(post(QStringLiteral("post-city-4507777-1.shtml"))),
                           QStringLiteral("今年最后一场雪 | %1 | 北窗听雪 | 2026-12-10 07:30 | 杂谈 | - | 0")
                               .arg(post(QStringLiteral("post-free-4507700-1.shtml")))}
            << kHot + QStringLiteral("?pn=4") << QStringList();
        QTest::newRow("a page without threads ends the list")
            << kHot + QStringLiteral("?pn=4") << fetch(kHot + QStringLiteral("?pn=4")) << QStringList() << QString()
            << QStringList();
        // What follows the first </table> is cut away and the closing tags are put back, so no
        // paging markup behind the table can supply the answer. The 7 in the address plus 1 gives
        // "?pn=8".
        QTest::newRow("the next page counts on from the address")
            << kHot + QStringLiteral("?pn=7") << page1.left(page1.indexOf("</table>")) + "</table></div></body></html>"
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | %1 | 北窗听雪 | 2026-12-12 11:20 | 杂谈 | - | 0")
                               .arg(post(QStringLiteral("post-free-4512378-1.shtml"))),
                           QStringLiteral("在雪后的古城墙上走了一圈 | %1 | 行者无疆 | 2026-12-12 10:02 | 旅游 | - | 0")
                               .arg(post(QStringLiteral("post-travel-4511020-1.shtml"))),
                           QStringLiteral("没有写版块的热帖 | %1 | 匿名的猫 | 2026-12-12 09:15 | 未知版块 | - | 0")
                               .arg(post(QStringLiteral("post-free-4510999-1.shtml")))}
            << kHot + QStringLiteral("?pn=8") << QStringList();
        // Shared by the two rows below, which serve the first page's bytes under addresses with
        // huge page numbers. The threads must still be read; only the next page falls away.
        const QStringList page1Rows{
            QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | %1 | 北窗听雪 | 2026-12-12 11:20 | 杂谈 | - | 0")
                .arg(post(QStringLiteral("post-free-4512378-1.shtml"))),
            QStringLiteral("在雪后的古城墙上走了一圈 | %1 | 行者无疆 | 2026-12-12 10:02 | 旅游 | - | 0")
                .arg(post(QStringLiteral("post-travel-4511020-1.shtml"))),
            QStringLiteral("没有写版块的热帖 | %1 | 匿名的猫 | 2026-12-12 09:15 | 未知版块 | - | 0")
                .arg(post(QStringLiteral("post-free-4510999-1.shtml")))};
        // 9223372036854775807 is the largest signed 64-bit number. Adding 1 would overflow, so no
        // next page is expected in place of a negative one.
        QTest::newRow("the last page a number can name has no next page")
            << kHot + QStringLiteral("?pn=9223372036854775807") << page1 << page1Rows << QString() << QStringList();
        // 18446744073709551617 is 2^64 + 1. A reader that let the number wrap around would see
        // page 1 and answer "?pn=2"; expected is no next page.
        QTest::newRow("a page number past 64 bits has no next page")
            << kHot + QStringLiteral("?pn=18446744073709551617") << page1 << page1Rows << QString() << QStringList();
        // The second thread's board is expected as empty text between the bars, not as 未知版块, so
        // the fallback label of the ordinary rows does not apply to it. The next page is counted
        // here too, from 5 to 6.
        QTest::newRow("threads off the forum come from the table")
            << kHot + QStringLiteral("?pn=5") << gbkFixture(QStringLiteral("hot-elsewhere.html"))
            << QStringList{QStringLiteral("冬天的一百种吃法 | http://www.molan.test/special/winter.shtml | 编辑部 | 2026-12-12 | 专题 | - | 0"),
                           QStringLiteral("没有名字的专题 | http://www.molan.test/special/empty.shtml | 编辑部 | 2026-12-11 |  | - | 0")}
            << kHot + QStringLiteral("?pn=6") << QStringList();
        // The cut comes before the first table, so nothing of the list is left. The focus page
        // serves as the wrong page because it has thread links of its own.
        addBrokenAnswers(kHot, page1, QStringLiteral("<table"), fetch(kFocus));
    }

    // Checks the hand-written rows at the top of the list, the plausible size of the rest, and
    // that asking the parser does not change its answers.
    void hotList()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        const auto parser = parserOfRow<morlanNewStyleHotParser>(address, answer, rows);
        if (!parser)
            return;
        // The forum's hot pages carry 30 to 50 rows: the hand-written ones above come first.
        const QStringList found = digests(parser->getAllItems());
        // mid(0, n) compares only as many threads as the row names. The others on a served page
        // are not spelled out and are held only to the count below.
        QCOMPARE(found.mid(0, rows.size()), rows);
        // Passes when the list is just the expected rows, as with a cut page, or when it has 30 to
        // 50 threads. A page with three expected rows and twelve found would fail, and the message
        // shows the twelve.
        QVERIFY2(found.size() == rows.size() || (found.size() >= 30 && found.size() <= 50), qPrintable(QString::number(found.size())));
        // Asked twice because the address is counted: a parser that moved its page number on at
        // each call would answer "?pn=2" first and "?pn=3" next.
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        // Asked again, the answers stay the same.
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(digests(parser->getAllItems()), found);
        QVERIFY(parser->getTopicSubItem() == std::nullopt);
    }

    void focusPage_data()
    {
        addColumns();
        const QByteArray page = fetch(kFocus);
        // The focus page gives no author, date or counts, so only title, address and section label
        // vary. arg() with three strings fills the places in one pass, so a "%2" inside a title
        // would stay as it is.
        const auto row = [](const QString &title, const QString &path, const QString &label) {
            return QStringLiteral("%1 | %2 | (none) | (none) | %3 | - | 0").arg(title, post(path), label);
        };
        // The label tells which section a thread was read from. "(none)" and an empty string are
        // different results here: the tab without a title expects the first, the last two threads
        // the second.
        QTest::newRow("every kind of section")
            << kFocus << page
            << QStringList{
                   row(QStringLiteral("在雪后的古城墙上走了一圈"), QStringLiteral("post-travel-4511020-1.shtml"), QStringLiteral("发现")),
                   row(QStringLiteral("外婆的腊肉，今年第一批"), QStringLiteral("post-food-4509876-1.shtml"), QStringLiteral("发现")),
                   row(QStringLiteral("地铁新线试运行体验"), QStringLiteral("post-city-4507777-1.shtml"), QStringLiteral("城市")),
                   row(QStringLiteral("老城区的早市又开了"), QStringLiteral("post-city-4507701-1.shtml"), QStringLiteral("城市")),
                   row(QStringLiteral("一个人的川西小环线"), QStringLiteral("post-travel-4506001-1.shtml"), QStringLiteral("旅游")),
                   row(QStringLiteral("第三个标签页没有标题"), QStringLiteral("post-travel-4505002-1.shtml"), QStringLiteral("(none)")),
                   row(QStringLiteral("年终征文：写写你的二〇二六"), QStringLiteral("post-free-4512002-1.shtml"), QStringLiteral("热门话题")),
                   row(QStringLiteral("旧手机改成了家里的监控"), QStringLiteral("post-digital-4509001-1.shtml"), QStringLiteral("热门话题")),
                   row(QStringLiteral("今年最后一场雪"), QStringLiteral("post-free-4507700-1.shtml"), QStringLiteral("热门话题")),
                   row(QStringLiteral("冬至那天，楼下的饺子馆排起了长队"), QStringLiteral("post-free-4512378-1.shtml"), QStringLiteral("(none)")),
                   row(QStringLiteral("下雨天只想听老歌"), QStringLiteral("post-free-4512377-1.shtml"), QString()),
                   row(QStringLiteral("求推荐适合冬天读的书"), QStringLiteral("post-free-4512366-1.shtml"), QString())}
            << QString() << QStringList();
        // The marker stops before the closing quote of the class attribute, so it also finds an
        // element with more text after "tui-wrap" in its class.
        addBrokenAnswers(kFocus, page, QStringLiteral("<div class=\"tui-wrap"), fetch(kHot));
    }

    // The focus page has no paging, so the parser gives no link record at all, on broken answers
    // as well. The next page and tab columns of the table are not fetched for that reason.
    void focusPage()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        const auto parser = parserOfRow<morlanNewFocusTopicParser>(address, answer, rows);
        if (!parser)
            return;
        QCOMPARE(digests(parser->getAllItems()), rows);
        QVERIFY(parser->getLinkInfo() == nullptr);
    }

    void focusBlockById()
    {
        // Four links to try the filter: a title of three characters stays, one of two goes, a
        // thread path on another host goes, and a relative link in a nested block stays. Two
        // threads are left.
        const QString page = QStringLiteral(
            "<html><body><div id='news'><p><a href='http://bbs.molan.test/post-free-1-1.shtml'>三个字</a></p>"
            "<p><a href='http://bbs.molan.test/post-free-2-1.shtml'>两字</a></p>"
            "<p><a href='http://www.molan.test/post-free-3-1.shtml'>站外的帖子</a></p>"
            "<div><p><a href='/post-free-4-1.shtml'>相对地址的帖子</a></p></div></div></body></html>");
        const auto parser = morlanNewFocusTopicParser::initWithHTMLString(page);
        QVERIFY(parser);
        parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/focus.html"));
        // The label handed in comes back as the fifth field of the threads found; the markup does
        // not contain it.
        QList<std::shared_ptr<BBSItem>> rows = parser->getList(parser->body(), QStringLiteral("news"), QStringLiteral("新闻"));
        QCOMPARE(digests(rows),
                 (QStringList{QStringLiteral("三个字 | http://bbs.molan.test/post-free-1-1.shtml | (none) | (none) | 新闻 | - | 0"),
                              QStringLiteral("相对地址的帖子 | http://bbs.molan.test/post-free-4-1.shtml | (none) | (none) | 新闻 | - | 0")}));
        // An id that would change the query finds nothing.
        QVERIFY(parser->getList(parser->body(), QStringLiteral("news'] | //*[@id='x"), QString()).isEmpty());
    }

    void olderHotPage_data()
    {
        addColumns();
        const QByteArray page = gbkFixture(QStringLiteral("hot-old-layout.html"));
        const QString address = QStringLiteral("http://bbs.molan.test/hot_more.jsp");
        // Unlike in the newer layouts, the thread address and the next page are expected relative,
        // with their leading slash. Whoever follows them needs the page's address, which the
        // threads carry as their parent address.
        QTest::newRow("box with rows and paging")
            << address << page
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | /post-free-4512378-1.shtml | 北窗听雪 | 12-12 11:20 | 杂谈 | - | 0")}
            << QStringLiteral("/hot_more.jsp?page=2") << QStringList();
        addBrokenAnswers(address, page, QStringLiteral("<div class=\"listbox"), fetch(kHot));
    }

    void olderHotPage()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        const auto parser = parserOfRow<morlanHotTopicParser>(address, answer, rows);
        if (!parser)
            return;
        const auto items = parser->getAllItems();
        QCOMPARE(digests(items), rows);
        // On a nil list the loop runs over an empty one, so the broken answers pass through here
        // without a special case.
        for (const auto &item : items.value_or(QList<std::shared_ptr<BBSItem>>()))
            QCOMPARE(item->parentUrlString(), address);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
    }

    void tabbedHotPage_data()
    {
        addColumns();
        const QByteArray page = gbkFixture(QStringLiteral("hot-tabs.html"));
        const QString address = QStringLiteral("http://bbs.molan.test/hot_tabs.jsp");
        // One thread per tab, and the board field tells them apart: 主版, 副版 and 城市. The times are
        // expected as hour and minute only.
        QTest::newRow("three tabs")
            << address << page
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | %1 | 北窗听雪 | 11:20 | 主版 | - | 0")
                               .arg(post(QStringLiteral("post-free-4512378-1.shtml"))),
                           QStringLiteral("阳台上的第一颗番茄 | %1 | 种菜的人 | 09:05 | 副版 | - | 0")
                               .arg(post(QStringLiteral("post-1105-4500001-1.shtml"))),
                           QStringLiteral("地铁新线试运行体验 | %1 | 通勤人 | 08:05 | 城市 | - | 0")
                               .arg(post(QStringLiteral("post-city-4507777-1.shtml")))}
            << QString() << QStringList();
        addBrokenAnswers(address, page, QStringLiteral("<div id=\"hot-tab1"), fetch(kHot));
    }

    void tabbedHotPage()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        const auto parser = parserOfRow<morlanNewHotParser>(address, answer, rows);
        if (!parser)
            return;
        QCOMPARE(digests(parser->getAllItems()), rows);
        QVERIFY(parser->getLinkInfo() == nullptr);
        // A node that holds nothing gives nil, not an empty list, even when a label is passed
        // along.
        QVERIFY(parser->getHotItems(HTMLNode(), QStringLiteral("主版")) == std::nullopt);
    }

    void builtInQueriesWithoutRules()
    {
        // A rule file without list rules: the built-in queries read the forum's layout alone and
        // find what the shipped rules find. The shared store holds the shipped rules already.
        QVERIFY(BBSParserCenter::shareInstance()->currentVersion() < 999);
        // Comes after the shared store has been asked for its version: from here on, a store that
        // is created reads the file written below.
        const QString working = AppPaths::documentsFile(QStringLiteral("config/shell.plist"));
        QDir().mkpath(QFileInfo(working).absolutePath());
        // Clears what an earlier run may have left, so the test begins from a known state.
        QFile::remove(working);
        // "topic" and "content" are there but empty, so the store finds no list rules under them
        // and the parsers have to use their own queries. 999 is above the shared store's version,
        // which was checked to be lower.
        QVERIFY(PropertyList::writeFile(working, QVariantMap{{QStringLiteral("version"), 999},
                                                             {QStringLiteral("topic"), QVariantMap()},
                                                             {QStringLiteral("content"), QVariantMap()}}));
        BBSParserCenter withoutRules;
        // Proves that the store took the written file. Had it kept the shipped rules, both parsers
        // below would use the same rules and the comparison would show nothing.
        QCOMPARE(withoutRules.currentVersion(), qint64(999));

        const QByteArray board = fetch(kBoard);
        const auto ruled = morlanTopicParser::initWithGBKData(board);
        const auto builtIn = morlanTopicParser::initWithGBKData(board);
        QVERIFY(ruled && builtIn);
        ruled->setMHtmlUrl(kBoard);
        builtIn->setMHtmlUrl(kBoard);
        // Only this parser gets the store without rules; the other keeps its default. Bytes and
        // address are the same for both, so a difference can come only from the rules.
        builtIn->setParserCenter(&withoutRules);
        // The six threads of the first boardList row. Without this count, two parsers that both
        // found nothing would pass as equal.
        QCOMPARE(digests(builtIn->getAllItems()).size(), 6);
        QCOMPARE(digests(builtIn->getAllItems()), digests(ruled->getAllItems()));
        // The people and member tabs are left out by name.
        QCOMPARE(tabDigests(builtIn->getTopicSubItem()), tabDigests(ruled->getTopicSubItem()));
        QCOMPARE(nextPage(builtIn->getLinkInfo()), kBoardPage2);

        const QByteArray hot = fetch(kHot);
        const auto hotRuled = morlanNewStyleHotParser::initWithGBKData(hot);
        const auto hotBuiltIn = morlanNewStyleHotParser::initWithGBKData(hot);
        QVERIFY(hotRuled && hotBuiltIn);
        hotRuled->setMHtmlUrl(kHot);
        hotBuiltIn->setMHtmlUrl(kHot);
        hotBuiltIn->setParserCenter(&withoutRules);
        // The same guard for the hot page: at least 30 threads, so the equality below cannot come
        // from two empty lists.
        QVERIFY(digests(hotBuiltIn->getAllItems()).size() >= 30);
        QCOMPARE(digests(hotBuiltIn->getAllItems()), digests(hotRuled->getAllItems()));
        QCOMPARE(nextPage(hotBuiltIn->getLinkInfo()), kHot + QStringLiteral("?pn=2"));

        // Gives the local store up to 15 seconds to finish an update of its own before the file
        // goes and the store is destroyed at the end of the test.
        QVERIFY(RunLoopWait::waitUntil([&] { return !withoutRules.isUpdating(); }, 15000));
        QFile::remove(working);
    }

    void jsonFocusList_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        // True where no list is expected. jsonFocusList() accepts two forms of that: no parser at
        // all, or a parser whose list is nil.
        QTest::addColumn<bool>("nil");
        const QString root = QStringLiteral("http://focus.molan.test/");
        // The board decides host and path: "free" leads to publicforum, "digital" to techforum and
        // "city" to the city host. Behind that the pattern is board, 1, thread number.
        QTest::newRow("entries placed by the board table")
            << utf8Fixture(QStringLiteral("focus-list.json"))
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | http://www.molan.test/publicforum/content/free/1/4512378.shtml | 北窗听雪 | (none) | (none) | - | 0"),
                           QStringLiteral("旧手机改成了家里的监控 | http://www.molan.test/techforum/content/digital/1/4509001.shtml | (none) | (none) | (none) | - | 0"),
                           QStringLiteral("地铁新线试运行体验 | http://city.molan.test/morlancity/Content/city/1/4507777.shtml | (none) | (none) | (none) | - | 0")}
            << false;
        QTest::newRow("an empty list") << QByteArray(R"({"list":[]})") << QStringList() << true;
        QTest::newRow("a list for an answer") << QByteArray(R"([{"categoryId":"free"}])") << QStringList() << true;
        QTest::newRow("a null list") << QByteArray(R"({"list":null})") << QStringList() << true;
        QTest::newRow("wrong page") << fetch(kFocus) << QStringList() << true;
        QTest::newRow("error page") << errorPage() << QStringList() << true;
        QTest::newRow("empty body") << QByteArray("") << QStringList() << true;
        // The first 120 bytes break off inside the JSON text. The threads before the cut are not
        // wanted either: an incomplete document counts as none.
        QTest::newRow("truncated answer") << utf8Fixture(QStringLiteral("focus-list.json")).left(120) << QStringList()
                                          << true;
    }

    void jsonFocusList()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(bool, nil);
        const auto parser = morlanTopicFocus::initWithGBKData(answer);
        // Not getting a parser is right only for answers that expect nil. For the good list it
        // fails here.
        if (!parser) {
            QVERIFY(nil);
            return;
        }
        const auto items = parser->getAllItems();
        // Checked apart from the digests, because an empty list and nil would both match the empty
        // `rows` of a broken answer.
        QCOMPARE(items == std::nullopt, nil);
        QCOMPARE(digests(items), rows);
        for (const auto &item : items.value_or(QList<std::shared_ptr<BBSItem>>()))
            QCOMPARE(item->parentUrlString(), QStringLiteral("http://focus.molan.test/"));
        QVERIFY(parser->getLinkInfo() == nullptr);
        QVERIFY(parser->getAllPicItems() == std::nullopt);
    }

    void jsonFocusAddresses_data()
    {
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("address");
        // The pieces of an address: board "free" and note "12" become
        // ".../publicforum/content/free/1/12.shtml". The board is used twice, once to choose the
        // host and section and once in the path.
        QTest::newRow("public board") << QStringLiteral("free") << QStringLiteral("12") << QStringLiteral("http://www.molan.test/publicforum/content/free/1/12.shtml");
        QTest::newRow("technical board") << QStringLiteral("tech") << QStringLiteral("3") << QStringLiteral("http://www.molan.test/techforum/content/tech/1/3.shtml");
        QTest::newRow("city board") << QStringLiteral("metro") << QStringLiteral("5") << QStringLiteral("http://city.molan.test/morlancity/Content/metro/1/5.shtml");
        // A board that the table does not know gives an empty address, not a guess at one. The
        // missing board in the next row ends the same way.
        QTest::newRow("board not in the table") << QStringLiteral("nowhere") << QStringLiteral("5") << QString();
        QTest::newRow("no board") << QString() << QStringLiteral("5") << QString();
    }

    void jsonFocusAddresses()
    {
        QFETCH(QString, board);
        QFETCH(QString, note);
        QFETCH(QString, address);
        // An empty JSON object is enough to get a parser. As it names no boards, the table used by
        // comURLFrom() cannot come from the answer.
        const auto parser = morlanTopicFocus::initWithHTMLString(QStringLiteral("{}"));
        QVERIFY(parser);
        QCOMPARE(parser->comURLFrom(board, note), address);
    }
};

// Q_OBJECT stands in a .cpp file here, so the moc output has to be included after the class;
// without the line below the test would not link.
MOLAN_TEST_MAIN(TestThreadListParsers)
#include "tst_thread_list_parsers.moc"
