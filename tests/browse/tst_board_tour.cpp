// The whole app against the sample forum, clicked to the "版块" tab as a reader would: the four
// modes, an area opened and folded, a star, the micro-forum search, a board's list and a thread of
// it in the reader, then the same screens at night. Each step leaves a picture in MOLAN_SHOTS_DIR
// (when set) for a person to look at.
#include "MolanTest.h"

#include "BoardIndexTesting.h"
#include "BrowseTesting.h"
#include "TourTesting.h"

#include "app/AppDelegate.h"
#include "forum/Model/BBSItem.h"
#include "platform/BarButtonItem.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/reader/DetailViewController.h"
#include "screens/browse/ItemCell.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "QuietLaunch.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QToolButton>

using namespace BoardIndexTesting;
using namespace BrowseTesting;
using namespace TourTesting;

// Drives one application window through a reader's whole visit in a single test slot, so each step
// starts from the state the one before it left. A star set while the areas are open gives the
// favourites mode its one row, and it is why the board's list later reports itself a favourite.
// Clicks and keys go to the widgets, and the results are read back from the shared settings, the
// table and the controllers. Where an answer comes from the sample forum, a timed wait stands
// between the click and the next check. The night pass reuses the same window and its loaded
// lists, so the steps can't be reordered or run alone.
class TestBoardTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        resetBoardState();
    }
    void clickThrough();
};

void TestBoardTour::clickThrough()
{
    Settings *settings = Settings::defaultSetting();
    settings->setNight(false);
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    window->resize(1280, 800);
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    TabBarController *tabs = delegate.tabBarController();
    QVERIFY(reader && tabs);
    // The popover opens without a click here. The pointer is tested first because the wait
    // evaluates this repeatedly, possibly before the popover exists.
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop() && reader->pop()->isPopoverVisible(), 5000);
    // The 400 ms wait keeps the event loop running, so pending layout, painting and animation can
    // get into the picture. It checks nothing, so conditions that matter are waited for before the
    // call.
    const auto shot = [window](const QString &name) {
        QTest::qWait(400);
        keep(window->grab().toImage(), name);
    };

    // 1. The "版块" tab, clicked on the tab bar: the board index is fetched, every area folded.
    auto *boards = qobject_cast<ListViewController_iPad *>(tabs->viewControllers().at(2));
    QVERIFY(boards);
    QToolButton *tabButton = tabs->tabBar()->buttonAt(2);
    QVERIFY(tabButton);
    // The index 2 is used for both the controller and its button; the label confirms that it still
    // means this tab.
    QCOMPARE(tabButton->text(), QStringLiteral("版块"));
    QTest::mouseClick(tabButton, Qt::LeftButton);
    QTRY_COMPARE(tabs->selectedViewController(), boards);
    // Not loading may also be true before a fetch has begun, so the eight areas are waited for as
    // well.
    QTRY_VERIFY_WITH_TIMEOUT(!boards->isLoading() && settings->bbsArray().size() == 8, 10000);
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("版块"));
    QCOMPARE(tabs->navigationItem()->titleView(), boards->topSectionScrollView());
    TableView *table = boards->tableView();
    QCOMPARE(table->numberOfSections(), 8);
    shot(QStringLiteral("board-01-all-folded"));

    // 2. An area opened, another opened and folded again; a star.
    const auto clickHeader = [table](int section) {
        table->scrollToRowAtIndexPath(IndexPath(section, 0), TableView::ScrollPosition::Top, false);
        QWidget *header = table->headerViewForSection(section);
        // With no header the click is skipped, and the row count compared after the call tells. A
        // QVERIFY here would leave only the lambda, not the test.
        if (header)
            QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(100, 20));
    };
    clickHeader(3);
    // The same click opens and folds: area 3 goes from folded to 11 rows, and the second click
    // takes it back to 0.
    QCOMPARE(table->numberOfRowsInSection(3), 11);
    clickHeader(3);
    QCOMPARE(table->numberOfRowsInSection(3), 0);
    clickHeader(0);
    QCOMPARE(table->numberOfRowsInSection(0), 4);
    table->scrollToRowAtIndexPath(IndexPath(0, 0), TableView::ScrollPosition::Top, false);
    QTRY_VERIFY(shownBoardRow(table, QStringLiteral("旅游")));
    // The row is looked up again once the wait has seen it, and the click goes to its button,
    // which stars the board without opening it.
    QTest::mouseClick(shownBoardRow(table, QStringLiteral("旅游"))->button(), Qt::LeftButton);
    QCOMPARE(boardNames(settings->favorTopics()), QStringList{QStringLiteral("旅游")});
    table->setContentOffset(QPoint(0, 0));
    shot(QStringLiteral("board-02-area-open-starred"));

    // 3. The other modes through the strip in the bar.
    ChannelView *strip = boards->topSectionScrollView()->channelView();
    // The strip is one widget that takes the click by position, so the index becomes the centre of
    // that item's touch rectangle: 0 all boards, 1 favourites, 2 hot, 3 micro-forums.
    const auto choose = [strip](int index) {
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->touchRect(index).center().toPoint());
    };
    choose(1);
    QCOMPARE(settings->filterOption(), 1);
    QCOMPARE(table->numberOfRowsInSection(0), 1);
    shot(QStringLiteral("board-03-favourites"));
    choose(2);
    QTRY_VERIFY_WITH_TIMEOUT(!boards->isLoading() && boards->hotArray().size() == 3, 10000);
    shot(QStringLiteral("board-04-hot"));
    choose(3);
    QTRY_VERIFY_WITH_TIMEOUT(!boards->isLoading() && boards->weilunArray().size() == 2, 10000);
    // The search bar heads the table in this mode; back in mode 0 the header must be gone.
    QCOMPARE(table->tableHeaderView(), boards->searchBar());
    clickHeader(0);
    QCOMPARE(table->numberOfRowsInSection(0), 3);
    table->setContentOffset(QPoint(0, 0));
    shot(QStringLiteral("board-05-micro-forums"));
    QVERIFY(boards->searchBar()->becomeFirstResponder());
    boards->searchBar()->setText(QStringLiteral("猫"));
    // Setting the text is not typing, so Return is what sends the search.
    QTest::keyClick(boards->searchBar()->textField(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(boards->searchArray().size() == 1, 10000);
    shot(QStringLiteral("board-06-micro-forum-search"));
    QTest::keyClick(boards->searchBar()->textField(), Qt::Key_Escape);
    // The search has to be closed before the mode changes, as the next steps use the main table
    // again.
    QTRY_VERIFY(!boards->searchDisplayController()->isActive());

    // 4. Back to "所有": a board's list, then a thread of it in the reader.
    choose(0);
    QVERIFY(!table->tableHeaderView());
    table->scrollToRowAtIndexPath(IndexPath(0, 0), TableView::ScrollPosition::Top, false);
    QTRY_VERIFY(shownBoardRow(table, QStringLiteral("旅游")));
    // Sent to the row itself rather than its button, so this click opens the board. The list must
    // be on top of the navigation stack as soon as the click returns, because the next line reads
    // it without waiting.
    QTest::mouseClick(shownBoardRow(table, QStringLiteral("旅游")), Qt::LeftButton, {}, QPoint(150, 26));
    auto *list = qobject_cast<CategoryController_iPad *>(delegate.navigationController()->topViewController());
    QVERIFY(list);
    QCOMPARE(list->area()->name(), QStringLiteral("主版"));
    QVERIFY(list->isFavor());
    QTRY_VERIFY_WITH_TIMEOUT(list->items() && list->items()->size() >= 40 && !list->isLoading(), 10000);
    // Shows that the rows came from a request for the board's first page; a repeated request is
    // allowed.
    QVERIFY(askedCount(QStringLiteral("/list-travel-1.shtml")) >= 1);
    shot(QStringLiteral("board-07-board-list"));
    QTRY_VERIFY(firstThreadRow(list->tableView(), 4));
    ItemCell *threadRow = firstThreadRow(list->tableView(), 4);
    // The address is copied before the click, so the comparison below does not depend on the row
    // still existing.
    const QString thread = threadRow->item()->urlString();
    QTest::mouseClick(threadRow, Qt::LeftButton, {}, QPoint(150, 30));
    QTRY_VERIFY_WITH_TIMEOUT(reader->mBBSItem() && reader->mBBSItem()->urlString() == thread, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);
    shot(QStringLiteral("board-08-thread"));

    // 5. Night: the reader, the board's list, then the board index in its modes.
    settings->setNight(true);
    shot(QStringLiteral("board-09-thread-night"));
    // The list sits in the reader's popover, so the toolbar button has to bring it back before it
    // can be pictured.
    BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
    QVERIFY(listButton && listButton->widget());
    QTest::mouseClick(listButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 5000);
    shot(QStringLiteral("board-10-board-list-night"));
    delegate.navigationController()->popViewControllerAnimated(false);
    // The tab controller lies directly under the board's list, so one pop returns to the board
    // index, and the table pointer from the first step is used again.
    QTRY_COMPARE(delegate.navigationController()->topViewController(), tabs);
    table->setContentOffset(QPoint(0, 0));
    shot(QStringLiteral("board-11-all-night"));
    choose(1);
    shot(QStringLiteral("board-12-favourites-night"));
    choose(2);
    shot(QStringLiteral("board-13-hot-night"));
    choose(3);
    table->setContentOffset(QPoint(0, 0));
    shot(QStringLiteral("board-14-micro-forums-night"));
    choose(0);
    // The settings object is shared by the process, so mode and night are put back. The window
    // goes last, since each picture is grabbed from it.
    settings->setNight(false);
    delete window;
}

MOLAN_TEST_MAIN(TestBoardTour)
#include "tst_board_tour.moc"
