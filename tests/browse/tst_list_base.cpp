// The list base: the tab strip (layout, overflow, clicks, selected look, a strip wider than its
// frame), the pull-to-refresh header driven by real drags, wheel runs and F5, the last-refresh
// line, and the sub-board strip's frames; with a list of thread rows, screenshots in day and night.
#include "MolanTest.h"

#include "BrowseTesting.h"

#include "platform/ActivityIndicatorView.h"
#include "app/BBSDelegate.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "platform/DelayedPerform.h"
#include "forum/Model/History.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/PullRefreshRing.h"
#include "screens/browse/PullRefreshTableViewController.h"
#include "services/Settings.h"
#include "platform/TableView.h"

#include <QLabel>
#include <QWheelEvent>

using namespace BrowseTesting;

namespace {
// Writes the delegate calls down in the order they come, so that a click can be compared as one
// list: a change to tab 1 reads "will:1", "did:1", and a click that changes nothing leaves the
// list empty.
class Recorder : public ChannelDelegate {
public:
    QStringList calls;
    void willSelectChannel(ChannelView *, int index) override { calls << QStringLiteral("will:%1").arg(index); }
    void didSelecteChannel(ChannelView *, int index) override { calls << QStringLiteral("did:%1").arg(index); }
};

// A list of thread rows over the base, counting its refreshes.
class ThreadList : public PullRefreshTableViewController {
public:
    // The section titles the list hands out through getSectionArray. Setting them shows nothing by
    // itself; the tests call loadSection afterwards to have them read.
    QStringList sections;
    QList<std::shared_ptr<BBSItem>> items;
    int refreshes = 0;
    // When false, refresh only counts and the base's own refresh, with its delayed stop, does not
    // run. The load then lasts until the test calls stopLoading, so the loading state can be
    // checked without a race against a timer.
    bool keepBaseRefresh = true;

    QStringList getSectionArray() override { return sections; }
    void refresh() override
    {
        ++refreshes;
        if (keepBaseRefresh)
            PullRefreshTableViewController::refresh();
    }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return static_cast<int>(items.size()); }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &path) override
    {
        // Registered again on each request under the same identifier, ahead of the dequeue that
        // needs it, so the list needs no separate set-up step.
        table->registerCellMaker(QStringLiteral("ItemCell"), [] { return ItemCell::loadFromNib(); });
        auto *cell = qobject_cast<ItemCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("ItemCell")));
        cell->setRevert(path.row % 2 == 0);
        // QList::value gives a null pointer for a row outside the list instead of asserting as
        // operator[] would.
        cell->setItem(items.value(path.row));
        return cell;
    }
};

// Puts the list in a shown window of fixed size. The frames expected by the tests come from this
// 320 by 600: with a 40 high strip, for example, the table is left with 560.
struct ListFixture {
    ThreadList list;
    QWidget window;
    explicit ListFixture(int rows = 12)
    {
        // The threads are numbered from 101 and are in place before the window is shown, so the
        // first layout already has rows for a test to drag.
        for (int i = 1; i <= rows; ++i)
            list.items << makeThread(QString::number(100 + i));
        window.resize(320, 600);
        list.view()->setParent(&window);
        list.view()->setGeometry(window.rect());
        window.show();
        // Tests read offsets and fetch cells straight after construction, so the window must be
        // exposed and the pending layout events handled first.
        QTest::qWaitForWindowExposed(&window);
        QCoreApplication::processEvents();
    }
    TableView *table() { return list.tableView(); }
    // Negative while the header is pulled into view: -60 means 60 above the first row. Positive
    // once the rows are scrolled up.
    int offset() { return table()->contentOffset().y(); }
};
} // namespace

class TestListBase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this ahead of each test function and each data row. The settings are shared by
    // the whole process, so a night row that ended early on a failed check can't leak its theme
    // into the next one.
    void init() { Settings::defaultSetting()->setNight(false); }
    void stripCentresShortTitles();
    void stripWidensForLongTitles();
    void stripClicks_data();
    void stripClicks();
    void stripSelectedLook_data();
    void stripSelectedLook();
    void wideStripReachesEveryTab();
    void releaseRefreshesFromTheHeaderHeight_data();
    void releaseRefreshesFromTheHeaderHeight();
    void headerTextStaysBelowTheTop();
    void noSecondRefreshWhileLoading();
    void baseRefreshHoldsTwoSeconds();
    void f5RefreshesLikeARelease();
    void lastRefreshText_data();
    void lastRefreshText();
    void sectionStripFrames_data();
    void sectionStripFrames();
    void listScreenshot_data();
    void listScreenshot();
};

void TestListBase::stripCentresShortTitles()
{
    ChannelView view;
    view.resize(320, 40);
    view.setItems(QStringList{"热帖", "聚焦", "书签"});
    const auto rects = view.rectArray();
    // Comes ahead of the indexing below, because a failed QCOMPARE returns from the test before
    // rects[1] or rects[2] is touched.
    QCOMPARE(rects.size(), 3);
    QCOMPARE(rects[1].left() - rects[0].right(), 30.0);
    QCOMPARE(rects[2].left() - rects[1].right(), 30.0);
    // As much room before the first as after the last.
    QVERIFY(qAbs(rects[0].left() - (320 - rects[2].right())) < 1.0);
    QCOMPARE(view.width(), 320);
    const qreal titles = rects[0].width() + rects[1].width() + rects[2].width();
    // Two gaps of 30 between three titles make the 60, and the 20 is the padding at both ends
    // together. The total stays below the view's 320 here, which is why the view keeps its width
    // and centres the titles.
    QCOMPARE(view.totalWidth(), titles + 60 + 20);
}

void TestListBase::stripWidensForLongTitles()
{
    ChannelScrollView strip(QRect(0, 0, 200, 40), nullptr);
    const QStringList titles{"第一个很长的标题", "第二个很长的标题", "第三个很长的标题"};
    strip.channelView()->setItems(titles);
    strip.update();
    const auto rects = strip.channelView()->rectArray();
    // T is the three title widths plus the two gaps of 30, without the end padding.
    const qreal T = rects[0].width() + rects[1].width() + rects[2].width() + 60;
    // Widget widths are whole pixels, so the view rounds up, while totalWidth keeps the fraction.
    // With T at 300.4 the total is 320.4 and the view 321 wide; rounding down would cut the last
    // title.
    QCOMPARE(strip.channelView()->width(), qCeil(T + 20));
    QCOMPARE(strip.channelView()->totalWidth(), T + 20);
    QCOMPARE(rects[0].left(), 10.0);   // the strip's own padding before the first tab
    // The scrollable size is set by the caller, from the total rounded up. Since it is wider than
    // the 200 frame, the strip gets a sideways range.
    strip.setContentSize(QSize(qCeil(strip.channelView()->totalWidth()), 40));
    QVERIFY(strip.canScrollHorizontally());
    QVERIFY(strip.maximumOffset().x() > 0);
}

void TestListBase::stripClicks_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("selected");
    // How far the pointer goes between the press and the release.
    QTest::addColumn<QPoint>("moved");
    // In the rows below, tab 0 is selected at the start. A click that takes effect reports "will"
    // before "did"; one that does not leaves both the calls and the selection alone.
    QTest::newRow("on a title") << "title1" << QStringList{"will:1", "did:1"} << 1 << QPoint();
    // A tab answers beyond its title. With gaps of 30, a point 10 from a title still belongs to
    // it, while the middle of the gap, 15 from both neighbours, belongs to neither.
    QTest::newRow("10 before a title") << "before2" << QStringList{"will:2", "did:2"} << 2 << QPoint();
    QTest::newRow("10 after a title") << "after1" << QStringList{"will:1", "did:1"} << 1 << QPoint();
    QTest::newRow("middle of a gap") << "gap12" << QStringList{} << 0 << QPoint();
    QTest::newRow("the selected tab") << "title0" << QStringList{} << 0 << QPoint();
    // A small slip between press and release, here 2 across and 1 down, still counts as a click.
    // The 30 of the next row makes it a drag, which selects nothing.
    QTest::newRow("a title, the hand trembling") << "title1" << QStringList{"will:1", "did:1"} << 1 << QPoint(2, 1);
    QTest::newRow("a drag from a title") << "title1" << QStringList{} << 0 << QPoint(30, 0);
}

void TestListBase::stripClicks()
{
    QFETCH(QString, where);
    QFETCH(QStringList, calls);
    QFETCH(int, selected);
    QFETCH(QPoint, moved);
    ChannelView view;
    view.resize(320, 40);
    view.setSelectUnderLineColor(QColor(0xA5, 0x4A, 0x00));
    view.setItems(QStringList{"历史", "收藏", "搜索"});
    Recorder recorder;
    // Set after setItems, so only calls caused by the click can reach the recorder.
    view.setDelegate(&recorder);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto r = view.rectArray();
    QPointF point;
    if (where == QLatin1String("title1"))
        point = r[1].center();
    else if (where == QLatin1String("title0"))
        point = r[0].center();
    else if (where == QLatin1String("before2"))
        point = QPointF(r[2].left() - 10, 20);
    else if (where == QLatin1String("after1"))
        point = QPointF(r[1].right() + 10, 20);
    else
        point = QPointF((r[1].right() + r[2].left()) / 2, 20);
    // A default QPoint is (0, 0), so the rows without movement take the plain click. The others
    // need press, move and release sent one by one, with the release at the moved point.
    if (moved.isNull()) {
        QTest::mouseClick(&view, Qt::LeftButton, {}, point.toPoint());
    } else {
        QTest::mousePress(&view, Qt::LeftButton, {}, point.toPoint());
        QTest::mouseMove(&view, point.toPoint() + moved);
        QTest::mouseRelease(&view, Qt::LeftButton, {}, point.toPoint() + moved);
    }
    QCOMPARE(recorder.calls, calls);
    QCOMPARE(view.selectedItem(), selected);
}

void TestListBase::stripSelectedLook_data()
{
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("night");
    QTest::newRow("underline, day") << true << false;
    QTest::newRow("underline, night") << true << true;
    QTest::newRow("pill, day") << false << false;
}

void TestListBase::stripSelectedLook()
{
    QFETCH(bool, underline);
    QFETCH(bool, night);
    // The theme is set before the strip is built, so the strip is made and painted entirely under
    // the row's theme.
    Settings::defaultSetting()->setNight(night);
    ChannelScrollView strip(QRect(0, 0, 320, 40), nullptr);
    strip.setShowBottomLine(true);
    strip.setBottomSingleLine(true);
    ChannelView *view = strip.channelView();
    // Giving the strip an underline colour is what turns the underline look on. Without it the
    // selected tab is drawn as a pill and underLine() stays null, as the last branch checks.
    if (underline) {
        view->setSelectUnderLineColor(QColor(0xA5, 0x4A, 0x00));
        view->setTitleSelectedColor(QColor(0xA5, 0x4A, 0x00));
        view->setTitleNormalColor(QColor(0x58, 0x58, 0x58));
    }
    view->setItems(QStringList{"历史记录", "我的收藏"});
    strip.update();
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    const QImage image = strip.grab().toImage();
    keep(image, QStringLiteral("strip-%1-%2").arg(underline ? "underline" : "pill", night ? "night" : "day"));
    const QRectF r = view->rectArray().first();
    // Just left of the first title, inside where a pill would be.
    const QColor besideTitle = image.pixelColor(QPoint(qRound(r.left()) - 2, qRound(r.center().y())));
    const QColor pill(117, 138, 167);
    if (underline) {
        QVERIFY(view->underLine());
        // The line sits 2 below a title centred in the 40 high strip. For a title 16 high, (40 -
        // 16) / 2 = 12 lies above it, it ends at 28, and the line starts at 30. It begins 2 left
        // of the title and is 2 thick.
        QCOMPARE(view->underLine()->geometry(), QRect(qRound(r.x() - 2), qRound(r.height() + (40 - r.height()) / 2 + 2),
                                                     qRound(r.width() + 2), 2));
        QCOMPARE(image.pixelColor(view->underLine()->geometry().center()).rgb(), QColor(0xA5, 0x4A, 0x00).rgb());
        QVERIFY(besideTitle.rgb() != pill.rgb());
        // The gradient behind the tabs follows the theme.
        QVERIFY(night ? qGray(image.pixel(300, 5)) < 40 : qGray(image.pixel(300, 5)) > 220);
    } else {
        QVERIFY(!view->underLine());
        // The pill reaches past the title's left edge, so the pixel 2 outside the title already
        // has its colour. In the underline look the same pixel must not.
        QCOMPARE(besideTitle.rgb(), pill.rgb());
    }
}

// A strip wider than its frame (the user page's seven channels in the list's width) reaches its
// last tab with the mouse alone: the wheel's turn moves it sideways, and a click on a tab cut by
// the edge brings that tab into view whole, with a part of the next one.
void TestListBase::wideStripReachesEveryTab()
{
    ChannelScrollView strip(QRect(0, 0, 320, 40), nullptr);
    ChannelView *view = strip.channelView();
    const QStringList titles{"我的收藏", "主版发帖", "副版发帖", "城市发帖", "主版回帖", "副版回帖", "城市回帖"};
    view->setItems(titles);
    strip.update();
    strip.setContentSize(QSize(qCeil(view->totalWidth()), 40));
    strip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&strip));
    QVERIFY(strip.canScrollHorizontally() && !strip.canScrollVertically());
    // Compares in the strip's coordinates, since the tab view moves under the frame as it scrolls.
    // toAlignedRect rounds outwards, so a tab with a fraction of a pixel beyond the edge does not
    // count as whole.
    const auto shownWhole = [&](int index) {
        const QRect tab = view->rectArray().at(index).toAlignedRect();
        return strip.rect().contains(QRect(view->mapTo(&strip, tab.topLeft()), tab.size()));
    };
    QVERIFY(shownWhole(0));
    QVERIFY(!shownWhole(6));

    // Down turns of the wheel move the strip towards its end. (The tab under the pointer leaves
    // the wheel to the strip around it.)
    const QPoint middle(160, 20);
    // An angle delta of -120 is one notch of a common wheel turned down. The position is given in
    // the receiving view's own coordinates, hence the mapping.
    QWheelEvent onTab(view->mapFrom(&strip, middle), strip.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &onTab);
    // The tab view has to leave the event unaccepted, because that is what lets a real wheel event
    // go on to the parent strip.
    QVERIFY(!onTab.isAccepted());
    for (int turn = 0; turn < 3; ++turn) {
        QWheelEvent down(middle, strip.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(&strip, &down);
        QVERIFY(down.isAccepted());
    }
    // The offset may follow the wheel with a delay, so it is polled and not read once.
    QTRY_VERIFY(strip.contentOffset().x() > 0);
    QCOMPARE(strip.contentOffset().y(), 0);
    QTRY_VERIFY(!strip.isDragging());
    // More turns than the strip needs, so this also checks that the run stops exactly at the
    // maximum offset and does not stay beyond it.
    for (int turn = 0; turn < 20; ++turn) {
        QWheelEvent down(middle, strip.mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(&strip, &down);
    }
    QTRY_VERIFY(!strip.isDragging() && !strip.isDecelerating());
    QTRY_COMPARE(strip.contentOffset().x(), strip.maximumOffset().x());
    QVERIFY(shownWhole(6));
    keep(strip.grab().toImage(), QStringLiteral("strip-wide-wheeled-to-the-end"));

    // Back at the start, a click on the last tab in view (whole, or cut by the edge) shows it
    // whole and a part of the next one, which tells that more lie beyond.
    strip.setContentOffset(QPoint(0, 0));
    // Ends as the highest index whose left edge lies inside the frame, so the tab may be whole or
    // cut on the right.
    int last = -1;
    for (int i = 0; i < titles.size(); ++i) {
        if (view->mapTo(&strip, view->rectArray().at(i).topLeft().toPoint()).x() < strip.width())
            last = i;
    }
    // Guards the test's own set-up: the tab must not be the selected tab 0, and it needs a
    // neighbour after it, which is read as last + 1 below.
    QVERIFY(last > 0 && last < titles.size() - 1);
    const QRect tab = view->rectArray().at(last).toAlignedRect();
    // Aims 4 in from the tab's left edge, because the right part of a cut tab is out of view.
    const QPoint onStrip = view->mapTo(&strip, tab.topLeft()) + QPoint(4, tab.height() / 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->mapFrom(&strip, onStrip));
    QCOMPARE(view->selectedItem(), last);
    QTRY_VERIFY(shownWhole(last) && !strip.isDecelerating());
    const QRect next = view->rectArray().at(last + 1).toAlignedRect();
    // Only the left edge of the next tab has to be inside the frame; a part of it is enough.
    QTRY_VERIFY(view->mapTo(&strip, next.topLeft()).x() < strip.width());
    keep(strip.grab().toImage(), QStringLiteral("strip-wide-cut-tab-clicked"));
}

void TestListBase::releaseRefreshesFromTheHeaderHeight_data()
{
    QTest::addColumn<bool>("useWheel");
    QTest::addColumn<int>("distance");   // mouse or wheel travel; the list gives half of it
    QTest::addColumn<bool>("refreshes");
    // The list follows a pull past its top at half speed, so 120 of travel shows 60, the full
    // header, and refreshes. 118 shows 59, one short, and must not.
    QTest::newRow("drag to 60") << false << 120 << true;
    QTest::newRow("drag to 59") << false << 118 << false;
    QTest::newRow("wheel to 60") << true << 120 << true;
    QTest::newRow("wheel to 59") << true << 118 << false;
}

void TestListBase::releaseRefreshesFromTheHeaderHeight()
{
    QFETCH(bool, useWheel);
    QFETCH(int, distance);
    QFETCH(bool, refreshes);
    ListFixture f;
    // Keeps the base from ending the load on its own, so the checks on the loading state hold
    // until stopLoading below.
    f.list.keepBaseRefresh = false;
    QWidget *target = f.table()->cellForRowAtIndexPath(IndexPath(0, 1));
    QVERIFY(target);
    if (useWheel) {
        // Two wheel events in one run, 60 and 60 or 59 and 59, must add up as a single pull.
        wheel(f.table(), distance / 2);
        wheel(f.table(), distance - distance / 2);
        QCOMPARE(f.offset(), -distance / 2);
        QCOMPARE(f.list.refreshLabel()->text(), refreshes ? QStringLiteral("下拉刷新") : QStringLiteral("下拉刷新"));
        // A wheel has no button to let go, so the run's own end acts as the release. The refresh
        // count is only meaningful after that.
        QTRY_VERIFY(!f.table()->isDragging());
    } else {
        // Worked out before the drag, because the cell moves down with the list and the same local
        // point would map elsewhere afterwards.
        const QPoint end = target->mapToGlobal(QPoint(100, 10 + distance));
        dragSteps(target, QPoint(100, 10), QPoint(100, 10 + distance), false);
        QCOMPARE(f.offset(), -distance / 2);
        QVERIFY(f.list.isDragging());
        // The ring fills in step with the pull: 59 of 60 gives about 0.983, and 60 gives 1.0,
        // where it is capped.
        QCOMPARE(f.list.shapeLayer()->strokeEnd(), qMin(1.0, distance / 2 / 60.0));
        releaseMouse(target, end);
    }
    QCOMPARE(f.list.refreshes, refreshes ? 1 : 0);
    QCOMPARE(f.list.isLoading(), refreshes);
    if (refreshes) {
        QVERIFY(f.list.userReflushEvent());
        QCOMPARE(f.list.refreshLabel()->text(), QStringLiteral("正在刷新..."));
        QVERIFY(f.list.refreshSpinner()->isAnimating());
        QVERIFY(f.list.shapeLayer()->isHidden());
        // The header stays in view while loading.
        QTRY_COMPARE(f.offset(), -60);
        // The inset of 60 is what holds the list open at -60. stopLoading lets go of it, and the
        // offset returns to 0.
        QCOMPARE(f.table()->contentInset().top(), 60);
        f.list.stopLoading();
        QVERIFY(!f.list.userReflushEvent());
        QTRY_COMPARE(f.offset(), 0);
        QTRY_COMPARE(f.list.refreshLabel()->text(), QStringLiteral("下拉刷新"));
        QVERIFY(!f.list.refreshSpinner()->isAnimating());
    } else {
        QTRY_COMPARE(f.offset(), 0);
        QCOMPARE(f.list.refreshLabel()->text(), QStringLiteral("下拉刷新"));
    }
}

void TestListBase::headerTextStaysBelowTheTop()
{
    ListFixture f;
    f.list.keepBaseRefresh = false;
    f.table()->beginDrag(QPoint(0, 0));
    f.table()->dragTo(QPoint(0, 140));   // 70 above the top
    QCOMPARE(f.list.refreshLabel()->text(), QStringLiteral("释放立即刷新"));
    // Halving applies only past the top. Below it the list follows the pointer one to one, so 2 up
    // gives an offset of 2, and 1 up gives 1.
    f.table()->dragTo(QPoint(0, -2));    // 2 into the rows: the text is left as it was
    QCOMPARE(f.offset(), 2);
    QCOMPARE(f.list.refreshLabel()->text(), QStringLiteral("释放立即刷新"));
    f.table()->dragTo(QPoint(0, -1));    // 1: the header speaks again
    QCOMPARE(f.list.refreshLabel()->text(), QStringLiteral("下拉刷新"));
    f.table()->endDrag(QPoint(0, -1));
    // The pull had gone past 60, but the place at the release decides, and there the header was
    // out of view.
    QCOMPARE(f.list.refreshes, 0);
}

void TestListBase::noSecondRefreshWhileLoading()
{
    ListFixture f;
    f.list.keepBaseRefresh = false;
    // 140 of travel pulls the list to 70, well past the 60 that starts a refresh.
    drag(f.table()->cellForRowAtIndexPath(IndexPath(0, 0)), QPoint(100, 10), QPoint(100, 150));
    QCOMPARE(f.list.refreshes, 1);
    QTRY_COMPARE(f.offset(), -60);
    // Pulling again during the load: the header stays open and nothing new starts.
    drag(f.table()->cellForRowAtIndexPath(IndexPath(0, 0)), QPoint(100, 10), QPoint(100, 150));
    QCOMPARE(f.list.refreshes, 1);
    QTRY_COMPARE(f.offset(), -60);
    QCOMPARE(f.list.refreshLabel()->text(), QStringLiteral("正在刷新..."));
    // The guard sits in startLoading too, so a direct call during a load starts no second refresh
    // either.
    f.list.startLoading();
    QCOMPARE(f.list.refreshes, 1);
}

void TestListBase::baseRefreshHoldsTwoSeconds()
{
    // The key under which the base puts off its stop step; it lets the test look at the pending
    // step instead of timing it.
    const QString stopKey = QStringLiteral("PullRefresh.stopLoading");
    ListFixture f;
    QElapsedTimer clock;
    // Started before the load, so the elapsed time covers at least what the delay has used up. If
    // 30 ms have passed, the remaining time must lie between 1970 and 2000.
    clock.start();
    f.list.startLoading();
    QVERIFY(f.list.isLoading());
    // The end is put off for two seconds from the start, whatever the machine's load...
    const int left = DelayedPerform::remainingMs(&f.list, stopKey);
    QVERIFY2(left <= 2000 && left >= 2000 - clock.elapsed(), qPrintable(QString::number(left)));
    // ...and it is that step that ends the load: when the load is seen ended, it has run.
    QTRY_VERIFY_WITH_TIMEOUT(!f.list.isLoading(), 20000);
    QVERIFY(!DelayedPerform::isPending(&f.list, stopKey));
}

void TestListBase::f5RefreshesLikeARelease()
{
    ListFixture f;
    // With the base's refresh left out, the load is still running at the second F5, which must
    // therefore be ignored.
    f.list.keepBaseRefresh = false;
    QTest::keyClick(f.table(), Qt::Key_F5);
    QCOMPARE(f.list.refreshes, 1);
    QVERIFY(f.list.userReflushEvent());
    QTRY_COMPARE(f.offset(), -60);
    QTest::keyClick(f.table(), Qt::Key_F5);
    QCOMPARE(f.list.refreshes, 1);
}

void TestListBase::lastRefreshText_data()
{
    // A fixed "now" is passed in along with the last time, so the expected texts don't depend on
    // the day the test is run.
    const QDateTime now(QDate(2026, 12, 12), QTime(16, 0, 0));
    QTest::addColumn<QDateTime>("last");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("text");
    // An invalid time, meaning no refresh yet, reads the same as one less than a minute ago. This
    // text has no space after the colon, while those with a number do.
    QTest::newRow("never") << QDateTime() << now << "上次刷新时间:刚刚";
    QTest::newRow("59 s") << now.addSecs(-59) << now << "上次刷新时间:刚刚";
    QTest::newRow("59 min") << now.addSecs(-59 * 60) << now << "上次刷新时间: 59分钟前";
    // 70 seconds past three hours: the extra is dropped, not rounded up.
    QTest::newRow("3 h") << now.addSecs(-3 * 3600 - 70) << now << "上次刷新时间: 3小时前";
    QTest::newRow("2 days") << now.addDays(-2) << now << "上次刷新时间: 2天前";
    // Days give way to months somewhere between the 2 of the row above and these 40, and the
    // remainder is dropped again.
    QTest::newRow("40 days") << now.addDays(-40) << now << "上次刷新时间: 1个月前";
    // Months go on counting past twelve; there is no step to years.
    QTest::newRow("13 months") << now.addMonths(-13) << now << "上次刷新时间: 13个月前";
}

void TestListBase::lastRefreshText()
{
    QFETCH(QDateTime, last);
    QFETCH(QDateTime, now);
    QFETCH(QString, text);
    QCOMPARE(PullRefreshTableViewController::lastRefreshText(last, now), text);
}

void TestListBase::sectionStripFrames_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("then");   // given to an existing list later ("-": not asked)
    QTest::addColumn<bool>("strip");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("tableTop");
    QTest::newRow("no titles") << QStringList{} << QStringList{"-"} << false << 0 << 0;
    QTest::newRow("one title") << QStringList{"全部"} << QStringList{"-"} << false << 0 << 0;
    QTest::newRow("two titles") << QStringList{"全部", "精华"} << QStringList{"-"} << true << 2 << 40;
    // One title is too few to create a strip, but a strip that already exists stays, with a single
    // tab. Only an empty list takes it away and gives the table its full height back.
    QTest::newRow("existing strip given one") << QStringList{"全部", "精华"} << QStringList{"全部"} << true << 1 << 40;
    QTest::newRow("existing strip given none") << QStringList{"全部", "精华"} << QStringList{} << false << 0 << 0;
}

void TestListBase::sectionStripFrames()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, then);
    QFETCH(bool, strip);
    QFETCH(int, tabs);
    QFETCH(int, tableTop);
    ListFixture f;
    f.list.sections = first;
    f.list.loadSection();
    // The "-" marks rows without a second step. An empty list can't serve for that, as it is
    // itself a case to try.
    if (then != QStringList{"-"}) {
        f.list.sections = then;
        f.list.loadSection();
    }
    QCOMPARE(f.list.sectionScrollView() != nullptr, strip);
    QCOMPARE(f.list.sectionShow(), strip);
    QCOMPARE(f.table()->geometry(), QRect(0, tableTop, 320, 600 - tableTop));
    if (strip) {
        // The strip is inset by 5 on both sides, 320 - 10 = 310, while the table below keeps the
        // full width.
        QCOMPARE(f.list.sectionScrollView()->geometry(), QRect(5, 0, 310, 40));
        QCOMPARE(f.list.sectionScrollView()->channelView()->items().size(), tabs);
    }
}

void TestListBase::listScreenshot_data()
{
    QTest::addColumn<bool>("night");
    QTest::newRow("day") << false;
    QTest::newRow("night") << true;
}

void TestListBase::listScreenshot()
{
    QFETCH(bool, night);
    Settings::defaultSetting()->setNight(night);
    // The history is shared by the process. Entries left by an earlier row would make threads look
    // read that should be bold here.
    History::defaultHistory()->clear();
    ListFixture f(8);
    f.list.items[2]->setTitle(QStringLiteral("读过的帖子：普通字重"));
    f.list.items[3]->setTitle(QStringLiteral("阅读器里打开的帖子：蓝色标题"));
    f.list.items[4]->setMReplyNumber(BBSItem::ReplyNumberUnknown);
    f.list.items[4]->setOtherDes(QStringLiteral("置顶 · 版主推荐"));
    // Marks the third thread as read, which takes the bold from its title; the first thread stays
    // unread for comparison.
    History::defaultHistory()->addHistory(f.list.items[2]);
    BBSDelegate delegate;
    // Makes the fourth thread the one currently open, which gives its title the current thread
    // colour.
    delegate.setBbsObject(f.list.items[3]);
    f.list.sections = QStringList{"全部", "精华", "图片", "投票"};
    f.list.loadSection();
    f.list.updateBackground();
    // Half-pulled header: 40 above the top.
    f.table()->beginDrag(QPoint(0, 0));
    f.table()->dragTo(QPoint(0, 80));
    QCoreApplication::processEvents();
    // The ring fills to 40 of 60.
    QTRY_VERIFY(f.list.shapeLayer()->presentedStrokeEnd() > 0.66);
    const QImage image = f.window.grab().toImage();
    keep(image, QStringLiteral("list-%1").arg(night ? "night" : "day"));
    // Released only after the grab, since the header closes on release. At 40 the pull is short of
    // 60 and starts no refresh.
    f.table()->endDrag(QPoint(0, 80));

    auto *read = qobject_cast<ItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, 2)));
    auto *current = qobject_cast<ItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, 3)));
    auto *unread = qobject_cast<ItemCell *>(f.table()->cellForRowAtIndexPath(IndexPath(0, 0)));
    QVERIFY(read && current && unread);
    QVERIFY(!read->titleLabel()->font().bold());
    QVERIFY(unread->titleLabel()->font().bold());
    QCOMPARE(current->titleLabel()->palette().color(QPalette::WindowText), ItemCell::currentThreadColor());
    QCOMPARE(unread->titleLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    // The strip over the top, the list below it, the header's texts in the theme.
    QCOMPARE(image.pixelColor(QPoint(2, 20)).rgb(), Settings::defaultSetting()->backgroundColor2().rgb());
    QCOMPARE(f.list.refreshLabel()->palette().color(QPalette::WindowText), Settings::defaultSetting()->frontColor());
    // Leaves the shared history empty and the theme at day for whatever runs next in this process.
    History::defaultHistory()->clear();
    Settings::defaultSetting()->setNight(false);
}

MOLAN_TEST_MAIN(TestListBase)
#include "tst_list_base.moc"
