// The whole app against the sample forum, at the default window size, at 1024x720 and in a
// narrow window: every text of the rows a person reads (the hot, focus and board lists, a board's
// threads, the search results) and the weather city search's hint fits its place or ends in "…",
// and the settings tab's last row scrolls fully into view above the tab bar, a gap below it. A
// long title takes two whole lines of its row, clear of the line below it, in the lists and in
// the focus list's halves.
#include "MolanTest.h"

#include "BrowseTesting.h"
#include "TourTesting.h"

#include "app/AppDelegate.h"
#include "forum/Model/BBSTopic.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/DoubleItemCell.h"
#include "screens/browse/ItemCell.h"
#include "CutLabels.h"
#include "screens/reader/DetailViewController.h"
#include "foundation/Common/ElidedLabelText.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ListViewController_iPad.h"
#include "platform/NavigationController.h"
#include "platform/PopoverController.h"
#include "QuietLaunch.h"
#include "platform/SearchBar.h"
#include "screens/browse/SearchViewController_iPad.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "services/Settings.h"
#include "platform/TabBar.h"
#include "platform/TabBarController.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"

#include <QLineEdit>
#include <QScrollBar>

using namespace BrowseTesting;

namespace {

// Tested link by link, so a toolbar or top item that does not exist yet gives false and the
// caller's wait simply polls again. The left button is the last link because screens() may have to
// click it to bring up the lists.
bool readerReady(DetailViewController *reader)
{
    return reader->topToolbar() && reader->topToolbar()->topItem() && reader->topToolbar()->topItem()->leftBarButtonItem();
}

// The rows the table shows whole, each with its cut labels.
QStringList cutTextsOfShownRows(TableView *table, int *rowsSeen)
{
    QStringList cut;
    // In the table's own coordinates, starting at 0,0; each cell is mapped into the same system
    // before the two are compared.
    const QRect viewport = table->rect();
    for (int section = 0; section < table->numberOfSections(); ++section) {
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            // A row with no cell at the moment, or with a hidden one, is neither counted nor
            // judged.
            QWidget *cell = table->cellForRowAtIndexPath(IndexPath(section, row));
            if (!cell || !cell->isVisible())
                continue;
            const QRect onViewport(cell->mapTo(table, QPoint(0, 0)), cell->size());
            // contains() asks for the whole rectangle, so a row half scrolled past an edge is
            // passed over: its labels are cut by the scrolling, not by their layout.
            if (!viewport.contains(onViewport))
                continue;
            // Added to, not set: the caller zeroes the count. It tells "nothing is cut" from
            // "nothing was looked at", which both return an empty list.
            ++*rowsSeen;
            for (const QString &label : cutLabels(cell))
                cut << QStringLiteral("row %1.%2: %3").arg(section).arg(row).arg(label);
        }
    }
    return cut;
}

} // namespace

// Two data-driven tests: titlesTakeTwoWholeLines() measures single cells built by hand, with no
// app around them, and screens() launches the app anew for each window size and walks through its
// tabs.
class TestTextFits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        Settings::defaultSetting()->setNight(false);
        // Removed once, before the first test, and not between the window sizes of screens().
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_topic_cache_key_hotArticle.jsp_"));
    }

    // Each row names the nib to load, the title label to measure and the labels that must start
    // below it. The names are object names looked up with findChild(), so renaming a label in a
    // nib has to be followed here.
    void titlesTakeTwoWholeLines_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("below");
        QTest::newRow("list row") << "ItemCell" << "titleLabel" << QStringList{"writterLabel", "dateLabel", "replyLabel"};
        QTest::newRow("focus pair, left") << "DoubleItemCell" << "leftTitle" << QStringList{"leftInfo"};
        QTest::newRow("focus pair, right") << "DoubleItemCell" << "rightTitle" << QStringList{"rightInfo"};
    }
    void titlesTakeTwoWholeLines()
    {
        QFETCH(QString, row);
        QFETCH(QString, title);
        QFETCH(QStringList, below);
        // Has to stay longer than two lines of the widest title tested, since the test demands
        // that the shown text ends in "…".
        const QString text = QStringLiteral("冬天的第一场雪落在老城的屋顶上，我们沿着河岸一直走到天黑才回家，路上谁也没有说话，只听见脚下的雪一声一声地响着，像是有人在远处轻轻地敲门");
        std::unique_ptr<ItemCell> cell(ItemCell::loadFromNib(row));
        QVERIFY(cell);
        cell->resize(320, 70);
        // A pair gets both halves filled whichever one is measured, so each title is tested beside
        // an equally long neighbour.
        if (auto *pair = qobject_cast<DoubleItemCell *>(cell.get())) {
            pair->setLeftItem(makeThread(QStringLiteral("501"), text));
            pair->setRightItem(makeThread(QStringLiteral("502"), text));
            pair->updateBackground();
        } else {
            cell->setItem(makeThread(QStringLiteral("501"), text));
        }
        auto *label = cell->findChild<QLabel *>(title);
        QVERIFY(label);
        // Has to come before the measuring: the cell is never shown, and grabbing it makes Qt
        // carry out the pending layout, so the geometries read below are settled.
        keep(cell->grab().toImage(), QStringLiteral("fits-title-%1").arg(title));
        // Two whole lines in its box, as the fallback font of a Chinese text sets them.
        const int line = ElidedLabelText::lineHeight(label->font());
        QVERIFY2(label->height() >= 2 * line, qPrintable(QStringLiteral("%1 px for two lines of %2").arg(label->height()).arg(line)));
        // Both lines filled before the "…": a line holds the label's width in characters.
        const int perLine = label->width() / QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("国"));
        const QString shown = label->text();
        QVERIFY2(shown.endsWith(QStringLiteral("…")) && shown.size() >= 2 * perLine - 2,
                 qPrintable(QStringLiteral("\"%1\" of %2 a line").arg(shown).arg(perLine)));
        // Keeps the check above meaningful: at one character a line its floor would be 2 × 1 - 2 =
        // 0, and a lone "…" would pass.
        QVERIFY(perLine >= 8);
        for (const QString &name : below) {
            auto *next = cell->findChild<QLabel *>(name);
            QVERIFY(next);
            // bottom() is the last pixel row inside a rectangle, so the labels may touch but not
            // overlap: a title at y 4, 36 px high, ends at 39 and the next label may start at 40.
            // geometry() is relative to the parent, so the comparison needs both labels under the
            // same one.
            QVERIFY2(label->geometry().bottom() < next->geometry().top(),
                     qPrintable(QStringLiteral("%1 ends at %2, %3 starts at %4").arg(title).arg(label->geometry().bottom())
                                    .arg(name).arg(next->geometry().top())));
            QVERIFY2(next->geometry().bottom() < cell->height(), qPrintable(name));
        }
    }

    void screens_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("1440×900") << QSize(1440, 900);
        QTest::newRow("1024×720") << QSize(1024, 720);
        QTest::newRow("narrow") << QSize(820, 560);
    }

    void screens()
    {
        QFETCH(QSize, windowSize);
        AppDelegate delegate;
        QVERIFY(QuietLaunch::start(delegate));
        Window *window = delegate.window();
        window->resize(windowSize);
        const QString size = QStringLiteral("%1x%2").arg(windowSize.width()).arg(windowSize.height());
        auto *reader = qobject_cast<DetailViewController *>(delegate.detailViewController());
        TabBarController *tabs = delegate.tabBarController();
        QVERIFY(reader && tabs);

        // A QVERIFY in a lambda returns from the lambda only, so every call is followed by a look
        // at currentTestFailed(); without it the test would walk on through the next screens after
        // a failure.
        const auto check = [&](const QString &what, TableView *table) {
            int rows = 0;
            QStringList cut;
            // The condition is evaluated anew on every poll, so the count is reset inside it, and
            // the cut texts always belong to the last look. The outer parentheses keep the macro
            // from taking the commas as argument separators.
            QTRY_VERIFY2_WITH_TIMEOUT((rows = 0, cut = cutTextsOfShownRows(table, &rows), rows > 0),
                                      qPrintable(what + QStringLiteral(": no row shown")), 10000);
            // Kept before the verdict, so a failing screen leaves its picture too.
            keep(window->grab().toImage(), QStringLiteral("fits-%1-%2").arg(size, what));
            QVERIFY2(cut.isEmpty(), qPrintable(what + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
        };

        // The hot list, the focus pairs.
        // The lists open beside the reader or in its popover, as the window's width has it.
        auto *hot = qobject_cast<HotViewController *>(tabs->viewControllers().at(0));
        // Whether the view is loaded is asked first, so the table is not touched before then.
        const auto listsShown = [hot] { return hot->isViewLoaded() && hot->tableView() && hot->tableView()->isVisible(); };
        QTRY_VERIFY_WITH_TIMEOUT(readerReady(reader), 10000);
        if (!listsShown()) {
            BarButtonItem *listButton = reader->topToolbar()->topItem()->leftBarButtonItem();
            QVERIFY(listButton && listButton->widget());
            QTest::mouseClick(listButton->widget(), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(listsShown(), 10000);
        // Waits for the loading to end as well as for items, so that the rows are not judged while
        // a load may still change them.
        QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
        check(QStringLiteral("hot"), hot->tableView());
        if (QTest::currentTestFailed())
            return;
        auto *focus = qobject_cast<FocusViewController *>(tabs->viewControllers().at(1));
        tabs->setSelectedIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(focus->cellArray() && !focus->cellArray()->isEmpty() && !focus->isLoading(), 10000);
        check(QStringLiteral("focus"), focus->tableView());
        if (QTest::currentTestFailed())
            return;

        // The board index, its first area open; then a board's threads.
        auto *boards = qobject_cast<ListViewController_iPad *>(tabs->viewControllers().at(2));
        tabs->setSelectedIndex(2);
        // The 8 is the number of areas in the sample forum's index, and changes with it.
        QTRY_VERIFY_WITH_TIMEOUT(!boards->isLoading() && Settings::defaultSetting()->bbsArray().size() == 8, 10000);
        TableView *boardTable = boards->tableView();
        // No rows means the first area is closed. Only then is its header clicked, after being
        // scrolled into view; an area already open is left alone.
        if (boardTable->numberOfRowsInSection(0) == 0) {
            boardTable->scrollToRowAtIndexPath(IndexPath(0, 0), TableView::ScrollPosition::Top, false);
            QTest::mouseClick(boardTable->headerViewForSection(0), Qt::LeftButton, {}, QPoint(100, 20));
        }
        QTRY_VERIFY(boardTable->numberOfRowsInSection(0) > 0);
        // Back to the top, so that the first area's rows are among those judged.
        boardTable->setContentOffset(QPoint(0, 0));
        check(QStringLiteral("boards"), boardTable);
        if (QTest::currentTestFailed())
            return;
        auto *board = new CategoryController_iPad;
        board->setTopic(BBSTopic::initWithValueLink(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml")));
        delegate.navigationController()->pushViewController(board, false);
        QTRY_VERIFY_WITH_TIMEOUT(board->items() && board->items()->size() >= 40 && !board->isLoading(), 10000);
        check(QStringLiteral("board-threads"), board->tableView());
        if (QTest::currentTestFailed())
            return;
        delegate.navigationController()->popViewControllerAnimated(false);

        // The search results.
        auto *search = qobject_cast<SearchViewController_iPad *>(tabs->viewControllers().at(4));
        QVERIFY(search);
        tabs->setSelectedIndex(4);
        QTRY_VERIFY(search->mSearchBar()->isVisible());
        search->mSearchBar()->becomeFirstResponder();
        search->mSearchBar()->textField()->setText(QStringLiteral("雪"));
        // setText() does not emit textEdited, which Qt sends only for a user's typing, so it is
        // emitted by hand before Return is pressed.
        Q_EMIT search->mSearchBar()->textField()->textEdited(QStringLiteral("雪"));
        QTest::keyClick(search->mSearchBar()->textField(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(search->mTableView()->numberOfRowsInSection(0) > 5, 10000);
        search->mSearchBar()->resignFirstResponder();
        check(QStringLiteral("search"), search->mTableView());
        if (QTest::currentTestFailed())
            return;

        // The settings tab: its last row ("清除缓存") scrolled fully into view, above the tab bar
        // with a gap below it.
        auto *settings = qobject_cast<SettingViewController_iPad *>(tabs->viewControllers().at(5));
        tabs->setSelectedIndex(5);
        QTRY_COMPARE(settings->tableView()->numberOfSections(), 6);
        TableView *settingsTable = settings->tableView();
        // A positive maximum means the content is taller than the table. Scrolling before that is
        // known would stop short of the end.
        QTRY_VERIFY(settingsTable->maximumOffset().y() > 0);
        settingsTable->setContentOffset(settingsTable->maximumOffset());
        const int lastSection = settingsTable->numberOfSections() - 1;
        const IndexPath last(lastSection, settingsTable->numberOfRowsInSection(lastSection) - 1);
        // The cell is waited for after the scroll, since it is dereferenced right below.
        QTRY_VERIFY(settingsTable->cellForRowAtIndexPath(last));
        QWidget *lastRow = settingsTable->cellForRowAtIndexPath(last);
        // The row, the table and the tab bar are all mapped to the window, the one system in which
        // they can be compared.
        const QRect rowOnWindow(lastRow->mapTo(window, QPoint(0, 0)), lastRow->size());
        const QRect viewportOnWindow(settingsTable->mapTo(window, QPoint(0, 0)), settingsTable->size());
        const QRect tabBarOnWindow(tabs->tabBar()->mapTo(window, QPoint(0, 0)), tabs->tabBar()->size());
        keep(window->grab().toImage(), QStringLiteral("fits-%1-settings-end").arg(size));
        qInfo() << "last settings row" << rowOnWindow << "table" << viewportOnWindow << "tab bar" << tabBarOnWindow
                << "covering" << widgetsCovering(lastRow, window);
        // Its closing edge clear of both: the gap the sections have between them lies below it,
        // so that a pixel more of the tab bar (a window manager's rounding) cuts nothing of it.
        const int gap = qMin(viewportOnWindow.bottom(), tabBarOnWindow.top() - 1) - rowOnWindow.bottom();
        QVERIFY2(viewportOnWindow.contains(rowOnWindow) && !rowOnWindow.intersects(tabBarOnWindow) && gap >= 8,
                 qPrintable(QStringLiteral("last row %1,%2 %3×%4; viewport ends at %5, tab bar starts at %6")
                                .arg(rowOnWindow.x()).arg(rowOnWindow.y()).arg(rowOnWindow.width()).arg(rowOnWindow.height())
                                .arg(viewportOnWindow.bottom()).arg(tabBarOnWindow.top())));
        QVERIFY(cutLabels(lastRow).isEmpty());

        // The weather city search, as the settings open it: its hint whole.
        settings->gotoWeatherController();
        QWidget *city = nullptr;
        // Looked up again on each poll, and isVisible() is asked only once the widget is found.
        QTRY_VERIFY((city = window->findChild<QWidget *>(QStringLiteral("AddSearchViewController"))) && city->isVisible());
        auto *hint = city->findChild<QLabel *>(QStringLiteral("searchBarTitleLabel"));
        QVERIFY(hint);
        QTRY_VERIFY(hint->isVisible());
        keep(window->grab().toImage(), QStringLiteral("fits-%1-city-search").arg(size));
        // A hint can be lost in two ways, shortened or covered by another widget; both lists go
        // into one message.
        const QStringList cutHint = cutLabels(city) + widgetsCovering(hint, window);
        QVERIFY2(cutHint.isEmpty(), qPrintable(cutHint.join(QStringLiteral("; "))));
        // An empty label has nothing to cut and would pass the check above, so the wording is
        // compared as well, taken from the full text rather than from what is shown.
        QCOMPARE(ElidedLabelText::fullText(hint), QStringLiteral("通过名称、拼音、区号检索并添加城市"));
        // Last, because the tables, bars and labels above are plain pointers to widgets inside
        // this window.
        delete window;
    }
};

MOLAN_TEST_MAIN(TestTextFits)
#include "tst_text_fits.moc"
