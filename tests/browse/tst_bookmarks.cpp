// The bookmarks tab: history and favourites read from their stores (an empty one saying so), the
// clear row, deleting rows (kept after a restart), the clear-all question, a thread read moving to
// the top, the section kept across restarts, a click handing the thread to the reader; and the tab
// in the main window.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "ScreenFixture.h"

#include "BrowseTesting.h"

#include "app/AppDelegate.h"
#include "app/BBSSplitViewController.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/Favories.h"
#include "screens/browse/FavorViewController_iPad.h"
#include "forum/Model/History.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "screens/shell/EmptyListNote.h"
#include "platform/NavigationItem.h"
#include "QuietLaunch.h"
#include "services/Settings.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "screens/contracts/ThreadReaderEntry.h"
#include "platform/UserDefaults.h"
#include "platform/ViewController.h"

#include <QLabel>

using namespace BrowseTesting;

namespace {
// The reader pane as the application delegate sees it: it only notes what it is asked to open.
class ReaderProbe : public ViewController, public ThreadReaderEntry {
public:
    QList<std::shared_ptr<BBSItem>> opened;
    int starts = 0;
    void setMBBSItem(std::shared_ptr<BBSItem> item) override { opened << item; }
    void reSetLoadPage() override {}
    void startParseBBS() override { ++starts; }
};

void fillStores(int history, int favourites)
{
    History::defaultHistory()->clear();
    Favories::defaultFavories()->clear();
    for (int i = history; i >= 1; --i)
        History::defaultHistory()->addHistory(makeThread(QString::number(200 + i)));
    for (int i = favourites; i >= 1; --i)
        Favories::defaultFavories()->addFavor(makeThread(QString::number(300 + i)));
}

struct BookmarksFixture : ScreenFixture<FavorViewController_iPad> {
    BookmarksFixture()
    {
        screen.beginAppearanceTransition(true, false);
        screen.endAppearanceTransition();
        QCoreApplication::processEvents();
    }
    QString rowTitle(int row)
    {
        auto *cell = qobject_cast<ItemCell *>(table()->cellForRowAtIndexPath(IndexPath(0, row)));
        return cell ? cell->titleLabel()->text() : QString();
    }
};

bool storedListHolds(const QString &key, const QString &url)
{
    return UserDefaults::standard().dataForKey(key).contains(url.toUtf8());
}
} // namespace

class TestBookmarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setFavorOption(0);
        DialogTestHook::setAnswerer({});
    }
    void rowsFollowTheStore_data();
    void rowsFollowTheStore();
    void deleteRowsByKeyboard();
    void deleteRemovesTheRowJustRead();
    void deletingTheLastRowClearsTheStore();
    void clearAllAsks_data();
    void clearAllAsks();
    void threadReadMovesToTheTop();
    void sectionSurvivesARestart();
    void clickOpensTheThreadInTheReader();
    void mainWindowTab_data();
    void mainWindowTab();
};

void TestBookmarks::rowsFollowTheStore_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("clearText");
    QTest::addColumn<QString>("note");   // what the list says in place of rows
    QTest::newRow("empty history") << 0 << 0 << 0 << QString() << "还没有看过的帖子";
    QTest::newRow("one read") << 0 << 1 << 2 << "清除历史记录" << QString();
    QTest::newRow("three read") << 0 << 3 << 4 << "清除历史记录" << QString();
    QTest::newRow("no favourites") << 1 << 0 << 0 << QString() << "还没有收藏的帖子，读帖时在菜单中收藏";
    QTest::newRow("three favourites") << 1 << 3 << 4 << "清除所有收藏" << QString();
    QTest::newRow("third kind") << 2 << 3 << 0 << QString() << QString();
}

void TestBookmarks::rowsFollowTheStore()
{
    QFETCH(int, option);
    QFETCH(int, items);
    QFETCH(int, rows);
    QFETCH(QString, clearText);
    QFETCH(QString, note);
    fillStores(option == 1 ? 0 : items, option == 1 ? items : 0);
    Settings::defaultSetting()->setFavorOption(option);
    FavorViewController screen;   // the base keeps a third kind of list as it is
    screen.view()->resize(320, 660);
    screen.reloadData();
    QCOMPARE(screen.tableView()->numberOfRowsInSection(0), rows);
    QCOMPARE(EmptyListNote::shown(screen.tableView()), note);
    if (rows == 0)
        return;
    screen.view()->show();
    QCoreApplication::processEvents();
    auto *clear = qobject_cast<MoreCell *>(screen.tableView()->cellForRowAtIndexPath(IndexPath(0, rows - 1)));
    QVERIFY(clear);
    QCOMPARE(clear->textLabel()->text(), clearText);
    QVERIFY(!screen.tableViewCanEditRowAtIndexPath(screen.tableView(), IndexPath(0, rows - 1)));
    QVERIFY(screen.tableViewCanEditRowAtIndexPath(screen.tableView(), IndexPath(0, 0)));
    // The clear row cannot be deleted, not even by key.
    screen.tableView()->setCurrentIndexPath(IndexPath(0, rows - 1));
    QVERIFY(!screen.tableView()->deleteRowByUser(IndexPath(0, rows - 1)));
    QCOMPARE(screen.tableView()->numberOfRowsInSection(0), rows);
}

void TestBookmarks::deleteRowsByKeyboard()
{
    fillStores(3, 0);
    ReaderProbe reader;
    AppDelegate delegate;
    delegate.setDetailViewController(&reader);
    BookmarksFixture f;
    QCOMPARE(f.rowCount(), 4);
    const QString doomed = History::defaultHistory()->list().at(1)->urlString();
    QTest::mouseClick(f.table()->cellForRowAtIndexPath(IndexPath(0, 1)), Qt::LeftButton, {}, QPoint(100, 30));
    // Backspace goes back one level, as everywhere: the clicked row stays.
    QTest::keyClick(f.table(), Qt::Key_Backspace);
    QCOMPARE(f.rowCount(), 4);
    QCOMPARE(History::defaultHistory()->list().size(), 3);
    QTest::keyClick(f.table(), Qt::Key_Delete);
    QCOMPARE(f.rowCount(), 3);
    QCOMPARE(History::defaultHistory()->list().size(), 2);
    QCOMPARE(f.rowTitle(0), QStringLiteral("帖子 201"));
    QCOMPARE(f.rowTitle(1), QStringLiteral("帖子 203"));
    // Saved soon after: a new start has the two rows kept and no longer the deleted one. The list
    // saved when the store was filled holds all three, so only the three together prove the save.
    const QString first = History::defaultHistory()->list().at(0)->urlString();
    const QString kept = History::defaultHistory()->list().at(1)->urlString();
    QTRY_VERIFY(storedListHolds(QStringLiteral("historyList"), first) && storedListHolds(QStringLiteral("historyList"), kept)
                && !storedListHolds(QStringLiteral("historyList"), doomed));
    delegate.setDetailViewController(nullptr);
}

// A row clicked opens its thread, and the reader puts the thread read on top of the history (the
// table reloads under the row); the lists shown again reload it too. The row chosen stays with its
// thread: Delete then removes that thread, as the clear-all alert says, not the one that took its
// place.
void TestBookmarks::deleteRemovesTheRowJustRead()
{
    fillStores(3, 0);
    // The reader as it is: what it opens is read, and goes to the top of the history.
    class ReadingReader : public ReaderProbe {
    public:
        void setMBBSItem(std::shared_ptr<BBSItem> item) override
        {
            ReaderProbe::setMBBSItem(item);
            History::defaultHistory()->addHistory(item);
        }
    } reader;
    AppDelegate delegate;
    delegate.setDetailViewController(&reader);
    BookmarksFixture f;
    QCOMPARE(f.rowCount(), 4);
    QCOMPARE(f.rowTitle(1), QStringLiteral("帖子 202"));
    QTest::mouseClick(f.table()->cellForRowAtIndexPath(IndexPath(0, 1)), Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(reader.opened.size(), 1);
    QTRY_COMPARE(f.rowTitle(0), QStringLiteral("帖子 202"));
    QCOMPARE(f.table()->currentIndexPath(), IndexPath(0, 0));
    // The lists closed and shown again.
    f.screen.beginAppearanceTransition(false, false);
    f.screen.endAppearanceTransition();
    f.screen.beginAppearanceTransition(true, false);
    f.screen.endAppearanceTransition();
    QCOMPARE(f.table()->currentIndexPath(), IndexPath(0, 0));
    QTest::keyClick(f.table(), Qt::Key_Delete);
    QCOMPARE(f.rowCount(), 3);
    QCOMPARE(f.rowTitle(0), QStringLiteral("帖子 201"));
    QCOMPARE(f.rowTitle(1), QStringLiteral("帖子 203"));
    QVERIFY(History::defaultHistory()->entryForItem(reader.opened.constFirst().get()) == nullptr);
    delegate.setDetailViewController(nullptr);
}

void TestBookmarks::deletingTheLastRowClearsTheStore()
{
    fillStores(0, 1);
    Settings::defaultSetting()->setFavorOption(1);
    BookmarksFixture f;
    QCOMPARE(f.rowCount(), 2);
    QCOMPARE(EmptyListNote::shown(f.table()), QString());
    QVERIFY(f.table()->deleteRowByUser(IndexPath(0, 0)));
    QCOMPARE(f.rowCount(), 0);
    // The list left empty says so at once.
    QCOMPARE(EmptyListNote::shown(f.table()), QStringLiteral("还没有收藏的帖子，读帖时在菜单中收藏"));
    QVERIFY(Favories::defaultFavories()->list().isEmpty());
    // Cleared and saved at once.
    QVERIFY(!storedListHolds(QStringLiteral("favoriesList"), QStringLiteral("post-12-301")));
}

void TestBookmarks::clearAllAsks_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("answer");   // -1: the alert closed without a button; -2: its cancel button, as Esc presses it
    QTest::addColumn<bool>("cleared");
    QTest::newRow("history, 确认") << 0 << 1 << true;
    QTest::newRow("history, 取消") << 0 << 0 << false;
    QTest::newRow("history, Esc") << 0 << -2 << false;
    QTest::newRow("history, closed") << 0 << -1 << false;
    QTest::newRow("favourites, 确认") << 1 << 1 << true;
    QTest::newRow("favourites, Esc") << 1 << -2 << false;
}

void TestBookmarks::clearAllAsks()
{
    QFETCH(int, option);
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    fillStores(3, 3);
    Settings::defaultSetting()->setFavorOption(option);
    QList<DialogRecord> asked;
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return answer == -2 ? record.cancelButtonIndex : answer;
    });
    BookmarksFixture f;
    QTest::mouseClick(f.table()->cellForRowAtIndexPath(IndexPath(0, 3)), Qt::LeftButton, {}, QPoint(100, 30));
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("警告"));
    QVERIFY(asked[0].message.startsWith(option == 0 ? QStringLiteral("你确定要删除所有历史记录吗？")
                                                    : QStringLiteral("你确定要删除所有收藏吗？")));
    QCOMPARE(asked[0].buttonTitles, (QStringList{"取消", "确认"}));
    QCOMPARE(asked[0].cancelButtonIndex, 0);
    const int expected = cleared ? 0 : 4;
    QTRY_COMPARE(f.rowCount(), expected);
    QVERIFY(PendingSteps::settle(&f.screen));
    QCOMPARE(f.rowCount(), expected);
    BBSItemStore *store = option == 0 ? static_cast<BBSItemStore *>(History::defaultHistory())
                                      : static_cast<BBSItemStore *>(Favories::defaultFavories());
    QCOMPARE(store->list().size(), cleared ? 0 : 3);
}

void TestBookmarks::threadReadMovesToTheTop()
{
    fillStores(3, 0);
    BookmarksFixture f;
    QCOMPARE(f.rowTitle(0), QStringLiteral("帖子 201"));
    History::defaultHistory()->addHistory(makeThread(QStringLiteral("203")));
    QCOMPARE(f.rowTitle(0), QStringLiteral("帖子 203"));
    QCOMPARE(f.rowCount(), 4);
    History::defaultHistory()->addHistory(makeThread(QStringLiteral("209")));
    QCOMPARE(f.rowTitle(0), QStringLiteral("帖子 209"));
    QCOMPARE(f.rowCount(), 5);
}

void TestBookmarks::sectionSurvivesARestart()
{
    fillStores(2, 1);
    {
        BookmarksFixture f;
        ChannelScrollView *strip = f.screen.topSectionScrollView();
        QVERIFY(strip);
        QCOMPARE(strip->channelView()->items(), (QVariantList{"历史记录", "我的收藏"}));
        QCOMPARE(strip->channelView()->selectedItem(), 0);
        QCOMPARE(f.screen.navigationItem()->titleView(), strip);
        strip->show();
        QCoreApplication::processEvents();
        const QRectF second = strip->channelView()->rectArray().at(1);
        QTest::mouseClick(strip->channelView(), Qt::LeftButton, {}, second.center().toPoint());
        QCOMPARE(Settings::defaultSetting()->favorOption(), 1);
        QCOMPARE(f.rowCount(), 2);
        QCOMPARE(f.rowTitle(0), QStringLiteral("帖子 301"));
    }
    // What a new start reads.
    QTRY_VERIFY(Settings::fromDefaults(UserDefaults::standard()) &&
                Settings::fromDefaults(UserDefaults::standard())->favorOption() == 1);
    BookmarksFixture again;
    QCOMPARE(again.screen.topSectionScrollView()->channelView()->selectedItem(), 1);
    // A stored choice past the strip's tabs starts on the first.
    Settings::defaultSetting()->setFavorOption(7);
    QCOMPARE(again.screen.defaultTopSectionSelectedIndex(), 0);
    QCOMPARE(Settings::defaultSetting()->favorOption(), 0);
}

void TestBookmarks::clickOpensTheThreadInTheReader()
{
    fillStores(3, 0);
    ReaderProbe reader;
    AppDelegate delegate;
    delegate.setDetailViewController(&reader);
    BookmarksFixture f;
    QTest::mouseClick(f.table()->cellForRowAtIndexPath(IndexPath(0, 2)), Qt::LeftButton, {}, QPoint(100, 30));
    QCOMPARE(reader.opened.size(), 1);
    QCOMPARE(reader.opened[0], History::defaultHistory()->list().at(2));
    QTRY_COMPARE(reader.starts, 1);
    QVERIFY(f.table()->indexPathsForSelectedRows().isEmpty());
    delegate.setDetailViewController(nullptr);
}

void TestBookmarks::mainWindowTab_data()
{
    QTest::addColumn<bool>("night");
    QTest::newRow("day") << false;
    QTest::newRow("night") << true;
}

void TestBookmarks::mainWindowTab()
{
    QFETCH(bool, night);
    fillStores(4, 2);
    Settings::defaultSetting()->setNight(night);
    AppDelegate delegate;
    QuietLaunch::load(delegate);
    // The tab in the list pane beside the reader (the reader's own rule keeps it in a popover).
    delegate.splitViewController()->setDelegate(nullptr);
    QVERIFY(QuietLaunch::launch(delegate));
    Window *window = delegate.window();
    TabBarController *tabs = delegate.tabBarController();
    int index = -1;
    for (int i = 0; i < tabs->viewControllers().size(); ++i) {
        if (tabs->viewControllers().at(i)->title() == QStringLiteral("书签"))
            index = i;
    }
    QVERIFY(index >= 0);
    auto *bookmarks = qobject_cast<FavorViewController_iPad *>(tabs->viewControllers().at(index));
    QVERIFY(bookmarks);
    tabs->setSelectedIndex(index);
    QVERIFY(PendingSteps::settleWithin(tabs, 2000));
    QCOMPARE(bookmarks->tableView()->numberOfRowsInSection(0), 5);
    QCOMPARE(tabs->navigationItem()->titleView(), bookmarks->topSectionScrollView());
    QVERIFY(bookmarks->topSectionScrollView()->isVisible());
    const QImage image = window->grab().toImage();
    keep(image, QStringLiteral("main-bookmarks-%1").arg(night ? "night" : "day"));
    const QPoint inList = bookmarks->tableView()->mapTo(window, QPoint(300, 2));
    QCOMPARE(image.pixelColor(inList).rgb(), Settings::defaultSetting()->backgroundColor2().rgb());
    Settings::defaultSetting()->setNight(false);
    delete window;
}

MOLAN_TEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
