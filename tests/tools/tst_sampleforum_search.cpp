// The sample forum's search server, read as the app reads it (its search parser): the forum's own
// threads found by title, by text and by author, every word of the query held; the results paged
// by the page's next link with none lost or twice; the forum's empty page when nothing is found,
// the words in it escaped; a thread posted while the forum runs found at once; and the words read
// from UTF-8 or GBK escapes as the forum reads them.
#include "MolanTest.h"
#include "SampleForum.h"
#include "SampleForumClient.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/morlanBBSSearchParser.h"
#include "forum/parsers/morlanContentParser.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace {

const QString Search = QStringLiteral("http://search.molan.test");
using namespace SampleForumClient;

Answer get(QNetworkAccessManager &nam, const QString &url)
{
    return finished(nam.get(QNetworkRequest(QUrl::fromEncoded(url.toLatin1()))));
}

// The search URL the search tab sends for the words in scope f ("%@/bbs?pn=1&s=0&f=0&pid=&q=%@").
QString searchUrl(const QString &words, int f, int page = 1)
{
    return Search + QStringLiteral("/bbs?pn=%1&s=0&f=%2&pid=&q=%3").arg(page).arg(f).arg(QString::fromLatin1(QUrl::toPercentEncoding(words)));
}

// A result page as the search tab reads it.
struct ResultPage {
    int status = 0;
    QString text;   // the page, decoded
    QList<std::shared_ptr<BBSItem>> rows;
    QString next;   // the next page's address; empty on the last
    QString count;  // "找到相关结果约N篇"'s N
};

ResultPage resultPage(QNetworkAccessManager &nam, const QString &url)
{
    const Answer answer = get(nam, url);
    ResultPage page{answer.status, SampleEncoding::fromGbk(answer.body)};
    const auto parser = morlanBBSSearchParser::initWithGBKData(answer.body);
    if (!parser)
        return page;
    parser->setMHtmlUrl(url);
    page.rows = parser->searchResultList().value_or(QList<std::shared_ptr<BBSItem>>());
    if (const std::shared_ptr<BBSLink> link = parser->getLinkInfo())
        page.next = link->nextPageLink();
    page.count = parser->searchResultInformation().value_or(QVariantMap()).value(QStringLiteral("找到相关结果约")).toString();
    return page;
}

// Every result of the words, page after page by the pages' next links.
QList<std::shared_ptr<BBSItem>> allResults(QNetworkAccessManager &nam, const QString &firstPage, QString *count = nullptr)
{
    QList<std::shared_ptr<BBSItem>> rows;
    QString url = firstPage;
    for (int page = 1; !url.isEmpty() && page <= 200; ++page) {
        const ResultPage read = resultPage(nam, url);
        if (read.status != 200)
            return {};
        if (count && page == 1)
            *count = read.count;
        rows += read.rows;
        url = read.next;
    }
    return rows;
}

QStringList addresses(const QList<std::shared_ptr<BBSItem>> &rows)
{
    QStringList found;
    for (const auto &row : rows)
        found << row->urlString();
    return found;
}

// The first page of a result's thread, as the reader reads it.
struct Thread {
    int status = 0;
    QString title;
    QString author;
    QString firstPost;
};

Thread threadOf(QNetworkAccessManager &nam, const QString &url)
{
    const Answer answer = get(nam, url);
    Thread read{answer.status};
    const auto parser = morlanContentParser::initWithGBKData(answer.body);
    if (answer.status != 200 || !parser)
        return read;
    parser->setMHtmlUrl(url);
    // The posts first: the owner is one of them.
    (void)parser->getAllPost();
    quint64 views = 0, replies = 0;
    read.title = parser->getPostsTitleAndPostsReplyInfo(&views, &replies);
    if (const std::shared_ptr<BBSPost> owner = parser->getOwner()) {
        read.author = owner->rpUserName();
        read.firstPost = owner->contentText();
    }
    return read;
}

// Whether a text holds every one of the words, case aside.
bool holdsAll(const QString &text, const QStringList &words)
{
    for (const QString &word : words) {
        if (!text.contains(word, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace

class TestSampleForumSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { TestEnvironment::forum().clearFaults(); }

    void findsItsOwnThreads_data();
    void findsItsOwnThreads();
    void pagesHoldEveryResultOnce_data();
    void pagesHoldEveryResultOnce();
    void nothingFound_data();
    void nothingFound();
    void postedThreadIsFound();
    void wordsReadAsTheForumReadsThem_data();
    void wordsReadAsTheForumReadsThem();
};

void TestSampleForumSearch::findsItsOwnThreads_data()
{
    QTest::addColumn<int>("f");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("found");      // a thread among the results
    QTest::addColumn<QString>("field");      // what of each result holds the words: "title", "author", "text"
    const QString dumplings = QStringLiteral("http://bbs.molan.test/post-free-4512378-1.shtml");
    const QString bookList = QStringLiteral("http://bbs.molan.test/post-free-4508816-1.shtml");
    QTest::newRow("title: a word of a hot-list title") << 3 << QStringLiteral("饺子") << dumplings << "title";
    QTest::newRow("title: a word of the boards' titles") << 3 << QStringLiteral("旧书") << QString() << "title";
    QTest::newRow("full text: a title's words") << 0 << QStringLiteral("饺子 长队") << dumplings << "text";
    QTest::newRow("full text: a first post's words") << 0 << QStringLiteral("小目标") << bookList << "text";
    QTest::newRow("author") << 2 << QStringLiteral("北窗听雪") << dumplings << "author";
    QTest::newRow("author, part of the name") << 2 << QStringLiteral("书灯") << bookList << "author";
}

// Each result is one of the forum's own threads: its row reads as the thread reads (title,
// author), and its title, author or first post holds every word.
void TestSampleForumSearch::findsItsOwnThreads()
{
    QFETCH(int, f);
    QFETCH(QString, words);
    QFETCH(QString, found);
    QFETCH(QString, field);
    QNetworkAccessManager nam;
    const ResultPage page = resultPage(nam, searchUrl(words, f));
    QCOMPARE(page.status, 200);
    QVERIFY2(!page.rows.isEmpty(), qPrintable(page.text.left(2000)));
    if (!found.isEmpty()) {
        const QList<std::shared_ptr<BBSItem>> every = allResults(nam, searchUrl(words, f));
        QVERIFY2(addresses(every).contains(found), qPrintable(addresses(every).join(QLatin1Char(' '))));
    }
    const QStringList wanted = words.split(QLatin1Char(' '));
    for (const auto &row : page.rows.mid(0, 8)) {
        const Thread read = threadOf(nam, row->urlString());
        QCOMPARE(read.status, 200);
        QCOMPARE(row->title(), read.title);
        QCOMPARE(row->author(), read.author);
        QVERIFY(!row->mHeadDes().isEmpty());
        QVERIFY(row->parentUrlString().startsWith(QStringLiteral("http://bbs.molan.test/list-")));
        QVERIFY(!row->updateDateString().isEmpty());
        const QString searched = field == QLatin1String("title")    ? row->title()
                                 : field == QLatin1String("author") ? row->author()
                                                                    : row->title() + QLatin1Char(' ') + read.firstPost;
        QVERIFY2(holdsAll(searched, wanted), qPrintable(searched));
    }
    // A scope finds only by its own field: the first post's words are no title.
    if (QByteArray(QTest::currentDataTag()) == "full text: a first post's words")
        QVERIFY(!addresses(resultPage(nam, searchUrl(words, 3)).rows).contains(found));
}

void TestSampleForumSearch::pagesHoldEveryResultOnce_data()
{
    QTest::addColumn<int>("f");
    QTest::addColumn<QString>("words");
    QTest::newRow("titles") << 3 << QStringLiteral("旧书");
    QTest::newRow("authors") << 2 << QStringLiteral("小满");
}

// 20 results a page; the next page's link leads on until the last page, which has none; the
// pages hold as many results as the first page counts, each once; past the last page nothing.
void TestSampleForumSearch::pagesHoldEveryResultOnce()
{
    QFETCH(int, f);
    QFETCH(QString, words);
    QNetworkAccessManager nam;
    const ResultPage first = resultPage(nam, searchUrl(words, f));
    QCOMPARE(first.rows.size(), qsizetype(20));
    QCOMPARE(first.next, searchUrl(words, f, 2));
    QVERIFY(first.text.contains(QStringLiteral("下一页")));
    QString count;
    const QList<std::shared_ptr<BBSItem>> every = allResults(nam, searchUrl(words, f), &count);
    QVERIFY(every.size() > 40);
    QCOMPARE(QString::number(every.size()), count);
    const QStringList found = addresses(every);
    QCOMPARE(qsizetype(QSet<QString>(found.cbegin(), found.cend()).size()), found.size());
    const int pages = int((every.size() + 19) / 20);
    const ResultPage last = resultPage(nam, searchUrl(words, f, pages));
    QCOMPARE(last.rows.size(), every.size() - qsizetype(pages - 1) * 20);
    QVERIFY(last.next.isEmpty());
    QVERIFY(last.text.contains(QStringLiteral("上一页")));
    const ResultPage past = resultPage(nam, searchUrl(words, f, pages + 1));
    QCOMPARE(past.status, 200);
    QVERIFY(past.rows.isEmpty());
    QVERIFY(past.next.isEmpty());
}

void TestSampleForumSearch::nothingFound_data()
{
    QTest::addColumn<int>("f");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("shown");   // the words as the page names them
    QTest::newRow("no thread holds the word") << 0 << QStringLiteral("没有这种说法") << QStringLiteral("没有这种说法");
    QTest::newRow("one word of two nowhere") << 0 << QStringLiteral("饺子 没有这种说法") << QStringLiteral("饺子 没有这种说法");
    QTest::newRow("a title's word among authors") << 2 << QStringLiteral("饺子") << QStringLiteral("饺子");
    QTest::newRow("markup in the words") << 0 << QStringLiteral("<b>饺子&\"") << QStringLiteral("&lt;b&gt;饺子&amp;&quot;");
}

// The forum's own empty page: no result the app would list, a count of 0, the words named in
// its hint as text.
void TestSampleForumSearch::nothingFound()
{
    QFETCH(int, f);
    QFETCH(QString, words);
    QFETCH(QString, shown);
    QNetworkAccessManager nam;
    const ResultPage page = resultPage(nam, searchUrl(words, f));
    QCOMPARE(page.status, 200);
    QVERIFY(page.rows.isEmpty());
    QVERIFY(page.next.isEmpty());
    QCOMPARE(page.count, QStringLiteral("0"));
    QVERIFY2(page.text.contains(QStringLiteral("抱歉，没有找到与“%1”相关的帖子，欢迎您搜索其他关键词").arg(shown)), qPrintable(page.text));
    QVERIFY(!page.text.contains(QStringLiteral("<b>饺子")));
}

// A thread posted through the app's composer is found at once by its title, its text and its
// author, first as the latest; a reply to it counts in its row.
void TestSampleForumSearch::postedThreadIsFound()
{
    QNetworkAccessManager nam;
    const QString title = QStringLiteral("湖边的灯塔 %1").arg(QDateTime::currentMSecsSinceEpoch());
    const Answer sent = postForm(nam, QStringLiteral("http://bbs.molan.test/api?method=bbs.ice.compose"),
                                 {{QStringLiteral("params.item"), QStringLiteral("photo")}, {QStringLiteral("params.subitem"), QString()},
                                  {QStringLiteral("params.title"), title},
                                  {QStringLiteral("params.content"), QStringLiteral("傍晚的湖面起了雾\n灯塔亮了   \\n")},
                                  {QStringLiteral("params.bScore"), QStringLiteral("true")}}, false);
    QCOMPARE(sent.status, 200);
    for (const auto &[f, words] : {std::pair{3, title}, std::pair{0, QStringLiteral("湖面起了雾")}, std::pair{2, QStringLiteral("plain")}}) {
        const ResultPage page = resultPage(nam, searchUrl(words, f));
        QVERIFY2(!page.rows.isEmpty(), qPrintable(words));
        QCOMPARE(page.rows.constFirst()->title(), title);
        QCOMPARE(page.rows.constFirst()->author(), QStringLiteral("plain"));
        QCOMPARE(page.rows.constFirst()->mHeadDes(), QStringLiteral("摄影"));
    }
    const std::shared_ptr<BBSItem> row = resultPage(nam, searchUrl(title, 3)).rows.value(0);
    QVERIFY(row);
    QCOMPARE(row->mReplyNumber(), quint64(1));   // none yet: the parser counts at least 1
    const QRegularExpressionMatch ids = QRegularExpression(QStringLiteral("/post-(\\w+)-(\\d+)-1\\.shtml$")).match(row->urlString());
    QVERIFY(ids.hasMatch());
    const Answer replied = postForm(nam, QStringLiteral("http://bbs.molan.test/api?method=bbs.ice.reply"),
                                    {{QStringLiteral("params.item"), ids.captured(1)}, {QStringLiteral("params.artId"), ids.captured(2)},
                                     {QStringLiteral("params.content"), QStringLiteral("雾散了")}}, false);
    QCOMPARE(replied.status, 200);
    const ResultPage again = resultPage(nam, searchUrl(title, 3));
    QVERIFY(again.text.contains(QStringLiteral("<span>回复：1</span>")));
}

void TestSampleForumSearch::wordsReadAsTheForumReadsThem_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("same");   // the same results as the words sent as the search tab sends them
    const QString words = QStringLiteral("饺子 长队");
    const QByteArray gbk = SampleEncoding::toGbk(words).toPercentEncoding();
    const QByteArray utf8 = QUrl::toPercentEncoding(words);
    QTest::newRow("GBK escapes") << Search + QStringLiteral("/bbs?pn=1&s=0&f=0&pid=&q=") + QString::fromLatin1(gbk) << true;
    QTest::newRow("a plus for the space") << Search + QStringLiteral("/bbs?pn=1&s=0&f=0&pid=&q=")
                                                 + QString::fromLatin1(utf8).replace(QStringLiteral("%20"), QStringLiteral("+"))
                                          << true;
    QTest::newRow("the GBK route, GBK escapes") << Search + QStringLiteral("/gbk/bbs?pn=1&s=0&f=0&pid=&q=") + QString::fromLatin1(gbk) << true;
    QTest::newRow("the GBK route, UTF-8 escapes") << Search + QStringLiteral("/gbk/bbs?pn=1&s=0&f=0&pid=&q=") + QString::fromLatin1(utf8)
                                                  << false;
}

void TestSampleForumSearch::wordsReadAsTheForumReadsThem()
{
    QFETCH(QString, url);
    QFETCH(bool, same);
    QNetworkAccessManager nam;
    const QStringList expected = addresses(resultPage(nam, searchUrl(QStringLiteral("饺子 长队"), 0)).rows);
    QVERIFY(!expected.isEmpty());
    const ResultPage page = resultPage(nam, url);
    QCOMPARE(page.status, 200);
    if (same)
        QCOMPARE(addresses(page.rows), expected);
    else
        QVERIFY(page.rows.isEmpty());
}

MOLAN_TEST_MAIN(TestSampleForumSearch)
#include "tst_sampleforum_search.moc"
