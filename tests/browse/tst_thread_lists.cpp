// The thread-list screens against the sample forum: the hot list's pages and requests, the more
// row, an empty page, a failing server and the offline cache, the focus list's paired rows, a
// clicked thread handed to the application delegate, and the lists in the main window's tabs.
#include "MolanTest.h"

#include "BrowseTesting.h"

#include "AppDelegate.h"
#include "BBSLink.h"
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

template <class Screen>
struct ScreenFixture {
    Screen screen;
    QWidget window;
    ScreenFixture()
    {
        window.resize(320, 660);
        screen.view()->setParent(&window);
        screen.view()->setGeometry(window.rect());
        window.show();
        QTest::qWaitForWindowExposed(&window);
    }
    TableView *table() { return screen.tableView(); }
    int rowCount() { return table()->numberOfRowsInSection(0); }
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
    void mainWindowLists();
};

void TestThreadLists::hotListPagesThroughTheMoreRow()
{
    SampleForum &forum = TestEnvironment::forum();
    ScreenFixture<HotViewController> f;
    QTRY_VERIFY_WITH_TIMEOUT(f.screen.items() && !f.screen.items()->isEmpty(), 10000);
    QTRY_VERIFY(!f.screen.isLoading());
    const int firstPage = static_cast<int>(f.screen.items()->size());
    QVERIFY(f.screen.moreMessage());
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
