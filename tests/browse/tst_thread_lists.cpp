// The thread-list screens against the sample forum: the hot list's pages and requests, the more
// row, an empty page, a failing server and the offline cache, the focus list's paired rows, a
// clicked thread handed to the application delegate, and the lists in the main window's tabs.
#include "MolanTest.h"
#include "ScreenFixture.h"

#include "BrowseTesting.h"

#include "AppDelegate.h"
#include "BBSLink.h"
#include "BBSTopic.h"
#include "CategoryController_iPad.h"
#include "ChannelScrollView.h"
#include "ChannelView.h"
#include "DoubleItemCell.h"
#include "NavigationItem.h"
#include "FocusViewController.h"
#include "HotViewController.h"
#include "ItemCell.h"
#include "LifeCycleServices.h"
#include "MainInterface.h"
#include "MoreCell.h"
#include "NLBaseAlert.h"
#include "NotificationCenter.h"
#include "SampleForum.h"
#include "Settings.h"
#include "TabBarController.h"
#include "TableView.h"
#include "ThreadReaderEntry.h"
#include "UserDefaults.h"
#include "Window.h"

#include <QLabel>

using namespace BrowseTesting;

namespace {
class ReaderProbe : public ViewController, public ThreadReaderEntry {
public:
    QList<std::shared_ptr<BBSItem>> opened;
    void setMBBSItem(std::shared_ptr<BBSItem> item) override { opened << item; }
    void reSetLoadPage() override {}
    void startParseBBS() override {}
};

class QuietServices : public LifeCycleServices {
public:
    void weatherInitWeatherData() override {}
    void weatherWillStart() override {}
    void reachabilityRegister() override {}
    bool reviewIsInReview() override { return true; }
    void rulesBackgroundUpdateConfig() override {}
    void adLoad() override {}
};

// A two-per-row list given its threads by the test.
class PairedList : public TopicViewController {
public:
    bool needDoubleCell() override { return true; }
    void give(const QList<std::shared_ptr<BBSItem>> &list)
    {
        mutableItems() = list;
        setupDoubleItem();
    }
};

// A list with a title switch between two lists.
class SwitchList : public TopicViewController {
public:
    QString parserClass() override { return QStringLiteral("morlanNewStyleHotParser"); }
    void initTopicList() override
    {
        OrderedDictionary lists;
        lists.setObject(QStringLiteral("http://bbs.molan.test/hotArticle.jsp"), QStringLiteral("今日热帖"));
        lists.setObject(QStringLiteral("http://bbs.molan.test/hotArticle.jsp?pn=3"), QStringLiteral("往日热帖"));
        setMTopicListDict(lists);
    }
    void viewDidLoad() override
    {
        setTopicURL(QStringLiteral("http://bbs.molan.test/hotArticle.jsp"));
        TopicViewController::viewDidLoad();
    }
};


QStringList statusMessages;

void listenToStatusMessages(QObject *owner)
{
    NotificationCenter::defaultCenter().addObserver(owner, QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"),
                                                    [](const Notification &n) { statusMessages << n.object.toString(); });
}
} // namespace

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
        statusMessages.clear();
        TestEnvironment::forum().clearFaults();
        TestEnvironment::forum().clearLog();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    }
    void hotListPagesThroughTheMoreRow();
    void failingServerKeepsTheRows();
    void offlineStartShowsTheCachedPage();
    void pairedRows_data();
    void pairedRows();
    void clickedThreadGoesToTheDelegate();
    void boardTabsStayAndFavouriteIsSaved();
    void titleSwitchReloadsAndClosesOnResize();
    void mainWindowLists();
};

void TestThreadLists::hotListPagesThroughTheMoreRow()
{
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<HotViewController> f;
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
    QTRY_VERIFY(!f.screen.isLoading());
    const int firstPage = static_cast<int>(f.screen.items()->size());
    QTRY_VERIFY(f.screen.moreMessage());   // once the rows are laid out
    QTRY_COMPARE(f.rowCount(), firstPage + 1);
    const auto requests = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].rawQuery, QString());
    QCOMPARE(requests[0].header("Accept-Encoding"), QByteArray("sdch"));
    QVERIFY(requests[0].header("User-Agent").contains("Mozilla"));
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
    QCOMPARE(f.screen.loadingPage(), 3);

    // Through page 3 to the empty page: "无更新数据", the list kept, no more row.
    while (f.screen.moreMessage()) {
        const int before = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size();
        f.screen.loadMoreMessage(nullptr);
        QTRY_COMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size(), before + 1);
        QTest::qWait(300);
        if (before > 6)
            break;
    }
    QVERIFY(!f.screen.moreMessage());
    QVERIFY(f.screen.items()->size() > firstPage);
    QTRY_COMPARE(f.rowCount(), static_cast<int>(f.screen.items()->size()));
    QVERIFY(statusMessages.contains(QStringLiteral("无更新数据")));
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
    const int rows = static_cast<int>(f.screen.items()->size());
    forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"), SampleForum::Fault::ServerError);
    QTest::keyClick(f.table(), Qt::Key_F5);
    QVERIFY(f.screen.isLoading());
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    QCOMPARE(static_cast<int>(f.screen.items()->size()), rows);
    QTRY_VERIFY(NLBaseAlert::currentTipView() != nullptr);
    const auto labels = NLBaseAlert::currentTipView()->findChildren<QLabel *>();
    bool said = false;
    for (QLabel *label : labels)
        said = said || label->text() == QStringLiteral("刷新失败，请检查网络或下拉再次刷新。");
    QVERIFY(said);
}

void TestThreadLists::offlineStartShowsTheCachedPage()
{
    SampleForum &forum = TestEnvironment::forum();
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
    QTRY_VERIFY_WITH_TIMEOUT(offline.screen.items() && offline.screen.items()->size() == cached.size(), 10000);
    QCOMPARE(offline.screen.items()->first()->urlString(), cached.first());
    QTRY_VERIFY(!offline.screen.isLoading());
    QCOMPARE(offline.rowCount(), static_cast<int>(cached.size()));

    // The focus list shows its pairs from the cache too.
    QList<int> pairedRows;
    {
        forum.clearFaults();
        ScreenFixture<FocusViewController> online;
        QTRY_VERIFY_WITH_TIMEOUT(online.screen.cellArray() && !online.screen.cellArray()->isEmpty() && !online.screen.isLoading(), 10000);
        pairedRows << static_cast<int>(online.screen.cellArray()->size());
    }
    forum.setFault(QStringLiteral("focus.molan.test"), QStringLiteral("*"), SampleForum::Fault::Drop);
    {
        ScreenFixture<FocusViewController> offlineFocus;
        QTRY_VERIFY_WITH_TIMEOUT(offlineFocus.screen.cellArray() && offlineFocus.screen.cellArray()->size() == pairedRows[0], 10000);
        QTRY_COMPARE(offlineFocus.rowCount(), pairedRows[0]);
    }
    forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp"), SampleForum::Fault::Drop);

    // A damaged entry gives an empty list, not a crash.
    UserDefaults::standard().setObject(QByteArray("<plist>broken"), QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    ScreenFixture<HotViewController> damaged;
    QTRY_VERIFY_WITH_TIMEOUT(damaged.screen.items() && !damaged.screen.isLoading(), 10000);
    QTest::qWait(200);
    QVERIFY(damaged.screen.items()->isEmpty());
}

void TestThreadLists::pairedRows_data()
{
    QTest::addColumn<QList<int>>("headlines");   // positions of threads with no date, text or count
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("five detailed") << QList<int>{} << QStringList{"1+2", "3+4", "5"};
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
    ReaderProbe reader;
    AppDelegate delegate;
    delegate.setDetailViewController(&reader);
    {
        ScreenFixture<HotViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
        QTRY_VERIFY(!f.screen.isLoading());
        QTRY_VERIFY(f.table()->cellForRowAtIndexPath(IndexPath(0, 1)));
        auto *cell = qobject_cast<ItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, 1)));
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(100, 30));
        QCOMPARE(reader.opened.size(), 1);
        QCOMPARE(reader.opened[0], f.screen.items()->at(1));
        QVERIFY(!cell->titleLabel()->font().bold());
    }
    {
        // A half of a focus row opens that half's thread.
        ScreenFixture<FocusViewController> f;
        QTRY_VERIFY_WITH_TIMEOUT(f.screen.cellArray() && !f.screen.cellArray()->isEmpty(), 10000);
        QTRY_VERIFY(!f.screen.isLoading());
        int pairRow = -1;
        for (int i = 0; i < f.screen.cellArray()->size() && pairRow < 0; ++i) {
            if (!f.screen.cellArray()->at(i).single && f.screen.cellArray()->at(i).right)
                pairRow = i;
        }
        QVERIFY(pairRow >= 0);
        f.table()->scrollToRowAtIndexPath(IndexPath(0, pairRow), TableView::ScrollPosition::Top, false);
        QCoreApplication::processEvents();
        auto *pair = qobject_cast<DoubleItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, pairRow)));
        QVERIFY(pair);
        QTest::mouseClick(pair, Qt::LeftButton, {}, QPoint(pair->width() - 40, 30));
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
    const QStringList tabs = f.screen.getSectionArray();
    QVERIFY2(tabs.size() > 1, qPrintable(tabs.join(',')));
    QTRY_VERIFY(f.screen.sectionScrollView());
    QCOMPARE(f.screen.sectionScrollView()->channelView()->items().size(), tabs.size());
    // A pull does not change the tabs.
    QTest::keyClick(f.table(), Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    QCOMPARE(f.screen.getSectionArray(), tabs);
    QCOMPARE(UserDefaults::standard().dataForKey(QStringLiteral("_topic_cache_key_杂谈_")).isEmpty(), false);

    // The favourite goes into the settings' favourite boards and is saved.
    QVERIFY(!f.screen.isFavor());
    f.screen.favorChanged();
    QVERIFY(board->favor());
    bool listed = false;
    for (const auto &topic : Settings::defaultSetting()->favorTopics())
        listed = listed || topic->isEqual(board);
    QVERIFY(listed);
    auto stored = Settings::fromDefaults(UserDefaults::standard());
    QVERIFY(stored);
    listed = false;
    for (const auto &topic : stored->favorTopics())
        listed = listed || topic->link() == board->link();
    QVERIFY(listed);
    f.screen.favorChanged();
    QVERIFY(!board->favor());
}

void TestThreadLists::titleSwitchReloadsAndClosesOnResize()
{
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<SwitchList> f;
    QVERIFY(f.screen.mNavTopicSwitchBtn());
    QCOMPARE(f.screen.title(), QStringLiteral("今日热帖"));
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty() && !f.screen.isLoading(), 10000);
    f.screen.switchTopicAction();
    QVERIFY(f.screen.showTopicSwitch());
    QVERIFY(f.screen.popSwitchView());
    forum.clearLog();
    f.screen.popoverView(f.screen.popSwitchView(), 1);
    QCOMPARE(f.screen.topicURL(), QStringLiteral("http://bbs.molan.test/hotArticle.jsp?pn=3"));
    QCOMPARE(f.screen.navTitleViewText(), QStringLiteral("往日热帖"));
    QTRY_COMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size(), 1);
    QCOMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).at(0).rawQuery,
             QStringLiteral("pn=3"));
    QTRY_VERIFY(!f.screen.popSwitchView());
    QVERIFY(!f.screen.showTopicSwitch());

    // Open again, then the window turns wide: the switch closes at once.
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen.isLoading(), 10000);
    f.screen.switchTopicAction();
    QVERIFY(f.screen.showTopicSwitch());
    f.window.resize(900, 500);
    QCoreApplication::processEvents();
    QVERIFY(!f.screen.showTopicSwitch());
    QVERIFY(!f.screen.popSwitchView());
}

void TestThreadLists::mainWindowLists()
{
    AppDelegate delegate;
    MainInterface::load(&delegate);
    delegate.setServices(std::make_unique<QuietServices>());
    QVERIFY(delegate.applicationDidFinishLaunchingWithOptions());
    Window *window = delegate.window();
    QTRY_VERIFY(window->isVisible());
    TabBarController *tabs = delegate.tabBarController();
    auto *hot = qobject_cast<HotViewController *>(tabs->viewControllers().at(0));
    auto *focus = qobject_cast<FocusViewController *>(tabs->viewControllers().at(1));
    QVERIFY(hot && focus);
    tabs->setSelectedIndex(0);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
    QTest::qWait(400);
    keep(window->grab().toImage(), QStringLiteral("main-hot"));
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("墨岚热帖"));
    tabs->setSelectedIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(focus->items() && !focus->items()->isEmpty() && !focus->isLoading(), 10000);
    QTest::qWait(400);
    keep(window->grab().toImage(), QStringLiteral("main-focus"));
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("墨岚聚焦"));
    delete window;
}

MOLAN_TEST_MAIN(TestThreadLists)
#include "tst_thread_lists.moc"
