// The user-centre parsers over the sample forum's answers at the addresses of the user page's
// channels: a user's threads and replies (JSON, page by page), the collection (page and JSON
// format), the user and system messages of the main site's message API, and a picture upload's
// answer; each also over broken answers.
#include "ListParserTesting.h"
#include "MolanTest.h"
#include "forum/Model/BBSMsgItem.h"
#include "forum/parsers/morlaMsgBBSTopicParser.h"
#include "forum/Model/morlanBBSAuthor.h"
#include "forum/parsers/morlanPostThreadParser.h"
#include "forum/parsers/morlanSysMsgTopicParser.h"
#include "forum/parsers/morlanUserCenterTopicParser.h"
#include "forum/parsers/morlanUserCollectTopicParser.h"

using namespace ListParserTesting;

namespace {

// The logged-in user 北窗听雪 (2048) as the user page knows them.
std::shared_ptr<morlanBBSAuthor> ownAccount()
{
    // The id and name match the sample forum's messages: every row that the message tests expect
    // begins with 北窗听雪(2048).
    auto author = std::make_shared<morlanBBSAuthor>();
    author->setAuthor_id(QStringLiteral("2048"));
    author->setAuthor_name(QStringLiteral("北窗听雪"));
    author->setAuthor_login(true);
    return author;
}

// Adds the item's mHeadDes as an eighth field to the shared digest, so an expected row ends in a
// board such as 杂谈 or, for the collection, in a name such as 书虫阿九. collectionPage compares with
// the plain digests instead, and its rows stop one field earlier.
QStringList threadDigests(const std::optional<QList<std::shared_ptr<BBSItem>>> &items)
{
    QStringList found;
    // An answer without a list counts as an empty one, so the rows for broken answers can simply
    // expect QStringList(). A test built on this can't tell "no list" from "a list of nothing".
    for (const auto &item : items.value_or(QList<std::shared_ptr<BBSItem>>()))
        found.append(digest(*item) + QStringLiteral(" | ") + text(item->mHeadDes()));
    return found;
}

// "author(id) <- other(id): content | date | type".
QStringList messageDigests(const std::optional<QList<std::shared_ptr<BBSItem>>> &items)
{
    QStringList found;
    for (const auto &item : items.value_or(QList<std::shared_ptr<BBSItem>>())) {
        const auto message = std::dynamic_pointer_cast<BBSMsgItem>(item);
        // An item of another class leaves a marker in the list instead of being dropped: the
        // comparison then fails and shows where it stood, and the null pointer is never read.
        if (!message) {
            found.append(QStringLiteral("(not a message)"));
            continue;
        }
        // The six texts go in through one arg call, which fills %1 to %6 in a single pass, so a
        // percent sign and digit inside one text isn't taken as a place for the next. The type
        // then fills the %7 that is left: 1 in the user rows, 0 in the system rows.
        found.append(QStringLiteral("%1(%2) <- %3(%4): %5 | %6 | %7")
                         .arg(text(message->author()), text(message->authorid()), text(message->otherAuthor()),
                              text(message->othreAuthorid()), text(message->content()), text(message->postDateString()))
                         .arg(message->type()));
    }
    return found;
}

// Builds both the addresses to fetch and the next addresses to expect. These are compared as whole
// strings, so the order of the parameters counts: kUserMethod, 3 and 2 give an address ending in
// method=messagenew.selectunreadmessage&params.pageSize=3&params.pageNo=2.
QString messages(const QString &method, int size, int page)
{
    return QStringLiteral("http://www.molan.test/api/msg?method=%1&params.pageSize=%2&params.pageNo=%3")
        .arg(method)
        .arg(size)
        .arg(page);
}

// JSON written with single quotes, which the answers never hold, for readable literals.
QByteArray json(const char *text)
{
    // Every single quote is turned, also one inside a value, so a literal with an apostrophe in
    // its text would become broken JSON. For example {'data':[1,2]} becomes the same text with
    // double quotes around data.
    return QByteArray(text).replace('\'', '"');
}

// Both names are checked against the author record: the _data functions compare messages() for
// page 1 of 20 with getMessageRequest(1) for the user channel and getMessageRequest(0) for the
// system one.
const QString kUserMethod = QStringLiteral("messagenew.selectunreadmessage");
const QString kSystemMethod = QStringLiteral("messagesys.selectmessage");

} // namespace

// Qt Test pairs a slot with the function of the same name plus _data: that function runs first and
// fills the table, then the slot runs once for each row. Most _data functions fetch a good answer
// once and derive the damaged ones from it, so the broken rows differ from the good row only in
// the damage.
class TestUserCentreParsers : public QObject {
    Q_OBJECT
private slots:
    void userThreads_data()
    {
        // The values of each row below must follow the order and the exact types of these columns.
        // That is why the group is written qint64(0): a plain 0 is an int and doesn't fit the
        // column.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<qint64>("group");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("next");

        const auto author = ownAccount();
        const QString articles = author->getThreadRequest(1);
        const QString replies = author->getThreadRequest(4);
        // Channel numbers are bare integers, so this makes sure that 1 still means the user's
        // threads and 4 the replies. If it fails, the function returns here and adds no rows.
        QVERIFY(articles.contains(QStringLiteral("getUserArticleList")) && replies.contains(QStringLiteral("getUserReplyList")));
        const QByteArray firstPage = fetch(articles);
        // The article address already has a query, so the page is added with an ampersand; the
        // collection page further down has none and takes a question mark.
        const QString second = articles + QStringLiteral("&page=2");
        QTest::newRow("threads, first page: HTML titles read as text, a null title skipped")
            << articles << firstPage << qint64(0) << QString()
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | http://bbs.molan.test/post-free-4512378-1.shtml | (none) | "
                                          "2026-12-12 11:20 | (none) | - | 0 | 杂谈"),
                           QStringLiteral("今年最后一场雪 & 一壶茶 | http://bbs.molan.test/post-free-4507700-1.shtml | (none) | "
                                          "2026-12-10 07:30 | (none) | - | 0 | 杂谈")}
            << second;
        QTest::newRow("threads, last page: a null next page is no next page")
            << second << fetch(second) << qint64(0) << QString()
            << QStringList{QStringLiteral("雪后的古城墙 | http://bbs.molan.test/post-travel-4500200-1.shtml | (none) | "
                                          "2026-11-20 16:00 | (none) | - | 0 | 旅游")}
            << QString();
        // The same two threads as in the first row, but read with group 1. There they are dated
        // 11:20 and 07:30, here 11:40 and 09:00, so taking the thread's date for the reply's would
        // show.
        QTest::newRow("replies in GBK, dated by their reply")
            << replies << fetch(replies) << qint64(1) << QString()
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | http://bbs.molan.test/post-free-4512378-1.shtml | (none) | "
                                          "2026-12-12 11:40 | (none) | - | 0 | 杂谈"),
                           QStringLiteral("今年最后一场雪 & 一壶茶 | http://bbs.molan.test/post-free-4507700-1.shtml | (none) | "
                                          "2026-12-10 09:00 | (none) | - | 0 | 杂谈")}
            << replies + QStringLiteral("&page=2");
        // The answer and the page address are those of the first row; only the base differs. The
        // next page must then be built on the base, giving method=x&page=2, and not on the address
        // the answer came from.
        QTest::newRow("a base address given by the caller")
            << articles << firstPage << qint64(0) << QStringLiteral("http://bbs.molan.test/api?method=x")
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | http://bbs.molan.test/post-free-4512378-1.shtml | (none) | "
                                          "2026-12-12 11:20 | (none) | - | 0 | 杂谈"),
                           QStringLiteral("今年最后一场雪 & 一壶茶 | http://bbs.molan.test/post-free-4507700-1.shtml | (none) | "
                                          "2026-12-10 07:30 | (none) | - | 0 | 杂谈")}
            << QStringLiteral("http://bbs.molan.test/api?method=x&page=2");
        // The answer itself does name a next page, as the first row shows, but there is no address
        // to put its number on. The rows must still be read in full.
        QTest::newRow("no page address and no base: no next page, never \"(null)\"")
            << QString() << firstPage << qint64(0) << QString()
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | http://bbs.molan.test/post-free-4512378-1.shtml | (none) | "
                                          "2026-12-12 11:20 | (none) | - | 0 | 杂谈"),
                           QStringLiteral("今年最后一场雪 & 一壶茶 | http://bbs.molan.test/post-free-4507700-1.shtml | (none) | "
                                          "2026-12-10 07:30 | (none) | - | 0 | 杂谈")}
            << QString();
        // Well-formed JSON whose data is a list where an object is expected, so this tests the
        // check of the shape and not the JSON reader.
        QTest::newRow("an answer of another shape") << articles << json("{'data':[1,2]}") << qint64(0) << QString()
                                                    << QStringList() << QString();
        QTest::newRow("wrong page") << articles << fetch(QStringLiteral("http://bbs.molan.test/")) << qint64(0) << QString()
                                    << QStringList() << QString();
        QTest::newRow("error page") << articles << errorPage() << qint64(0) << QString() << QStringList() << QString();
        QTest::newRow("empty body") << articles << QByteArray("") << qint64(0) << QString() << QStringList() << QString();
        // Half of the bytes is JSON that never closes. No rows are expected, not even the entries
        // that stood complete before the cut.
        QTest::newRow("truncated answer") << articles << firstPage.left(firstPage.size() / 2) << qint64(0) << QString()
                                          << QStringList() << QString();
    }

    void userThreads()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(qint64, group);
        QFETCH(QString, baseUrl);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        const auto parser = morlanUserCenterTopicParser::initWithGBKJSONData(answer);
        // Having no parser is a fair outcome for a broken answer, but only where the row expects
        // nothing. A good answer that gives no parser fails here.
        if (!parser) {
            QVERIFY(rows.isEmpty());
            return;
        }
        // The address has to be set before the paging is asked for, because the next address is
        // built on it when no base is given.
        parser->setMHtmlUrl(address);
        parser->setGroup(group);
        // Tests for null, not for empty: the rows without a base hold QString(), and for them the
        // setter isn't called at all, so the parser keeps its own default.
        if (!baseUrl.isNull())
            parser->setBaseUrl(baseUrl);
        // The list screen asks for the paging before the rows, and may ask more than once.
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(threadDigests(parser->getAllItems()), rows);
        // Asked again after the rows and then once more, because the answer must not depend on
        // what was called before. Paging that counted on from its own last result would give
        // page=3 here where page=2 is expected.
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
    }

    void collectionFormat_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("next");
        // A piece of an object, not JSON by itself: each row puts the counts and an opening before
        // it and two closing braces after it. The title holds tags and an escaped line end, and
        // must come out as 冬天 的书单 with neither.
        const QByteArray item = json("'item':[{'title':'<em>冬天</em>的书单\\n','url':'http://bbs.molan.test/post-free-1-1.shtml','uname':'书虫阿九','collecttime':'2026-12-01'}]");
        // An exact multiple must not gain an empty page: 40 / 20 is 2, and page 1 of 2 leads to
        // page 2.
        QTest::newRow("40 rows of 20 are 2 pages") << QByteArray(json("{'data':{'total':40,'pageSize':20,'page':1,") + item + "}}")
                                                   << 2 << QStringLiteral("http://bbs.molan.test/my_collect_api?g=2&page=2");
        // A remainder needs a page of its own: 45 / 20 is 2.25, rounded up to 3, so page 2 still
        // has a next one.
        QTest::newRow("45 rows of 20 are 3 pages") << QByteArray(json("{'data':{'total':45,'pageSize':20,'page':2,") + item + "}}")
                                                   << 3 << QStringLiteral("http://bbs.molan.test/my_collect_api?g=2&page=3");
        // The counts come as strings here and must be read as the numbers they hold. Page 2 of 2
        // has no next page.
        QTest::newRow("the last page") << QByteArray(json("{'data':{'total':'40','pageSize':'20','page':'2',") + item + "}}") << 2
                                       << QString();
        // The page count is the total divided by the page size, so 0 needs a case of its own: 0
        // pages and no next page. The slot still expects the one item to be read.
        QTest::newRow("a page size of 0") << QByteArray(json("{'data':{'total':40,'pageSize':0,'page':0,") + item + "}}") << 0
                                          << QString();
        QTest::newRow("null counts") << QByteArray(json("{'data':{'total':null,'pageSize':null,'page':null,") + item + "}}") << 0
                                     << QString();
    }

    void collectionFormat()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, pages);
        QFETCH(QString, next);
        const auto parser = morlanUserCenterTopicParser::initWithGBKData(answer);
        // Unlike the other tests, a missing parser is a failure here, since every answer of this
        // table is well-formed.
        QVERIFY(parser);
        // Group 2 is the collection, beside 0 for threads and 1 for replies in userThreads. With
        // it the date comes from collecttime and the last field from uname.
        parser->setGroup(2);
        parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/my_collect_api?g=2"));
        QCOMPARE(threadDigests(parser->getAllItems()),
                 QStringList{QStringLiteral("冬天 的书单 | http://bbs.molan.test/post-free-1-1.shtml | (none) | 2026-12-01 | (none) | - | 0 | 书虫阿九")});
        // total() is compared with the number of pages, not of rows: for 45 rows of 20 it must be
        // 3.
        QCOMPARE(parser->total(), pages);
        // Here the paging is first asked for after the rows, the reverse of userThreads, so both
        // orders are covered.
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
    }

    void collectionPage_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("next");
        const QString address = ownAccount()->getThreadRequest(0);
        // The expected next addresses below are written out in full, so the channel's address is
        // fixed first. If it ever changes, this fails with a clear message instead of every row.
        QCOMPARE(address, QStringLiteral("http://bbs.molan.test/my_collect.jsp"));
        const QByteArray page = fetch(address);
        // These rows carry a name in their third field, where the JSON threads read (none), and
        // have no eighth field because the plain digests are compared.
        QTest::newRow("first page")
            << address << page
            << QStringList{QStringLiteral("冬至那天，楼下的饺子馆排起了长队 | http://bbs.molan.test/post-free-4512378-1.shtml | 北窗听雪 | "
                                          "2026-12-12 11:30 | (none) | - | 0"),
                           QStringLiteral("在雪后的古城墙上走了一圈 | http://bbs.molan.test/post-travel-4511020-1.shtml | 行者无疆 | "
                                          "2026-12-11 19:02 | (none) | - | 0"),
                           QStringLiteral("外婆的腊肉，今年第一批 | http://bbs.molan.test/post-food-4509876-1.shtml | 灶台边 | "
                                          "2026-12-10 08:00 | (none) | - | 0")}
            << QStringLiteral("http://bbs.molan.test/my_collect.jsp?page=2");
        QTest::newRow("last page")
            << address + QStringLiteral("?page=2") << fetch(address + QStringLiteral("?page=2"))
            << QStringList{QStringLiteral("旧手机改成了家里的监控 | http://bbs.molan.test/post-digital-4509001-1.shtml | 拆机狂人 | "
                                          "2026-11-30 22:15 | (none) | - | 0")}
            << QString();
        QTest::newRow("wrong page") << address << fetch(QStringLiteral("http://focus.molan.test/")) << QStringList()
                                    << QString();
        QTest::newRow("error page") << address << errorPage() << QStringList() << QString();
        QTest::newRow("empty body") << address << QByteArray("") << QStringList() << QString();
        QTest::newRow("truncated page") << address << truncatedAt(page, QStringLiteral("<table")) << QStringList() << QString();
    }

    void collectionPage()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        const auto parser = parserOfRow<morlanUserCollectTopicParser>(address, answer, rows);
        // Without a parser there are no rows and no paging to compare, so the row ends here.
        if (!parser)
            return;
        QCOMPARE(digests(parser->getAllItems()), rows);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
    }

    void userMessages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("next");
        const QString first = ownAccount()->getMessageRequest(1);
        // Ties the messages() helper to the address the user page really asks for. The next
        // addresses below are made with the helper, so they are only worth comparing while both
        // agree.
        QCOMPARE(first, messages(kUserMethod, 20, 1));
        // The start shared by all rows of this table: the logged-in user as author, with the other
        // side of the talk after the arrow.
        const QString mine = QStringLiteral("北窗听雪(2048) <- ");
        QTest::newRow("the channel's first page: malformed messages skipped")
            << first << fetch(first)
            << QStringList{mine + QStringLiteral("小满(3090): 周末一起去看雪吗？ | 2026-12-12 10:01 | 1"),
                           mine + QStringLiteral("书虫阿九(5120): 书单收到了 <谢谢> & 回头聊 | 2026-12-11 22:30 | 1"),
                           mine + QStringLiteral("老街修车铺(4411): 车修好了，来取吧 | 2026-12-10 17:45 | 1"),
                           mine + QStringLiteral("灶台边(7007): 腊肉给你留了一块 | 2026-12-09 12:00 | 1")}
            << QString();
        // Only two of the three messages on this page can be read, and a next page is still
        // expected. A page with fewer rows than its size must not be taken for the last one.
        QTest::newRow("pages of three: first")
            << messages(kUserMethod, 3, 1) << fetch(messages(kUserMethod, 3, 1))
            << QStringList{mine + QStringLiteral("小满(3090): 周末一起去看雪吗？ | 2026-12-12 10:01 | 1"),
                           mine + QStringLiteral("书虫阿九(5120): 书单收到了 <谢谢> & 回头聊 | 2026-12-11 22:30 | 1")}
            << messages(kUserMethod, 3, 2);
        // One readable message out of three, and page 3 must still follow.
        QTest::newRow("pages of three: second")
            << messages(kUserMethod, 3, 2) << fetch(messages(kUserMethod, 3, 2))
            << QStringList{mine + QStringLiteral("老街修车铺(4411): 车修好了，来取吧 | 2026-12-10 17:45 | 1")}
            << messages(kUserMethod, 3, 3);
        QTest::newRow("pages of three: last")
            << messages(kUserMethod, 3, 3) << fetch(messages(kUserMethod, 3, 3))
            << QStringList{mine + QStringLiteral("灶台边(7007): 腊肉给你留了一块 | 2026-12-09 12:00 | 1")} << QString();
        // By its total the list would go on: 999999999 messages in threes are 333333333 pages, far
        // beyond 90001. No next page is expected all the same, so the limit lies in the page
        // number and not in the total.
        QTest::newRow("a page number past 90000")
            << messages(kUserMethod, 3, 90001) << json("{'data':{'total':999999999,'list':[]}}") << QStringList()
            << QString();
        // Ten messages in threes would make 4 pages, but the address has no params.pageNo to count
        // up from, so no next page can be named.
        QTest::newRow("an address without a page number")
            << QStringLiteral("http://www.molan.test/api/msg?method=messagenew.selectunreadmessage&params.pageSize=3")
            << json("{'data':{'total':10,'list':[]}}") << QStringList() << QString();
        QTest::newRow("a null list") << first << json("{'data':{'total':3,'list':null}}") << QStringList() << QString();
        QTest::newRow("wrong page") << first << fetch(QStringLiteral("http://bbs.molan.test/")) << QStringList() << QString();
        QTest::newRow("error page") << first << errorPage() << QStringList() << QString();
        QTest::newRow("empty body") << first << QByteArray("") << QStringList() << QString();
        QTest::newRow("truncated answer") << first << fetch(first).left(200) << QStringList() << QString();
    }

    void userMessages()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        const auto parser = parserOfRow<morlaMsgBBSTopicParser>(address, answer, rows);
        if (!parser)
            return;
        // Paging is asked for before and after the rows and must be the same both times, so
        // reading the list may not change it.
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(messageDigests(parser->getAllItems()), rows);
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
    }

    void systemMessages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("next");
        const QString first = ownAccount()->getMessageRequest(0);
        QCOMPARE(first, messages(kSystemMethod, 20, 1));
        // Makes the expected rows for the notices from one number to another, both included. The
        // number stands plain in the text and padded to two digits in the date: 1 gives 第1条 and
        // 2026-12-01, 21 gives 第21条 and 2026-12-21.
        const auto notices = [](int from, int to) {
            QStringList rows;
            for (int i = from; i <= to; ++i)
                rows.append(QStringLiteral("北窗听雪(2048) <- 墨岚社区(1): 系统通知第%1条：您的帖子获得了推荐。 | 2026-12-%2 08:00 | 0")
                                .arg(i)
                                .arg(i, 2, 10, QLatin1Char('0')));
            return rows;
        };
        // 23 notices in pages of 20: numbers 1 to 20 here with a second page to follow, 21 to 23
        // in the next row with none.
        QTest::newRow("first page of 20 of 23") << first << fetch(first) << notices(1, 20) << messages(kSystemMethod, 20, 2);
        QTest::newRow("last page") << messages(kSystemMethod, 20, 2) << fetch(messages(kSystemMethod, 20, 2)) << notices(21, 23)
                                   << QString();
        QTest::newRow("wrong page") << first << fetch(QStringLiteral("http://bbs.molan.test/")) << QStringList() << QString();
        QTest::newRow("error page") << first << errorPage() << QStringList() << QString();
        QTest::newRow("empty body") << first << QByteArray("") << QStringList() << QString();
        QTest::newRow("truncated answer") << first << fetch(first).left(300) << QStringList() << QString();
    }

    void systemMessages()
    {
        QFETCH(QString, address);
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, rows);
        QFETCH(QString, next);
        const auto parser = parserOfRow<morlanSysMsgTopicParser>(address, answer, rows);
        if (!parser)
            return;
        QCOMPARE(nextPage(parser->getLinkInfo()), next);
        QCOMPARE(messageDigests(parser->getAllItems()), rows);
        // totalMsg() counts the whole list and not the page: 23 is expected on the last page too,
        // which holds only 3 rows. For an answer with nothing to read it must be 0.
        QCOMPARE(parser->totalMsg(), quint64(rows.isEmpty() ? 0 : 23));
    }

    void parsersNamedByTheUserPage()
    {
        // The user page makes each channel's parser from the class name the author record gives.
        const auto author = ownAccount();
        // Thread channel 0 is the collection and 1 the user's threads; message channel 0 is the
        // system's and 1 the users'. Each parser gets the answer of its own channel, and the cast
        // shows which class was really made; it also fails when none was.
        const QByteArray collection = fetch(author->getThreadRequest(0));
        const auto collect = BBSHtmlParser::initWithGBKDataOfClass(author->getThreadParserClass(0), collection);
        QVERIFY(std::dynamic_pointer_cast<morlanUserCollectTopicParser>(collect));
        const auto threads = BBSHtmlParser::initWithGBKDataOfClass(author->getThreadParserClass(1),
                                                                   fetch(author->getThreadRequest(1)));
        QVERIFY(std::dynamic_pointer_cast<morlanUserCenterTopicParser>(threads));
        const auto system = BBSHtmlParser::initWithGBKDataOfClass(author->getMessageParserClass(0),
                                                                  fetch(author->getMessageRequest(0)));
        QVERIFY(std::dynamic_pointer_cast<morlanSysMsgTopicParser>(system));
        const auto user = BBSHtmlParser::initWithGBKDataOfClass(author->getMessageParserClass(1),
                                                                fetch(author->getMessageRequest(1)));
        QVERIFY(std::dynamic_pointer_cast<morlaMsgBBSTopicParser>(user));
        // Read through the list screens' interface, whatever the parser's base.
        const auto reading = std::dynamic_pointer_cast<BBSTopicReading>(user);
        QVERIFY(reading);
        // The same four readable messages that the first row of userMessages_data lists.
        QCOMPARE(reading->getAllItems()->size(), 4);
    }

    void pictureUpload_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("address");
        // Variants, because error and result can be a number, a text or absent. QVariant() stands
        // for absent, which isn't the same as a 0 or an empty text.
        QTest::addColumn<QVariant>("error");
        QTest::addColumn<QVariant>("result");

        // A real upload through the photo service, as the composer sends it.
        HttpRequest upload(QUrl(QStringLiteral("http://photo.molan.test/photo?act=uploadphoto&watermark=1")));
        TestEnvironment::forum();
        upload.addPostValue(QStringLiteral("gid"), QString());
        upload.addPostValue(QStringLiteral("app"), QStringLiteral("bbs"));
        // The content is 64 letters x and no real picture; the test is about the answer to the
        // upload, not about the image.
        upload.addData(QByteArray(64, 'x'), QStringLiteral("winter.jpg"), "image/jpeg", QStringLiteral("file"));
        QVERIFY(upload.startSynchronous());
        const QByteArray uploaded = upload.responseData();
        // The stored address is taken from the answer by plain text search, so the expected value
        // doesn't come from the parser under test. It is what stands between "mediumurl":" and the
        // next double quote; without that key the result is empty and the check below fails.
        const QString stored = QString::fromUtf8(uploaded).section(QStringLiteral("\"mediumurl\":\""), 1).section(QLatin1Char('"'), 0, 0);
        QVERIFY(stored.startsWith(QStringLiteral("http://photo.molan.test/upload/")));
        // The message holds entities: read as a page first, its text would no longer be JSON.
        QTest::newRow("uploaded: the medium size")
            << uploaded << stored << QVariant(0) << QVariant(QStringLiteral("图片 &quot;winter.jpg&quot; 上传成功"));

        // The same request with a file of no bytes. It still succeeds as a request, and the
        // failure is told only in the answer's own error and result.
        HttpRequest empty(QUrl(QStringLiteral("http://photo.molan.test/photo?act=uploadphoto&watermark=1")));
        empty.addPostValue(QStringLiteral("app"), QStringLiteral("bbs"));
        empty.addData(QByteArray(), QStringLiteral("none.jpg"), "image/jpeg", QStringLiteral("file"));
        QVERIFY(empty.startSynchronous());
        QTest::newRow("nothing uploaded: the error is kept")
            << empty.responseData() << QString() << QVariant(QStringLiteral("没有收到图片")) << QVariant(QStringLiteral("fail"));

        // With the next row this fixes the order in which sizes are taken: the medium one, then
        // the big one, then the plain url. The answer has neither error nor result, so both are
        // expected absent.
        QTest::newRow("only the plain size") << json("{'data':{'photo':[{'url':'http://photo.molan.test/a.jpg'}]}}")
                                             << QStringLiteral("http://photo.molan.test/a.jpg") << QVariant() << QVariant();
        // A JSON null counts as absent: the null mediumurl gives way to bigurl, and the null error
        // is expected as QVariant().
        QTest::newRow("null sizes are no sizes")
            << json("{'error':null,'data':{'photo':[{'mediumurl':null,'bigurl':'http://photo.molan.test/b.jpg'}]}}")
            << QStringLiteral("http://photo.molan.test/b.jpg") << QVariant() << QVariant();
        // The photo can't be used, so there is no address, but the result beside it must still be
        // read.
        QTest::newRow("a photo that is no dictionary") << json("{'result':'ok','data':{'photo':['x']}}") << QString()
                                                       << QVariant() << QVariant(QStringLiteral("ok"));
        QTest::newRow("a list for an answer") << json("[{'url':'x'}]") << QString() << QVariant() << QVariant();
        // Here the JSON has to be dug out of the markup, while the entities of the uploaded answer
        // above must stay as they are. A change to how the text is obtained has to keep both rows
        // working.
        QTest::newRow("an answer wrapped in a page")
            << json("<html><body>{'data':{'photo':[{'bigurl':'http://photo.molan.test/w.jpg'}]}}</body></html>")
            << QStringLiteral("http://photo.molan.test/w.jpg") << QVariant() << QVariant();
        QTest::newRow("wrong page") << fetch(QStringLiteral("http://bbs.molan.test/list-free-1.shtml")) << QString()
                                    << QVariant() << QVariant();
        QTest::newRow("error page") << errorPage() << QString() << QVariant() << QVariant();
        QTest::newRow("empty body") << QByteArray("") << QString() << QVariant() << QVariant();
        // Without its last 20 bytes the JSON lacks its closing brackets, so no address, error or
        // result may be taken from it.
        QTest::newRow("truncated answer") << uploaded.left(uploaded.size() - 20) << QString() << QVariant() << QVariant();
    }

    void pictureUpload()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, address);
        QFETCH(QVariant, error);
        QFETCH(QVariant, result);
        const auto parser = morlanPostThreadParser::initWithGBKData(answer);
        // No parser is accepted only where no address is expected; error and result aren't
        // compared then.
        if (!parser) {
            QVERIFY(address.isNull());
            return;
        }
        // Values left from earlier use: the call below has to replace them or clear them. Where
        // the answer names no error or result, QVariant() is expected, so a stale text left in
        // place would fail.
        parser->setMError(QStringLiteral("stale"));
        parser->setMResutl(QStringLiteral("stale"));
        // This call reads the answer and sets the two fields compared next, so it must come after
        // the stale values and before those comparisons.
        QCOMPARE(parser->parserPostImageResult(), address);
        QCOMPARE(parser->mError(), error);
        QCOMPARE(parser->mResutl(), result);
    }
};

MOLAN_TEST_MAIN(TestUserCentreParsers)
#include "tst_user_centre_parsers.moc"
