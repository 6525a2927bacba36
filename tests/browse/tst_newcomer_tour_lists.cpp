// A newcomer's first minutes with the lists, clicked and keyed through the window as a person
// does it, one click or key per step, at 1440x900 and 820x560 (the small window made small with
// the list popover open), by day and at night: the popover and its tab bar (reachable, legible),
// the box hanging below its "列表" button, rows whose words are whole, the board index's modes
// (the starred one saying how to star a board), a board pushed inside the popover and the ways
// back from it, the hot list's second page and F5 bringing back its first from its top, and the
// weather panel opened over the lists, whose back button goes back to them. A picture of each
// step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"

#include "CutLabels.h"
#include "forum/Model/BBSItem.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/MoreCell.h"
#include "SampleForum.h"
#include "StatusMessages.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QStyle>
#include <QUrlQuery>
#include "InkContrast.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/FocusViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/SearchViewController_iPad.h"
#include "platform/SearchBar.h"
#include "screens/shell/EmptyListNote.h"
#include "screens/VLWeather/VLWeatherViewController.h"
#include "screens/VLWeather/WeatherBarBtn.h"
#include "screens/VLWeather/WeatherView.h"
#include "platform/DesktopOpener.h"
#include "platform/SplitViewController.h"
#include "platform/UserDefaults.h"

using namespace BoardIndexTesting;
using namespace NewcomerTour;
using namespace TourTesting;

namespace {

constexpr double kTextFloor = 4.5;

// Every tab of the tab bar lies inside the window.
QStringList tabsOutsideWindow(App &app)
{
    QStringList outside;
    for (int i = 0; i < app.tabs()->viewControllers().size(); ++i) {
        QToolButton *button = app.tabButton(Tab(i));
        const QRect onWindow(button->mapTo(app.window(), QPoint(0, 0)), button->size());
        if (!button->isVisible() || !app.window()->rect().contains(onWindow))
            outside << button->text();
    }
    return outside;
}

// Where the lists' box lies against its "列表" button: an empty string when it hangs below the
// button, under its middle, clear of the reader bar's title; else what is wrong.
QString hangsBelowItsButton(App &app)
{
    const QRect box = app.reader()->pop() ? app.reader()->pop()->popoverFrame() : QRect();
    if (!app.listsShown() || box.isEmpty())
        return QStringLiteral("no box shown");
    QWidget *button = app.listButton();
    const QRect onWindow(button->mapTo(app.window(), QPoint(0, 0)), button->size());
    if (box.top() <= onWindow.bottom())
        return QStringLiteral("the box's top %1 is not below the button's foot %2").arg(box.top()).arg(onWindow.bottom());
    if (onWindow.center().x() < box.left() || onWindow.center().x() > box.right())
        return QStringLiteral("the box (%1 to %2) is not under the button's middle %3").arg(box.left()).arg(box.right()).arg(onWindow.center().x());
    // The title's words, not the whole label (it spans the bar).
    QLabel *title = app.reader()->topToolbar()->titleLabel();
    const QRect words = QStyle::alignedRect(title->layoutDirection(), title->alignment(),
                                            title->fontMetrics().size(0, title->text()), title->contentsRect());
    const QRect titleOnWindow(title->mapTo(app.window(), words.topLeft()), words.size());
    if (title->isVisible() && !title->text().isEmpty() && box.intersects(titleOnWindow))
        return QStringLiteral("the box covers the bar's title");
    return QString();
}

// How each tab's label and icon read on the bar, as drawn in the window.
QStringList illegibleTabs(App &app)
{
    QStringList illegible;
    const QImage picture = app.window()->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    for (int i = 0; i < app.tabs()->viewControllers().size(); ++i) {
        QToolButton *button = app.tabButton(Tab(i));
        const QRect onWindow(button->mapTo(app.window(), QPoint(0, 0)), button->size());
        const QRect area(onWindow.topLeft() * scale, onWindow.size() * scale);
        const InkContrast seen = InkContrast::measure(picture, area);
        if (seen.ratio < kTextFloor)
            illegible << QStringLiteral("%1%2 %3 on %4 %5:1")
                             .arg(button->text(), button->isChecked() ? QStringLiteral(" (selected)") : QString(),
                                  seen.ink.name(), seen.background.name())
                             .arg(seen.ratio, 0, 'f', 2);
    }
    return illegible;
}

// The thread rows' titles a person would see cut or touching the row below.
QStringList cutRowTitles(TableView *table)
{
    QStringList cut;
    const QList<TableViewCell *> rows = table->visibleCells();
    for (TableViewCell *row : rows)
        cut << cutLabels(row);
    return cut;
}

// The "推广" tag of the first ad row of the list, scrolled into view; nullptr without ad rows.
QLabel *shownAdTag(TableView *table)
{
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
        TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(0, row));
        const QList<QLabel *> labels = cell ? cell->findChildren<QLabel *>() : QList<QLabel *>();
        for (QLabel *label : labels) {
            if (label->isVisible() && label->text().trimmed() == QStringLiteral("推广"))
                return label;
        }
    }
    return nullptr;
}

// What keeps the tag from being read: too small, under a scroll bar, faint.
QStringList adTagFaults(App &app, QLabel *tag)
{
    QStringList faults;
    if (QFontMetrics(tag->font()).capHeight() < 7 || tag->height() < 12)
        faults << QStringLiteral("%1 px tall, letters %2 px").arg(tag->height()).arg(QFontMetrics(tag->font()).capHeight());
    const QRect onWindow(tag->mapTo(app.window(), QPoint(0, 0)), tag->size());
    for (QScrollBar *bar : app.window()->findChildren<QScrollBar *>()) {
        const QRect barOnWindow(bar->mapTo(app.window(), QPoint(0, 0)), bar->size());
        if (bar->isVisible() && barOnWindow.intersects(onWindow))
            faults << QStringLiteral("under a scroll bar");
    }
    const QImage picture = app.window()->grab().toImage();
    const InkContrast seen = InkContrast::measure(picture, QRect(onWindow.topLeft() * picture.devicePixelRatio(),
                                                                  onWindow.size() * picture.devicePixelRatio()));
    if (seen.ratio < kTextFloor)
        faults << QStringLiteral("%1 on %2 %3:1").arg(seen.ink.name(), seen.background.name()).arg(seen.ratio, 0, 'f', 2);
    return faults;
}

// The searches the forum's search server was asked for.
QList<SampleRequest> searches()
{
    return TestEnvironment::forum().requestsTo(QStringLiteral("search.molan.test"), QStringLiteral("/bbs"));
}

// The titles of the result rows shown.
QStringList resultTitles(TableView *table)
{
    QStringList titles;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        if (auto *cell = qobject_cast<ItemCell *>(table->cellForRowAtIndexPath(IndexPath(0, row))); cell && cell->item())
            titles << cell->item()->title();
    }
    return titles;
}

QStringList titlesNotStartingWith(TableView *table, const QString &scope)
{
    QStringList others;
    for (const QString &title : resultTitles(table)) {
        if (!title.startsWith(scope))
            others << title;
    }
    return others;
}

} // namespace

class TestNewcomerTourLists : public QObject {
    Q_OBJECT
    QTemporaryDir m_noBrowser;
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        // The desktop's opener finds no browser, as on a machine without one.
        QVERIFY(m_noBrowser.isValid());
        QFile opener(m_noBrowser.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
        opener.close();
        opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", m_noBrowser.path().toLocal8Bit() + ':' + qgetenv("PATH"));
        // Web addresses go to that opener, as the app's main sets it up.
        QVERIFY(DesktopOpener::install(qApp));
    }
    void init()
    {
        startAsNewcomer();
    }
    void listsInTheirPopover_data() { addSizeAndThemeRows(); }
    void listsInTheirPopover();
    void weatherOverTheLists_data() { addSizeAndThemeRows(); }
    void weatherOverTheLists();
    void searching_data() { addSizeAndThemeRows(); }
    void searching();
};

void TestNewcomerTourLists::listsInTheirPopover()
{
    App app(QStringLiteral("lists"));
    QVERIFY(app.launched());
    auto *hot = app.tab<HotViewController>(Hot);
    QVERIFY(hot);

    // The lists open by themselves over the reader, the hot list's first page in them.
    QTRY_VERIFY_WITH_TIMEOUT(app.listsShown(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);
    app.shot(QStringLiteral("hot-at-launch"));

    // The small window is made small now, the popover open: it fits the window (or has gone, as a
    // turn of the device closes it), and the tabs stay within reach.
    if (app.small()) {
        app.takeRowSize();
        QTRY_COMPARE(app.window()->size(), app.size());
        app.shot(QStringLiteral("resized-with-lists-open"));
        if (app.listsShown()) {
            QVERIFY2(app.window()->rect().contains(app.reader()->pop()->popoverFrame()),
                     qPrintable(QStringLiteral("popover at %1,%2 %3x%4").arg(app.reader()->pop()->popoverFrame().x())
                                    .arg(app.reader()->pop()->popoverFrame().y()).arg(app.reader()->pop()->popoverFrame().width())
                                    .arg(app.reader()->pop()->popoverFrame().height())));
        } else {
            TOUR_CLICK(app.listButton());
            QTRY_VERIFY(app.listsShown());
        }
        QTRY_VERIFY2(tabsOutsideWindow(app).isEmpty(), qPrintable(tabsOutsideWindow(app).join(QStringLiteral(", "))));
    }
    // The box hangs below its "列表" button, under it, clear of the bar's title.
    QTRY_VERIFY2(hangsBelowItsButton(app).isEmpty(), qPrintable(hangsBelowItsButton(app)));

    // The tab bar reads, the selected tab as well as the others; the hot rows' titles are whole.
    QVERIFY2(illegibleTabs(app).isEmpty(), qPrintable(illegibleTabs(app).join(QStringLiteral("; "))));
    QVERIFY2(cutRowTitles(hot->tableView()).isEmpty(), qPrintable(cutRowTitles(hot->tableView()).join(QStringLiteral("; "))));

    // An ad row's tag reads, whole, beside the scroll bar.
    QLabel *tag = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tag = shownAdTag(hot->tableView())), 10000);
    app.shot(QStringLiteral("ad-row"));
    QVERIFY2(adTagFaults(app, tag).isEmpty(), qPrintable(adTagFaults(app, tag).join(QStringLiteral("; "))));

    // 点击加载更多 at the list's end brings its second page; read to its end, F5 loads the first page
    // again and shows it from its top.
    TableView *hotTable = hot->tableView();
    const qsizetype firstPage = hot->items()->size();
    const auto lastRow = [hotTable] { return IndexPath(0, hotTable->numberOfRowsInSection(0) - 1); };
    hotTable->scrollToRowAtIndexPath(lastRow(), TableView::ScrollPosition::Bottom, false);
    auto *more = qobject_cast<MoreCell *>(hotTable->cellForRowAtIndexPath(lastRow()));
    QVERIFY(more);
    TOUR_CLICK(more);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items()->size() > firstPage && !hot->isLoading(), 10000);
    hotTable->scrollToRowAtIndexPath(lastRow(), TableView::ScrollPosition::Bottom, false);
    QVERIFY(hotTable->contentOffset().y() > hotTable->height());
    app.shot(QStringLiteral("hot-second-page-read"));
    UserInput::press(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items()->size() == firstPage && !hot->isLoading(), 10000);
    QTRY_COMPARE(hotTable->contentOffset().y(), 0);
    QVERIFY(settledUnderMouse(firstThreadRow(hotTable, 0)));
    app.shot(QStringLiteral("hot-refreshed-at-its-top"));

    // The focus tab, one click: its grid shows whole titles.
    auto *focus = app.tab<FocusViewController>(Focus);
    TOUR_CLICK(app.tabButton(Focus));
    QTRY_COMPARE(app.tabs()->selectedViewController(), focus);
    QTRY_VERIFY_WITH_TIMEOUT(focus->cellArray() && !focus->cellArray()->isEmpty() && !focus->isLoading(), 10000);
    app.shot(QStringLiteral("focus"));
    QVERIFY2(illegibleTabs(app).isEmpty(), qPrintable(illegibleTabs(app).join(QStringLiteral("; "))));
    QVERIFY2(cutRowTitles(focus->tableView()).isEmpty(), qPrintable(cutRowTitles(focus->tableView()).join(QStringLiteral("; "))));

    // The boards tab and its modes, each segment answering its first click.
    auto *boards = app.tab<ListViewController_iPad>(Boards);
    TOUR_CLICK(app.tabButton(Boards));
    QTRY_COMPARE(app.tabs()->selectedViewController(), boards);
    QTRY_VERIFY_WITH_TIMEOUT(!boards->isLoading() && Settings::defaultSetting()->bbsArray().size() == 8, 10000);
    ChannelView *strip = boards->topSectionScrollView()->channelView();
    for (const int mode : {1, 0}) {
        TOUR_CLICK(strip, strip->touchRect(mode).center().toPoint());
        QCOMPARE(Settings::defaultSetting()->filterOption(), mode);
        // No board starred yet: the starred mode says how to star one.
        if (mode == 1) {
            QTRY_COMPARE(EmptyListNote::shown(boards->tableView()), QStringLiteral("还没有收藏的版块，点星号收藏"));
            app.shot(QStringLiteral("boards-none-starred"));
        }
    }
    app.shot(QStringLiteral("boards"));

    // A board pushed inside the popover; each way back (Alt+Left, Backspace, Esc, the bar's back
    // button just after the popover opened again) goes back one level and keeps the lists shown.
    const auto pushBoard = [&app] { return openTravelBoard(app); };
    struct Way { const char *name; int key; Qt::KeyboardModifiers modifiers; };
    for (const Way &way : {Way{"Alt+Left", Qt::Key_Left, Qt::AltModifier}, Way{"Backspace", Qt::Key_Backspace, Qt::NoModifier},
                           Way{"Esc", Qt::Key_Escape, Qt::NoModifier}}) {
        CategoryController_iPad *list = pushBoard();
        QVERIFY2(list, way.name);
        QVERIFY(settledUnderMouse(list->tableView()));
        app.shot(QStringLiteral("board-pushed"));
        UserInput::press(way.key, way.modifiers);
        QTRY_VERIFY2(app.lists()->topViewController() == app.tabs() && navigationSettled(app.lists()), way.name);
        QVERIFY2(app.listsShown(), way.name);
    }
    // With nothing pushed Esc closes the lists.
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY(!app.listsShown());

    // The bar's back button answers the first click just after the popover opened again.
    TOUR_CLICK(app.listButton());
    QTRY_VERIFY(app.listsShown());
    QVERIFY(pushBoard());
    const QRect box = app.reader()->pop()->popoverFrame();
    TOUR_CLICK(app.window(), QPoint(box.right() + (app.window()->width() - box.right()) / 2, box.center().y()));
    QTRY_VERIFY(!app.listsShown());
    TOUR_CLICK(app.listButton());
    QTRY_VERIFY(app.listsShown());
    QVERIFY(qobject_cast<CategoryController_iPad *>(app.lists()->topViewController()));
    QVERIFY(settledUnderMouse(backControl(app.lists())));
    TOUR_CLICK(backControl(app.lists()));
    QTRY_COMPARE(app.lists()->topViewController(), app.tabs());
    app.shot(QStringLiteral("back-at-the-tabs"));
}

void TestNewcomerTourLists::weatherOverTheLists()
{
    App app(QStringLiteral("weather"));
    QVERIFY(listsAtRowSize(app));
    auto *hot = app.tab<HotViewController>(Hot);
    QTRY_VERIFY_WITH_TIMEOUT(hot->items() && !hot->items()->isEmpty() && !hot->isLoading(), 10000);

    // The weather button of the hot list opens the panel over the lists, which stay below it.
    BarButtonItem *weatherItem = hot->getWeatherItem();
    QVERIFY(weatherItem && weatherItem->widget());
    TOUR_CLICK(weatherItem->widget());
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<VLWeatherViewController *>(hot->presentedViewController()), 5000);
    auto *weather = qobject_cast<VLWeatherViewController *>(hot->presentedViewController());
    QTRY_VERIFY(!weather->isBeingPresented());
    app.shot(QStringLiteral("weather-panel"));
    QVERIFY(app.listsShown());
    // Nothing of the lists lies over the panel: its middle and its back button take the clicks.
    QVERIFY(settledUnderMouse(weather->backButton()));

    // The panel takes the first click anywhere on it, its left third too.
    WeatherView *panel = weather->mWeatherView();
    QVERIFY(panel);
    TOUR_CLICK(panel, QPoint(panel->width() / 6, panel->height() / 2));

    // The default city shows its weather.
    QTRY_VERIFY_WITH_TIMEOUT(panel->mCity()->text().contains(QStringLiteral("北京")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->mTemptureNow()->text().isEmpty()
                                 && !panel->mTemptureNow()->text().contains(QStringLiteral("N/A")), 10000);
    const QStringList texts = shownTexts(weather->view());
    QVERIFY2(!texts.contains(QStringLiteral("暂无预报")), qPrintable(texts.join(QLatin1Char('|'))));
    app.shot(QStringLiteral("weather-beijing"));

    // "更多天气" with no browser on the desktop tells so.
    StatusMessages tips;
    TOUR_CLICK(panel->findChild<QAbstractButton *>(QStringLiteral("weatherAppButton")));
    QTRY_VERIFY2_WITH_TIMEOUT(!tips.messages.filter(QStringLiteral("无法打开链接")).isEmpty(),
                              qPrintable(tips.messages.join(QLatin1Char('|'))), 10000);

    // Its back button closes it with one click, one step back: the lists as they were, the hot
    // list on top with its rows, and the keys with them (Esc then closes the lists).
    TOUR_CLICK(weather->backButton());
    QTRY_VERIFY_WITH_TIMEOUT(!hot->presentedViewController(), 5000);
    QVERIFY(app.listsShown());
    QCOMPARE(app.lists()->topViewController(), static_cast<ViewController *>(app.tabs()));
    QCOMPARE(app.tabs()->selectedViewController(), static_cast<ViewController *>(hot));
    QVERIFY(settledUnderMouse(firstThreadRow(hot->tableView(), 0)));
    app.shot(QStringLiteral("weather-back-at-the-lists"));
    QTRY_VERIFY2(app.reader()->pop()->contentViewController()->view()->isAncestorOf(QApplication::focusWidget()),
                 qPrintable(UserInput::describe(QApplication::focusWidget())));
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY(!app.listsShown());
}

void TestNewcomerTourLists::searching()
{
    App app(QStringLiteral("search"));
    QVERIFY(listsAtRowSize(app));
    TestEnvironment::forum().clearLog();

    // The search tab, then its field, each with one click; the field says what it searches.
    auto *search = app.tab<SearchViewController_iPad>(Search);
    QVERIFY(search);
    TOUR_CLICK(app.tabButton(Search));
    QTRY_COMPARE(app.tabs()->selectedViewController(), search);
    QLineEdit *field = search->mSearchBar()->textField();
    TableView *table = search->mTableView();
    QVERIFY2(!field->placeholderText().isEmpty() || !search->mSearchBar()->placeholder().isEmpty(), "the field gives no hint");
    TOUR_CLICK(field);
    QTRY_VERIFY(field->hasFocus());
    app.shot(QStringLiteral("search-field"));
    const auto settle = [search] {
        return QTest::qWaitFor([search] { return !search->isLoading() && !search->loadingMore() && !search->isDownloading(); }, 10000);
    };

    // A search with Return: rows of the scope "全文".
    UserInput::type(QStringLiteral("雪"));
    UserInput::press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(searches().size(), 1, 5000);
    QVERIFY(settle());
    QVERIFY(!resultTitles(table).isEmpty());
    QVERIFY2(titlesNotStartingWith(table, QStringLiteral("全文")).isEmpty(), qPrintable(resultTitles(table).join(QLatin1Char('|'))));
    app.shot(QStringLiteral("search-results"));

    // After a search the field and its clear button answer the first click.
    TOUR_CLICK(field);
    QTRY_VERIFY(field->hasFocus());
    QToolButton *clear = nullptr;
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        if (button->isVisible())
            clear = button;
    }
    QVERIFY2(clear, "no clear button shown in the field");
    TOUR_CLICK(clear);
    QTRY_VERIFY(field->text().isEmpty());
    UserInput::type(QStringLiteral("雪"));

    // A scope change shows no row of the old scope; Return then searches in the new one.
    const QList<QPushButton *> scopes = search->mSearchBar()->scopeButtons();
    QCOMPARE(scopes.size(), 3);
    TOUR_CLICK(scopes.at(2));
    QTRY_COMPARE(search->mSearchBar()->selectedScopeButtonIndex(), 2);
    QVERIFY(settle());
    QVERIFY2(titlesNotStartingWith(table, QStringLiteral("作者")).isEmpty(), qPrintable(resultTitles(table).join(QLatin1Char('|'))));
    const qsizetype sent = searches().size();
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(searches().size() > sent, 5000);
    QVERIFY(settle());
    QCOMPARE(QUrlQuery(searches().constLast().rawQuery).queryItemValue(QStringLiteral("f")), QStringLiteral("2"));
    QVERIFY(!resultTitles(table).isEmpty());
    QVERIFY2(titlesNotStartingWith(table, QStringLiteral("作者")).isEmpty(), qPrintable(resultTitles(table).join(QLatin1Char('|'))));
    app.shot(QStringLiteral("search-author-scope"));

    // A search without hits says so in a row.
    TOUR_CLICK(field);
    TOUR_CLICK(clear);
    UserInput::type(QStringLiteral("nohits"));
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(searches().size() > sent + 1, 5000);
    QVERIFY(settle());
    app.shot(QStringLiteral("search-no-hits"));
    QVERIFY2(resultTitles(table).isEmpty(), qPrintable(resultTitles(table).join(QLatin1Char('|'))));
    QCOMPARE(EmptyListNote::shown(table), QStringLiteral("没有找到相关的帖子"));
}

MOLAN_TEST_MAIN(TestNewcomerTourLists)
#include "tst_newcomer_tour_lists.moc"
