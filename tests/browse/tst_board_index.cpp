// The board index tab against the sample forum and its log: what each mode asks and when, answers
// that arrive under another mode, index answers without board groups, favourites and folds that
// survive a restart, the micro-forum search, and a chosen board's list.
#include "MolanTest.h"
#include "AppNetwork.h"

#include "BoardIndexTesting.h"
#include "BrowseTesting.h"
#include "screens/shell/EmptyListNote.h"

#include "screens/browse/CategoryController_iPad.h"
#include "platform/UserDefaults.h"

using namespace BoardIndexTesting;

namespace {

// The board index of the forum's root page after a redesign: status 200, no board groups.
class RedesignedBoardIndex : public ListViewController_iPad {
public:
    // Changes the address and nothing else, so the tests can count this screen's index requests by
    // a path of their own.
    QString indexPageURL() override { return QStringLiteral("http://bbs.molan.test/index_nogroups.jsp"); }
};

// The board index logic alone: no channels, no addresses, the forum's index parser.
class AddresslessBoardIndex : public ListViewController {
public:
    QString parserClass() override { return QStringLiteral("morlanIndexParser"); }
};

// The settings as a restarted app reads them.
std::shared_ptr<Settings> restarted()
{
    // Builds a new object from the stored defaults and does not return defaultSetting(), so a
    // change that was made in memory but not saved fails the comparison.
    return Settings::fromDefaults(UserDefaults::standard());
}

// The areas of the built-in index. The forum's page starts with the same three names but has
// eight, so comparing the whole list tells which of the two filled the index.
QStringList shippedAreas()
{
    return {QStringLiteral("主版"), QStringLiteral("城市"), QStringLiteral("站务")};
}

QStringList pageAreas()
{
    return {QStringLiteral("主版"), QStringLiteral("城市"), QStringLiteral("站务"), QStringLiteral("兴趣"),
            QStringLiteral("生活"), QStringLiteral("文化"), QStringLiteral("科技"), QStringLiteral("地方")};
}

} // namespace

// Each test starts from the state left by resetBoardState() and prepares settings and server
// faults before it builds a BoardScreen, since the screen may send its first request as soon as it
// is shown. Most waits are for isLoading() to turn false, followed by a look at the server's log
// or at the settings.
class TestBoardIndex : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { resetBoardState(); }

    void modeTable_data();
    void modeTable();
    void hotBoardsFetchedOnce();
    void answerUnderAnotherModeIsDropped_data();
    void answerUnderAnotherModeIsDropped();
    void answerWithoutGroupsKeepsStoredIndex_data();
    void answerWithoutGroupsKeepsStoredIndex();
    void builtInIndexFillsAnEmptyOne();
    void indexWithoutAddress();
    void failedLoadEndsTheRefresh();
    void favouritesFollowTheStar();
    void hotBoardStarredInItsList();
    void unstarredBoardLeavesItsOwnArea();
    void foldsSurviveRestart();
    void chosenBoardPushesItsList_data();
    void chosenBoardPushesItsList();
    void microForumSearch_data();
    void microForumSearch();
    void microForumSearchOfBlankWordsSendsNothing();
    void microForumSearchRefusedWhileLoading();
    void searchResultStar();
};

// The three lists hold the paths asked while the screen opens, at the first pull and at the
// second. A stored index serves the first pull without a request, and the second goes to the
// forum; with an empty index the page is asked at load and at both pulls.
void TestBoardIndex::modeTable_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QStringList>("atLoad");
    QTest::addColumn<QStringList>("firstPull");
    QTest::addColumn<QStringList>("secondPull");
    const QStringList root{QStringLiteral("/")};
    const QStringList self{QStringLiteral("/index_self.jsp")};
    QTest::newRow("所有 with a stored index: the second pull asks") << true << 0 << 0 << QStringList() << QStringList() << root;
    QTest::newRow("所有 without one: asked at load") << false << 0 << 0 << root << root << root;
    QTest::newRow("收藏 is local") << true << 1 << 1 << QStringList() << QStringList() << QStringList();
    QTest::newRow("热门 is asked at load, once") << true << 2 << 2 << root << QStringList() << QStringList();
    QTest::newRow("微论 is asked at the first appearance, once") << true << 3 << 3 << self << QStringList() << QStringList();
    QTest::newRow("filterOption 7 reads as 0") << true << 7 << 0 << QStringList() << QStringList() << root;
    QTest::newRow("filterOption 7 without an index") << false << 7 << 0 << root << root << root;
}

void TestBoardIndex::modeTable()
{
    QFETCH(bool, stored);
    QFETCH(int, option);
    QFETCH(int, shown);
    QFETCH(QStringList, atLoad);
    QFETCH(QStringList, firstPull);
    QFETCH(QStringList, secondPull);
    Settings *settings = Settings::defaultSetting();
    // The rows without a stored index run on the empty one that init() leaves.
    if (stored)
        settings->setBbsArray(storedIndex());
    settings->setFilterOption(option);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(askedPaths(), atLoad);
    // An option outside the channels is written back and not just shown differently: 7 becomes 0
    // in the settings as well as in the channel bar.
    QCOMPARE(settings->filterOption(), shown);
    QCOMPARE(f.channels()->selectedItem(), shown);

    // The log is emptied before each pull, so every comparison covers a single step.
    TestEnvironment::forum().clearLog();
    f.screen->startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(askedPaths(), firstPull);

    TestEnvironment::forum().clearLog();
    f.screen->startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(askedPaths(), secondPull);
    // The rows that end under mode 0 must now hold the page's eight areas, including those that
    // began with the two stored ones. In the other modes the index is not what was loaded.
    if (shown == 0 && !secondPull.isEmpty())
        QCOMPARE(areaNames(settings->bbsArray()), pageAreas());
}

void TestBoardIndex::hotBoardsFetchedOnce()
{
    Settings::defaultSetting()->setBbsArray(storedIndex());
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    // Nothing was asked at load, so the single / found in the log further down can only come from
    // the switch to the hot boards.
    QVERIFY(askedPaths().isEmpty());
    f.choose(2);
    QCOMPARE(Settings::defaultSetting()->filterOption(), 2);
    // The end of loading is not enough, because a failed load ends it too; the filled list shows
    // that the answer was read.
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && !f.screen->hotArray().isEmpty(), 10000);
    QCOMPARE(askedPaths(), QStringList{QStringLiteral("/")});
    QCOMPARE(boardNames(f.screen->hotArray()),
             (QStringList{QStringLiteral("杂谈"), QStringLiteral("旅游"), QStringLiteral("城市生活")}));
    QCOMPARE(f.shownBoards(), boardNames(f.screen->hotArray()));
    // Later switches and pulls keep the hot boards.
    f.choose(0);
    f.choose(2);
    f.screen->startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    // The log has not been cleared since the screen opened, so one path covers the first switch,
    // the way back and the pull.
    QCOMPARE(askedPaths(), QStringList{QStringLiteral("/")});
    // The board index stayed the stored one: the hot answer is not an index.
    QCOMPARE(areaNames(Settings::defaultSetting()->bbsArray()), areaNames(storedIndex()));
}

// Each row names the mode that sends the request, the path held at the server, and the mode chosen
// before the answer is let go.
void TestBoardIndex::answerUnderAnotherModeIsDropped_data()
{
    QTest::addColumn<int>("startMode");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("switchTo");
    QTest::newRow("the index arriving under 微论") << 0 << QStringLiteral("/") << 3;
    QTest::newRow("the index arriving under 热门") << 0 << QStringLiteral("/") << 2;
    QTest::newRow("the micro-forums arriving under 所有") << 3 << QStringLiteral("/index_self.jsp") << 0;
    QTest::newRow("the hot boards arriving under 所有") << 2 << QStringLiteral("/") << 0;
}

// Holds a request at the server, switches the mode while it waits, then releases the answer and
// checks that it changed neither the stored index nor the list of the mode. Modes 3 and 2 load
// once per screen, so their branches use a second screen g, which asks anew with the hold already
// in place.
void TestBoardIndex::answerUnderAnotherModeIsDropped()
{
    QFETCH(int, startMode);
    QFETCH(QString, held);
    QFETCH(int, switchTo);
    SampleForum &forum = TestEnvironment::forum();
    Settings *settings = Settings::defaultSetting();
    settings->setBbsArray(storedIndex());
    // Serves as a mark on the stored index. The areas of a freshly loaded index are folded, so an
    // area still open at the end shows that the index was not replaced.
    settings->bbsArray().at(1)->setCollapse(false);
    settings->setFilterOption(startMode);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    forum.clearLog();
    f.screen->releaseRequest();
    // Whatever the mode loads next is held back at the server.
    forum.setFault(kForum, held, SampleForum::Fault::Hold);
    // With a stored index the request to be held is sent by the second pull, so the first must be
    // finished before the next one starts.
    if (startMode == 0) {
        f.screen->startLoading();   // the first pull uses the stored index
        QTRY_VERIFY(!f.screen->isLoading());
        f.screen->startLoading();
    } else if (startMode == 2) {
        f.screen->startLoading();
    }
    if (startMode == 3) {
        // The micro-forums were asked at the first appearance; ask again on a fresh screen.
        BoardScreen<> g;
        QTRY_VERIFY_WITH_TIMEOUT(forum.heldCount() == 1, 10000);
        QVERIFY(g.screen->isLoading());
        // requestMode() tells for which mode the running request was sent. It is checked before
        // the switch, because afterwards filterOption() names another mode.
        QCOMPARE(g.screen->requestMode(), 3);
        g.choose(switchTo);
        QCOMPARE(settings->filterOption(), switchTo);
        // The fault goes before the held request is released, so that a request for the same path
        // sent from here on is answered and not held again.
        forum.clearFaults();
        QCOMPARE(forum.releaseHeld(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!g.screen->isLoading(), 10000);
        // The late answer has come and been read.
        QVERIFY(AppNetwork::settle(g.screen));
        QVERIFY(g.screen->weilunArray().isEmpty());
        QCOMPARE(areaNames(settings->bbsArray()), areaNames(storedIndex()));
        QVERIFY(!settings->bbsArray().at(1)->collapse());
        return;
    }
    if (startMode == 2) {
        // The hot boards were fetched at load; a fresh screen asks again.
        BoardScreen<> g;
        // The board index and the hot boards come from the same path /, so the hold catches
        // requests of both kinds; the test needs at least one and does not fix their number.
        QTRY_VERIFY_WITH_TIMEOUT(forum.heldCount() >= 1, 10000);
        QCOMPARE(g.screen->requestMode(), 2);
        g.choose(switchTo);
        forum.clearFaults();
        forum.releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!g.screen->isLoading(), 10000);
        QVERIFY(AppNetwork::settle(g.screen));
        QVERIFY(g.screen->hotArray().isEmpty());
        QCOMPARE(areaNames(settings->bbsArray()), areaNames(storedIndex()));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(forum.heldCount() == 1, 10000);
    QCOMPARE(f.screen->requestMode(), 0);
    f.choose(switchTo);
    QCOMPARE(settings->filterOption(), switchTo);
    forum.clearFaults();
    QCOMPARE(forum.releaseHeld(), 1);
    // The switch may already have ended the loading, so this wait does not prove that the late
    // answer was handled. Without settle() below, the checks could pass before it arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    // The late answer has come and been read: the index page went nowhere, not into the stored
    // index, not into the other mode's list.
    QVERIFY(AppNetwork::settle(f.screen));
    QCOMPARE(areaNames(settings->bbsArray()), areaNames(storedIndex()));
    QVERIFY(!settings->bbsArray().at(1)->collapse());
    QVERIFY(f.screen->weilunArray().isEmpty());
    QVERIFY(f.screen->hotArray().isEmpty());
}

void TestBoardIndex::answerWithoutGroupsKeepsStoredIndex_data()
{
    QTest::addColumn<bool>("redesigned");
    QTest::newRow("a redesigned root page") << true;
    QTest::newRow("an empty page with status 200") << false;
}

// An answer that succeeds but holds no board groups must leave the stored index as it is, in
// memory, on the screen and in the saved settings. The redesigned page is asked under its own
// path, while the empty page is a fault set on /.
void TestBoardIndex::answerWithoutGroupsKeepsStoredIndex()
{
    QFETCH(bool, redesigned);
    Settings *settings = Settings::defaultSetting();
    settings->setBbsArray(storedIndex());
    // Opened and saved before the load, so that the fold can be compared as well as the names; an
    // index rebuilt from an answer would have it closed.
    settings->bbsArray().at(0)->setCollapse(false);
    settings->saveSetting();
    if (!redesigned)
        TestEnvironment::forum().setFault(kForum, QStringLiteral("/"), SampleForum::Fault::EmptyBody);
    // A generic lambda, because the two cases use different BoardScreen types. A failed check
    // leaves the lambda and not the test function, which is enough here since nothing follows
    // either call.
    auto check = [&](auto &f) {
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
        // Served from the stored index, so it adds no request. The next pull is the one that asks,
        // which makes the count below 1.
        f.screen->startLoading();
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
        f.screen->startLoading();
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
        QCOMPARE(askedCount(redesigned ? QStringLiteral("/index_nogroups.jsp") : QStringLiteral("/")), 1);
        QCOMPARE(areaNames(settings->bbsArray()), areaNames(storedIndex()));
        QVERIFY(!settings->bbsArray().at(0)->collapse());
        // 乙区 is still folded, so the rows shown are the two boards of 甲区.
        QCOMPARE(f.shownBoards(), (QStringList{QStringLiteral("杂谈"), QStringLiteral("旅游")}));
        QCOMPARE(areaNames(restarted()->bbsArray()), areaNames(storedIndex()));
    };
    if (redesigned) {
        BoardScreen<RedesignedBoardIndex> f;
        check(f);
    } else {
        BoardScreen<> f;
        check(f);
    }
}

// The counterpart of the test before: the same answer without groups, but with nothing stored.
// Here the three built-in areas are taken, and they are saved too, as the restarted settings show.
void TestBoardIndex::builtInIndexFillsAnEmptyOne()
{
    BoardScreen<RedesignedBoardIndex> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(askedCount(QStringLiteral("/index_nogroups.jsp")), 1);
    QCOMPARE(areaNames(Settings::defaultSetting()->bbsArray()), shippedAreas());
    QCOMPARE(areaNames(restarted()->bbsArray()), shippedAreas());
}

void TestBoardIndex::indexWithoutAddress()
{
    // Without an index page the parser's own areas (the built-in index) fill an empty index.
    Settings::defaultSetting()->setFilterOption(2);
    {
        // The inner block ends this screen before an index is stored, so the second part starts
        // with a new screen that finds the index already there.
        BoardScreen<AddresslessBoardIndex> f;
        QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
        // No channels: every mode reads as 0.
        QCOMPARE(Settings::defaultSetting()->filterOption(), 0);
        QCOMPARE(areaNames(Settings::defaultSetting()->bbsArray()), shippedAreas());
    }
    // ... and never replace a stored one.
    Settings::defaultSetting()->setBbsArray(storedIndex());
    BoardScreen<AddresslessBoardIndex> f;
    f.screen->startLoading();
    QTRY_VERIFY(!f.screen->isLoading());
    // Pulled twice, because under mode 0 the second pull is the one that passes over the stored
    // index and loads. Without an address that load yields the built-in areas, which must not
    // replace 甲区 and 乙区.
    f.screen->startLoading();
    QTRY_VERIFY(!f.screen->isLoading());
    QCOMPARE(areaNames(Settings::defaultSetting()->bbsArray()), areaNames(storedIndex()));
    // The log was not cleared between the two screens, so this holds for both of them.
    QVERIFY(askedPaths().isEmpty());
}

// A server error is treated differently from an answer without groups: the index stays empty and
// the built-in areas are not put in its place. The refresh must still end, or the pull that
// follows could not load.
void TestBoardIndex::failedLoadEndsTheRefresh()
{
    TestEnvironment::forum().setFault(kForum, QStringLiteral("/"), SampleForum::Fault::ServerError);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(askedCount(QStringLiteral("/")), 1);
    QVERIFY(Settings::defaultSetting()->bbsArray().isEmpty());
    // The value -1 means that no request is under way; the modes themselves start at 0.
    QCOMPARE(f.screen->requestMode(), -1);
    // The next pull asks again and fills the index.
    TestEnvironment::forum().clearFaults();
    f.screen->startLoading();
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(areaNames(Settings::defaultSetting()->bbsArray()), pageAreas());
}

// Follows one star through both lists: set under 所有, it adds the board to 收藏; cleared under 收藏, it
// removes the row there and the star under 所有. After each click the restarted settings are read as
// well, so a star that was not saved fails the test.
void TestBoardIndex::favouritesFollowTheStar()
{
    Settings *settings = Settings::defaultSetting();
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && !settings->bbsArray().isEmpty(), 10000);
    // With no starred board "收藏" says so in a line; "所有" has its areas and no line.
    const QString noFavourites = QStringLiteral("还没有收藏的版块，点星号收藏");
    QCOMPARE(EmptyListNote::shown(f.table()), QString());
    f.choose(1);
    QCOMPARE(f.table()->numberOfRowsInSection(0), 0);
    QCOMPARE(EmptyListNote::shown(f.table()), noFavourites);
    BrowseTesting::keep(f.window.grab().toImage(), QStringLiteral("board-index-no-favourites"));
    f.choose(0);
    QCOMPARE(EmptyListNote::shown(f.table()), QString());
    // Every area of a fresh index is folded.
    QCOMPARE(f.table()->numberOfRowsInSection(0), 0);
    // Unfolds the first area, which holds 杂谈; until then there is no row to click.
    f.clickHeader(0);
    QTRY_VERIFY(f.row(QStringLiteral("杂谈")));
    TopicCell *free = f.row(QStringLiteral("杂谈"));
    QCOMPARE(free->indicatorImage(), TopicCell::indicatorImageName(false, false));
    f.clickStar(free);
    // Starring under 所有 leaves the row where it is, so the same cell can be checked after the
    // click.
    QVERIFY(free->item()->favor());
    QCOMPARE(free->indicatorImage(), TopicCell::indicatorImageName(true, false));
    QCOMPARE(boardNames(settings->favorTopics()), QStringList{QStringLiteral("杂谈")});
    QCOMPARE(boardNames(restarted()->favorTopics()), QStringList{QStringLiteral("杂谈")});

    f.choose(1);
    QCOMPARE(f.shownBoards(), QStringList{QStringLiteral("杂谈")});
    QCOMPARE(EmptyListNote::shown(f.table()), QString());
    TopicCell *favourite = f.row(QStringLiteral("杂谈"));
    QVERIFY(favourite);
    // Under 收藏 the click takes the row out of the table, so this cell is not used again below.
    f.clickStar(favourite);
    QCOMPARE(f.table()->numberOfRowsInSection(0), 0);
    QCOMPARE(EmptyListNote::shown(f.table()), noFavourites);
    QVERIFY(settings->favorTopics().isEmpty());
    QVERIFY(restarted()->favorTopics().isEmpty());

    // Back under "所有" the star is cleared.
    f.choose(0);
    // The row is looked up again after each change of mode, because the table was filled with
    // other boards in between.
    QTRY_VERIFY(f.row(QStringLiteral("杂谈")));
    QVERIFY(!f.row(QStringLiteral("杂谈"))->item()->favor());
    QCOMPARE(f.row(QStringLiteral("杂谈"))->indicatorImage(), TopicCell::indicatorImageName(false, false));
}

// Stars a hot board from inside its board list and not by the row's star. The favourite must then
// appear under 收藏 and on the board of the same name in the stored index, although the hot list was
// loaded separately from that index.
void TestBoardIndex::hotBoardStarredInItsList()
{
    Settings *settings = Settings::defaultSetting();
    settings->setBbsArray(storedIndex());
    settings->setFilterOption(2);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && !f.screen->hotArray().isEmpty(), 10000);
    QTRY_VERIFY(f.row(QStringLiteral("杂谈")));
    f.clickRow(f.row(QStringLiteral("杂谈")));
    auto *list = qobject_cast<CategoryViewController *>(f.navigation.topViewController());
    QVERIFY(list);
    QVERIFY(list->hotTopic());
    QVERIFY(!list->isFavor());
    // The board list's favourite button.
    list->favorChanged();
    QVERIFY(list->isFavor());
    // Popped first, so that the navigation no longer shows the list when the test deletes it.
    f.navigation.popViewControllerAnimated(false);
    delete list;
    f.choose(1);
    QCOMPARE(f.shownBoards(), QStringList{QStringLiteral("杂谈")});
    QCOMPARE(boardNames(restarted()->favorTopics()), QStringList{QStringLiteral("杂谈")});
    // The stored index's board of that name shows its star under "所有".
    f.choose(0);
    // The stored index was not unfolded in this test, so the area must be opened before its row
    // can be found.
    f.clickHeader(0);
    QTRY_VERIFY(f.row(QStringLiteral("杂谈")));
    QCOMPARE(f.row(QStringLiteral("杂谈"))->indicatorImage(), TopicCell::indicatorImageName(true, false));
}

// Clearing the star under 所有 takes a board out of an own area and the favourites together. The own
// area itself stays, with no boards in it, and the restarted settings must agree.
void TestBoardIndex::unstarredBoardLeavesItsOwnArea()
{
    // The user keeps 地铁 as a favourite in an own area, which follows the stored index.
    Settings *settings = Settings::defaultSetting();
    settings->setBbsArray(storedIndex());
    auto own = BBSArea::initWithValueCollapse(QStringLiteral("我的版块"), false);
    auto metro = board(QStringLiteral("地铁"), QStringLiteral("metro"));
    metro->setFavor(true);
    QVERIFY(settings->addTopic(metro, own));
    settings->updateTopic(metro);
    // The own area was added last and follows the two stored ones, which makes it section 2 in the
    // table checks below.
    settings->bbsArray().last()->setCollapse(false);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(areaNames(settings->bbsArray()), (QStringList{QStringLiteral("甲区"), QStringLiteral("乙区"), QStringLiteral("我的版块")}));
    QCOMPARE(f.table()->numberOfSections(), 3);
    QCOMPARE(f.table()->numberOfRowsInSection(2), 1);
    // Scrolls the third section into view, so that its row can be found and clicked.
    f.table()->scrollToRowAtIndexPath(IndexPath(2, 0), TableView::ScrollPosition::Top, false);
    QTRY_VERIFY(f.row(QStringLiteral("地铁")));
    QCOMPARE(f.row(QStringLiteral("地铁"))->indicatorImage(), TopicCell::indicatorImageName(true, false));
    f.clickStar(f.row(QStringLiteral("地铁")));
    // The board left the own area (the table reloaded without it) and the favourites.
    QCOMPARE(f.table()->numberOfRowsInSection(2), 0);
    QVERIFY(settings->favorTopics().isEmpty());
    const auto kept = restarted();
    QVERIFY(kept->favorTopics().isEmpty());
    // The area outlives its last board: one own area is still saved, and its list is empty.
    QCOMPARE(kept->bbsDynamicArray().size(), 1);
    QVERIFY(kept->bbsDynamicArray().first()->list().isEmpty());
}

// Clicks the headers of a freshly loaded index with eight folded areas, then reads the folds back
// from the saved settings and shows them on a second screen.
void TestBoardIndex::foldsSurviveRestart()
{
    Settings *settings = Settings::defaultSetting();
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && settings->bbsArray().size() == 8, 10000);
    f.clickHeader(1);
    QCOMPARE(f.table()->numberOfRowsInSection(1), 2);
    // The table may have no header view for a section that is out of sight, so the arrow is
    // checked when there is one; 90 is its rotation for an open area.
    QVERIFY(!qobject_cast<CustomHeader *>(f.table()->headerViewForSection(1)) ||
            qobject_cast<CustomHeader *>(f.table()->headerViewForSection(1))->arrowRotation() == 90);
    // Opened and closed again, so the saved value must follow the second click and not just record
    // that the header was touched.
    f.clickHeader(3);
    QCOMPARE(f.table()->numberOfRowsInSection(3), 11);
    f.clickHeader(3);
    QCOMPARE(f.table()->numberOfRowsInSection(3), 0);
    // The empty area has nothing to fold: its header says so, has no arrow, and a click changes
    // nothing.
    auto *empty = qobject_cast<CustomHeader *>(f.table()->headerViewForSection(2));
    QVERIFY(empty);
    QCOMPARE(empty->title(), QStringLiteral("站务（本区暂无版块）"));
    QVERIFY(empty->arrowView()->isHidden());
    f.clickHeader(2);
    QCOMPARE(f.table()->numberOfRowsInSection(2), 0);
    const auto kept = restarted()->bbsArray();
    QList<bool> folds;
    for (const auto &area : kept)
        folds << area->collapse();
    // Section 1 was clicked once and is open. Section 3 was clicked twice and is folded again, and
    // the click on the empty section 2 left it as it was, so the list has a single false.
    QCOMPARE(folds, (QList<bool>{true, false, true, true, true, true, true, true}));
    // A restarted screen shows them so.
    resetBoardState();
    // The saved index was read into kept before the reset, so it can be put back after the
    // settings were cleared.
    Settings::defaultSetting()->setBbsArray(kept);
    BoardScreen<> g;
    QTRY_VERIFY_WITH_TIMEOUT(!g.screen->isLoading(), 10000);
    QVERIFY(askedPaths().isEmpty());
    // Area 1 is the one open area, so its two boards are all that is shown.
    QCOMPARE(g.shownBoards(), (QStringList{QStringLiteral("城市生活"), QStringLiteral("地铁")}));
}

void TestBoardIndex::chosenBoardPushesItsList_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("hot");
    QTest::newRow("from 所有, with its area") << 0 << QStringLiteral("甲区") << false;
    QTest::newRow("from 收藏, without an area") << 1 << QString() << false;
    QTest::newRow("from 热门, marked hot") << 2 << QString() << true;
}

// The same board is clicked in three modes, and the pushed list must know where it came from: its
// area under 所有, no area under 收藏, and the hot mark under 热门. The setup serves all three rows,
// with the first area open for mode 0 and a favourite of the same name for mode 1.
void TestBoardIndex::chosenBoardPushesItsList()
{
    QFETCH(int, mode);
    QFETCH(QString, area);
    QFETCH(bool, hot);
    Settings *settings = Settings::defaultSetting();
    settings->setBbsArray(storedIndex());
    settings->bbsArray().at(0)->setCollapse(false);
    auto favourite = board(QStringLiteral("杂谈"), QStringLiteral("free"));
    favourite->setFavor(true);
    settings->setFavorTopics({favourite});
    settings->setFilterOption(mode);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(f.row(QStringLiteral("杂谈")), 10000);
    TestEnvironment::forum().clearLog();
    f.clickRow(f.row(QStringLiteral("杂谈")));
    auto *list = qobject_cast<CategoryController_iPad *>(f.navigation.topViewController());
    QVERIFY(list);
    QCOMPARE(list->topic()->name(), QStringLiteral("杂谈"));
    // A list without an area is read as an empty string, which is what the rows for 收藏 and 热门
    // expect.
    QCOMPARE(list->area() ? list->area()->name() : QString(), area);
    QCOMPARE(list->hotTopic(), hot);
    QTRY_VERIFY_WITH_TIMEOUT(askedCount(QStringLiteral("/list-free-1.shtml")) == 1, 10000);
    // The request alone does not show that the page was read, so the test also waits for the
    // list's items.
    QTRY_VERIFY_WITH_TIMEOUT(list->items() && !list->items()->isEmpty(), 10000);
    f.navigation.popViewControllerAnimated(false);
    delete list;
}

// The words are what the user types, sentKey is what the server must receive. The rows with empty
// names cover answers that give no boards, whatever their shape; the others expect a link built
// from the id, as 1002 gives list-1002-1.shtml.
void TestBoardIndex::microForumSearch_data()
{
    QTest::addColumn<QString>("words");
    QTest::addColumn<QString>("sentKey");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("id/name rows among others") << QStringLiteral("混合") << QStringLiteral("混合")
                                               << QStringList{QStringLiteral("abc"), QStringLiteral("def")}
                                               << QStringList{QStringLiteral("http://bbs.molan.test/list-12-1.shtml"),
                                                              QStringLiteral("http://bbs.molan.test/list-34-1.shtml")};
    QTest::newRow("rows of other shapes") << QStringLiteral("怪行") << QStringLiteral("怪行") << QStringList() << QStringList();
    QTest::newRow("data not a dictionary") << QStringLiteral("坏数据") << QStringLiteral("坏数据") << QStringList() << QStringList();
    QTest::newRow("no rows") << QStringLiteral("无行") << QStringLiteral("无行") << QStringList() << QStringList();
    // The blanks around the word are trimmed before sending, so the key is the single character.
    QTest::newRow("the forum's own micro-forums") << QStringLiteral(" 猫 ") << QStringLiteral("猫")
                                                  << QStringList{QStringLiteral("猫奴联盟")}
                                                  << QStringList{QStringLiteral("http://bbs.molan.test/list-1002-1.shtml")};
    // An unescaped & would end the parameter, and the server would see a instead of a&b. In the
    // next row # would start a fragment in the same way and cut the query off.
    QTest::newRow("words with & arrive whole") << QStringLiteral("a&b") << QStringLiteral("a&b") << QStringList() << QStringList();
    QTest::newRow("words with #, + and =") << QStringLiteral("c#+=d") << QStringLiteral("c#+=d") << QStringList() << QStringList();
}

void TestBoardIndex::microForumSearch()
{
    QFETCH(QString, words);
    QFETCH(QString, sentKey);
    QFETCH(QStringList, names);
    QFETCH(QStringList, links);
    Settings::defaultSetting()->setBbsArray(storedIndex());
    Settings::defaultSetting()->setFilterOption(3);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && !f.screen->weilunArray().isEmpty(), 10000);
    QCOMPARE(f.table()->tableHeaderView(), f.screen->searchBar());
    TestEnvironment::forum().clearLog();
    f.search(words);
    // The request reaches the log before its answer is read, so the wait also covers the end of
    // the search. With exactly one request in the log, first() below is valid.
    QTRY_VERIFY_WITH_TIMEOUT(askedCount(QStringLiteral("/api")) == 1 && !f.screen->selfSearch(), 10000);
    const SampleRequest sent = TestEnvironment::forum().requestsTo(kForum, QStringLiteral("/api")).first();
    // The raw query is split into parameters first and decoded afterwards; decoding it first would
    // turn an escaped & into a separator and break the key apart.
    QCOMPARE(QUrlQuery(sent.rawQuery).queryItemValue(QStringLiteral("params.key"), QUrl::FullyDecoded), sentKey);
    QCOMPARE(QUrlQuery(sent.rawQuery).queryItemValue(QStringLiteral("method")), QStringLiteral("bbs.ice.itemSearch"));
    QCOMPARE(boardNames(f.screen->searchArray()), names);
    QStringList shownLinks;
    for (const auto &board : f.screen->searchArray())
        shownLinks << board->link();
    QCOMPARE(shownLinks, links);
    QVERIFY(f.screen->searchDisplayController()->isActive());
    QCOMPARE(f.shownBoards(f.results()), names);
    // No board found is said in the results' first line.
    QCOMPARE(EmptyListNote::shown(f.results()), names.isEmpty() ? QStringLiteral("没有找到相关的微论") : QString());
    // The micro-forums stay as they were.
    QVERIFY(!f.screen->weilunArray().isEmpty());
}

// Words that are empty after trimming must not reach the server, either through the field or by
// calling startSelfSearch() directly, which then returns false.
void TestBoardIndex::microForumSearchOfBlankWordsSendsNothing()
{
    Settings::defaultSetting()->setBbsArray(storedIndex());
    Settings::defaultSetting()->setFilterOption(3);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && !f.screen->weilunArray().isEmpty(), 10000);
    TestEnvironment::forum().clearLog();
    f.search(QStringLiteral(" \t "));
    // That nothing was sent can be told only after the network has come to rest.
    QVERIFY(AppNetwork::settle(f.screen));
    QCOMPARE(askedCount(QStringLiteral("/api")), 0);
    // The field has the keyboard and the results cover the list: they say what they are for.
    QVERIFY(f.screen->searchDisplayController()->isActive());
    QCOMPARE(EmptyListNote::shown(f.results()), QStringLiteral("输入微论名称，按回车键搜索"));
    QVERIFY(!f.screen->selfSearch());
    QVERIFY(!f.screen->startSelfSearch());
}

void TestBoardIndex::microForumSearchRefusedWhileLoading()
{
    SampleForum &forum = TestEnvironment::forum();
    Settings::defaultSetting()->setBbsArray(storedIndex());
    Settings::defaultSetting()->setFilterOption(3);
    // Keeps the screen loading for as long as the test needs, until releaseHeld().
    forum.setFault(kForum, QStringLiteral("/index_self.jsp"), SampleForum::Fault::Hold);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(forum.heldCount() == 1, 10000);
    QVERIFY(f.screen->isLoading());
    QVERIFY(!f.screen->searchBar()->becomeFirstResponder());
    QVERIFY(!f.screen->searchDisplayController()->isActive());
    f.screen->searchBar()->setText(QStringLiteral("混合"));
    // Called directly with words in the field, so the refusal does not depend on the field having
    // rejected the keyboard.
    QVERIFY(!f.screen->startSelfSearch());
    forum.clearFaults();
    forum.releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading(), 10000);
    QCOMPARE(askedCount(QStringLiteral("/api")), 0);
    QCOMPARE(areaNames(f.screen->weilunArray()), (QStringList{QStringLiteral("热门微论"), QStringLiteral("新开微论")}));
    // Once loaded, the search may begin.
    QVERIFY(f.screen->searchBar()->becomeFirstResponder());
}

// A board found by the search belongs to neither the stored index nor the loaded micro-forums, yet
// its star must be saved among the favourites and show on its row in the results.
void TestBoardIndex::searchResultStar()
{
    Settings::defaultSetting()->setBbsArray(storedIndex());
    Settings::defaultSetting()->setFilterOption(3);
    BoardScreen<> f;
    QTRY_VERIFY_WITH_TIMEOUT(!f.screen->isLoading() && !f.screen->weilunArray().isEmpty(), 10000);
    f.search(QStringLiteral("混合"));
    QTRY_VERIFY_WITH_TIMEOUT(f.screen->searchArray().size() == 2, 10000);
    QTRY_VERIFY(f.row(QStringLiteral("def"), f.results()));
    f.clickStar(f.row(QStringLiteral("def"), f.results()));
    QCOMPARE(boardNames(restarted()->favorTopics()), QStringList{QStringLiteral("def")});
    QCOMPARE(f.row(QStringLiteral("def"), f.results())->indicatorImage(), TopicCell::indicatorImageName(true, false));
}

MOLAN_TEST_MAIN(TestBoardIndex)
#include "tst_board_index.moc"
