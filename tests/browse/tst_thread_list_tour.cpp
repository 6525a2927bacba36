// The whole app against the sample forum, clicked through as a reader would: the hot list at
// launch, a pull, the more row, a thread from the list in the reader, back to the list, the focus
// tab with a half of a pair opened, a board's list with its tabs, and the same at night. Each step
// leaves a picture in MOLAN_SHOTS_DIR (when set) for a person to look at.
#include "MolanTest.h"

#include "BrowseTesting.h"
#include "TourTesting.h"

#include "app/AppDelegate.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSTopic.h"
#include "platform/BarButtonItem.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/reader/DetailViewController.h"
#include "screens/browse/DoubleItemCell.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "QuietLaunch.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

using namespace BrowseTesting;
using namespace TourTesting;

class TestThreadListTour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    }
    void clickThrough();
};

void TestThreadListTour::clickThrough()
{
    SampleForum &forum = TestEnvironment::forum();
    Settings::defaultSetting()->setNight(false);
    AppDelegate delegate;
    QVERIFY(QuietLaunch::start(delegate));
    Window *window = delegate.window();
    window->resize(1280, 800);
    auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
    TabBarController *tabs = delegate.tabBarController();
    auto *hot = qobject_cast<HotViewController *>(tabs->viewControllers().at(0));
    auto *focus = qobject_cast<FocusViewController *>(tabs->viewControllers().at(1));
    QVERIFY(reader && hot && focus);
    const auto shot = [window](const QString &name) {
        QTest::qWait(400);
        keep(window->grab().toImage(), name);
    };

    // 1. At launch the lists open in the reader's popover with the hot list's first page.
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop() && reader->pop()->isPopoverVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
    const int firstPage = static_cast<int>(hot->items()->size());
    QVERIFY(firstPage >= 30);
    shot(QStringLiteral("tour-01-hot-at-launch"));

    // 2. A pull (F5 in the list) loads page 1 again.
    const int asked = static_cast<int>(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size());
    QTest::keyClick(hot->tableView(), Qt::Key_F5);
    QVERIFY(hot->isLoading());
    shot(QStringLiteral("tour-02-pull"));
    QTRY_VERIFY_WITH_TIMEOUT(!hot->isLoading(), 10000);
    QCOMPARE(forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/hotArticle.jsp")).size(), asked + 1);

    // 3. The more row at the bottom appends page 2.
    // (Ad rows from the pool may sit between the threads: the more row is the last row.)
    const IndexPath moreRow(0, hot->tableView()->numberOfRowsInSection(0) - 1);
    hot->tableView()->scrollToRowAtIndexPath(moreRow, TableView::ScrollPosition::Bottom, false);
    QTRY_VERIFY(qobject_cast<MoreCell *>(hot->tableView()->cellForRowAtIndexPath(moreRow)));
    shot(QStringLiteral("tour-03-more-row"));
    QTest::mouseClick(hot->tableView()->cellForRowAtIndexPath(moreRow), Qt::LeftButton, {}, QPoint(100, 30));
    QTRY_VERIFY_WITH_TIMEOUT(hot->items()->size() > firstPage, 10000);
    shot(QStringLiteral("tour-04-page-two"));

    // 4. A row of the list opens its thread in the reader; the popover closes.
    hot->tableView()->scrollToRowAtIndexPath(IndexPath(0, 0), TableView::ScrollPosition::Top, false);
    QTRY_VERIFY(firstThreadRow(hot->tableView(), 3));
    ItemCell *row = firstThreadRow(hot->tableView(), 3);
    const QString opened = row->item()->urlString();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 30));
    QTRY_VERIFY_WITH_TIMEOUT(!reader->pop()->isPopoverVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);
    QCOMPARE(reader->mBBSItem()->urlString(), opened);
    QVERIFY(!forum.requestsTo(QStringLiteral("bbs.molan.test"), QUrl(opened).path()).isEmpty());
    shot(QStringLiteral("tour-05-thread"));

    // 5. Back to the lists through the top bar's list button: the row is marked read.
    BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
    QVERIFY(listButton && listButton->widget());
    QTest::mouseClick(listButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 5000);
    QVERIFY(!row->titleLabel()->font().bold());
    shot(QStringLiteral("tour-06-back-to-list"));

    // 6. The focus tab: its pairs; a right half opens its thread.
    tabs->setSelectedIndex(1);
    QTRY_VERIFY_WITH_TIMEOUT(focus->cellArray() && !focus->cellArray()->isEmpty() && !focus->isLoading(), 10000);
    QCOMPARE(tabs->navigationItem()->title(), QStringLiteral("墨岚聚焦"));
    shot(QStringLiteral("tour-07-focus"));
    int pairRow = -1;
    for (int i = 0; i < focus->cellArray()->size() && pairRow < 0; ++i) {
        if (!focus->cellArray()->at(i).single && focus->cellArray()->at(i).right)
            pairRow = i;
    }
    QVERIFY(pairRow >= 0);
    focus->tableView()->scrollToRowAtIndexPath(IndexPath(0, pairRow), TableView::ScrollPosition::Top, false);
    QTRY_VERIFY(qobject_cast<DoubleItemCell *>(focus->tableView()->cellForRowAtIndexPath(IndexPath(0, pairRow))));
    auto *pair = qobject_cast<DoubleItemCell *>(focus->tableView()->cellForRowAtIndexPath(IndexPath(0, pairRow)));
    QTest::mouseClick(pair, Qt::LeftButton, {}, QPoint(pair->width() - 40, 30));
    QTRY_COMPARE_WITH_TIMEOUT(reader->mBBSItem(), focus->cellArray()->at(pairRow).right, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);
    shot(QStringLiteral("tour-08-focus-half-opened"));

    // 7. A board's list, pushed on the lists' stack as the board index pushes it: tabs, rows.
    QTest::mouseClick(listButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 5000);
    auto *board = new CategoryController_iPad;
    board->setTopic(BBSTopic::initWithValueLink(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml")));
    delegate.navigationController()->pushViewController(board, false);
    QTRY_VERIFY_WITH_TIMEOUT(board->items() && board->items()->size() >= 40 && !board->isLoading(), 10000);
    QTRY_VERIFY(board->sectionShow());
    QCOMPARE(board->getSectionArray(), (QStringList{"全部", "国内", "出境"}));
    shot(QStringLiteral("tour-09-board"));
    QTRY_VERIFY(firstThreadRow(board->tableView(), 4));
    ItemCell *boardRow = firstThreadRow(board->tableView(), 4);
    const QString boardThread = boardRow->item()->urlString();
    QTest::mouseClick(boardRow, Qt::LeftButton, {}, QPoint(150, 30));
    QTRY_VERIFY_WITH_TIMEOUT(reader->mBBSItem() && reader->mBBSItem()->urlString() == boardThread, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 30000);
    shot(QStringLiteral("tour-10-board-thread"));

    // 8. Night: the lists take the night theme.
    QTest::mouseClick(listButton->widget(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(reader->pop()->isPopoverVisible(), 5000);
    Settings::defaultSetting()->setNight(true);
    shot(QStringLiteral("tour-11-board-night"));
    Settings::defaultSetting()->setNight(false);

    // 9. Back on the lists' root, the bookmarks tab.
    delegate.navigationController()->popViewControllerAnimated(false);
    tabs->setSelectedIndex(3);
    shot(QStringLiteral("tour-12-bookmarks"));
    delete window;
}

MOLAN_TEST_MAIN(TestThreadListTour)
#include "tst_thread_list_tour.moc"
