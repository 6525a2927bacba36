#pragma once

// The board index screen in a navigation of the master pane's size, against the sample forum,
// with the helpers its tests share: the forum's log by path, a stored index, clicks on the
// channel strip, area headers, rows and stars.

#include "forum/Model/BBSArea.h"
#include "forum/Model/BBSTopic.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "screens/browse/CustomHeader.h"
#include "screens/browse/ListViewController_iPad.h"
#include "platform/NavigationController.h"
#include "SampleForum.h"
#include "platform/SearchBar.h"
#include "platform/SearchDisplayController.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "TestEnvironment.h"
#include "screens/browse/TopicCell.h"

#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace BoardIndexTesting {

inline const QString kForum = QStringLiteral("bbs.molan.test");

// The paths the forum server was asked for, in order.
inline QStringList askedPaths()
{
    QStringList paths;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(kForum))
        paths << request.path;
    return paths;
}

inline int askedCount(const QString &path)
{
    return static_cast<int>(TestEnvironment::forum().requestsTo(kForum, path).size());
}

inline std::shared_ptr<BBSTopic> board(const QString &name, const QString &id)
{
    return BBSTopic::initWithValueLink(name, QStringLiteral("http://bbs.molan.test/list-%1-1.shtml").arg(id));
}

// A stored index of two areas that the forum's page does not have, both folded.
inline QList<std::shared_ptr<BBSArea>> storedIndex()
{
    auto first = BBSArea::initWithValueCollapse(QStringLiteral("甲区"), true);
    first->setList({board(QStringLiteral("杂谈"), QStringLiteral("free")), board(QStringLiteral("旅游"), QStringLiteral("travel"))});
    auto second = BBSArea::initWithValueCollapse(QStringLiteral("乙区"), true);
    second->setList({board(QStringLiteral("地铁"), QStringLiteral("metro"))});
    return {first, second};
}

inline QStringList areaNames(const QList<std::shared_ptr<BBSArea>> &areas)
{
    QStringList names;
    for (const auto &area : areas)
        names << (area ? area->name() : QStringLiteral("(null)"));
    return names;
}

inline QStringList boardNames(const QList<std::shared_ptr<BBSTopic>> &boards)
{
    QStringList names;
    for (const auto &board : boards)
        names << (board ? board->name() : QStringLiteral("(null)"));
    return names;
}

// A clean start: no index, no favourites, no own areas, mode 0, an empty log, no faults.
inline void resetBoardState()
{
    Settings *settings = Settings::defaultSetting();
    settings->setBbsArray({});
    settings->setBbsDynamicArray({});
    settings->setFavorTopics({});
    settings->setFilterOption(0);
    settings->saveSetting();
    TestEnvironment::forum().releaseHeld();
    TestEnvironment::forum().clearFaults();
    TestEnvironment::forum().clearLog();
}

// The shown row of the board in the table, or nullptr.
inline TopicCell *shownBoardRow(TableView *table, const QString &name)
{
    for (TableViewCell *cell : table->visibleCells()) {
        auto *topic = qobject_cast<TopicCell *>(cell);
        if (topic && topic->item() && topic->item()->name() == name)
            return topic;
    }
    return nullptr;
}

// The navigation shown in a window of the master pane's size, come into view as a tab's would:
// its screen hears that it appears.
inline void showNavigation(NavigationController &navigation, QWidget &window)
{
    window.resize(320, 660);
    navigation.view()->setParent(&window);
    navigation.view()->setGeometry(window.rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    navigation.beginAppearanceTransition(true, false);
    navigation.endAppearanceTransition();
}

// The screen on a navigation in a window of the master pane's size.
template <class Screen = ListViewController_iPad>
struct BoardScreen {
    NavigationController navigation;
    QPointer<Screen> screen;
    QWidget window;

    BoardScreen()
    {
        screen = new Screen;
        navigation.pushViewController(screen, false);
        showNavigation(navigation, window);
    }
    TableView *table() { return screen->tableView(); }
    ChannelView *channels() { return screen->topSectionScrollView()->channelView(); }
    // A click on the channel strip's tab.
    void choose(int index)
    {
        ChannelView *strip = channels();
        QTest::mouseClick(strip, Qt::LeftButton, {}, strip->touchRect(index).center().toPoint());
    }
    // The shown row of the board, or nullptr.
    TopicCell *row(const QString &name, TableView *in = nullptr) { return shownBoardRow(in ? in : table(), name); }
    QStringList shownBoards(TableView *in = nullptr)
    {
        TableView *t = in ? in : table();
        QStringList names;
        for (int section = 0; section < t->numberOfSections(); ++section) {
            for (int r = 0; r < t->numberOfRowsInSection(section); ++r) {
                t->scrollToRowAtIndexPath(IndexPath(section, r), TableView::ScrollPosition::None, false);
                auto *cell = qobject_cast<TopicCell *>(t->cellForRowAtIndexPath(IndexPath(section, r)));
                names << (cell && cell->item() ? cell->item()->name() : QString());
            }
        }
        return names;
    }
    void clickHeader(int section)
    {
        table()->scrollToRowAtIndexPath(IndexPath(section, 0), TableView::ScrollPosition::Top, false);
        auto *header = qobject_cast<CustomHeader *>(table()->headerViewForSection(section));
        QVERIFY(header);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(100, 20));
    }
    void clickRow(TopicCell *cell) { QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(150, 26)); }
    void clickStar(TopicCell *cell) { QTest::mouseClick(cell->button(), Qt::LeftButton); }
    // Words typed into the micro-forum search, then Enter.
    void search(const QString &words)
    {
        SearchBar *bar = screen->searchBar();
        QVERIFY(bar);
        QVERIFY(bar->becomeFirstResponder());
        bar->setText(words);
        QTest::keyClick(bar->textField(), Qt::Key_Return);
    }
    TableView *results() { return screen->searchDisplayController()->searchResultsTableView(); }
};

} // namespace BoardIndexTesting
