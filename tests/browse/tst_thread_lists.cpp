// The thread-list screens against the sample forum: the hot list's pages and requests, the more
// row, a refresh showing the list's top, an empty page, a failing server and the offline cache,
// the focus list's paired rows, a clicked thread handed to the application delegate, the lists in
// the main window's tabs, and a failed refresh of each list told where it can be seen.
#include "MolanTest.h"
#include "AppNetwork.h"
#include "ScreenFixture.h"

#include "BrowseTesting.h"

#include "app/AppDelegate.h"
#include "screens/browse/AreaTopicViewController.h"
#include "forum/Model/BBSArea.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "forum/parsers/BBSTopicParser.h"
#include "forum/html/HTMLNode.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationController.h"
#include "QuietLaunch.h"
#include "screens/browse/TopicCell.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "screens/browse/DoubleItemCell.h"
#include "platform/NavigationItem.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ListViewController_iPad.h"
#include "screens/VLWeather/WeatherBarBtn.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "screens/browse/PullRefreshTableViewController.h"
#include "screens/reader/HDThreadViewController.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NotificationCenter.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "screens/contracts/ThreadReaderEntry.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>

using namespace BrowseTesting;

namespace {
// Stands where the thread reader goes: it is both a ViewController, as setDetailViewController
// takes one, and a ThreadReaderEntry. Each thread handed over lands in opened, in order, and the
// two loading calls are empty, so a click can be checked without any thread page being requested.
class ReaderProbe : public ViewController, public ThreadReaderEntry {
public:
    QList<std::shared_ptr<BBSItem>> opened;
    void setMBBSItem(std::shared_ptr<BBSItem> item) override { opened << item; }
    void reSetLoadPage() override {}
    void startParseBBS() override {}
};

// A two-per-row list given its threads by the test.
class PairedList : public TopicViewController {
public:
    bool needDoubleCell() override { return true; }
    void give(const QList<std::shared_ptr<BBSItem>> &list)
    {
        // The items have to be in place first, since setupDoubleItem builds the rows of cellArray
        // from them. No load runs here, so nothing else would trigger the pairing.
        mutableItems() = list;
        setupDoubleItem();
    }
};

// A list with a title switch between two lists.
class SwitchList : public TopicViewController {
public:
    // Both addresses of this list are pages of the hot list, so one parser, found by its class
    // name, reads either of them.
    QString parserClass() override { return QStringLiteral("morlanNewStyleHotParser"); }
    void initTopicList() override
    {
        OrderedDictionary lists;
        // The title is the key and the address the value. The order of insertion counts:
        // titleSwitchReloadsAndClosesOnResize picks index 1 in the popover and expects the second
        // entry, the address with pn=3.
        lists.setObject(QStringLiteral("http://bbs.molan.test/hotArticle.jsp"), QStringLiteral("今日热帖"));
        lists.setObject(QStringLiteral("http://bbs.molan.test/hotArticle.jsp?pn=3"), QStringLiteral("往日热帖"));
        setMTopicListDict(lists);
    }
    void viewDidLoad() override
    {
        // Set before the base class loads the view, which starts from this address. It equals the
        // first entry of the switch, and the test expects the screen's title to be that entry's,
        // 今日热帖.
        setTopicURL(QStringLiteral("http://bbs.molan.test/hotArticle.jsp"));
        TopicViewController::viewDidLoad();
    }
};


// A list at an address of the test's choosing.
class AddressList : public TopicViewController {
public:
    // Read once, in viewDidLoad. A ScreenFixture has loaded the view before the test can set this,
    // so the test must also call setTopicURL and startLoading to make the list ask for the
    // address.
    QString address;
    QString parserClass() override { return QStringLiteral("morlanNewStyleHotParser"); }
    void viewDidLoad() override
    {
        setTopicURL(address);
        TopicViewController::viewDidLoad();
    }
};

// An area's boards, read from a board index page: each board a row (name, address, description).
class BoardRowsParser : public BBSTopicParser {
    // The name registered here has to stay the same as the string AreaList::parserClass returns,
    // as the list finds its parser through that string.
    MOLAN_PARSER_CLASS(BoardRowsParser)
public:
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override
    {
        QList<std::shared_ptr<BBSItem>> rows;
        // A page on which the query finds nothing gives an empty list of rows, not an absent one,
        // so the result always holds a value.
        for (const HTMLNode &link : body().nodesForXPath(QStringLiteral("//div[@class='bbs-block-detail']//a")).value_or(QList<HTMLNode>())) {
            auto row = std::make_shared<BBSItem>();
            row->setTitle(link.allContents().trimmed());
            row->setUrlString(addURLPath(link.getAttributeNamed(QStringLiteral("href"))));
            // The description is made from the title: the board 旅游 gets 旅游的讨论. areaBoardList
            // relies on this text to see that a stored board's old description was replaced.
            row->setOtherDes(QStringLiteral("%1的讨论").arg(row->title()));
            rows << row;
        }
        return rows;
    }
};

// A board list with a fixed title and address. The area it belongs to is not set here: the test
// gives it with setBbsArea before the controller is pushed.
class AreaList : public AreaTopicViewController {
public:
    QString parserClass() override { return QStringLiteral("BoardRowsParser"); }
    void viewDidLoad() override
    {
        setTitle(QStringLiteral("主版"));
        setTopicURL(QStringLiteral("http://bbs.molan.test/"));
        AreaTopicViewController::viewDidLoad();
    }
};

// What the window shows at the centre of the tip once it has slid into its place. A tip stays two
// seconds only and a busy machine may not look while it shows, so it is taken as it arrives.
class TipArrival : public QObject {
public:
    // Filtering on the application object shows this class the events of every widget, so the tip
    // needs no pointer beforehand; it is created only when the refresh fails. The object must
    // exist before the refresh starts, or the arrival may already be over.
    explicit TipArrival(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~TipArrival() override { qApp->removeEventFilter(this); }

    bool arrived = false;
    bool tipThere = false;    // the widget there is the tip or a part of it, for the window and the application
    QString there;            // that widget's class and name
    QString text;             // what the tip says

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // This runs for every event in the application, so the cheap checks come first. Once
        // arrived is set the first result stays, whatever the tip does later. The isWidgetType
        // check is what permits the static_cast below.
        if (arrived || event->type() != QEvent::Move || !watched->isWidgetType() || watched->objectName() != QLatin1String("tipView"))
            return false;
        auto *tip = static_cast<QWidget *>(watched);
        auto *slide = tip->findChild<QPropertyAnimation *>();
        // A move event is delivered when the widget already has its new position, so every step of
        // the slide passes here and only the last one matches the end value. With an end at y =
        // 10, the steps at y = -30 and y = 4 are ignored and the one at y = 10 counts.
        if (!m_window || !tip->isVisible() || !slide || tip->pos() != slide->endValue().toPoint())
            return false;
        arrived = true;
        // The centre is put into window coordinates for childAt, and line by line the same point
        // is later turned into screen coordinates for widgetAt.
        const QPoint centre = tip->mapTo(m_window, tip->rect().center());
        QWidget *shown = m_window->childAt(centre);
        // Kept for the failure message: when something else lies over the tip, the test prints
        // which widget it was.
        there = shown ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(shown->metaObject()->className()), shown->objectName())
                      : QStringLiteral("nothing");
        // Two questions have to agree. childAt knows the window's own children, so it finds a pane
        // or bar drawn over the tip. widgetAt asks the whole application, so it also finds another
        // top-level widget, such as a popup, at that point. A label inside the tip counts as the
        // tip.
        tipThere = shown && (shown == tip || tip->isAncestorOf(shown)) && QApplication::widgetAt(m_window->mapToGlobal(centre)) == shown;
        if (auto *label = tip->findChild<QLabel *>())
            text = label->text();
        // The event is only watched: false lets it go on to the widget it was meant for.
        return false;
    }

private:
    // Turns null by itself when the window is destroyed, and eventFilter then ignores further
    // moves instead of mapping to a dead window.
    QPointer<QWidget> m_window;
};

// Shared by all tests of this file: the observer appends to it and init empties it, so a test sees
// just the messages sent since it began.
QStringList statusMessages;

void listenToStatusMessages(QObject *owner)
{
    // The lambda captures nothing and writes to the file-wide list. The subscription is made once,
    // in initTestCase, and serves every test after it.
    NotificationCenter::defaultCenter().addObserver(owner, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                    [](const Notification &n) { statusMessages << n.object.toString(); });
}
} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the slot of the same name. The forum, the user defaults, the settings and
// the login are shared by all of them, so a test that changes one has to put it back unless init
// does.
class TestThreadLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        listenToStatusMessages(this);
    }
    void init()
    {
        // init runs before every test function and again before every data row. It drops faults,
        // logged requests and the hot list's stored page, so that a hot list starts from the
        // network. Stored pages of the other lists are not removed here.
        statusMessages.clear();
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    }
    void hotListPagesThroughTheMoreRow();
    void refreshShowsTheListTop_data();
    void refreshShowsTheListTop();
    void failingServerKeepsTheRows();
    void offlineStartShowsTheCachedPage();
    void pairedRows_data();
    void pairedRows();
    void clickedThreadGoesToTheDelegate();
    void boardTabsStayAndFavouriteIsSaved();
    void titleSwitchReloadsAndClosesOnResize();
    void mainWindowLists();
    void failedRefreshIsToldInSight_data();
    void failedRefreshIsToldInSight();
    void barItemsPerScreen_data();
    void barItemsPerScreen();
    void loginCookiesOnlyToForumHosts();
    void areaBoardList();
};

void TestThreadLists::hotListPagesThroughTheMoreRow()
{
    SampleForum &forum = TestEnvironment::forum();
    // No load is started by hand: building the fixture loads the screen, and that sends the first
    // request.
    ScreenFixture<HotViewController> f;
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
    QTRY_VERIFY(!f.screen.isLoading());
    // Counted before any further page is added; it is also the index of the more row. With 20
    // threads the rows 0 to 19 are threads and row 20 is the more row, so rowCount is 21.
    const int firstPage = static_cast<int>(f.screen.items()->size());
    QTRY_VERIFY(f.screen.moreMessage());   // once the rows are laid out
    QTRY_COMPARE(f.rowCount(), firstPage + 1);
    const auto requests = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"));
    QCOMPARE(requests.size(), 1);
    // The first page is asked for without a page number; only later pages carry pn.
    QCOMPARE(requests[0].rawQuery, QString());
    QCOMPARE(requests[0].header("Accept-Encoding"), QByteArray("sdch"));
    QVERIFY(requests[0].header("User-Agent").contains("Mozilla"));
    // The page just read must also be stored under this key, which is what
    // offlineStartShowsTheCachedPage lives on.
    QVERIFY(UserDefaults::standard().dataForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_")).size() > 0);

    // The more row: page 2 is appended.
    f.table()->scrollToRowAtIndexPath(IndexPath(0, firstPage), TableView::ScrollPosition::Bottom, false);
    auto *more = qobject_cast<MoreCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, firstPage)));
    QVERIFY(more);
    QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(100, 30));
    QTRY_VERIFY(f.screen.items()->size() > firstPage);
    const auto second = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"));
    QCOMPARE(second.size(), 2);
    QCOMPARE(second[1].rawQuery, QStringLiteral("pn=2"));
    // loadingPage is the page to ask for next, not the one shown: after the request with pn=2 was
    // answered it stands at 3.
    QCOMPARE(f.screen.loadingPage(), 3);

    // Through page 3 to the empty page: "无更新数据", the list kept, no more row.
    while (f.screen.moreMessage()) {
        // Each round adds exactly one request. Two were made so far, so the first round starts
        // with before = 2 and waits for 3.
        const int before = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size();
        f.screen.loadMoreMessage(nullptr);
        // The wait for the request comes before settle: with nothing sent yet, settle could find
        // the screen at rest and the loop would read moreMessage too early.
        QTRY_COMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size(), before + 1);
        // The page's answer has come and been read.
        QVERIFY(AppNetwork::settle(&f.screen));
        // Stops a list whose more row never goes away. The rounds start with before = 2, 3 and so
        // on, so the loop ends at the latest after the round with before = 7, and the check below
        // it then fails instead of the test hanging.
        if (before > 6)
            break;
    }
    QVERIFY(!f.screen.moreMessage());
    QVERIFY(f.screen.items()->size() > firstPage);
    // No extra row any longer: the count equals the number of threads, where it was one higher
    // while the more row was there.
    QTRY_COMPARE(f.rowCount(), static_cast<int>(f.screen.items()->size()));
    QVERIFY(statusMessages.contains(QStringLiteral("无更新数据")));
}

namespace {
// A list read down to the end of its second page, then refreshed with F5: the first page comes
// again, and the list shows it from its top, whatever list it is.
template <class Screen>
void refreshAtTheEnd(ScreenFixture<Screen> &f)
{
    // A failed check in this helper returns from the helper only, not from the test. Callers
    // therefore do nothing after calling it.
    TableView *table = f.table();
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty() && !f.screen.isLoading(), 10000);
    QVERIFY(AppNetwork::settle(&f.screen));
    QTRY_VERIFY(f.screen.moreMessage());
    // The size to come back to. After the second page the list is longer, and the refresh has to
    // bring it down to this number again.
    const qsizetype firstPage = f.screen.items()->size();
    f.screen.loadMoreMessage(nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items()->size() > firstPage && !f.screen.isLoading(), 10000);
    QVERIFY(AppNetwork::settle(&f.screen));
    // The last row by the table's own count, so it is right whether or not a more row follows the
    // threads.
    table->scrollToRowAtIndexPath(IndexPath(0, table->numberOfRowsInSection(0) - 1), TableView::ScrollPosition::Bottom, false);
    // A precondition of the test: the list must be scrolled by more than its own height, or an
    // offset of 0 at the end would prove nothing.
    QVERIFY(table->contentOffset().y() > table->height());
    // Taken right before the key press, so that the wait below can tell the refresh's request from
    // the earlier ones.
    const qsizetype asked = TestEnvironment::forum().requestLog().size();
    QTest::keyClick(table, Qt::Key_F5);
    // Loading has to start within the key press itself. Without this check the wait for the end of
    // loading could succeed before the refresh began.
    QVERIFY(f.screen.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(TestEnvironment::forum().requestLog().size() > asked && !f.screen.isLoading(), 10000);
    QVERIFY(AppNetwork::settle(&f.screen));
    // The refresh replaces the list: threads added from the second page are gone, not kept behind
    // the new first page.
    QCOMPARE(f.screen.items()->size(), firstPage);
    // The header slides shut: the first row at the very top of the list.
    QTRY_COMPARE(table->contentOffset().y(), 0);
    TableViewCell *first = table->cellForRowAtIndexPath(IndexPath(0, 0));
    QVERIFY(first && first->isVisible());
    // An offset of 0 alone would not show a refresh header still taking room above the rows, so
    // the first cell's place inside the table is checked as well.
    QCOMPARE(first->mapTo(table, QPoint(0, 0)).y(), 0);
}

// The topic is given in the constructor because the fixture loads the view before the test gets
// hold of the screen, and the list needs its board by then.
class TravelBoard : public CategoryController_iPad {
public:
    TravelBoard()
    {
        setTopic(BBSTopic::initWithValueLink(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml")));
    }
};
} // namespace

void TestThreadLists::refreshShowsTheListTop_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("hot") << QStringLiteral("hot");
    QTest::newRow("a board") << QStringLiteral("board");
}

void TestThreadLists::refreshShowsTheListTop()
{
    // The two screens are different types, so each branch builds its own fixture and the template
    // helper does the same steps for both.
    QFETCH(QString, list);
    if (list == QLatin1String("hot")) {
        ScreenFixture<HotViewController> f;
        refreshAtTheEnd(f);
    } else {
        ScreenFixture<TravelBoard> f;
        refreshAtTheEnd(f);
    }
}

void TestThreadLists::failingServerKeepsTheRows()
{
    SampleForum &forum = TestEnvironment::forum();
    Window tipWindow;   // the tip slides in over the app's window
    tipWindow.resize(400, 300);
    tipWindow.show();
    ScreenFixture<HotViewController> f;
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
    QTRY_VERIFY(!f.screen.isLoading());
    // Counts the threads, not the table's rows, so the more row plays no part in the comparison
    // after the failure.
    const int rows = static_cast<int>(f.screen.items()->size());
    // Set only after the first page has arrived: the test is about rows that are already there
    // surviving a failed refresh.
    forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"), SampleForum::Fault::ServerError);
    QTest::keyClick(f.table(), Qt::Key_F5);
    QVERIFY(f.screen.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    QCOMPARE(static_cast<int>(f.screen.items()->size()), rows);
    QTRY_VERIFY(NLBaseAlert::currentTipView() != nullptr);
    // The tip's labels are searched by their exact text, so it does not matter which of them
    // carries the message.
    const auto labels = NLBaseAlert::currentTipView()->findChildren<QLabel *>();
    bool said = false;
    for (QLabel *label : labels)
        said = said || label->text() == QStringLiteral("刷新失败，请检查网络或下拉再次刷新。");
    QVERIFY(said);
}

void TestThreadLists::offlineStartShowsTheCachedPage()
{
    SampleForum &forum = TestEnvironment::forum();
    // Only the addresses are kept. The first screen is destroyed at the end of the block, so the
    // second one can get its threads from nowhere but the stored page.
    QList<QString> cached;
    {
        ScreenFixture<HotViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
        QTRY_VERIFY(!f.screen.isLoading());
        for (const auto &item : *f.screen.items())
            cached << item->urlString();
    }
    QVERIFY(UserDefaults::standard().dataForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_")).size() > 0);
    forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"), SampleForum::Fault::Drop);
    ScreenFixture<HotViewController> offline;
    // Waits for the threads and not for the end of loading, since the stored page may be shown
    // while the dropped request is still open.
    QTRY_VERIFY_WITH_TIMEOUT(offline.screen.items() && offline.screen.items()->size() == cached.size(), 10000);
    QCOMPARE(offline.screen.items()->first()->urlString(), cached.first());
    QTRY_VERIFY(!offline.screen.isLoading());
    // Exactly as many rows as threads: a list shown from the stored page has no more row, unlike
    // the same page read online.
    QCOMPARE(offline.rowCount(), static_cast<int>(cached.size()));

    // The focus list shows its pairs from the cache too.
    QList<int> pairedRows;
    {
        // The focus list must load online once to store its page, so the fault on the other host
        // is lifted here and has to be set again further down.
        forum.clearFaults();
        ScreenFixture<FocusViewController> online;
        QTRY_VERIFY_WITH_TIMEOUT(online.screen.cellArray() && !online.screen.cellArray()->isEmpty() && !online.screen.isLoading(), 10000);
        // The number of rows, not of threads: a row of cellArray may hold two threads, and the
        // offline list has to arrive at the same pairing.
        pairedRows << static_cast<int>(online.screen.cellArray()->size());
    }
    // The star covers every path of the host, so no request of the focus list can be answered and
    // the pairs shown can only come from the stored page.
    forum.setFault(QStringLiteral("focus.molan.test"), QStringLiteral("*"), SampleForum::Fault::Drop);
    {
        ScreenFixture<FocusViewController> offlineFocus;
        QTRY_VERIFY_WITH_TIMEOUT(offlineFocus.screen.cellArray() && offlineFocus.screen.cellArray()->size() == pairedRows[0], 10000);
        QTRY_COMPARE(offlineFocus.rowCount(), pairedRows[0]);
    }
    // clearFaults above removed this fault. Without it the next list would load from the forum and
    // hide what the damaged entry does.
    forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"), SampleForum::Fault::Drop);

    // A damaged entry gives an empty list, not a crash.
    UserDefaults::standard().setObject(QByteArray("<plist>broken"), QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    ScreenFixture<HotViewController> damaged;
    QTRY_VERIFY_WITH_TIMEOUT(damaged.screen.items() && !damaged.screen.isLoading(), 10000);
    // Waiting for the network to come to rest makes the emptiness final: no late answer can fill
    // the list after the check.
    QVERIFY(AppNetwork::settle(&damaged.screen));
    QVERIFY(damaged.screen.items()->isEmpty());
}

void TestThreadLists::pairedRows_data()
{
    // Positions count from 0 while the titles count from 1, so the position 2 is the thread titled
    // 3.
    QTest::addColumn<QList<int>>("headlines");   // positions of threads with no date, text or count
    QTest::addColumn<QStringList>("rows");
    // In the rows "1+2" is a pair, "3!" a headline that takes the whole row and "5" a last thread
    // left without a partner.
    QTest::newRow("five detailed") << QList<int>{} << QStringList{"1+2", "3+4", "5"};
    // The headline takes row one alone, so pairing starts anew after it: 2 goes with 3 and 4 with
    // 5, and nobody is left over.
    QTest::newRow("a headline first") << QList<int>{0} << QStringList{"1!", "2+3", "4+5"};
    QTest::newRow("a headline inside") << QList<int>{2} << QStringList{"1+2", "3!", "4+5"};
}

void TestThreadLists::pairedRows()
{
    QFETCH(QList<int>, headlines);
    QFETCH(QStringList, rows);
    QList<std::shared_ptr<BBSItem>> list;
    for (int i = 1; i <= 5; ++i) {
        auto item = makeThread(QString::number(i));
        item->setTitle(QString::number(i));
        // Without a date and a known reply count the thread is laid out as a headline; the others
        // keep what makeThread gave them.
        if (headlines.contains(i - 1)) {
            item->setPostDateString(QString());
            item->setMReplyNumber(BBSItem::ReplyNumberUnknown);
        }
        list << item;
    }
    PairedList screen;
    screen.give(list);
    QStringList shown;
    for (const auto &row : *screen.cellArray()) {
        // single is asked first, because a headline and a left-over last thread can both be
        // without a right item, and only this flag tells "1!" from "5".
        if (row.single)
            shown << row.left->title() + QStringLiteral("!");
        else if (row.right)
            shown << row.left->title() + QStringLiteral("+") + row.right->title();
        else
            shown << row.left->title();
    }
    QCOMPARE(shown, rows);
}

void TestThreadLists::clickedThreadGoesToTheDelegate()
{
    // Declared before the delegate, so it is destroyed after it. The delegate keeps a pointer to
    // this local, also when a failed check leaves the test early.
    ReaderProbe reader;
    AppDelegate delegate;
    delegate.setDetailViewController(&reader);
    {
        ScreenFixture<HotViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
        QTRY_VERIFY(!f.screen.isLoading());
        // The second row is used, not the first, so a click that always opened the top thread
        // would be noticed.
        QTRY_VERIFY(f.table()->cellForRowAtIndexPath(IndexPath(0, 1)));
        auto *cell = qobject_cast<ItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, 1)));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(reader.opened.size(), 1);
        // Compares the shared pointers: the reader must get the very item of the list, not a copy
        // with the same address.
        QCOMPARE(reader.opened[0], f.screen.items()->at(1));
        // Opening a thread marks it as read, which shows in its title no longer being bold.
        QVERIFY(!cell->titleLabel()->font().bold());
    }
    {
        // A half of a focus row opens that half's thread.
        ScreenFixture<FocusViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.cellArray() && !f.screen.cellArray()->isEmpty(), 10000);
        QTRY_VERIFY(!f.screen.isLoading());
        // Finds the first row that really holds two threads. It stays -1 when there is none, and
        // the check after the loop then says so instead of indexing with it.
        int pairRow = -1;
        for (int i = 0; i < f.screen.cellArray()->size() && pairRow < 0; ++i) {
            if (!f.screen.cellArray()->at(i).single && f.screen.cellArray()->at(i).right)
                pairRow = i;
        }
        QVERIFY(pairRow >= 0);
        f.table()->scrollToRowAtIndexPath(IndexPath(0, pairRow), TableView::ScrollPosition::Top, false);
        // Lets the table lay out its cells for the new offset before one of them is fetched and
        // clicked.
        QCoreApplication::processEvents();
        auto *pair = qobject_cast<DoubleItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, pairRow)));
        QVERIFY(pair);
        // 40 pixels from the right edge lies in the right half: in a row 600 wide the click is at
        // 560, past the middle at 300. The expected thread is therefore the row's right one.
        QTest::mouseClick(pair, Qt::LeftButton, {}, QPoint(pair->width() - 40, 30));
        // The probe is the same as in the first block, so the hot list's thread is still entry 0
        // and this one is entry 1.
        QCOMPARE(reader.opened.size(), 2);
        QCOMPARE(reader.opened[1], f.screen.cellArray()->at(pairRow).right);
        keep(f.window.grab().toImage(), QStringLiteral("focus-list"));
    }
    delegate.setDetailViewController(nullptr);
}

void TestThreadLists::boardTabsStayAndFavouriteIsSaved()
{
    auto board = BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"));
    ScreenFixture<CategoryController_iPad> f;
    f.screen.setTopic(board);
    // The opener sets the board before the view loads; the fixture loaded it already, so load again.
    f.screen.setTopicURL(board->link());
    f.screen.setTitle(board->name());
    f.screen.startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty() && !f.screen.isLoading(), 10000);
    // Remembered to compare after the refresh. More than one tab is required, or an unchanged list
    // of tabs would show little.
    const QStringList tabs = f.screen.getSectionArray();
    QVERIFY2(tabs.size() > 1, qPrintable(tabs.join(',')));
    QTRY_VERIFY(f.screen.sectionScrollView());
    QCOMPARE(f.screen.sectionScrollView()->channelView()->items().size(), tabs.size());
    // A pull does not change the tabs.
    QTest::keyClick(f.table(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    QCOMPARE(f.screen.getSectionArray(), tabs);
    // A board's page is stored under its name, where the hot list's key is made from its address.
    QCOMPARE(UserDefaults::standard().dataForKey(QStringLiteral("_topic_cache_key_杂谈_")).isEmpty(), false);

    // The favourite goes into the settings' favourite boards and is saved.
    QVERIFY(!f.screen.isFavor());
    // The same call switches the favourite on and off, so the state before it has to be known, as
    // checked above.
    f.screen.favorChanged();
    QVERIFY(board->favor());
    bool listed = false;
    for (const auto &topic : Settings::defaultSetting()->favorTopics())
        listed = listed || topic->isEqual(board);
    QVERIFY(listed);
    // Reads the settings back from the user defaults into a separate object. This shows that the
    // favourite was written out and is not just held in memory; boards are matched by address
    // here, as they are different objects.
    auto stored = Settings::fromDefaults(UserDefaults::standard());
    QVERIFY(stored);
    listed = false;
    for (const auto &topic : stored->favorTopics())
        listed = listed || topic->link() == board->link();
    QVERIFY(listed);
    // Switches the favourite off again, as the settings are shared with the tests that follow.
    f.screen.favorChanged();
    QVERIFY(!board->favor());
}

void TestThreadLists::titleSwitchReloadsAndClosesOnResize()
{
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<SwitchList> f;
    // The switch button is there because initTopicList gave the screen its dictionary of lists.
    QVERIFY(f.screen.mNavTopicSwitchBtn());
    QCOMPARE(f.screen.title(), QStringLiteral("今日热帖"));
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty() && !f.screen.isLoading(), 10000);
    f.screen.switchTopicAction();
    QVERIFY(f.screen.showTopicSwitch());
    QVERIFY(f.screen.popSwitchView());
    // The first load is taken out of the log, so the single request counted below is the one made
    // by choosing the other list.
    forum.clearLog();
    // Stands for a click on the popover's second entry: the screen is told of the choice directly,
    // with the index counted from 0.
    f.screen.popoverView(f.screen.popSwitchView(), 1);
    QCOMPARE(f.screen.topicURL(), QStringLiteral("http://bbs.molan.test/hotArticle.jsp?pn=3"));
    QCOMPARE(f.screen.navTitleViewText(), QStringLiteral("往日热帖"));
    QTRY_COMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size(), 1);
    // The query comes from the chosen address itself, pn=3, and must reach the forum unchanged
    // although this is the first load of that list.
    QCOMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).at(0).rawQuery,
             QStringLiteral("pn=3"));
    // After a choice the popover may take a moment to go, so this waits; after the resize further
    // down no waiting is allowed.
    QTRY_VERIFY(!f.screen.popSwitchView());
    QVERIFY(!f.screen.showTopicSwitch());

    // Open again, then the window turns wide: the switch closes at once.
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    f.screen.switchTopicAction();
    QVERIFY(f.screen.showTopicSwitch());
    // Wider than high now. One pass of the event loop follows and then plain checks, so the switch
    // has to be gone at once, without an animation.
    f.window.resize(900, 500);
    QCoreApplication::processEvents();
    QVERIFY(!f.screen.showTopicSwitch());
    QVERIFY(!f.screen.popSwitchView());
}

void TestThreadLists::mainWindowLists()
{
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    TabBarController *tabs = delegate.tabBarController();
    // The tabs are found by position: hot list first, focus list second. A changed order makes a
    // cast null and the check below fails.
    auto *hot = qobject_cast<HotViewController *>(tabs->viewControllers().at(0));
    auto *focus = qobject_cast<FocusViewController *>(tabs->viewControllers().at(1));
    QVERIFY(hot && focus);
    tabs->setSelectedIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
    // Time for the window to finish drawing, so that the kept picture shows the list in its final
    // state.
    QTest::qWait(400);
    keep(window->grab().toImage(), QStringLiteral("main-hot"));
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("墨岚热帖"));
    // A tab's bar items sit on the tab bar controller's navigation item.
    QVERIFY(tabs->navigationItem()->rightBarButtonItem());
    QCOMPARE(tabs->navigationItem()->rightBarButtonItem()->customView()->objectName(), QStringLiteral("writeButton"));
    tabs->setSelectedIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(focus->items() && !focus->items()->isEmpty() && !focus->isLoading(), 10000);
    QTest::qWait(400);
    keep(window->grab().toImage(), QStringLiteral("main-focus"));
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("墨岚聚焦"));
    // The window is not destroyed along with the local delegate, so the test does it.
    delete window;
}

void TestThreadLists::failedRefreshIsToldInSight_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("hot") << "hot";
    QTest::newRow("focus") << "focus";
    QTest::newRow("board index") << "boards";
    QTest::newRow("a board") << "board";
}

// In the main window, a list's refresh that the forum fails shows the tip "刷新失败…" at the top,
// and the tip is what the window shows there: no pane, bar or overlay drawn over it.
void TestThreadLists::failedRefreshIsToldInSight()
{
    QFETCH(QString, screen);
    // The lists open in their popover over the reader, as at the app's first start.
    HDThreadViewController::resetListShownOnce();
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    // Owning the window here destroys it on every way out, including a failed check. Being
    // declared after the delegate, it goes first.
    std::unique_ptr<Window> window(delegate.window());
    TabBarController *tabs = delegate.tabBarController();
    PullRefreshTableViewController *list = nullptr;
    if (screen == QLatin1String("board")) {
        auto *board = new CategoryController_iPad;
        // The board is given before the push, as pushing shows the screen and loads its view.
        board->setTopic(BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml")));
        delegate.navigationController()->pushViewController(board, false);
        list = board;
    } else {
        // Everything that is neither hot nor focus takes tab 2; of the data rows that is only the
        // board index.
        const int tab = screen == QLatin1String("hot") ? 0 : screen == QLatin1String("focus") ? 1 : 2;
        tabs->setSelectedIndex(tab);
        list = qobject_cast<PullRefreshTableViewController *>(tabs->viewControllers().at(tab));
    }
    QVERIFY(list);
    // Loaded and shown: threads, or the board index's areas (folded, without rows).
    QTRY_VERIFY_WITH_TIMEOUT(list->isViewLoaded() && list->view()->isVisible() && !list->isLoading()
                                 && list->tableView()->numberOfSections() > 0
                                 && (list->tableView()->numberOfRowsInSection(0) > 0 || list->tableView()->numberOfSections() > 1),
                             10000);
    TableView *table = list->tableView();
    // A tip still showing, perhaps from the previous data row, could be taken for the one this
    // refresh brings.
    QTRY_VERIFY(!NLBaseAlert::currentTipView());

    SampleForum &forum = TestEnvironment::forum();
    // Both hosts fail on every path, so one setup serves all four screens: the focus list asks a
    // host of its own.
    for (const QString host : {QStringLiteral("bbs.molan.test"), QStringLiteral("focus.molan.test")})
        forum.setFault(host, QStringLiteral("*"), SampleForum::Fault::ServerError);
    // Created after the window and before the key press: it must be listening before the refresh
    // can fail, and it is destroyed before the window.
    TipArrival tip(window.get());
    QTest::keyClick(table, Qt::Key_F5);
    QVERIFY(list->isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(tip.arrived, 10000);
    QVERIFY2(tip.tipThere, qPrintable(QStringLiteral("at the tip's centre: ") + tip.there));
    QCOMPARE(tip.text, QStringLiteral("刷新失败，请检查网络或下拉再次刷新。"));
    keep(window->grab().toImage(), QStringLiteral("refresh-failed-%1").arg(screen));
    forum.clearFaults();
    // The tip is waited out so that the next data row starts without one.
    QTRY_VERIFY_WITH_TIMEOUT(!NLBaseAlert::currentTipView(), 10000);
}

void TestThreadLists::barItemsPerScreen_data()
{
    // back says whether a back item is expected on the left; right is the object name of the one
    // item on the right, where an empty name means that there must be none.
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("title");
    QTest::newRow("hot") << "hot" << false << "writeButton" << "墨岚热帖";
    QTest::newRow("focus") << "focus" << false << "writeButton" << "墨岚聚焦";
    QTest::newRow("board") << "board" << true << "favorButton" << "杂谈";
    // The board list of this layout has both: the write button wins.
    QTest::newRow("board, iPad") << "iPad" << true << "writeButton" << "杂谈";
    QTest::newRow("area") << "area" << true << "" << "主版";
}

void TestThreadLists::barItemsPerScreen()
{
    QFETCH(QString, screen);
    QFETCH(bool, back);
    QFETCH(QString, right);
    QFETCH(QString, title);
    auto board = BBSTopic::initWithValueLink(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"));
    std::unique_ptr<TopicViewController> list;
    if (screen == QLatin1String("hot")) {
        list = std::make_unique<HotViewController>();
    } else if (screen == QLatin1String("focus")) {
        list = std::make_unique<FocusViewController>();
    } else if (screen == QLatin1String("area")) {
        list = std::make_unique<AreaList>();
    } else {
        // Both kinds are held through CategoryViewController, so the board is set in one place.
        // The plain screen shows the star, the iPad one the write button.
        auto category = screen == QLatin1String("iPad") ? std::make_unique<CategoryController_iPad>()
                                                        : std::make_unique<CategoryViewController>();
        // The board must be known before view() is first called below, since that loads the view
        // and with it the title and bar items.
        category->setTopic(board);
        list = std::move(category);
    }
    QWidget window;
    window.resize(320, 660);
    list->view()->setParent(&window);
    window.show();
    // Twice, as when the screen comes back into view after a pushed one went away.
    for (int appearance = 0; appearance < 2; ++appearance) {
        // No navigation controller holds this screen, so the test tells it itself that it appears
        // and disappears. The second round shows that items are set anew and not added: the right
        // side still has exactly one.
        list->beginAppearanceTransition(true, false);
        QCoreApplication::processEvents();
        NavigationItem *item = list->navigationItem();
        QCOMPARE(item->title(), title);
        // The hot and focus lists carry the weather item on the left, the same one each time.
        const bool weather = screen == QLatin1String("hot") || screen == QLatin1String("focus");
        // The left side may be empty only where neither a back nor a weather item belongs. For
        // "board" that is !true && !false, so false: an item has to be there.
        QCOMPARE(item->leftBarButtonItems().isEmpty(), !back && !weather);
        if (weather) {
            auto *weatherItem = qobject_cast<WeatherBarBtn *>(item->leftBarButtonItem());
            QVERIFY(weatherItem);
            // Compares pointers: the screen keeps one weather item and puts that same one back at
            // each appearance.
            QCOMPARE(weatherItem, list->getWeatherItem());
        }
        if (right.isEmpty()) {
            QVERIFY(item->rightBarButtonItems().isEmpty());
        } else {
            QCOMPARE(item->rightBarButtonItems().size(), 1);
            QCOMPARE(item->rightBarButtonItem()->customView()->objectName(), right);
        }
        list->beginAppearanceTransition(false, false);
        QCoreApplication::processEvents();
    }
    if (right == QLatin1String("favorButton")) {
        // The star follows the board.
        QVERIFY(!board->favor());
        // The loop ended with the screen disappearing, so it has to appear again before its star
        // is used.
        list->beginAppearanceTransition(true, false);
        auto *star = qobject_cast<QPushButton *>(list->navigationItem()->rightBarButtonItem()->customView());
        QVERIFY(star);
        star->click();
        QVERIFY(board->favor());
        // The second click undoes the first and leaves the board as it was found.
        star->click();
        QVERIFY(!board->favor());
    }
    // The view began a load when it was made. The test waits for its end, so the screen is not
    // destroyed with a request still open.
    QTRY_VERIFY_WITH_TIMEOUT(!list->isLoading(), 10000);
}

void TestThreadLists::loginCookiesOnlyToForumHosts()
{
    SampleForum &forum = TestEnvironment::forum();
    BBSLoginCenter *centre = BBSLoginCenter::loginCenter();
    // The login centre is shared, so the test begins by making sure that nobody is logged in.
    centre->currentUser()->logout();
    // Gives the names of the login cookies a request carried; values are not compared. It asks the
    // login centre when called, so after a logout the result would be empty for any request. It
    // has to be used while the login lasts.
    const auto loginNames = [](const SampleRequest &request) {
        QStringList names;
        for (const auto &cookie : BBSLoginCenter::loginCenter()->mLoginResCookie()) {
            if (request.cookies.contains(QString::fromUtf8(cookie.name())))
                names << QString::fromUtf8(cookie.name());
        }
        return names;
    };
    {
        // Logged out the list sends none of its own.
        ScreenFixture<HotViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.isLoading(), 10000);
        QVERIFY(!f.screen.requestUseCustomCookies());
    }
    Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
    Settings::defaultSetting()->setPassword(QStringLiteral("pass1234"));
    // The result is checked and used at once, with no waiting: the login is complete when the call
    // returns.
    QVERIFY(centre->synRunLogin());
    QVERIFY(centre->isLogined());
    const auto login = centre->mLoginResCookie();
    QVERIFY(!login.isEmpty());
    // Removes the logged-out list's request and those of the login, so the next list's request is
    // the only one to its address.
    forum.clearLog();
    {
        ScreenFixture<HotViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty() && !f.screen.isLoading(), 10000);
        const auto asked = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"));
        QCOMPARE(asked.size(), 1);
        // Equal counts mean that every cookie of the login was sent, as the names are picked from
        // that very list.
        QCOMPARE(loginNames(asked[0]).size(), login.size());
    }
    {
        // A list whose page lives off the forum sends it no login cookie.
        ScreenFixture<AddressList> f;
        f.screen.address = QStringLiteral("http://apps.velmora.test/fetch/page1");
        // The fixture loaded the view while address was still empty, so the address is passed on
        // here and the load started by hand.
        f.screen.setTopicURL(f.screen.address);
        f.screen.startLoading();
        QTRY_VERIFY_WITH_TIMEOUT(!forum.requestsTo(QStringLiteral("apps.velmora.test")).isEmpty(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
        // Still logged in at this point, so an empty result means that the cookies were held back.
        // The wait above made sure that there is at least one request to look at.
        for (const auto &request : forum.requestsTo(QStringLiteral("apps.velmora.test")))
            QCOMPARE(loginNames(request), QStringList());
    }
    // Ends the login for the tests that follow, which share the login centre.
    centre->currentUser()->logout();
}

void TestThreadLists::areaBoardList()
{
    auto area = BBSArea::initWithValueIndex(QStringLiteral("主版"), QStringLiteral("main"));
    // The user keeps 旅游 in an own group already, as a favourite with an old description.
    auto kept = BBSTopic::initWithValueLink(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml"));
    kept->setDesc(QStringLiteral("旧的说明"));
    kept->setFavor(true);
    Settings *settings = Settings::defaultSetting();
    // The settings keep this very object, not a copy: the later checks find the new description in
    // kept and get kept back for its row.
    QVERIFY(settings->addTopic(kept, area));

    NavigationController navigation;
    auto *list = new AreaList;
    // Given before the push, because the view loads then and the rows are matched with the boards
    // stored for this area.
    list->setBbsArea(area);
    navigation.pushViewController(list, false);
    QWidget window;
    window.resize(320, 660);
    navigation.view()->setParent(&window);
    // The window has no layout, so the navigation view is sized by hand to fill it.
    navigation.view()->setGeometry(window.rect());
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(list->items() && !list->items()->isEmpty() && !list->isLoading(), 10000);
    QStringList names;
    for (const auto &item : *list->items())
        names << item->title();
    // The root page's boards: those of its first groups, then the 54 of the later ones.
    QCOMPARE(names.size(), 60);
    QCOMPARE(names.mid(0, 6), (QStringList{"杂谈", "旅游", "美食", "数码", "城市生活", "地铁"}));
    // The stored board took the fresh description and shows its star.
    QCOMPARE(kept->desc(), QStringLiteral("旅游的讨论"));
    // The row leads to the stored board itself and not to a new one with the same address, so
    // favourite and description have a single home.
    QCOMPARE(list->boardForItem(list->items()->at(1)), kept);
    // Rows are found by their board: an ad row may lead the list.
    const auto rowOf = [list](const QString &name) -> TopicCell * {
        // Looks through visible cells only, so a board scrolled out of view gives null. Cells of
        // another kind, such as an ad, fail the cast and are passed over.
        for (TableViewCell *cell : list->tableView()->visibleCells()) {
            auto *row = qobject_cast<TopicCell *>(cell);
            if (row && row->item() && row->item()->name() == name)
                return row;
        }
        return nullptr;
    };
    QTRY_VERIFY(rowOf(QStringLiteral("美食")));
    TopicCell *travel = rowOf(QStringLiteral("旅游"));
    TopicCell *food = rowOf(QStringLiteral("美食"));
    QVERIFY(travel && food);
    QCOMPARE(travel->titleLabel()->text(), QStringLiteral("旅游"));
    // The image depends on the favourite state and on the night setting. The expected name is
    // computed from the current setting, so the check holds in both modes.
    QCOMPARE(travel->indicatorImage(), TopicCell::indicatorImageName(true, settings->night()));
    QTest::qWait(200);
    keep(window.grab().toImage(), QStringLiteral("area-boards"));

    // The star adds the board to the area in the user's groups, and takes it out again.
    food->button()->click();
    // Index 2 is 美食 in the names checked above. An index into items is not moved by an ad, which
    // takes a row of the table only.
    auto foodBoard = list->boardForItem(list->items()->at(2));
    QVERIFY(foodBoard->favor());
    bool inGroup = false;
    // The board has to be in the group that equals this area; lying in some other group of the
    // user does not count.
    for (const auto &own : settings->bbsDynamicArray())
        inGroup = inGroup || (own->isEqual(area) && own->containsTopic(foodBoard));
    QVERIFY(inGroup);
    food->button()->click();
    QVERIFY(!foodBoard->favor());
    inGroup = false;
    for (const auto &own : settings->bbsDynamicArray())
        inGroup = inGroup || (own->isEqual(area) && own->containsTopic(foodBoard));
    QVERIFY(!inGroup);

    // A row opens its board's list on the same navigation stack.
    QTest::mouseClick(travel, Qt::LeftButton, {}, QPoint(200, 20));
    QTRY_COMPARE(navigation.viewControllers().size(), 2);
    auto *board = qobject_cast<CategoryViewController *>(navigation.viewControllers().last());
    QVERIFY(board);
    // The opened list works on the same board object as the row, so a favourite switched there is
    // seen here as well.
    QCOMPARE(board->topic(), kept);
    QCOMPARE(board->area(), area);
    QTRY_VERIFY_WITH_TIMEOUT(board->items() && !board->items()->isEmpty() && !board->isLoading(), 10000);
    // Takes out what the test added at its start, since the settings outlive it.
    settings->removeTopic(kept, area);
}

// The include after it is needed because a class with Q_OBJECT is defined in a .cpp file: its
// meta-object code has to be compiled in this same unit.
MOLAN_TEST_MAIN(TestThreadLists)
#include "tst_thread_lists.moc"
