// The in-site search with stored scopes: a scope's URLs in its encoding, its archive (and damaged
// scope files), and the search over a thread list against the sample forum's search server: the
// scope buttons, paging that survives a restart, scope changes, a GBK scope, failures, parsers.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "platform/DelayedPerform.h"

#include "BrowseTesting.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "screens/browse/ItemCell.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "screens/browse/MoreCell.h"
#include "platform/NotificationCenter.h"
#include "services/SPScope.h"
#include "SampleForum.h"
#include "platform/SearchBar.h"
#include "platform/SearchDisplayController.h"
#include "screens/browse/SearchTopicViewController.h"
#include "services/Settings.h"
#include "platform/StoredFileWriter.h"
#include "platform/TableView.h"
#include "foundation/Common/Utility.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QUrlQuery>

using namespace BrowseTesting;

namespace {
// 雪 is the two bytes D1 A9 in this encoding and the three bytes E9 9B AA in UTF-8, so the escapes
// in a URL show which of the two was used.
constexpr quint64 GBKEncoding = 0x80000632;  // GB 18030
const QString SearchHost = QStringLiteral("search.molan.test");

// A hot list with the in-site search; the forum's search parser unless told otherwise.
class ScopedList : public SearchTopicViewController {
public:
    // Public so that ListFixture can set it before it first asks the screen for its view.
    QString searchParser = QStringLiteral("morlanBBSSearchParser");
    QString parserClass() override { return QStringLiteral("morlanNewStyleHotParser"); }
    QString searchParserClass() override { return searchParser; }

protected:
    void viewDidLoad() override
    {
        // The URL is set before the base class's viewDidLoad, so it is already there for whatever
        // the base class does on loading.
        setTopicURL(QStringLiteral("http://bbs.molan.test/hotArticle.jsp"));
        SearchTopicViewController::viewDidLoad();
    }
};

// Puts the screen in a real, shown window, so that tests drive it with clicks and keys. A scope
// file has to be written before the fixture is built, because the tests expect its scopes to be
// there once ready() returns true.
struct ListFixture {
    ScopedList screen;
    QWidget window;
    explicit ListFixture(const QString &searchParser = QStringLiteral("morlanBBSSearchParser"))
    {
        screen.searchParser = searchParser;
        window.resize(320, 660);
        screen.view()->setParent(&window);
        screen.view()->setGeometry(window.rect());
        window.show();
        QTest::qWaitForWindowExposed(&window);
        // Qt gives a widget keyboard focus only in the active window, and the search begins with
        // the bar taking focus.
        QApplication::setActiveWindow(&window);
    }
    // Waits for the list and for the bar in its header.
    bool ready()
    {
        // Both conditions must hold within 10 s. On a timeout the result is false, so callers wrap
        // the call in QVERIFY.
        return QTest::qWaitFor([this] { return !screen.isLoading() && screen.tableView()->tableHeaderView() == bar(); },
                               10000);
    }
    SearchBar *bar() { return screen.mSearchBar(); }
    TableView *results() { return screen.mSearchDisplayController()->searchResultsTableView(); }
    // Counts table rows, not results: 20 results with a further page make 21 rows, the last one
    // being the row that loads the next page.
    int rows() { return results()->numberOfRowsInSection(0); }
    // Focus, words, then Return, as a user would do it. Return forces the search, so even the
    // words searched last are sent again.
    void search(const QString &words)
    {
        bar()->becomeFirstResponder();
        bar()->textField()->setText(words);
        QTest::keyClick(bar()->textField(), Qt::Key_Return);
    }
    // A failed QVERIFY here returns from this helper only, and the calling test runs on to its
    // next line with the failure recorded.
    void clickRow(int row)
    {
        // The row is scrolled into view first, without animation, so that its cell is there and in
        // its final place when the click is sent.
        results()->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Bottom, false);
        TableViewCell *cell = results()->cellForRowAtIndexPath(IndexPath(0, row));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(40, 30));
    }
    // Needs a current scope: with none it waits the full 10 s and gives false, so the test without
    // scopes uses AppNetwork::settle instead. It is also true before a download has begun, so
    // after a click on the last row tests first wait for the request to show in the log.
    bool idle()
    {
        return QTest::qWaitFor([this] {
            const auto scope = screen.currentScope();
            return scope && !scope->isDownloading();
        }, 10000);
    }
};

QString scopesFile()
{
    // Built from the screen's own key, so the tests write and remove the very file that the screen
    // loads.
    return Utility::appCacheFile(SearchTopicViewController::scopesKey());
}

// Writes the bytes unchecked, which lets the same helper store good archives and damaged ones. The
// file is closed when the function returns, so a screen created afterwards reads the full content.
void writeScopesFile(const QByteArray &data)
{
    QFile file(scopesFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

// The order matters: tests pick scopes and buttons by index, and index 2 is the GBK one. The f
// values 0, 3 and 2 tell the scopes apart in the request log. New objects are made on each call,
// so a test may change them freely.
QList<std::shared_ptr<SPScope>> forumScopes()
{
    auto all = SPScope::initWIthFormatURLString(QStringLiteral("http://search.molan.test/bbs?pn=1&s=0&f=0&pid=&q=%@"),
                                                QStringLiteral("全文"));
    auto titles = SPScope::initWIthFormatURLString(QStringLiteral("http://search.molan.test/bbs?pn=1&s=0&f=3&q=%@"),
                                                   QStringLiteral("标题"));
    auto authors = SPScope::initWIthFormatURLString(QStringLiteral("http://search.molan.test/gbk/bbs?pn=1&s=0&f=2&q=%@"),
                                                    QStringLiteral("作者"));
    // The other two keep the default encoding, and the requests they send show that it is UTF-8.
    authors->setUrlEncode(GBKEncoding);
    return {all, titles, authors};
}

// The forum's log also holds requests to other hosts, such as the one for the thread list, so only
// those to the search host are picked, in log order. The count starts again at zero after
// clearLog().
QList<SampleRequest> searches()
{
    QList<SampleRequest> found;
    for (const SampleRequest &request : TestEnvironment::forum().requestLog()) {
        if (request.host == SearchHost)
            found << request;
    }
    return found;
}

// Filled by the observer set up in initTestCase and emptied in init, so a test sees only messages
// posted since its own start.
QStringList statusMessages;
} // namespace

// Qt Test runs the slots in the order declared here. A slot whose name ends in _data fills the
// table for the slot of the same name without it, and init runs again before each row of that
// table.
class TestSearchScopes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        // Registered once for the whole run. The text of a status message travels as the
        // notification's object.
        NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                        [](const Notification &n) { statusMessages << n.object.toString(); });
    }
    void init()
    {
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
        statusMessages.clear();
        // The last test's scopes reach the disk before this one removes them.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        // The result is ignored because there may be no file to remove.
        QFile::remove(scopesFile());
    }
    void searchURL_data();
    void searchURL();
    void nextPageUrl_data();
    void nextPageUrl();
    void archiveKeepsPagingButNoBlocks();
    void damagedScopeFileGivesNoScopes_data();
    void damagedScopeFileGivesNoScopes();
    void scopedSearchPagesChangesScopeAndSurvivesRestart();
    void oneGbkScope();
    void failureKeepsTheResults();
    void parserClassDecidesTheResults_data();
    void parserClassDecidesTheResults();
};

void TestSearchScopes::searchURL_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<quint64>("encoding");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QByteArray>("url");
    const QString format = QStringLiteral("http://search.molan.test/bbs?f=0&q=%@");
    QTest::newRow("utf-8") << format << quint64(4) << QStringLiteral("雪") << QByteArray("http://search.molan.test/bbs?f=0&q=%E9%9B%AA");
    QTest::newRow("gbk") << format << GBKEncoding << QStringLiteral("雪") << QByteArray("http://search.molan.test/bbs?f=0&q=%D1%A9");
    // Characters with a meaning in a URL must be escaped inside the words: a bare & would start a
    // new parameter and a bare # would cut the query short. Here & becomes %26, # %23, = %3D, +
    // %2B and a space %20.
    QTest::newRow("marks stay words") << format << quint64(4) << QStringLiteral("a&b#c =+ 冬")
                                      << QByteArray("http://search.molan.test/bbs?f=0&q=a%26b%23c%20%3D%2B%20%E5%86%AC");
    // The scope's encoding covers the template as well as the words: 站内 in the path becomes D5 BE
    // C4 DA, its GBK bytes.
    QTest::newRow("template's own text escaped") << QStringLiteral("http://search.molan.test/站内?q=%@") << GBKEncoding
                                                 << QStringLiteral("x") << QByteArray("http://search.molan.test/%D5%BE%C4%DA?q=x");
    // An empty expected value stands for an empty URL, which is how searchURL says that there is
    // nothing to search.
    QTest::newRow("empty words") << format << quint64(4) << QString() << QByteArray();
    QTest::newRow("no place for words") << QStringLiteral("http://search.molan.test/bbs") << quint64(4)
                                        << QStringLiteral("雪") << QByteArray();
    // Encoding 1 cannot express 雪. The whole URL is then empty, rather than one with the character
    // dropped or replaced.
    QTest::newRow("encoding without the words' characters") << format << quint64(1) << QStringLiteral("雪") << QByteArray();
}

void TestSearchScopes::searchURL()
{
    QFETCH(QString, format);
    QFETCH(quint64, encoding);
    QFETCH(QString, words);
    QFETCH(QByteArray, url);
    auto scope = SPScope::initWIthFormatURLString(format, QStringLiteral("全文"));
    scope->setUrlEncode(encoding);
    // Compared in encoded form, because the exact escapes are the point and a decoded URL would
    // hide them.
    QCOMPARE(scope->searchURL(words).toEncoded(), url);
    QCOMPARE(scope->scopeName(), QStringLiteral("全文"));
}

void TestSearchScopes::nextPageUrl_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<quint64>("encoding");
    QTest::addColumn<QByteArray>("url");
    // The escapes are GBK bytes although the scope is set to UTF-8, so this shows that the scope's
    // encoding is not applied to them. Escaping a second time would give %25D1%25A9.
    QTest::newRow("escaped link as it stands") << QStringLiteral("http://search.molan.test/bbs?pn=2&q=%D1%A9") << quint64(4)
                                               << QByteArray("http://search.molan.test/bbs?pn=2&q=%D1%A9");
    // The # must stay a fragment mark; escaped to %23 it would become part of the query.
    QTest::newRow("link with a fragment as it stands") << QStringLiteral("http://search.molan.test/bbs?pn=2#top")
                                                       << GBKEncoding << QByteArray("http://search.molan.test/bbs?pn=2#top");
    QTest::newRow("plain link in utf-8") << QStringLiteral("http://search.molan.test/bbs?pn=2&q=雪") << quint64(4)
                                         << QByteArray("http://search.molan.test/bbs?pn=2&q=%E9%9B%AA");
    // A link with neither % nor # is escaped in the scope's encoding, so the same 雪 that gave E9
    // 9B AA in the row above gives D1 A9 here.
    QTest::newRow("plain link in gbk") << QStringLiteral("http://search.molan.test/bbs?pn=2&q=雪") << GBKEncoding
                                       << QByteArray("http://search.molan.test/bbs?pn=2&q=%D1%A9");
    QTest::newRow("no link") << QString() << quint64(4) << QByteArray();
}

void TestSearchScopes::nextPageUrl()
{
    QFETCH(QString, link);
    QFETCH(quint64, encoding);
    QFETCH(QByteArray, url);
    auto scope = SPScope::initWIthFormatURLString(QStringLiteral("http://search.molan.test/bbs?q=%@"), QStringLiteral("全文"));
    scope->setUrlEncode(encoding);
    // A new scope has no link info at all, which must count as having no next page, just like link
    // info with an empty link.
    QVERIFY(!scope->haveNextPage());
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(link);
    scope->setLinkInfo(info);
    QCOMPARE(scope->nextPageUrl().toEncoded(), url);
    // haveNextPage() has to agree with nextPageUrl(): it is false only for the row whose link is
    // empty.
    QCOMPARE(scope->haveNextPage(), !url.isEmpty());
}

void TestSearchScopes::archiveKeepsPagingButNoBlocks()
{
    // The GBK scope is used because its encoding differs from the default, so an encoding lost in
    // the archive would show.
    auto scope = forumScopes().at(2);
    scope->setSearchText(QStringLiteral("雪"));
    scope->mutableResults() << makeThread(QStringLiteral("11")) << makeThread(QStringLiteral("12"));
    auto info = std::make_shared<BBSLink>();
    info->setNextPageLink(QStringLiteral("http://search.molan.test/gbk/bbs?pn=3&s=0&f=2&q=%D1%A9"));
    scope->setLinkInfo(info);
    // A block is set on purpose: without one, the checks below that no block was stored or read
    // back would prove nothing.
    scope->setParserClassBlock([](SPScope *) { return QStringLiteral("morlanBBSSearchParser"); });
    const QList<std::shared_ptr<SPScope>> list{scope};
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(list, &error);
    QVERIFY2(!data.isEmpty(), qPrintable(error));
    // Searches the raw archive for the word, so even a leftover key with "Block" in its name would
    // fail.
    QVERIFY(!data.contains("Block"));
    const auto back = KeyedUnarchiver::unarchiveObjects<SPScope>(data, &error);
    QCOMPARE(back.size(), 1);
    const auto &read = back.constFirst();
    QCOMPARE(read->scope(), QStringLiteral("作者"));
    QCOMPARE(read->formatURLStr(), scope->formatURLStr());
    QCOMPARE(read->searchText(), QStringLiteral("雪"));
    QCOMPARE(read->urlEncode(), GBKEncoding);
    QCOMPARE(read->results().size(), 2);
    QCOMPARE(read->results().at(1)->title(), scope->results().at(1)->title());
    QVERIFY(read->linkInfo());
    QCOMPARE(read->nextPageUrl(), scope->nextPageUrl());
    QVERIFY(!read->hasBlocks());
    // isNextPage() is separate from having a next page: the scope read back has a next page URL,
    // yet this starts out false.
    QVERIFY(!read->isNextPage());
}

// Each row spoils the file at a different level: the bytes, the root object, the class name, the
// class of the records, or no content at all.
void TestSearchScopes::damagedScopeFileGivesNoScopes_data()
{
    QTest::addColumn<QByteArray>("data");
    const QByteArray good = KeyedArchiver::archivedData(forumScopes());
    QTest::newRow("truncated") << good.left(good.size() / 2);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 2 control bytes and 7 letters make 9.
    QTest::newRow("not an archive") << QByteArray("\x00\x01garbage", 9);
    QTest::newRow("root is a dictionary") << KeyedArchiver::archivedData(QVariant(QVariantMap{{QStringLiteral("a"), 1}}));
    QByteArray foreign = good;
    // Only the class name changes, so the archive stays well formed but names a class that does
    // not exist. If the name were no longer stored in this form, nothing would be replaced, three
    // scopes would load and the test would fail.
    foreign.replace("<string>SPScope</string>", "<string>NoSuchScope</string>");
    QTest::newRow("foreign class") << foreign;
    QTest::newRow("records of another class") << KeyedArchiver::archivedData(QList<std::shared_ptr<BBSItem>>{makeThread(QStringLiteral("1"))});
    QTest::newRow("empty file") << QByteArray("");
}

// The screen must still load and work as a list. With no scopes it shows no scope bar, and Enter
// in the search bar sends nothing.
void TestSearchScopes::damagedScopeFileGivesNoScopes()
{
    QFETCH(QByteArray, data);
    writeScopesFile(data);
    ListFixture fx;
    QVERIFY(fx.ready());
    QVERIFY(fx.screen.scopes().isEmpty());
    QVERIFY(!fx.bar()->showsScopeBar());
    fx.search(QStringLiteral("雪"));
    // Waits for the network to come to rest before counting, since a count of 0 taken at once
    // would also pass if a request were about to go out.
    QVERIFY(AppNetwork::settle(&fx.screen));
    QCOMPARE(searches().size(), 0);
    QVERIFY(!fx.screen.currentScope());
}

void TestSearchScopes::scopedSearchPagesChangesScopeAndSurvivesRestart()
{
    // The inner block below is the first run of the app: its screen is destroyed at the closing
    // brace, and a second fixture then loads what the first one left on disk.
    writeScopesFile(KeyedArchiver::archivedData(forumScopes()));
    {
        ListFixture fx;
        QVERIFY(fx.ready());
        QCOMPARE(fx.screen.scopes().size(), 3);
        QCOMPARE(fx.bar()->scopeButtonTitles(),
                 QStringList({QStringLiteral("全文"), QStringLiteral("标题"), QStringLiteral("作者")}));
        QCOMPARE(fx.bar()->placeholder(), QStringLiteral("站内搜索"));
        fx.search(QStringLiteral("雪"));
        QVERIFY(fx.screen.mSearchDisplayController()->isActive());
        QVERIFY(fx.results()->isVisible());
        QVERIFY(fx.idle());
        QCOMPARE(searches().size(), 1);
        // The template's empty pid= must reach the server unchanged, with only %@ replaced by the
        // escaped words.
        QCOMPARE(searches().at(0).target, QByteArray("http://search.molan.test/bbs?pn=1&s=0&f=0&pid=&q=%E9%9B%AA"));
        QTRY_COMPARE(fx.rows(), 21);
        QVERIFY(fx.screen.resultObjectAtIndex(0)->title().startsWith(QStringLiteral("全文第1条")));
        // Rows run from 0 to 20, so index 21 lies past the end and must give null.
        QVERIFY(!fx.screen.resultObjectAtIndex(21));

        // The next page: the link holds "%" and goes as it stands.
        fx.clickRow(20);
        QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 2, 5000);
        QVERIFY(fx.idle());
        QCOMPARE(searches().at(1).target, QByteArray("http://search.molan.test/bbs?pn=2&s=0&f=0&pid=&q=%E9%9B%AA"));
        // The second page is added to the first: 2 × 20 results and the row for the next page.
        QTRY_COMPARE(fx.rows(), 41);

        // Another scope with words in the bar searches it 0.3 s later: nothing is sent at the
        // click, the search is put off for 0.3 s from it (however busy the machine).
        QElapsedTimer sinceClick;
        sinceClick.start();
        QTest::mouseClick(fx.bar()->scopeButtons().at(1), Qt::LeftButton);
        QCOMPARE(AppNetwork::runningRequestsTo(QStringLiteral("search.molan.test")), 0);
        const int left = DelayedPerform::remainingMs(&fx.screen, QStringLiteral("SearchTopicViewController.startPerformSearch"));
        // The clock starts before the click, so the time it shows is at least as long as the
        // search has been waiting. If it reads 40 ms, the remaining time must lie between 260 and
        // 300.
        QVERIFY2(left <= 300 && left >= 300 - sinceClick.elapsed(), qPrintable(QString::number(left)));
        QCOMPARE(searches().size(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 3, 5000);
        QCOMPARE(QUrlQuery(searches().at(2).rawQuery).queryItemValue(QStringLiteral("f")), QStringLiteral("3"));
        QVERIFY(fx.idle());
        // 21 and not 61: each scope has its own results, and those of the first scope are not
        // mixed in.
        QTRY_COMPARE(fx.rows(), 21);
        QVERIFY(fx.screen.resultObjectAtIndex(0)->title().startsWith(QStringLiteral("标题")));
        // The results lie below the whole bar, scope buttons included.
        QCOMPARE(fx.results()->geometry().top(), fx.bar()->mapTo(fx.screen.view(), QPoint(0, fx.bar()->height())).y());
        keep(fx.window.grab().toImage(), QStringLiteral("scoped_search_overlay"));

        // With an empty bar a scope change brings back that scope's last words, and searches nothing.
        fx.bar()->setText(QString());
        QTest::mouseClick(fx.bar()->scopeButtons().at(0), Qt::LeftButton);
        QCOMPARE(fx.bar()->text(), QStringLiteral("雪"));
        // Both pages of the first scope were kept while the second scope was in use.
        QTRY_COMPARE(fx.rows(), 41);
        fx.bar()->setText(QString());
        QTest::mouseClick(fx.bar()->scopeButtons().at(2), Qt::LeftButton);
        // The third scope has never been searched, so it has no last words to bring back. The bar
        // stays empty and takes the focus for typing.
        QCOMPARE(fx.bar()->text(), QString());
        QVERIFY(fx.bar()->isFirstResponder());
        QVERIFY(AppNetwork::settle(&fx.screen));
        // Still 3 once the network is at rest, so none of the scope changes with an empty bar led
        // to a request, not even a delayed one.
        QCOMPARE(searches().size(), 3);

        // Leaving the search writes the scopes.
        QTest::mouseClick(fx.bar()->scopeButtons().at(0), Qt::LeftButton);
        QTest::mouseClick(fx.bar()->cancelButton(), Qt::LeftButton);
        QVERIFY(!fx.screen.mSearchDisplayController()->isActive());
        QVERIFY(!fx.results()->isVisible());
    }
    TestEnvironment::forum().clearLog();
    // After a restart the first scope still has its two pages and its next page.
    ListFixture fx;
    QVERIFY(fx.ready());
    // Results are counted here, not rows, so the 41 rows seen before are 40 results.
    QCOMPARE(fx.screen.scopes().at(0)->results().size(), 40);
    QCOMPARE(fx.screen.scopes().at(1)->results().size(), 20);
    // Focus alone brings back the stored results. The log was cleared above and the first request
    // found in it below is for page 3, so showing them needs no new search.
    fx.bar()->becomeFirstResponder();
    QTRY_COMPARE(fx.rows(), 41);
    fx.clickRow(40);
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 1, 5000);
    QCOMPARE(searches().at(0).target, QByteArray("http://search.molan.test/bbs?pn=3&s=0&f=0&pid=&q=%E9%9B%AA"));
    QVERIFY(fx.idle());
    // Three pages: 3 × 20 + 1.
    QTRY_COMPARE(fx.rows(), 61);
}

// A single scope leaves nothing to choose, so there are no buttons and no scope bar, yet the
// search still goes through that scope and its encoding.
void TestSearchScopes::oneGbkScope()
{
    writeScopesFile(KeyedArchiver::archivedData(QList<std::shared_ptr<SPScope>>{forumScopes().at(2)}));
    ListFixture fx;
    QVERIFY(fx.ready());
    QCOMPARE(fx.screen.scopes().size(), 1);
    QVERIFY(fx.screen.scopeButtonTitles().isEmpty());
    QVERIFY(!fx.bar()->showsScopeBar());
    QVERIFY(fx.bar()->scopeButtons().isEmpty());
    fx.search(QStringLiteral("雪"));
    QVERIFY(fx.idle());
    QCOMPARE(searches().size(), 1);
    QCOMPARE(searches().at(0).target, QByteArray("http://search.molan.test/gbk/bbs?pn=1&s=0&f=2&q=%D1%A9"));
    QTRY_COMPARE(fx.rows(), 21);
    QVERIFY(fx.screen.resultObjectAtIndex(0)->title().startsWith(QStringLiteral("作者")));
    // The scope keeps this URL in readable form, with 雪 unescaped, while the request above carried
    // its GBK escapes.
    QCOMPARE(fx.screen.currentScope()->mCurrentPageURL(), QStringLiteral("http://search.molan.test/gbk/bbs?pn=1&s=0&f=2&q=雪"));
    // The same words again, not forced, do nothing; Enter forces them.
    QVERIFY(!fx.screen.performSearch(false));
    QCOMPARE(searches().size(), 1);
    QTest::keyClick(fx.bar()->textField(), Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 2, 5000);
    QVERIFY(fx.idle());
}

void TestSearchScopes::failureKeepsTheResults()
{
    writeScopesFile(KeyedArchiver::archivedData(forumScopes()));
    ListFixture fx;
    QVERIFY(fx.ready());
    fx.search(QStringLiteral("雪"));
    QVERIFY(fx.idle());
    QTRY_COMPARE(fx.rows(), 21);
    // Set only after the first search, which would otherwise meet the fault itself. The final 1
    // limits it to one request, so the second click below gets through.
    TestEnvironment::forum().setFault(SearchHost, QStringLiteral("/bbs"), SampleForum::Fault::ServerError, 1);
    fx.clickRow(20);
    // The status message is the sign that the request has failed. Checking the rows before it
    // arrives would pass without testing anything.
    QTRY_VERIFY_WITH_TIMEOUT(!statusMessages.isEmpty(), 5000);
    QVERIFY(fx.idle());
    QVERIFY(!statusMessages.constLast().isEmpty());
    QCOMPARE(fx.screen.resultDataSourceNumberOfRows(), 20);
    // The last row is still there after the failure, which is what lets the user try the same page
    // again.
    QCOMPARE(fx.rows(), 21);
    // The next page still works.
    fx.clickRow(20);
    QTRY_COMPARE_WITH_TIMEOUT(fx.rows(), 41, 5000);
}

void TestSearchScopes::parserClassDecidesTheResults_data()
{
    QTest::addColumn<QString>("parser");
    QTest::addColumn<int>("rows");
    // 0 rows means that the row for a next page is missing too, since this parser finds neither
    // results nor a link.
    QTest::newRow("the base search parser reads nothing") << QStringLiteral("BBSSearchParser") << 0;
    QTest::newRow("the forum's search parser") << QStringLiteral("morlanBBSSearchParser") << 21;
}

void TestSearchScopes::parserClassDecidesTheResults()
{
    QFETCH(QString, parser);
    QFETCH(int, rows);
    writeScopesFile(KeyedArchiver::archivedData(forumScopes()));
    ListFixture fx(parser);
    QVERIFY(fx.ready());
    fx.search(QStringLiteral("雪"));
    QVERIFY(fx.idle());
    QCOMPARE(searches().size(), 1);
    // The row that expects 0 would pass before the answer had been handled, so the test waits
    // until everything is at rest and then compares once.
    QVERIFY(AppNetwork::settle(&fx.screen));
    QCOMPARE(fx.rows(), rows);
}

// The .moc file is included after this line because the Q_OBJECT class is defined in this .cpp and
// not in a header.
MOLAN_TEST_MAIN(TestSearchScopes)
#include "tst_search_scopes.moc"
